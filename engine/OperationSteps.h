#pragma once
// Steps the split and the assemble take alike: the status line, the disk prompt, quiet closes,
// the closing message and the failure message.

#include "engine/Operation.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <QString>
#include <QtGlobal>

namespace porukano {

// "ディスク #" disk and a stage text such as " 分割中".
QString DiskStatus(qint16 disk, const QString& stage);
// "ディスク #" disk " をセットしてください".
QString DiskPrompt(qint16 disk);
// The status line set to DiskStatus(disk, stage) and drawn at once.
void ShowStatus(OperationFrontEnd& frontEnd, qint16 disk, const QString& stage);
// The close of a run that finished or was interrupted: the status line set to `stage` without a
// redraw (the message shows it), a beep, then `message` with an OK button only.
void ShowClosing(OperationFrontEnd& frontEnd, qint16 disk, const QString& stage,
                 const QString& message);
// A beep, then `text` with the exclamation icon.
void ShowFailure(OperationFrontEnd& frontEnd, const QString& text);
// The failure of a read step: the device's "cannot read", a file held by another program, or
// the error's own text.
void ShowReadFailure(OperationFrontEnd& frontEnd, const platform::FileError& error);
// The progress after a block. A total of 0 has no share to show: it fails as a division by zero
// would, into the step under way.
void ShowProgress(OperationFrontEnd& frontEnd, qint64 blocks, qint64 total);

// Whether two DOS paths name one file on the host: the same file under two drive letters, or
// through a link, is one file. Names that do not exist yet are compared as a FAT disk compares
// them, whatever their case; the disk itself need not be in the drive.
bool NameTheSameFile(const QString& a, const QString& b);

// Closes without a word: for files whose close can no longer change the outcome (the run is
// already failing, or the disk they were on is gone).
void Drop(platform::File& file);

}  // namespace porukano
