#pragma once

#include "engine/run/Operation.h"

namespace porukano {

// Writes request.SourcePath + SourceFileName onto a sequence of disks in the target drive as
// piece files TargetPath + TargetFileName, asking for each disk through `frontEnd`. Every file it
// opened is closed when it returns.
OperationResult SplitFile(const OperationRequest& request, OperationFrontEnd& frontEnd);

}  // namespace porukano
