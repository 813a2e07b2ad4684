// The progress rule: what the percentage and the bar show after each block, and that they are
// touched only when what they show changes. The window's frames are measured on a clock that
// moves only as a test moves it, so what falls within a frame does whatever the machine's load.

#include "platform/files/FileError.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"
#include "ui/WindowTexts.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace porukano {
namespace {

class Progress : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        DestroyExecForm();
        DestroyBackupForm();
        ProgressReset();
        TheExecForm().FrameClock = &clock;
    }
    void TearDown() override {
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
    }

    static QString Shown() { return TheExecForm().ProcessLabel->caption(); }
    static int Width() { return TheExecForm().ProcessShape->widthTwips(); }

    testing::TestDrives drives;  // the main window's lists read the drives
    testing::ScriptedUser user;
    testing::FakeClock clock;
};

TEST_F(Progress, TheNumber29IsNeverShownFor100Blocks) {
    const qint32 total = 51200;
    QStringList shown;
    int changesBefore29 = 0;
    for (qint32 block = 1; block <= 100; ++block) {
        if (block == 29) {
            changesBefore29 = TheExecForm().LabelChanges;
        }
        ProgressUpdate(block, total);
        shown << Shown();
        if (block == 28) {
            EXPECT_EQ(Shown(), QStringLiteral(" 28 ％"));
        }
        if (block == 29) {
            EXPECT_EQ(Shown(), QStringLiteral(" 28 ％"));
            EXPECT_EQ(TheExecForm().LabelChanges, changesBefore29) << "the label was touched";
        }
        if (block == 30) {
            EXPECT_EQ(Shown(), QStringLiteral(" 30 ％"));
        }
    }
    EXPECT_FALSE(shown.contains(QStringLiteral(" 29 ％")));
    EXPECT_EQ(shown.back(), QStringLiteral(" 100 ％"));
}

TEST_F(Progress, AnExactHalfOfTheBarGoesToTheEvenWidth) {
    const qint32 total = 4070400;  // 7950 blocks
    struct Step {
        qint32 block;
        int width;
    };
    const Step steps[] = {{30, 15}, {31, 16}, {32, 16}, {33, 16}, {34, 17}, {35, 18}};
    for (qint32 block = 1; block <= 35; ++block) {
        ProgressUpdate(block, total);
        for (const Step& step : steps) {
            if (step.block == block) {
                EXPECT_EQ(Width(), step.width) << "after block " << block;
            }
        }
    }
}

TEST_F(Progress, ASmallFileShowsTheWholeAtTheFirstBlock) {
    for (const qint32 total : {1, 100, 511, 512}) {
        SCOPED_TRACE(total);
        ProgressReset();
        ProgressUpdate(1, total);
        EXPECT_EQ(Shown(), texts::Percent(100));
        EXPECT_EQ(Width(), 3975);
    }
}

TEST_F(Progress, TheBarNeverGetsNarrowerThanOnePixelAndIsSetAtTheFirstBlock) {
    const qint32 total = 512 * 100000;
    ProgressUpdate(1, total);
    EXPECT_EQ(Width(), 15);
    EXPECT_EQ(TheExecForm().WidthChanges, 1) << "the first update sets the width even at 15";
    EXPECT_EQ(Shown(), QStringLiteral("0 ％")) << "a percentage of 0 is never written";
    EXPECT_EQ(TheExecForm().LabelChanges, 0);
    ProgressUpdate(2, total);
    EXPECT_EQ(TheExecForm().WidthChanges, 1);
}

TEST_F(Progress, NinetyNinePointNineShowsNinetyNine) {
    ProgressUpdate(999, 512 * 1000);
    EXPECT_EQ(Shown(), texts::Percent(99));
    EXPECT_EQ(Width(), 3971);
}

TEST_F(Progress, AFullRunOfTheLargestFileChangesEachValueOnce) {
    const qint32 blocks = std::numeric_limits<qint32>::max() / 512;
    const qint32 total = blocks * 512;
    for (qint32 block = 1; block <= blocks; ++block) {
        ProgressUpdate(block, total);
    }
    EXPECT_EQ(TheExecForm().LabelChanges, 100);
    EXPECT_EQ(TheExecForm().WidthChanges, 3961);
    EXPECT_EQ(Shown(), QStringLiteral(" 100 ％"));
    EXPECT_EQ(Width(), 3975);
}

// What the screen shows of a widget: the percentage or the bar width its last paint drew.
class LastPaint : public QObject {
  public:
    explicit LastPaint(QWidget* watched) { watched->installEventFilter(this); }
    QString text;
    int width = -1;
    int paints = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            auto* widget = static_cast<QWidget*>(watched);
            width = widget->width();
            if (auto* label = qobject_cast<platform::Label*>(widget)) {
                text = label->caption();
            }
        }
        return false;
    }
};

