#pragma once
// A folder set made by pkn split --size keeps each disk's piece in a folder named by its number
// (set/1/NAME.pkn, set/2/NAME.pkn …). Given one of them, the others are found in their folders,
// as an archiver finds NAME.002 beside NAME.001, and the set is assembled without a prompt.

#include "cli/HostDrives.h"
#include "cli/PieceSet.h"

#include <vector>

namespace porukano::cli {

// The pieces of `given`'s split in the numbered folders beside its own, each under the name
// `given` bears, `given` among them; only `given` when it lies in no numbered folder, on a
// mounted disk (whose next disks are swapped in at the same place), or has no sibling there.
std::vector<PieceRead> WithFolderSiblings(const PieceRead& given, const HostDrives& drives);

}  // namespace porukano::cli
