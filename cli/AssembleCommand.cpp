// pkn assemble PIECE [PIECE ...] [-o OUT] [--force]

#include "cli/AssembleOutput.h"
#include "cli/AssemblePlan.h"
#include "cli/Commands.h"
#include "cli/FolderSiblings.h"
#include "cli/GivenPieces.h"
#include "cli/HostDrives.h"
#include "cli/ScratchFolder.h"
#include "cli/Terminal.h"
#include "cli/TerminalFrontEnd.h"
#include "cli/TerminalTexts.h"
#include "engine/header/PlainName.h"
#include "engine/run/AssembleFile.h"
#include "engine/run/Operation.h"
#include "platform/files/DriveTable.h"
#include "texts/Texts.h"

#include <unistd.h>

#include <algorithm>

namespace porukano::cli {

namespace {

// -o -: the rebuilt file goes to standard output as it is read, every check before it made as
// for a file.
int ToStandardOutput(OperationRequest& request, const FrontEndPlan& plan, const QString& name) {
    const int stream = ::dup(STDOUT_FILENO);
    if (stream < 0) {
        Complain(texts::CannotWriteStandardOutput());
        return ExitRefused;
    }
    request.TargetStream = stream;
    request.TargetPath.clear();
    request.TargetFileName = name;
    TerminalFrontEnd frontEnd(plan);
    return ExitOf(AssembleFile(request, frontEnd));
}

// A stop asked for while the pieces were read (a stuck disk answers a Ctrl-C only once it has
// given the bytes) ends pkn as one during the run does: the same words, kept back by -q.
int StoppedBeforeTheRun(bool quiet) {
    OperationResult stopped;
    stopped.Outcome = OperationOutcome::Interrupted;
    if (!quiet) {
        SayError(*texts::OutcomeText(OperationKind::Assemble, stopped));
    }
    return ExitInterrupted;
}

}  // namespace

int AssembleCommand(const CommandLine& line) {
    if (line.operands.isEmpty()) {
        return Usage(texts::NoPiecesGiven(line.command));
    }
    // A rebuilt file is bytes, not text: on a terminal it would garble the screen (and could
    // send it commands). Whoever means it says so with --force.
    if (line.output == QLatin1String("-") && OutputIsTerminal() && !line.force) {
        Complain(texts::NotOntoTerminal());
        return ExitRefused;
    }
    // Ctrl-C is the Stop button from the first byte read on, the checks before the run
    // included.
    InstallStopSignals();
    const bool userDrives =
        std::any_of(line.operands.begin(), line.operands.end(), HostDrives::IsDrivePath) ||
        (line.output && HostDrives::IsDrivePath(*line.output));
    HostDrives drives(userDrives);
    // With recovery files, what is missing or damaged is rebuilt first; the rebuilt pieces live
    // until the run is over.
    ScratchFolder scratch;
    std::vector<qint16> rebuiltBefore;  // from the recovery files among the operands
    std::optional<std::vector<PieceRead>> pieces =
        ReadGivenPieces(line.operands, drives, scratch, !line.quiet, &rebuiltBefore);
    if (StopSignalled()) {
        return StoppedBeforeTheRun(line.quiet);
    }
    if (!pieces) {
        return ExitRefused;
    }
    // One piece of a folder set brings the others from their folders.
    if (pieces->size() == 1 && line.operands.size() == 1) {
        pieces = WithFolderSiblings(pieces->front(), drives);
    }
    if (pieces->empty()) {
        return Usage(texts::NoPiecesGiven(line.command));
    }

    const bool streaming = line.output == QLatin1String("-");
    std::variant<AssemblePlan, ExitCode> planned = PlanAssemble(*pieces, drives, streaming);
    if (const ExitCode* refused = std::get_if<ExitCode>(&planned)) {
        return *refused == ExitInterrupted ? StoppedBeforeTheRun(line.quiet) : *refused;
    }
    AssemblePlan& run = std::get<AssemblePlan>(planned);
    // The header is anybody's file: its name must not reach outside the target directory.
    if (!IsPlainFileName(run.naming.FileName)) {
        Complain(texts::Refusal(OperationReason::BadName));
        return ExitRefused;
    }

    run.plan.Quiet = line.quiet;
    run.plan.RebuiltBefore = rebuiltBefore;
    // One piece on a removable drive: the next disks are put in that drive.
    if (!run.plan.AnswersItself && run.request.SourcePath.size() >= 2 &&
        run.request.SourcePath[1] == QLatin1Char(':') &&
        platform::DriveTable::instance().find(run.request.SourcePath[0])->kind ==
            platform::DriveKind::Removable) {
        run.plan.Disk = std::make_shared<FollowedDisk>(run.request.SourcePath[0], line.eject);
    }
    if (streaming) {
        SayWhereDiskOneIs(run.plan);
        return ToStandardOutput(run.request, run.plan, run.naming.FileName);
    }
    const std::optional<AssembleOutput> out =
        ChooseAssembleOutput(line, run.naming.FileName, drives, *pieces);
    if (!out) {
        return ExitRefused;
    }

    // The assemble builds the file under a partial name beside its place and gives it its name,
    // synced, only once it is whole and checked: a run that ends otherwise leaves a file of that
    // name as it was.
    run.request.TargetPath = out->dosDir;
    run.request.TargetFileName = out->name;
    // What came to that name during the run is kept unless replacing was asked for.
    run.request.ReplaceTarget = line.force;

    // Where it reads from comes first, as a split says where it writes.
    SayWhereDiskOneIs(run.plan);

    TerminalFrontEnd frontEnd(run.plan);
    return ExitOf(AssembleFile(run.request, frontEnd));
}

}  // namespace porukano::cli
