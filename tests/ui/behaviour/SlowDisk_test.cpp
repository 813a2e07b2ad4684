// The window while a slow disk takes the last of a piece: it keeps repainting, and 中断 is
// answered within half a second, with the piece deleted.

#include "tests/support/SimulatedDrive.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QElapsedTimer>
#include <QTimer>

namespace porukano::testing {
namespace {

// Counts the paints of a widget, with the moment of the last.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(const QElapsedTimer& clock) : clock_(clock) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            lastPaint = clock_.elapsed();
        }
        return false;
    }
    qint64 lastPaint = -1;

  private:
    const QElapsedTimer& clock_;
};

TEST_F(MainWindow, StopWhileASlowDiskTakesThePieceIsAnsweredAtOnceAndTheWindowRepaints) {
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

    QElapsedTimer clock;
    PaintWatch watch(clock);
    qint64 pressed = -1;
    qint64 answered = -1;
    qint64 repaintAsked = -1;
    user.then([&](const QString&, int) {
        clock.start();
        TheExecForm().installEventFilter(&watch);
        // Something covers the window and goes: it must be drawn again while the disk works.
        QTimer::singleShot(150, [&] {
            repaintAsked = clock.elapsed();
            TheExecForm().update();
        });
        QTimer::singleShot(400, [&] {
            pressed = clock.elapsed();
            Click(TheExecForm().StopCommand);
        });
        return int(platform::IdOk);
    });
    user.then([&](const QString&, int) {
        answered = clock.elapsed();
        return int(platform::IdOk);
    });
    Key(form.SourceFile, Qt::Key_Return);
    TheExecForm().removeEventFilter(&watch);

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を中断しました"));
    ASSERT_GE(pressed, 0);
    EXPECT_LE(answered - pressed, 500);
    EXPECT_GT(watch.lastPaint, repaintAsked);
    EXPECT_LT(watch.lastPaint, pressed);
    EXPECT_FALSE(fs::exists(drives.diskRoot(0) / "REPORT.pkn"));
}

}  // namespace
}  // namespace porukano::testing
