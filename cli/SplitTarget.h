#pragma once
// Where pkn split puts its pieces: its DIR operand as a drive (the disks swapped at the prompts),
// as a mount point, or as a folder the pieces' numbered folders go in.

#include "cli/HostDrives.h"

#include <QString>

#include <optional>

namespace porukano::cli {

struct SplitTarget {
    QString path;          // the directory every piece goes to, or the one their folders are in
    bool makeDir = false;  // a split by size into a folder that is not there yet
    bool diskOneInPlace = false;  // no prompt for disk 1: the disk is in the drive already
    // Nothing is swapped there (a folder of this machine): recovery disks are not asked for.
    bool fixed = false;
};

// The target of `dirArgument`, named `target` by `drives`, for pieces of `capacity` (0: one a
// disk), or nothing once the reason it cannot be used has been said.
std::optional<SplitTarget> ChooseSplitTarget(HostDrives& drives, const QString& dirArgument,
                                             const NamedPath& target, qint64 capacity);

}  // namespace porukano::cli
