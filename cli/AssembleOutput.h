#pragma once
// Where pkn assemble puts the rebuilt file: -o names a folder (made when it ends in a separator),
// a new name or, with --force, a regular file; nothing else is written through or replaced.

#include "cli/CommandLine.h"
#include "cli/HostDrives.h"
#include "cli/PieceSet.h"

#include <QString>

#include <optional>
#include <vector>

namespace porukano::cli {

struct AssembleOutput {
    QString dosDir;  // ends in "\"
    QString name;
};

// The place of the file the header names `headerName`, or nothing once the reason it cannot go
// there has been said.
std::optional<AssembleOutput> ChooseAssembleOutput(const CommandLine& line,
                                                   const QString& headerName,
                                                   const HostDrives& drives,
                                                   const std::vector<PieceRead>& pieces);

}  // namespace porukano::cli
