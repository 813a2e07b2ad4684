#pragma once
// Recovery for a set laid out in folders, DIR\1\NAME.pkn, DIR\2\NAME.pkn ..., with its PAR 2.0
// files in DIR itself: the layout `pkn split --size` writes, and the one in which the PAR 2.0
// tools check and repair a copy of a set.

#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Stripes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace porukano::par2 {

// Writes DIR\NAME.par2 and one DIR\NAME.volE+01.par2 for each exponent 0 .. recoverySlices - 1,
// over the `pieces` pieces there; returns the set's description. `dir` ends with "\".
Description WriteFolderRecovery(const QString& dir, const QString& pieceName, int pieces,
                                int recoverySlices);

// DIR\NAME.par2 and DIR\NAME.vol*.par2, those that are there.
QStringList FolderRecoveryFiles(const QString& dir, const QString& pieceName);

// Told the length of each read as a step goes, its progress; what it throws ends the step (a
// stop asked for).
using ReadWatch = std::function<void(qint64 bytes)>;

// Which file of the set each of the files at `dosPaths` is: an index into set.Files, or -1, as
// IdentifyInputs tells (each file read once at most). A file that cannot be read is none.
std::vector<int> IdentifyFiles(const FoundRecovery& found, const std::vector<QString>& dosPaths,
                               const ReadWatch& watch = {});

// Rebuilds the files `lost` (indices into set.Files) from the files at `paths` (one per index of
// the set; the lost ones' are not read) and the slices found, into the files `into` (one DOS path
// for each lost file, created). Only Rebuilt means they hold the set's bytes.
RebuildOutcome RebuildFiles(const FoundRecovery& found, const std::vector<QString>& paths,
                            const std::vector<int>& lost, const std::vector<QString>& into,
                            const ReadWatch& watch = {});

// The files of the set found (indices into set.Files) that are missing in DIR or not as
// described; the recovery slices found bound what padding is hashed (IdentifyInputs).
std::vector<int> LostInFolder(const QString& dir, const FoundRecovery& found);

// Rebuilds the files `lost` into DIR from the others and the slices found, each under a
// temporary name first and renamed into place only once the whole set of them has been rebuilt
// and checked; any other outcome leaves DIR as it was.
RebuildOutcome RepairFolder(const QString& dir, const FoundRecovery& found,
                            const std::vector<int>& lost);

}  // namespace porukano::par2
