#pragma once
// The pieces an earlier split left where a new one is to go: written over one by one, they would
// leave the higher-numbered pieces of a longer set beside the new ones, and verify would find
// foreign disks. The split refuses them unless told to remove them first.

#include "cli/HostDrives.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <vector>

namespace porukano::cli {

struct EarlierSet {
    std::vector<std::filesystem::path> pieces;  // regular files at the piece's name that are pieces
    // Regular files at that name that are no piece: somebody's data, never removed or written
    // over.
    std::vector<std::filesystem::path> others;
};

// What lies at `pieceName` in `dir` (a split onto disks: the disk in the drive) or in its numbered
// folders `dir`/1, `dir`/2 … (a split by size). The file being split is left out: a piece that
// would be the source is refused as such.
EarlierSet FindEarlierSet(const HostDrives& drives, const std::filesystem::path& dir,
                          const QString& pieceName, bool bySize,
                          const std::filesystem::path& source);

// Removes the pieces, and a numbered folder left empty by that. False, with the reason said,
// when one cannot be removed.
bool RemoveEarlierSet(const EarlierSet& set, bool bySize);

}  // namespace porukano::cli
