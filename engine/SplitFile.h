#pragma once

#include "engine/Operation.h"

namespace porukano {

// Blocks the split reads from the source in one call and writes to a piece in one call (256 KiB).
// The block stays the unit of every number in a header, of the progress and of the full-disk
// rule; a run only saves calls.
constexpr qint32 SplitRunBlocks = 512;

// Writes request.SourcePath + SourceFileName onto a sequence of disks in the target drive as
// piece files TargetPath + TargetFileName, asking for each disk through `frontEnd`. Every file it
// opened is closed when it returns.
OperationResult SplitFile(const OperationRequest& request, OperationFrontEnd& frontEnd);

}  // namespace porukano
