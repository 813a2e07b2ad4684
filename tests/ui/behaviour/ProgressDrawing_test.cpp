// A run in the window draws its percentage and its bar at most once a frame (1/30 s), however
// often it yields, and the closing message finds the last value on the screen.

#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QElapsedTimer>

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

    QElapsedTimer clock;
    int percentPaintsAtStart = -1;
    int barPaintsAtStart = -1;
    qint64 elapsed = -1;
    QString percentAtEnd;
    int barAtEnd = -1;
    int labelChangesAtStart = 0;
    user.then([&](const QString&, int) {
        clock.start();
        percentPaintsAtStart = percent.count;
        barPaintsAtStart = bar.count;
        labelChangesAtStart = progress.LabelChanges;
        return int(platform::IdOk);
    });
    user.then([&](const QString&, int) {
        elapsed = clock.elapsed();
        percentAtEnd = percent.text;
        barAtEnd = bar.width;
        return int(platform::IdOk);
    });
    form.StartCommand->click();

    ASSERT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    EXPECT_EQ(progress.LabelChanges - labelChangesAtStart, 100) << "every percentage is set";
    const qint64 frames = elapsed / 33 + 1;
    EXPECT_LE(percent.count - percentPaintsAtStart, frames + 1);
    EXPECT_LE(bar.count - barPaintsAtStart, frames + 1);
    EXPECT_EQ(percentAtEnd, QStringLiteral(" 100 ％"));
    EXPECT_EQ(barAtEnd, progress.ProcessShape->width());
}

}  // namespace
}  // namespace porukano::testing
