#pragma once
// The process-wide values that the windows and the two operations share. They are the interface
// between the main window and the engine: nothing is passed as an argument.

#include "engine/PieceHeader.h"

#include <QString>
#include <QtGlobal>

namespace porukano {

// 0 idle, 1 a split runs, 2 an assemble runs, -1 the running operation has been asked to stop.
extern qint16 ProcessMode;
extern qint16 DiskNumber;  // the disk being written or read, from 1
extern qint16 BlockSize;   // bytes per read and write step: 512 once started
extern QString PieceExtension;  // ".pkn" once started
extern QString SourcePath;      // a directory ending in "\" once chosen, else ""
extern QString SourceFileName;
extern QString TargetPath;
extern QString TargetFileName;
extern QString HelpFilePath;
extern qint32 FileSize;     // bytes of the file being split or rebuilt
extern qint32 BlockNumber;  // the next block to move, from 1 over the whole file
extern PieceHeader CurrentHeader;

// Every value back to its empty start value (tests).
void ResetGlobals();

}  // namespace porukano
