#pragma once
// The pieces pkn assemble is given: each argument named, what is missing or damaged rebuilt from
// the recovery files among them, and every piece's header read.

#include "cli/HostDrives.h"
#include "cli/PieceSet.h"
#include "cli/ScratchFolder.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace porukano::cli {

// The pieces of `operands`, rebuilt ones placed in `scratch` (which outlives the run, and is made
// only when a piece is to be rebuilt), or nothing
// once the reason they cannot be used has been said, or once a stop is asked for (nothing said).
// Empty when no piece is given. `showProgress`: a rebuild shows its progress.
std::optional<std::vector<PieceRead>> ReadGivenPieces(const QStringList& operands,
                                                      const HostDrives& drives,
                                                      ScratchFolder& scratch,
                                                      bool showProgress = false,
                                                      std::vector<qint16>* rebuilt = nullptr);

}  // namespace porukano::cli
