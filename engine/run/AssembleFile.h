#pragma once

#include "engine/run/Operation.h"

namespace porukano {

// Rebuilds the file named by disk 1's header in request.TargetPath from the piece files
// SourcePath + SourceFileName on a sequence of disks, asking for each in order through
// `frontEnd` and refusing any that does not continue the set. Every file it opened is closed
// when it returns.
OperationResult AssembleFile(const OperationRequest& request, OperationFrontEnd& frontEnd);

}  // namespace porukano
