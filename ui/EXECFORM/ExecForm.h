#pragma once
// The progress window: the file's name, size and time stamp, a status line, a percentage and a
// bar, and a Stop button that asks the run to stop (as the main window's StopPush does).

#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/Shape.h"

#include "platform/files/Clock.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

namespace porukano {

class ExecForm : public QWidget {
    Q_OBJECT
  public:
    explicit ExecForm(QWidget* parent = nullptr);

    platform::SSPanel* Panel3D1;
    platform::CommandButton* StopCommand;
    platform::Label* FileTimeLabel;
    platform::Label* MessageLabel;
    // Under the Stop button: which disk of how many, once the window can tell.
    platform::Label* DiskCountLabel;
    platform::Label* Label1;
    platform::Label* FileSizeLabel;
    platform::Label* FileNameLabel;
    platform::Label* ProcessLabel;
    platform::Shape* ProcessShape;
    platform::Shape* Shape1;

    // Progress state of the running operation: the last percentage shown and bar width set.
    int LastPercent = 0;
    int LastWidth = 0;
    // How often the label and the bar were changed since the window was created (tests, bench).
    int LabelChanges = 0;
    int WidthChanges = 0;
    // The clock the frames are measured on (a test gives one of its own), and when on it the
    // progress was last drawn. A change within a frame of it is held off the screen (PercentHeld,
    // BarHeld) and drawn at the frame's end: FrameEnd fires then, and draws once the clock says
    // the frame is over.
    const platform::Clock* FrameClock = &platform::SteadyClock();
    std::optional<std::chrono::nanoseconds> LastDrawn;
    QTimer FrameEnd;
    bool PercentHeld = false;
    bool BarHeld = false;

  protected:
    void keyPressEvent(QKeyEvent* event) override;  // F1
};

// The progress window, created when first touched.
ExecForm& TheExecForm();
bool ExecFormExists();
void DestroyExecForm();  // tests

// Shows the window, empties the file labels and the status line, "0 ％", the shortest bar.
void ProgressReset();
// After each block: `blocks` moved so far (counting the one just written) of a file of `total`
// bytes. A total of 0 throws FileError 11 (division by zero) into the calling operation.
void ProgressUpdate(qint64 blocks, qint64 total);
// Draws at once what ProgressUpdate still holds for the end of its frame: before a message box,
// and at the end of a run, the screen shows the last value.
void ProgressFlush();

}  // namespace porukano
