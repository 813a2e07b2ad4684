// Files the user may not read, met through the window: the message says the permissions refuse
// them, where a file another program holds says that instead.

#include "platform/files/FileError.h"
#include "tests/support/PermissionsApply.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

namespace porukano::testing {
namespace {

using platform::IdOk;

TEST_F(MainWindow, AFileThePermissionsRefuseSaysSoWhenSplitOrChosenAsAPiece) {
    const fs::path c = drives.cRoot();
    TestDrives::writeHostFileOf1996(c / "LOCKED.DOC", TestDrives::pattern(2000));
    WritePiece(c / "LOCKED.pkn", QStringLiteral("LOCKED.DOC"), 512, 1, 1);
    MakeUnreadable(c / "LOCKED.DOC");
    MakeUnreadable(c / "LOCKED.pkn");
    drives.a().insert(drives.a().addDisk(1 << 20));
    PermissionsApply asAUser;
    ASSERT_TRUE(OpenIsRefused(c / "LOCKED.DOC"));
    BackupForm& form = Open();
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    user.promptsMustBeScripted();

    // Split mode: the particulars come from the directory, so the file can be chosen; Start then
    // ends before any disk is asked for.
    ASSERT_TRUE(Choose(QStringLiteral("LOCKED.DOC")));
    EXPECT_EQ(Captions(), (QStringList{"LOCKED.DOC", "2000", "96/03/07", "09:05:02", "全 1 枚"}));
    Click(form.StartPush);
    user.expectFailureMessage(platform::AccessRefusedText());
    EXPECT_EQ(user.boxes(), 1) << user.transcript().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fs::is_empty(drives.diskRoot(0)));
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(form.StopPush->value());

    // Assemble mode: choosing the piece reads its header, which is refused.
    form.RestorePush->setValue(true);
    ASSERT_TRUE(Choose(QStringLiteral("LOCKED.pkn")));
    user.expectFailureMessage(platform::AccessRefusedText());
    EXPECT_EQ(user.boxes(), 2);
    EXPECT_EQ(SourceFileName, QString());
    EXPECT_EQ(Captions(), QStringList(5, QString()));
}

}  // namespace
}  // namespace porukano::testing
