#pragma once
// The window program's process-wide values: what the user chose in the main window and whether
// an operation runs. The main window's handlers fill them; Start hands them to the operation as
// its request.

#include "engine/header/PieceHeader.h"

#include <QString>
#include <QtGlobal>

namespace porukano {

// 0 idle, 1 a split runs, 2 an assemble runs, -1 the running operation has been asked to stop.
extern qint16 ProcessMode;
extern QString SourcePath;  // a directory ending in "\" once chosen, else ""
extern QString SourceFileName;
extern QString TargetPath;
extern QString TargetFileName;
extern QString HelpFilePath;
// The most bytes a piece may take in split mode (header included), as chosen in the window; 0 for
// as many as the disk takes. Pieces that reach it go on beside it on the same disk.
extern qint64 PieceSize;
// The recovery disks a split makes after its data disks: 0, 1 or 2.
extern qint16 RecoveryDiskCount;
// The header of the piece file chosen last (the panel shows it; Start reads it again).
extern PieceHeader CurrentHeader;

// Every value back to its empty start value (tests).
void ResetGlobals();

}  // namespace porukano
