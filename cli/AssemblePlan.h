#pragma once
// How pkn assemble's run finds its disks: one piece given, the next disks asked for at its place;
// or the whole set given as files, each disk's piece known from the headers and nothing asked.

#include "cli/HostDrives.h"
#include "cli/PieceSet.h"
#include "cli/Terminal.h"
#include "cli/TerminalFrontEnd.h"
#include "engine/header/PieceHeader.h"
#include "engine/run/Operation.h"

#include <variant>
#include <vector>

namespace porukano::cli {

struct AssemblePlan {
    OperationRequest request;  // its source; the target is the command's to set
    FrontEndPlan plan;
    PieceHeader naming;  // the header that names the rebuilt file
};

// The plan for `pieces` (at least one, every header read), or the exit code once the reason the
// set cannot be assembled has been said; ExitInterrupted, with nothing said, when a stop was
// asked for meanwhile. `streaming`: the file goes where nothing that went out can be taken back,
// so every piece's data are checked before the run.
std::variant<AssemblePlan, ExitCode> PlanAssemble(const std::vector<PieceRead>& pieces,
                                                  HostDrives& drives, bool streaming);

}  // namespace porukano::cli
