// The window while a slow disk takes the last of a piece, or gives a piece (or its header)
// slowly: it keeps repainting, and 中断 is answered without waiting for the disk, with nothing
// left behind. The same while a chosen piece's header is read outside any run: when it is chosen in
// the list, and at Start.

#include "tests/support/SimulatedDrive.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QTimer>

#include <ostream>
#include <string>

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

    // Enter on the chosen file starts the run; OK at the prompt for disk 1 holds the disk, so
    // that the run, once it waits for it, waits until the test lets go. Once it waits, something
    // covers the progress window and goes; once the window has been drawn again, 中断 is
    // clicked. Afterwards: the window was drawn again while the run waited, and the closing
    // message came while the disk was still held, so the Stop never waited for the disk.
    void StopWhileTheDiskIsHeld(const std::shared_ptr<platform::SimulatedDisk>& disk) {
        const QObject thisTest;  // the timers go with the test
        PaintWatch watch;
        int paintsWhenCovered = -1;
        int paintsWhenPressed = -1;
        int waitsWhenPressed = -1;
        bool heldWhenAnswered = false;
        QTimer look;
        look.callOnTimeout(&thisTest, [&] {
            if (paintsWhenCovered < 0 && disk->waitsForMedium() > 0) {
                paintsWhenCovered = watch.paints;
                TheExecForm().update();
            } else if (paintsWhenCovered >= 0 && watch.paints > paintsWhenCovered) {
                look.stop();
                paintsWhenPressed = watch.paints;
                waitsWhenPressed = disk->waitsForMedium();
                Click(TheExecForm().StopCommand);
            }
        });
        user.then([&](const QString&, int) {
            disk->hold();
            TheExecForm().installEventFilter(&watch);
            look.start(10);
            // Should the Stop never be answered, the disk is let go after all and the test fails
            // instead of hanging.
            QTimer::singleShot(60000, &thisTest, [&] { disk->release(); });
            return int(platform::IdOk);
        });
        user.then([&](const QString&, int) {
            heldWhenAnswered = disk->held();
            return int(platform::IdOk);
        });
        Key(Form().SourceFile, Qt::Key_Return);
        disk->release();
        TheExecForm().removeEventFilter(&watch);

        ASSERT_GE(paintsWhenCovered, 0);
        EXPECT_GT(paintsWhenPressed, paintsWhenCovered);
        EXPECT_GT(waitsWhenPressed, 0) << "中断 was clicked while the run waited for the disk";
        EXPECT_TRUE(heldWhenAnswered) << "the closing message came while the disk was held";
    }
};

TEST_F(SlowDisk, StopWhileASlowDiskTakesThePieceIsAnsweredAtOnceAndTheWindowRepaints) {
    // 4 MiB at 2 MiB a second, the disk held from the prompt on: the copy waits for it a window
    // behind.
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(4 << 20, 3));
    drives.a().addDisk(8 << 20);
    drives.a().setMediumRate(2 << 20);
    drives.a().insert(0);
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    ASSERT_EQ(TargetPath, QStringLiteral("A:\\"));

    StopWhileTheDiskIsHeld(drives.a().disk(0));

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を中断しました"));
    EXPECT_FALSE(fs::exists(drives.diskRoot(0) / "REPORT.pkn"));
}

TEST_F(SlowDisk, StopWhileASlowDiskGivesThePieceIsAnsweredAtOnceAndTheWindowRepaints) {
    // A piece of 4 MiB split at full speed, then read back at 2 MiB a second, the disk held from
    // the prompt on.
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(4 << 20, 4));
    TestDrives::writeHostFile(drives.cRoot() / "OUT" / "REPORT.DOC", "older");
    ASSERT_NO_FATAL_FAILURE(SplitOntoAThenChooseItsPiece());
    drives.a().disk(0)->setReadRate(2 << 20);

    StopWhileTheDiskIsHeld(drives.a().disk(0));

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを中断しました"));
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC"), "older");
    EXPECT_FALSE(fs::exists(drives.cRoot() / "OUT" / "~REPORT.DOC.pkn-part"));
}

TEST_F(SlowDisk, ADiskThatKeepsItsHeaderWaitingAtThePromptLeavesTheWindowRepainting) {
    const QByteArray source = TestDrives::pattern(64 << 10, 5);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    fs::create_directories(drives.cRoot() / "OUT");
    ASSERT_NO_FATAL_FAILURE(SplitOntoAThenChooseItsPiece());
    const auto disk = drives.a().disk(0);

    PaintWatch watch;
    int paintsWhenCovered = -1;
    int paintsWhenGiven = -1;
    QString sizeWhenGiven;
    user.then([&](const QString&, int) {
        // 64 bytes a second from the prompt on: the header alone would hold the window for eight
        // seconds.
        disk->setReadRate(64);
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

TEST_F(SlowDisk, AChosenPieceWhoseHeaderIsSlowLeavesTheWindowAnsweringAndANewerChoiceWins) {
    drives.a().addDisk(1 << 20);
    WritePiece(drives.diskRoot(0) / "FIRST.pkn", QStringLiteral("FIRST.DOC"), 5000, 1, 0);
    WritePiece(drives.diskRoot(0) / "SECOND.pkn", QStringLiteral("SECOND.DOC"), 700, 1, 1);
    drives.a().insert(0);
    BackupForm& form = Open();
    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    // 64 bytes a second: each header would hold the window for eight seconds.
    const auto disk = drives.a().disk(0);
    disk->setReadRate(64);

    // The timers go with the test, should the wait they belong to never come.
    const QObject thisTest;
    PaintWatch watch;
    form.installEventFilter(&watch);
    int paintsWhenCovered = -1;
    int paintsWhenChosenAgain = -1;
    QStringList shownWhileWaiting;
    QTimer::singleShot(100, &thisTest, [&] {
        paintsWhenCovered = watch.paints;
        form.update();
    });
    QTimer::singleShot(300, &thisTest, [&] {
        paintsWhenChosenAgain = watch.paints;
        shownWhileWaiting = Captions();
        EXPECT_TRUE(Choose(QStringLiteral("SECOND.pkn")));
    });
    // From here on the disk gives its bytes at once; both headers are still on their way.
    QTimer::singleShot(400, &thisTest, [&] { disk->setReadRate(0); });
    ASSERT_TRUE(Choose(QStringLiteral("FIRST.pkn")));
    form.removeEventFilter(&watch);

    ASSERT_GE(paintsWhenCovered, 0);
    EXPECT_GT(paintsWhenChosenAgain, paintsWhenCovered);
    EXPECT_EQ(shownWhileWaiting, QStringList(5, QString()));
    // What the first choice read is not shown over the newer one.
    EXPECT_EQ(SourceFileName, QStringLiteral("SECOND.pkn"));
    EXPECT_EQ(CurrentHeader.FileName, QStringLiteral("SECOND.DOC"));
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("SECOND.DOC"), QStringLiteral("700"),
                                       QStringLiteral("96/03/07"), QStringLiteral("09:05:02"),
                                       QStringLiteral("DISK 1(最終)")}));
    EXPECT_EQ(user.boxes(), 0);
}

