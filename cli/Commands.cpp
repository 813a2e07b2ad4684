#include "cli/Commands.h"

#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"
#include "platform/files/FileError.h"

namespace porukano::cli {

int Usage(const QString& reason) {
    Complain(reason);
    SayError(texts::UsageHint());
    return ExitUsage;
}

int ExitOf(const OperationResult& result) {
    switch (result.Outcome) {
        case OperationOutcome::Finished:
            return ExitDone;
        case OperationOutcome::Interrupted:
            return result.Reason == OperationReason::DiskUnavailable ? ExitRefused
                                                                     : ExitInterrupted;
        case OperationOutcome::Failed:
            return result.Reason == OperationReason::FileError &&
                           result.ErrorNumber == platform::ErrReaderGone
                       ? ExitReaderGone
                       : ExitRefused;
    }
    return ExitRefused;
}

}  // namespace porukano::cli
