/*
 * Drives a run through the steps its subclass supplies and funnels each outcome through Tell,
 * which records it in Result and reports it to the front end. Fail, Refuse and Close prepare a
 * result and hand it there.
 */
#include "engine/run/OperationRun.h"

#include "engine/run/OperationSteps.h"

#include <utility>

namespace porukano {

OperationResult OperationRun::Run() {
    if (SetUp() && Copy()) {
        Ending();
    }
    CommonEnd();
    // Checked after CommonEnd, so an outcome told there counts too; a run that told none ends here
    // with reason None.
    if (!Told) {
        Tell(FailedFor(OperationReason::None));
    }
    return Result;
}

void OperationRun::Tell(OperationResult result) {
    LetGo();
    Result = std::move(result);
    // The run's own name and disk replace whatever the caller's result held.
    Result.TargetFileName = WrittenName();
    Result.Disk = DiskNumber;
    Told = true;
    FrontEnd.Ended(Result);
}

void OperationRun::Fail(OperationResult result) {
    FrontEnd.Beep();
    Tell(std::move(result));
}

void OperationRun::Refuse(OperationReason reason) {
    Abandon();
    Fail(FailedFor(reason));
}

void OperationRun::Close(bool finished) {
    ShowClosingStage(finished ? DiskStage::Finished : DiskStage::Interrupted);
    FrontEnd.Beep();
    OperationResult result;
    result.Outcome = finished ? OperationOutcome::Finished : OperationOutcome::Interrupted;
    result.Reason = finished ? OperationReason::None : StopReason();
    Tell(result);
}

void OperationRun::ShowClosingStage(DiskStage stage) {
    FrontEnd.ShowStage(DiskNumber, stage);
}

OperationReason OperationRun::StopReason() const {
    return Unavailable ? OperationReason::DiskUnavailable : OperationReason::Stopped;
}

}  // namespace porukano