// Moves the window's clock past the frame under way and lets the window handle its events until
// the frame's end has drawn what it held (at most a second of the timer's own, so that a fault
// fails the test instead of hanging it).
void WaitForTheFrame(testing::FakeClock& clock) {
    clock.Advance(std::chrono::milliseconds(33));
    QDeadlineTimer limit(1000);
    while (TheExecForm().FrameEnd.isActive() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

// Every value is set as it comes; it is drawn at once when the last drawing is a frame (1/30 s)
// old, and otherwise at the end of that frame, with whatever else changed within it.
TEST_F(Progress, EveryChangeIsOnTheScreenWithinAFrame) {
    ExecForm& form = TheExecForm();
    LastPaint label(form.ProcessLabel);
    LastPaint bar(form.ProcessShape);
    QCoreApplication::processEvents();  // the window shown by the reset comes on the screen
    form.repaint();                     // as the reset left it, seen by both
    ASSERT_EQ(label.text, QStringLiteral("0 ％"));
    ASSERT_EQ(bar.width, 1);
    const int paintsAtStart = bar.paints;
    const int labelsAtStart = form.LabelChanges;
    const qint32 blocks = 7950;
    int pixelWidths = 0;
    int lastPixels = -1;
    const std::chrono::nanoseconds start = clock.Now();
    std::chrono::nanoseconds sinceDrawnAtChange = std::chrono::seconds(1);
    for (qint32 block = 1; block <= blocks; ++block) {
        // A block every 100 µs: a frame holds 330 of them.
        clock.Advance(std::chrono::microseconds(100));
        const std::chrono::nanoseconds sinceDrawn =
            form.LastDrawn ? clock.Now() - *form.LastDrawn : std::chrono::seconds(1);
        const int changes = form.LabelChanges + form.WidthChanges;
        ProgressUpdate(block, blocks * 512);
        QCoreApplication::processEvents();  // the run's yield after each block
        if (form.LabelChanges + form.WidthChanges != changes) {
            sinceDrawnAtChange = sinceDrawn;
        }
        const bool onScreen = label.text == Shown() && bar.width == form.ProcessShape->width();
        if (!onScreen) {
            // Not drawn at once: at the last change the last drawing was less than a frame old,
            // and the end of that frame draws it.
            ASSERT_LT(sinceDrawnAtChange, std::chrono::milliseconds(33)) << "after block " << block;
            if (block % 500 == 0) {
                WaitForTheFrame(clock);
                ASSERT_EQ(label.text, Shown()) << "after block " << block;
                ASSERT_EQ(bar.width, form.ProcessShape->width()) << "after block " << block;
            }
        }
        if (form.ProcessShape->width() != lastPixels) {
            ++pixelWidths;
            lastPixels = form.ProcessShape->width();
        }
    }
    WaitForTheFrame(clock);
    EXPECT_EQ(label.text, QStringLiteral(" 100 ％"));
    EXPECT_EQ(bar.width, form.ProcessShape->width());
    EXPECT_EQ(form.LabelChanges - labelsAtStart, 100) << "every percentage is still set";
    EXPECT_EQ(form.WidthChanges, 3961) << "every width in twips is still set";
    EXPECT_EQ(pixelWidths, 265);
    // Drawn at most once a frame of the window's clock, however many yields came between.
    const qint64 frames = (clock.Now() - start) / std::chrono::milliseconds(33) + 1;
    EXPECT_LE(bar.paints - paintsAtStart, frames + 1);
}

// Counts the paints of every widget of a window.
class WindowPaints : public QObject {
  public:
    explicit WindowPaints(QWidget* window) {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>()) {
            child->installEventFilter(this);
        }
    }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(Progress, ChangesWithinAFrameReachTheScreenOnceAtItsEnd) {
    ExecForm& form = TheExecForm();
    LastPaint label(form.ProcessLabel);
    LastPaint bar(form.ProcessShape);
    QCoreApplication::processEvents();
    const qint64 total = 100 * 512;
    ProgressUpdate(10, total);  // the first change after the reset is drawn at once
    ASSERT_EQ(label.text, texts::Percent(10));
    const WindowPaints window(&form);
    const int labelPaints = label.paints;
    const int barPaints = bar.paints;

    ProgressUpdate(11, total);
    ASSERT_TRUE(form.FrameEnd.isActive()) << "a change within the frame is held for its end";
    for (qint32 block = 12; block <= 90 && form.FrameEnd.isActive(); ++block) {
        QCoreApplication::processEvents();  // the run's yield after each block
        if (form.FrameEnd.isActive()) {
            // Still within the frame: nothing of it has been drawn, however often it yielded.
            ASSERT_EQ(window.paints, 0) << "before block " << block;
            ASSERT_EQ(label.text, texts::Percent(10));
        }
        ProgressUpdate(block, total);
    }
    const QString last = Shown();
    WaitForTheFrame(clock);
    EXPECT_EQ(label.text, last);
    EXPECT_EQ(bar.width, form.ProcessShape->width());
    EXPECT_EQ(label.paints - labelPaints, 1);
    EXPECT_EQ(bar.paints - barPaints, 1);
}

// A box covers the window for as long as the user takes: at a prompt, at a Stop and at the
// closing message the window shows the last value, not one a frame old.
struct BoxCase {
    const char* name;
    std::function<void(WindowFrontEnd&)> show;
};

void PrintTo(const BoxCase& box, std::ostream* out) {
    *out << box.name;
}

class ProgressAtABox : public Progress, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ProgressAtABox, ShowsTheLastValueAtOnce) {
    WindowFrontEnd frontEnd;
    frontEnd.Begin(OperationKind::Split);
    ExecForm& form = TheExecForm();
    LastPaint label(form.ProcessLabel);
    LastPaint bar(form.ProcessShape);
    QCoreApplication::processEvents();
    ProgressUpdate(50, 100 * 512);
    ProgressUpdate(60, 100 * 512);
    ASSERT_EQ(label.text, texts::Percent(50)) << "the second change is held for its frame";
    QString drawn;
    int width = -1;
    user.then([&](const QString&, int) {
        drawn = label.text;
        width = bar.width;
        return int(platform::IdOk);
    });
    GetParam().show(frontEnd);
    EXPECT_EQ(user.boxes(), 1);
    EXPECT_EQ(drawn, texts::Percent(60));
    EXPECT_EQ(width, form.ProcessShape->width());
}

OperationResult Ending(OperationOutcome outcome, OperationReason reason) {
    OperationResult result;
    result.Outcome = outcome;
    result.Reason = reason;
    result.Disk = 1;
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    EveryBox, ProgressAtABox,
    ::testing::Values(BoxCase{"Prompt", [](WindowFrontEnd& f) { f.AskForDisk(2); }},
                      BoxCase{"RetryQuestion", [](WindowFrontEnd& f) { f.AskRetryWrite(); }},
                      BoxCase{"Stop",
                              [](WindowFrontEnd& f) {
                                  f.Ended(Ending(OperationOutcome::Interrupted,
                                                 OperationReason::Stopped));
                              }},
                      BoxCase{"ClosingMessage",
                              [](WindowFrontEnd& f) {
                                  f.Ended(
                                      Ending(OperationOutcome::Finished, OperationReason::None));
                              }}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(Progress, ABlockCountPastTheLargestTotalIsHeldAtTheTotal) {
    const qint32 largest = std::numeric_limits<qint32>::max();
    ProgressUpdate(largest, largest);
    EXPECT_EQ(Shown(), QStringLiteral(" 100 ％"));
    EXPECT_EQ(Width(), 3975);
}

TEST_F(Progress, ATotalOfNothingFailsTheOperationWithoutTouchingTheWindow) {
    ProgressUpdate(1, 512 * 100);
    const QString shown = Shown();
    const int width = Width();
    try {
        ProgressUpdate(2, 0);
        ADD_FAILURE() << "no error";
    } catch (const platform::FileError& error) {
        EXPECT_EQ(error.number(), platform::ErrDivisionByZero);
    }
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(Width(), width);
}

TEST_F(Progress, ResetShowsTheWindowEmptyStatusLineIncluded) {
    ExecForm& form = TheExecForm();
    EXPECT_EQ(form.FileNameLabel->caption(), QString()) << "the design texts are never seen";
    EXPECT_EQ(form.FileSizeLabel->caption(), QString());
    EXPECT_EQ(form.FileTimeLabel->caption(), QString());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.focusWidget(), form.StopCommand);

    form.MessageLabel->setCaption(QStringLiteral("ディスク #3 分割終了"));
    form.FileNameLabel->setCaption(QStringLiteral("REPORT.DOC"));
    ProgressUpdate(60, 100 * 512);
    ProgressReset();
    EXPECT_EQ(form.MessageLabel->caption(), QString()) << "nothing of the run before";
    EXPECT_EQ(form.FileNameLabel->caption(), QString());
    EXPECT_EQ(Shown(), texts::PercentAtStart());
    EXPECT_EQ(Width(), 15);
    EXPECT_EQ(form.LastPercent, 0);
    EXPECT_EQ(form.LastWidth, 0);
    // A run after a reset starts over: 60 is written again.
    ProgressUpdate(60, 100 * 512);
    EXPECT_EQ(Shown(), texts::Percent(60));
}

TEST_F(Progress, StopPressesTheMainWindowsStopPushByClickEnterOrEsc) {
    ExecForm& form = TheExecForm();
    BackupForm& main = TheBackupForm();
    for (const int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(key);
        // As while an operation runs: StopPush up.
        main.StopPush->setValue(false);
        ProcessMode = 1;
        if (key == 0) {
            form.StopCommand->click();
        } else {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(form.StopCommand, &press);
        }
        EXPECT_TRUE(main.StopPush->value());
        EXPECT_EQ(ProcessMode, -1);
    }
}

}  // namespace
}  // namespace porukano
