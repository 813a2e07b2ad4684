#pragma once
// Steps the split and the assemble take alike: the failures they end with, the progress and
// quiet closes.

#include "engine/run/Operation.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <QString>
#include <QtGlobal>

namespace porukano {

// A run that failed for `reason`, with nothing more to say.
OperationResult FailedFor(OperationReason reason);
// The failure of a read step: the device's "cannot read", a file held by another program, or
// the error itself.
OperationResult ReadFailure(const platform::FileError& error);
// Any other failure of the file layer: the error itself.
OperationResult FileFailure(const platform::FileError& error);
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
