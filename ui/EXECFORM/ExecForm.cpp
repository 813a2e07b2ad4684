#include "ui/EXECFORM/ExecForm.h"

#include "engine/header/PieceHeader.h"
#include "platform/User.h"
#include "platform/WinHelp.h"
#include "platform/WindowPlacement.h"
#include "platform/controls/Twips.h"
#include "platform/files/FileError.h"
#include "ui/WindowRun.h"
#include "ui/WindowTexts.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace porukano {

using namespace platform;

namespace {

constexpr unsigned kGrey = 0xC0C0C0;
constexpr int kWindowTopic = 1000;
// The bar's track is this wide; the bar is never narrower than one pixel.
constexpr int kTrackWidth = 3975;
constexpr int kLeastBarWidth = 15;

Label* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                 const QString& caption) {
    auto* label = new Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    SetRectTwips(label, left, top, width, height);
    label->setCaption(caption);
    return label;
}

Shape* MakeShape(QWidget* parent, const char* name, int width, unsigned fill) {
    auto* shape = new Shape(parent);
    shape->setObjectName(QString::fromLatin1(name));
    SetRectTwips(shape, 360, 360, width, 495);
    shape->setFillColor(fill);
    return shape;
}

void ShowEmpty(Label* label) {
    label->setCaption({});
    label->refresh();
}

ExecForm* theForm = nullptr;

}  // namespace

namespace {

// One frame of the screen, 1/30 s.
constexpr std::chrono::milliseconds kFrame(33);

// Setting a caption or a geometry asks for a paint at the next yield; a held widget keeps it
// off the screen until it is let go. One whose updates somebody else turned off stays so.
void Hold(QWidget* widget, bool& held) {
    if (!held && widget->updatesEnabled()) {
        widget->setUpdatesEnabled(false);
        held = true;
    }
}

bool LetGo(QWidget* widget, bool& held) {
    if (!held) {
        return false;
    }
    widget->setUpdatesEnabled(true);
    held = false;
    return true;
}

// Draws what is held and what changed just now in one pass over the window, and starts a new
// frame.
void DrawProgress(ExecForm& form, bool percentChanged, bool barChanged) {
    form.FrameEnd.stop();
    percentChanged = LetGo(form.ProcessLabel, form.PercentHeld) || percentChanged;
    barChanged = LetGo(form.ProcessShape, form.BarHeld) || barChanged;
    if (!percentChanged && !barChanged) {
        return;
    }
    form.LastDrawn = form.FrameClock->Now();
    if (percentChanged) {
        form.ProcessLabel->update();
    }
    if (barChanged) {
        form.ProcessShape->update();
    }
    // One repaint draws everything the window has waiting.
    (barChanged ? static_cast<QWidget*>(form.ProcessShape) : form.ProcessLabel)->repaint();
}

// How long the frame under way still lasts; none when the last drawing is a frame old.
std::chrono::nanoseconds FrameLeft(const ExecForm& form) {
    if (!form.LastDrawn) {
        return {};
    }
    return std::max(std::chrono::nanoseconds(kFrame) - (form.FrameClock->Now() - *form.LastDrawn),
                    std::chrono::nanoseconds(0));
}

bool FrameOver(const ExecForm& form) {
    return FrameLeft(form) == std::chrono::nanoseconds(0);
}

// The frame's end in whole milliseconds of the timer, rounded up so that it never fires early.
int FrameLeftMs(const ExecForm& form) {
    return int(std::chrono::ceil<std::chrono::milliseconds>(FrameLeft(form)).count());
}

// FrameEnd fired: what is held is drawn when the frame is over on the window's clock, and the
// timer waits out the rest of the frame otherwise (a timer may fire before its clock's frame
// ends, as it does on a clock a test moves).
void EndFrame(ExecForm& form) {
    if (FrameOver(form)) {
        DrawProgress(form, false, false);
    } else {
        form.FrameEnd.start(std::max(FrameLeftMs(form), 1));
    }
}

}  // namespace

