// The window while a slow disk takes the last of a piece, or gives a piece (or its header)
// slowly: it keeps repainting, and 中断 is answered within half a second, with nothing left
// behind.

#include "tests/support/SimulatedDrive.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QElapsedTimer>
#include <QTimer>

namespace porukano::testing {
namespace {

// Counts the paints of a widget.
class PaintWatch : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
    int paints = 0;
};

class SlowDisk : public MainWindow {
  protected:
    // C:\REPORT.DOC split at full speed onto the disk in A:, then the window in assemble mode
    // with that piece chosen and C:\OUT as its target, ready for Start.
    void SplitOntoAThenChooseItsPiece() {
        drives.a().addDisk(8 << 20);
        drives.a().insert(0);
        BackupForm& form = Open();
        ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
        form.DistnateDrive->setDrive(QStringLiteral("a:"));
        user.thenAnswer(platform::IdOk).thenAnswer(platform::IdOk);
        Key(form.SourceFile, Qt::Key_Return);
        ASSERT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));

        form.RestorePush->setValue(true);
        form.SourceDrive->setDrive(QStringLiteral("a:"));
        ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
        form.DistnateDrive->setDrive(QStringLiteral("c:"));
        form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    }

    // Enter on the chosen file starts the run; OK at the prompt for disk 1, then something covers
    // the progress window and goes at 150 ms, and 中断 is clicked at 400 ms. Afterwards: the
    // window was drawn again after it was covered and before the click, and the closing message
    // came within half a second of the click.
    void StopWhileTheDiskWorks() {
        QElapsedTimer clock;
        PaintWatch watch;
        qint64 pressed = -1;
        qint64 answered = -1;
        int paintsWhenCovered = -1;
        int paintsWhenPressed = -1;
        user.then([&](const QString&, int) {
            clock.start();
            TheExecForm().installEventFilter(&watch);
            QTimer::singleShot(150, [&] {
                paintsWhenCovered = watch.paints;
                TheExecForm().update();
            });
            QTimer::singleShot(400, [&] {
                pressed = clock.elapsed();
                paintsWhenPressed = watch.paints;
                Click(TheExecForm().StopCommand);
            });
            return int(platform::IdOk);
        });
        user.then([&](const QString&, int) {
            answered = clock.elapsed();
            return int(platform::IdOk);
        });
        Key(Form().SourceFile, Qt::Key_Return);
        TheExecForm().removeEventFilter(&watch);

        ASSERT_GE(pressed, 0);
        EXPECT_LE(answered - pressed, 500);
        ASSERT_GE(paintsWhenCovered, 0);
        EXPECT_GT(paintsWhenPressed, paintsWhenCovered);
    }
};

TEST_F(SlowDisk, StopWhileASlowDiskTakesThePieceIsAnsweredAtOnceAndTheWindowRepaints) {
    // 4 MiB at 2 MiB a second: the disk needs two seconds, and the copy waits for it a window
    // behind.
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(4 << 20, 3));
    drives.a().addDisk(8 << 20);
    drives.a().setMediumRate(2 << 20);
    drives.a().insert(0);
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    ASSERT_EQ(TargetPath, QStringLiteral("A:\\"));

    StopWhileTheDiskWorks();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を中断しました"));
    EXPECT_FALSE(fs::exists(drives.diskRoot(0) / "REPORT.pkn"));
}

TEST_F(SlowDisk, StopWhileASlowDiskGivesThePieceIsAnsweredAtOnceAndTheWindowRepaints) {
    // A piece of 4 MiB split at full speed, then read back at 2 MiB a second: two seconds.
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(4 << 20, 4));
    TestDrives::writeHostFile(drives.cRoot() / "OUT" / "REPORT.DOC", "older");
    ASSERT_NO_FATAL_FAILURE(SplitOntoAThenChooseItsPiece());
    drives.a().disk(0)->setReadRate(2 << 20);

    StopWhileTheDiskWorks();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを中断しました"));
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC"), "older");
    EXPECT_FALSE(fs::exists(drives.cRoot() / "OUT" / "~REPORT.DOC.pkn-part"));
}

TEST_F(SlowDisk, ADiskThatKeepsItsHeaderWaitingAtThePromptLeavesTheWindowRepainting) {
    const QByteArray source = TestDrives::pattern(64 << 10, 5);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    fs::create_directories(drives.cRoot() / "OUT");
    ASSERT_NO_FATAL_FAILURE(SplitOntoAThenChooseItsPiece());
    // 64 bytes a second: the header alone would hold the window for eight seconds.
    const auto disk = drives.a().disk(0);
    disk->setReadRate(64);

    PaintWatch watch;
    int paintsWhenCovered = -1;
    int paintsWhenGiven = -1;
    QString sizeWhenGiven;
    user.then([&](const QString&, int) {
        TheExecForm().installEventFilter(&watch);
        QTimer::singleShot(100, [&] {
            paintsWhenCovered = watch.paints;
            TheExecForm().update();
        });
        // The disk gives its bytes at once from here on; the header has not been read yet.
        QTimer::singleShot(300, [&] {
            paintsWhenGiven = watch.paints;
            sizeWhenGiven = TheExecForm().FileSizeLabel->caption();
            disk->setReadRate(0);
        });
        return int(platform::IdOk);
    });
    user.thenAnswer(platform::IdOk);
    Key(Form().SourceFile, Qt::Key_Return);
    TheExecForm().removeEventFilter(&watch);

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == source);
    ASSERT_GE(paintsWhenCovered, 0);
    EXPECT_GT(paintsWhenGiven, paintsWhenCovered);
    EXPECT_NE(sizeWhenGiven, QString::number(source.size()));
}

}  // namespace
}  // namespace porukano::testing