TEST_F(SlowDisk, StartWhileThePiecesHeaderIsSlowKeepsTheWindowAnsweringAndStartsOnce) {
    const QByteArray source = TestDrives::pattern(64 << 10, 6);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    fs::create_directories(drives.cRoot() / "OUT");
    ASSERT_NO_FATAL_FAILURE(SplitOntoAThenChooseItsPiece());
    const int boxesBefore = user.boxes();
    const auto disk = drives.a().disk(0);
    disk->setReadRate(64);

    BackupForm& form = Form();
    // The timers go with the test, should the wait they belong to never come.
    const QObject thisTest;
    PaintWatch watch;
    form.installEventFilter(&watch);
    int paintsWhenCovered = -1;
    int paintsWhenPressedAgain = -1;
    int boxesWhenPressedAgain = -1;
    qint16 modeWhileWaiting = 0;
    QTimer::singleShot(100, &thisTest, [&] {
        paintsWhenCovered = watch.paints;
        form.update();
    });
    QTimer::singleShot(300, &thisTest, [&] {
        paintsWhenPressedAgain = watch.paints;
        boxesWhenPressedAgain = user.boxes();
        modeWhileWaiting = ProcessMode;
        // Start once more in every way, and the piece chosen again: none starts a second run.
        Click(form.StartPush);
        form.StartCommand->click();
        Key(form.SourceFile, Qt::Key_Return);
        Choose(QStringLiteral("REPORT.pkn"));
        disk->setReadRate(0);
    });
    user.thenAnswer(platform::IdOk).thenAnswer(platform::IdOk);
    form.StartCommand->click();
    form.removeEventFilter(&watch);

    ASSERT_GE(paintsWhenCovered, 0);
    EXPECT_GT(paintsWhenPressedAgain, paintsWhenCovered);
    EXPECT_EQ(boxesWhenPressedAgain, boxesBefore) << "nothing was asked before the header came";
    EXPECT_EQ(modeWhileWaiting, 2);
    EXPECT_EQ(user.boxTexts().mid(boxesBefore),
              (QStringList{QStringLiteral("ディスク #1 をセットしてください"),
                           QStringLiteral("ファイルの組立てを終了しました")}));
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == source);
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(form.StopPush->value());
}

// A Stop press or the window manager's close while Start waits for the piece's header: nothing
// starts, the window is idle again, and the close ends the program.
struct LeavingTheWait {
    const char* name;
    bool closeTheWindow;  // else a press of StopPush
    int exits;
};

void PrintTo(const LeavingTheWait& how, std::ostream* out) {
    *out << how.name;
}

class SlowHeaderAtStart : public SlowDisk, public ::testing::WithParamInterface<LeavingTheWait> {};

TEST_P(SlowHeaderAtStart, LeavingTheWaitStartsNothing) {
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(64 << 10, 7));
    TestDrives::writeHostFile(drives.cRoot() / "OUT" / "REPORT.DOC", "older");
    ASSERT_NO_FATAL_FAILURE(SplitOntoAThenChooseItsPiece());
    const int boxesBefore = user.boxes();
    const auto disk = drives.a().disk(0);
    disk->setReadRate(64);

    const QObject thisTest;
    QTimer::singleShot(200, &thisTest, [&] {
        if (GetParam().closeTheWindow) {
            Form().close();
        } else {
            Click(Form().StopPush);
        }
    });
    Form().StartCommand->click();
    disk->setReadRate(0);

    EXPECT_EQ(user.boxes(), boxesBefore);
    EXPECT_EQ(ProcessMode, 0);
    EXPECT_TRUE(Form().StopPush->value());
    EXPECT_FALSE(Form().StartPush->value());
    EXPECT_FALSE(ExecFormExists() && TheExecForm().isVisible());
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC"), "older");
    EXPECT_FALSE(fs::exists(drives.cRoot() / "OUT" / "~REPORT.DOC.pkn-part"));
    EXPECT_EQ(exits, GetParam().exits);
    EXPECT_EQ(modeAtExit, 0);
}

INSTANTIATE_TEST_SUITE_P(EachWay, SlowHeaderAtStart,
                         ::testing::Values(LeavingTheWait{"StopPush", false, 0},
                                           LeavingTheWait{"WindowClosed", true, 1}),
                         [](const ::testing::TestParamInfo<LeavingTheWait>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace porukano::testing