ExecForm::ExecForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ExecForm"));
    setWindowTitle(ApplicationTitle());
    setFixedSize(TwipsToPixels(4950), TwipsToPixels(3375));
    move(TwipsToPixels(4890), TwipsToPixels(7665));
    KeepOnScreenWhenShown(this);
    SetBackColor(this, kGrey);
    SetHelpTopic(this, kWindowTopic);
    setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));

    Panel3D1 = new SSPanel(this);
    Panel3D1->setObjectName(QStringLiteral("Panel3D1"));
    SetRectTwips(Panel3D1, 120, 120, 4695, 3135);
    SetBackColor(Panel3D1, kGrey);
    SetHelpTopic(Panel3D1, kWindowTopic);

    StopCommand = new CommandButton(texts::StopCaption(), Panel3D1);
    StopCommand->setObjectName(QStringLiteral("StopCommand"));
    SetRectTwips(StopCommand, 1680, 2400, 1335, 375);
    SetHelpTopic(StopCommand, 5000);
    FileTimeLabel =
        MakeLabel(Panel3D1, "FileTimeLabel", 1080, 1440, 2655, 375, texts::FileTimePlaceholder());
    FileTimeLabel->setAlignmentRight();
    MessageLabel = MakeLabel(Panel3D1, "MessageLabel", 360, 1920, 3975, 375, {});
    MessageLabel->setAlignmentCenter();
    SetForeColor(MessageLabel, 0xFF0000);
    DiskCountLabel = MakeLabel(Panel3D1, "DiskCountLabel", 360, 2820, 3975, 255, {});
    DiskCountLabel->setAlignmentCenter();
    Label1 = MakeLabel(Panel3D1, "Label1", 3840, 1080, 615, 375, texts::ByteCaption());
    Label1->setAlignmentLeft();
    FileSizeLabel =
        MakeLabel(Panel3D1, "FileSizeLabel", 2640, 1080, 1095, 375, texts::FileSizePlaceholder());
    FileSizeLabel->setAlignmentRight();
    FileNameLabel =
        MakeLabel(Panel3D1, "FileNameLabel", 360, 1080, 2175, 375, texts::FileNamePlaceholder());
    FileNameLabel->setAlignmentRight();
    ProcessLabel =
        MakeLabel(Panel3D1, "ProcessLabel", 1800, 480, 1095, 255, texts::PercentAtStart());
    ProcessLabel->setAlignmentCenter();
    ProcessShape = MakeShape(Panel3D1, "ProcessShape", kLeastBarWidth, 0x00FFFF);
    Shape1 = MakeShape(Panel3D1, "Shape1", kTrackWidth, 0xFFFFE0);

    // Front-most first: the percentage over the bar, the bar over its track.
    QWidget* const frontFirst[] = {StopCommand,  DiskCountLabel, FileTimeLabel, MessageLabel,
                                   Label1,       FileSizeLabel,  FileNameLabel, ProcessLabel,
                                   ProcessShape, Shape1};
    for (auto it = std::rbegin(frontFirst); it != std::rend(frontFirst); ++it) {
        (*it)->raise();
    }

    FrameEnd.setSingleShot(true);
    FrameEnd.setTimerType(Qt::PreciseTimer);
    connect(&FrameEnd, &QTimer::timeout, this, [this] { EndFrame(*this); });

    SetDefaultAndCancel(this, StopCommand, StopCommand);
    StopCommand->setFocus();
    // A stop here is the same request as the main window's StopPush, and shows that switch
    // down as pressing it would.
    connect(StopCommand, &QPushButton::clicked, this, [] {
        ShowStopPushDown();
        RequestStop();
    });
}

void ExecForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowContextHelp(focusWidget() != nullptr ? focusWidget() : this);
        return;
    }
    QWidget::keyPressEvent(event);
}

ExecForm& TheExecForm() {
    if (theForm == nullptr) {
        theForm = new ExecForm;
        // The window must go before the application object does, whoever touched it first.
        static const bool cleanupAdded = (qAddPostRoutine(DestroyExecForm), true);
        (void)cleanupAdded;
    }
    return *theForm;
}

bool ExecFormExists() {
    return theForm != nullptr;
}

void DestroyExecForm() {
    delete theForm;
    theForm = nullptr;
}

void ProgressReset() {
    ExecForm& form = TheExecForm();
    form.show();
    form.raise();
    form.activateWindow();
    form.StopCommand->setFocus();

    ShowEmpty(form.FileNameLabel);
    ShowEmpty(form.FileSizeLabel);
    ShowEmpty(form.FileTimeLabel);
    // The last run's closing status ("ディスク #3 組立終了") would stand beside a new run's
    // first message, a refusal among them, as if it were this run's.
    ShowEmpty(form.MessageLabel);
    // What the run before held back is not this run's to draw.
    form.FrameEnd.stop();
    LetGo(form.ProcessLabel, form.PercentHeld);
    LetGo(form.ProcessShape, form.BarHeld);
    form.ProcessLabel->setCaption(texts::PercentAtStart());
    form.ProcessLabel->refresh();
    form.ProcessShape->setWidthTwips(kLeastBarWidth);
    form.ProcessShape->refresh();
    form.LastPercent = 0;
    form.LastWidth = 0;
    form.LastDrawn.reset();
}

void ProgressUpdate(qint64 blocks, qint64 total) {
    if (total == 0) {
        throw FileError(ErrDivisionByZero);
    }
    ExecForm& form = TheExecForm();

    // Taken in 64 bits and held at the total, so the count of a large file cannot overflow.
    const qint64 bytesDone = std::min<qint64>(qint64(blocks) * qint64(BlockSize), total);
    const double share = double(bytesDone) / double(total);

    const int percent = int(std::floor(share * 100.0));
    // nearbyint under the default rounding mode sends an exact half to the even neighbour.
    const int width =
        std::clamp(int(std::nearbyint(share * kTrackWidth)), kLeastBarWidth, kTrackWidth);
    if (percent == form.LastPercent && width == form.LastWidth) {
        return;
    }
    // Every value is set as it comes, but reaches the screen at most once a frame: more often
    // shows nothing more, and once cost a fifth of a split on a fast disk. A change within the
    // frame is held and drawn at its end, together with whatever else came meanwhile.
    const bool now = FrameOver(form);
    const bool percentChanged = percent != form.LastPercent;
    const bool barChanged = width != form.LastWidth;
    if (percentChanged) {
        if (!now) {
            Hold(form.ProcessLabel, form.PercentHeld);
        }
        form.ProcessLabel->setCaption(texts::Percent(percent));
        form.LastPercent = percent;
        ++form.LabelChanges;
    }
    // Most widths in twips fall on the pixels the bar has already: nothing to draw for those.
    const bool barMoves = barChanged && TwipsToPixels(width) != form.ProcessShape->width();
    if (barChanged) {
        if (barMoves && !now) {
            Hold(form.ProcessShape, form.BarHeld);
        }
        form.ProcessShape->setWidthTwips(width);
        form.LastWidth = width;
        ++form.WidthChanges;
    }
    if (now) {
        DrawProgress(form, percentChanged, barMoves);
    } else if ((form.PercentHeld || form.BarHeld) && !form.FrameEnd.isActive()) {
        form.FrameEnd.start(FrameLeftMs(form));
    }
}

void ProgressFlush() {
    if (ExecFormExists()) {
        DrawProgress(TheExecForm(), false, false);
    }
}

}  // namespace porukano
