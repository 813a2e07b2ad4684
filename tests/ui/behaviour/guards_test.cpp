// While an operation runs, the main window stays live but holds its choices: the user can press
// everything, and only Stop (and, once stopped, the drive and file lists) has an effect.

#include "tests/ui/behaviour/MainWindowFixture.h"
#include "tests/ui/layout/LayoutCheck.h"

namespace porukano::testing {
namespace {

using platform::IdOk;

class DuringASplit : public MainWindow {
  protected:
    // BIG.DAT (3 MB, twelve of the split's runs) chosen in split mode, the target A:\ with a roomy
    // disk in it.
    BackupForm& Prepare() {
        const fs::path c = drives.cRoot();
        TestDrives::writeHostFile(c / "BIG.DAT", TestDrives::pattern(3 << 20));
        TestDrives::writeHostFile(c / "OTHER.TXT", "other");
        TestDrives::writeHostFile(c / "SUB" / "x", "x");
        drives.a().insert(drives.a().addDisk(4 << 20));
        BackupForm& form = Open();
        HelpFilePath = WriteHelpFixture(c);
        EXPECT_TRUE(Choose(QStringLiteral("BIG.DAT")));
        form.DistnateDrive->setDrive(QStringLiteral("a:"));
        return form;
    }

    // Runs `act` once, at a yield after the third run of blocks has been written.
    void AtAYield(std::function<void()> act) {
        user.onYield = [act = std::move(act), passes = 0]() mutable {
            // A pass yields before it writes its run: the fourth comes after three runs.
            if (act && ProcessMode == 1 && ++passes > 3) {
                auto once = std::move(act);
                act = nullptr;
                once();
            }
        };
    }
};

TEST_F(DuringASplit, OnlyStopActsAndThenTheListsActAgain) {
    BackupForm& form = Prepare();
    bool acted = false;
    AtAYield([&] {
        acted = true;
        EXPECT_FALSE(form.StopPush->value());
        EXPECT_TRUE(form.StartPush->value());

        form.RestorePush->setValue(true);
        EXPECT_EQ(form.BackupModeLabel->caption(), QStringLiteral("分解"));
        EXPECT_EQ(form.SourceFile->pattern(), QStringLiteral("*.*"));
        EXPECT_TRUE(form.BackupSourcePicture->isVisibleTo(&form));
        form.BackupPush->setValue(true);

        form.SourceDir->setPath(QStringLiteral("C:\\SUB"));
        form.DistnateDir->setPath(QStringLiteral("C:\\SUB"));
        EXPECT_EQ(SourcePath, QString());
        EXPECT_EQ(TargetPath, QStringLiteral("A:\\"));
        EXPECT_EQ(form.SourceFile->path(), QStringLiteral("C:\\"));

        EXPECT_TRUE(Choose(QStringLiteral("OTHER.TXT")));
        EXPECT_EQ(SourceFileName, QStringLiteral("BIG.DAT"));
        EXPECT_EQ(form.FileNameLabel->caption(), QStringLiteral("BIG.DAT"));
        form.DistnateDrive->setDrive(QStringLiteral("a:"));
        form.SourceDrive->setDrive(QStringLiteral("a:"));
        EXPECT_EQ(form.SourceDir->path(), QStringLiteral("C:\\SUB")) << "the drive list held back";
        form.SourceDrive->setDrive(QStringLiteral("c:"));

        form.StartCommand->click();
        EXPECT_EQ(ProcessMode, 1);
        Mouse(form.HelpPush, QEvent::MouseButtonRelease);
        EXPECT_FALSE(platform::HelpViewerVisible());
        Click(form.ExitPush);
        form.ExitCommand->click();
        Key(form.SourceFile, Qt::Key_Escape);
        EXPECT_EQ(exits, 0);

        MoveOver(form.StopPush);
        EXPECT_EQ(form.HelpMsgPanel->caption(),
                  QStringLiteral("ファイルの分割・組立てを中止します"));

        Click(form.StopPush);
        EXPECT_EQ(ProcessMode, -1);
        EXPECT_TRUE(form.StopPush->value());
        EXPECT_FALSE(form.StartPush->value());

        // A stop has been asked for: the file and drive lists act again, the rest still waits.
        EXPECT_TRUE(Choose(QStringLiteral("OTHER.TXT")));
        EXPECT_EQ(SourceFileName, QStringLiteral("OTHER.TXT"));
        form.SourceDrive->setDrive(QStringLiteral("a:"));
        EXPECT_EQ(form.SourceDir->path(), QStringLiteral("A:\\"));
        EXPECT_EQ(SourcePath, QString());
        form.RestorePush->setValue(true);
        EXPECT_EQ(form.BackupModeLabel->caption(), QStringLiteral("分解"));
    });
    user.thenAnswer(IdOk, 2);
    form.StartCommand->click();

    EXPECT_TRUE(acted);
    EXPECT_EQ(user.boxTexts(), (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                                            QStringLiteral("ファイルの分割を中断しました")}));
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(form.StopPush->value());
    EXPECT_EQ(exits, 0);
}

}  // namespace
}  // namespace porukano::testing
