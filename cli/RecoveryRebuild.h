#pragma once
// pkn assemble given recovery files (NAME.par2, NAME.vol…par2) among its pieces: the pieces that
// are missing or damaged are rebuilt from the others and the recovery slices before the assemble
// reads the set, or the set is refused before anything is written.

#include "cli/HostDrives.h"
#include "cli/ScratchFolder.h"
#include "engine/par2/Par2Files.h"

#include <QString>

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

namespace porukano::cli {

// Recovery files are told from pieces by their extension, whatever its case.
bool IsRecoveryFileName(const QString& argument);

// The given pieces set against the recovery files: which slice each holds, and what none holds.
struct RecoveryMatch {
    par2::FoundRecovery Found;  // Found.Set empty: the files describe no set
    std::map<int, NamedPath> Held;
    std::vector<int> Lost;          // slices no given piece holds
    std::vector<qint16> LostDisks;  // their disks
    bool CanRebuild() const { return Found.Set && Lost.size() <= Found.Slices.size(); }
};
RecoveryMatch MatchRecovery(const std::vector<NamedPath>& pieces,
                            const std::vector<NamedPath>& recovery);
// "#2、#4".
QString DiskList(const std::vector<qint16>& disks);

// The set's piece files in disk order: the given ones that hold as the recovery files describe
// them, and the others rebuilt into `scratch` (made only when one is). Nothing when the set cannot
// be made whole (more lost than recovery slices, no description, rebuilt data that do not hold),
// with the reason said.
std::optional<std::vector<NamedPath>> RebuildFromRecovery(const std::vector<NamedPath>& pieces,
                                                          const std::vector<NamedPath>& recovery,
                                                          const HostDrives& drives,
                                                          ScratchFolder& scratch);

}  // namespace porukano::cli
