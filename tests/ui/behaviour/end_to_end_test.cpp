// A user's whole round: split a file onto disks from the main window, then assemble it back from
// them into another directory.

#include "tests/ui/behaviour/MainWindowFixture.h"

namespace porukano::testing {
namespace {

using platform::IdOk;

// Two round trips through the main window, each splitting a file from C: onto A: and then
// assembling it from A: into C:\OUT. The boxes come up while Start is still being handled, so the
// answers are queued before the key or click that starts an operation, and some of those answers
// change the disk as well. The outcome is read from the boxes shown, the shared path, name and
// mode variables, and the files on the drives. Assembly uses the disks the split has just written,
// so the two halves cannot be swapped.
TEST_F(MainWindow, SplitOntoFourDisksAndAssembleBack) {
    // 10 blocks; a disk takes a header and three blocks.
    const QByteArray original = TestDrives::pattern(5000, 7);
    // 5000 bytes fill nine blocks of 512 and part of a tenth. At three blocks a disk that is 3 + 3
    // + 3 + 1, hence the four disks.
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    TestDrives::writeHostFile(drives.cRoot() / "OUT" / "keep", "k");
    for (int i = 0; i < 4; ++i) {
        drives.a().addDisk(2048);
    }
    drives.a().insert(0);
    BackupForm& form = Open();

    // The file in the current directory, chosen without touching a list.
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    EXPECT_EQ(SourcePath, QString());
    EXPECT_EQ(SourceFileName, QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(form.FileSizeLabel->caption(), QStringLiteral("5000"));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    EXPECT_EQ(TargetPath, QStringLiteral("A:\\"));

    // Disk indexes count from 0 and prompts from 1. Disk 0 is already in the drive for prompt #1,
    // InsertAndOk(1) sets the disk that prompt #2 asks for, and the last answer closes the
    // finishing message.
    user.thenAnswer(IdOk)
        .then(InsertAndOk(1))
        .then(InsertAndOk(2))
        .then(InsertAndOk(3))
        .thenAnswer(IdOk);
    Key(form.SourceFile, Qt::Key_Return);  // Enter: the default button, Start

    const QString prompt = QStringLiteral("ディスク #%1 をセットしてください");
    EXPECT_EQ(user.boxTexts(),
              (QStringList{prompt.arg(1), prompt.arg(2), prompt.arg(3), prompt.arg(4),
                           QStringLiteral("ファイルの分割を終了しました")}));
    EXPECT_EQ(TargetFileName, QStringLiteral("REPORT.pkn"));
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(TheExecForm().isVisible());
    // On removable disks every piece has the same name, so only its header tells which one it is.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(fs::exists(drives.diskRoot(i) / "REPORT.pkn")) << "disk " << i + 1;
    }

    // Assemble mode lists the pieces; a piece shows what its header keeps.
    form.RestorePush->setValue(true);
    EXPECT_EQ(form.BackupModeLabel->caption(), QStringLiteral("組立"));
    // The split ended with the fourth disk in the drive, so that is the piece read first here.
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    EXPECT_EQ(SourcePath, QStringLiteral("A:\\"));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("REPORT.pkn")});
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    EXPECT_EQ(Captions().first(), QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(Captions().at(1), QStringLiteral("5000"));
    EXPECT_EQ(Captions().last(), QStringLiteral("DISK 4(最終)"));
    // Assembly answers prompt #1 without changing disks, so the first disk has to be back in the
    // drive. Choosing the same name again reads the header of the disk now there.
    drives.a().insert(0);
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    EXPECT_EQ(Captions().last(), QStringLiteral("DISK 1"));

    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    EXPECT_EQ(TargetPath, QStringLiteral("C:\\OUT\\"));

    // The box list grows over the whole test; the count taken here lets mid() leave out the five
    // boxes of the split.
    const int before = user.boxes();
    user.thenAnswer(IdOk)
        .then(InsertAndOk(1))
        .then(InsertAndOk(2))
        .then(InsertAndOk(3))
        .thenAnswer(IdOk);
    Click(form.StartPush);

    EXPECT_EQ(user.boxTexts().mid(before),
              (QStringList{prompt.arg(1), prompt.arg(2), prompt.arg(3), prompt.arg(4),
                           QStringLiteral("ファイルの組立てを終了しました")}));
    // The rebuilt file is named from the header, not from REPORT.pkn.
    EXPECT_EQ(TargetFileName, QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC"), original);
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_FALSE(form.StartPush->value());
    EXPECT_TRUE(user.scriptExhausted());
}

// A name that holds the piece extension without ending in it is a file like any other: split
// under the name up to its first dot, and rebuilt under its whole name.
TEST_F(MainWindow, ANameWithThePieceExtensionInsideIsSplitAndAssembledBack) {
    const QByteArray original = TestDrives::pattern(1500, 11);
    TestDrives::writeHostFileOf1996(drives.cRoot() / "notes.pkn.txt", original);
    TestDrives::writeHostFile(drives.cRoot() / "OUT" / "keep", "k");
    // addDisk() gives the index that insert() takes. One disk of 1 MiB holds all 1500 bytes, so
    // there is a single piece.
    drives.a().insert(drives.a().addDisk(1 << 20));
    BackupForm& form = Open();

    ASSERT_TRUE(Choose(QStringLiteral("notes.pkn.txt")));
    EXPECT_EQ(Captions(),
              (QStringList{"notes.pkn.txt", "1500", "96/03/07", "09:05:02", "全 1 枚"}));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    user.promptsMustBeScripted();
    user.thenAnswer(IdOk).thenAnswer(IdOk);
    Click(form.StartPush);
    EXPECT_EQ(user.boxTexts(),
              (QStringList{"ディスク #1 をセットしてください", "ファイルの分割を終了しました"}));
    EXPECT_EQ(TargetFileName, QStringLiteral("notes.pkn"));
    ASSERT_TRUE(fs::exists(drives.diskRoot(0) / "notes.pkn"));

    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    ASSERT_TRUE(Choose(QStringLiteral("notes.pkn")));
    // The name, size and time come from the header and match those of the source file. The only
    // piece is also the last one.
    EXPECT_EQ(Captions(),
              (QStringList{"notes.pkn.txt", "1500", "96/03/07", "09:05:02", "DISK 1(最終)"}));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    const int before = user.boxes();
    user.thenAnswer(IdOk).thenAnswer(IdOk);
    Click(form.StartPush);
    EXPECT_EQ(user.boxTexts().mid(before),
              (QStringList{"ディスク #1 をセットしてください", "ファイルの組立てを終了しました"}));
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "OUT" / "notes.pkn.txt"), original);
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(user.scriptExhausted());
}

}  // namespace
}  // namespace porukano::testing
