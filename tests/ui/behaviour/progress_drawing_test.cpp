// A run in the window draws its percentage and its bar at most once a frame (1/30 s), however
// often it yields, and the closing message finds the last value on the screen. The frames are
// measured on a clock the test moves at each yield, so the count holds on any machine.

#include "tests/support/FakeClock.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <chrono>

namespace porukano::testing {
namespace {

// What the screen shows of a widget: how often it was painted, and what its last paint drew.
class Paints : public QObject {
  public:
    explicit Paints(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;
    QString text;
    int width = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
            auto* widget = static_cast<QWidget*>(watched);
            width = widget->width();
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                text = label->text();
            }
        }
        return false;
    }
};

TEST_F(MainWindow, ASplitDrawsItsProgressAtMostOnceAFrameAndEndsOnTheLastValue) {
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(8 << 20, 8));
    drives.a().addDisk(16 << 20);
    drives.a().insert(0);
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    ExecForm& progress = TheExecForm();
    const Paints percent(progress.ProcessLabel);
    const Paints bar(progress.ProcessShape);

    FakeClock clock;
    progress.FrameClock = &clock;
    struct BackToTheSteadyClock {
        ExecForm& form;
        ~BackToTheSteadyClock() { form.FrameClock = &platform::SteadyClock(); }
    } steadyAfterwards{progress};
    // A yield (one a run of blocks) every 5 ms of the window's clock: a frame holds 6 or 7.
    user.onYield = [&] { clock.Advance(std::chrono::milliseconds(5)); };
    std::chrono::nanoseconds start{};
    int percentPaintsAtStart = -1;
    int barPaintsAtStart = -1;
    std::chrono::nanoseconds elapsed{-1};
    QString percentAtEnd;
    int barAtEnd = -1;
    int labelChangesAtStart = 0;
    user.then([&](const QString&, int) {
        start = clock.Now();
        percentPaintsAtStart = percent.count;
        barPaintsAtStart = bar.count;
        labelChangesAtStart = progress.LabelChanges;
        return int(platform::IdOk);
    });
    user.then([&](const QString&, int) {
        elapsed = clock.Now() - start;
        percentAtEnd = percent.text;
        barAtEnd = bar.width;
        return int(platform::IdOk);
    });
    form.StartCommand->click();

    ASSERT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    EXPECT_EQ(progress.LabelChanges - labelChangesAtStart, 100) << "every percentage is set";
    ASSERT_GT(elapsed, std::chrono::milliseconds(33) * 3) << "the run yielded all along";
    const qint64 frames = elapsed / std::chrono::milliseconds(33) + 1;
    EXPECT_LE(percent.count - percentPaintsAtStart, frames + 1);
    EXPECT_LE(bar.count - barPaintsAtStart, frames + 1);
    EXPECT_EQ(percentAtEnd, QStringLiteral(" 100 ％"));
    EXPECT_EQ(barAtEnd, progress.ProcessShape->width());
}

}  // namespace
}  // namespace porukano::testing
