#pragma once
// Steps the split and the assemble take alike: the status line and file labels of the progress
// window, the disk prompt, quiet closes, and the last steps of their common end.

#include "platform/controls/Label.h"
#include "platform/files/File.h"

#include <QString>

namespace porukano {

// "ディスク #" DiskNumber and a stage text such as " 分割中".
QString DiskStatus(const QString& stage);
// "ディスク #" DiskNumber " をセットしてください".
QString DiskPrompt();
// Sets a label and redraws it at once.
void ShowLabel(platform::Label* label, const QString& text);
// Sets the progress window's status line to DiskStatus(stage) and redraws it at once.
void ShowStatus(const QString& stage);
// The close of a run that finished or was interrupted: the status line set to `stage` without a
// redraw (the message shows it), a beep, then `message` with an OK button only.
void ShowClosing(const QString& stage, const QString& message);

// Whether two DOS paths name one file. Names are compared as a FAT disk compares them, whatever
// their case; the disk itself need not be in the drive.
bool NameTheSameFile(const QString& a, const QString& b);

// Closes without a word: for files whose close can no longer change the outcome (the run is
// already failing, or the disk they were on is gone).
void Drop(platform::File& file);

// A beep, then `text` with the exclamation icon.
void ShowFailure(const QString& text);

// The end of every operation, after its files are closed: the progress window hidden, StopPush
// down (its handler sees a running operation and asks it to stop), then ProcessMode 0, last.
void LeaveOperation();

}  // namespace porukano
