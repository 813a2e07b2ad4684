#include "engine/run/SplitRun.h"

namespace porukano::splitting {

// One run of blocks read (unless one is still waiting for a disk) and written, unless a stop has
// been asked for. The piece writer does both; the run only keeps the step's kind, which decides
// how a failure is handled.
void SplitRun::WriteNextRun() {
    if (FrontEnd.StopAsked()) {
        return;
    }
    if (!Writer.RunWaiting()) {
        Phase = StepKind::DataRead;
        // A stop during the read is seen by the yield that follows.
        if (!Writer.ReadRun(Source)) {
            return;
        }
    }
    Phase = StepKind::DataWrite;
    Writer.WriteRun(PieceLimit, SliceLimit);
}

}  // namespace porukano::splitting
