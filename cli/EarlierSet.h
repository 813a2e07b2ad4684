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
    // Pieces of an earlier split of this same file at a name the split writes.
    std::vector<std::filesystem::path> pieces;
    // Recovery files (NAME.par2, NAME.vol…par2) this program wrote for pieces of this name.
    std::vector<std::filesystem::path> recovery;
    // What stands at a name the split writes and is neither: somebody's data (a file that is no
    // piece, recovery files of other files the split would write over) or a link in place of a
    // numbered folder, which would lead the pieces out of DIR. Never removed or written over.
    std::vector<std::filesystem::path> others;
    // Pieces of another file whose name gives the same piece name (archive.tar.gz and
    // archive.tar.xz both give archive.pkn), and that file's name.
    std::vector<std::pair<std::filesystem::path, QString>> otherFiles;
};

// What lies at `pieceName` in `dir` (a split onto disks: the disk in the drive) or in its numbered
// folders `dir`/1, `dir`/2 … (a split by size). The file being split is left out: a piece that
// would be the source is refused as such.
// `fileName`: the name of the file being split, which pieces of an earlier split of it bear;
// `writesRecovery`: the split writes recovery files, so that any file at their names is in its way.
EarlierSet FindEarlierSet(const HostDrives& drives, const std::filesystem::path& dir,
                          const QString& pieceName, bool bySize,
                          const std::filesystem::path& source, const QString& fileName,
                          bool writesRecovery);

// Removes the pieces and the recovery files, and a numbered folder left empty by that. False, with
// the reason said, when one cannot be removed.
bool RemoveEarlierSet(const EarlierSet& set, bool bySize);

}  // namespace porukano::cli
