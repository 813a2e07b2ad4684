#pragma once
// What the split and the assemble have alike: a run goes from its set-up through its copy to its
// endings, and whatever ended it, its common end closes every file it holds; it tells its front
// end the outcome once, at the moment it is known; and it ends short with a reason.

#include "engine/run/Operation.h"

#include <QString>
#include <QtGlobal>

namespace porukano {

class OperationRun {
  public:
    OperationResult Run();

  protected:
    OperationRun(const OperationRequest& request, OperationFrontEnd& frontEnd)
        : Request(request), FrontEnd(frontEnd) {}
    virtual ~OperationRun() = default;

    // False when the run ended there, its message told.
    virtual bool SetUp() = 0;
    // False when the run ended on the way.
    virtual bool Copy() = 0;
    // The finished or interrupted close (or a failure on the way to it).
    virtual void Ending() = 0;
    // Every file closed, and nothing left that the run must not leave.
    virtual void CommonEnd() = 0;
    // What a refusal drops before it tells its reason.
    virtual void Abandon() = 0;
    // The name the run wrote under.
    virtual QString WrittenName() const = 0;
    // What the run lets go of before its outcome is told: the front end may take the disk out of
    // the drive then (unmount it), which a folder held open would keep it from.
    virtual void LetGo() {}

    // The front end hears how the run ended; the run only closes its files after that.
    void Tell(OperationResult result);
    // A beep, then the failure told.
    void Fail(OperationResult result);
    // Ends the run before it goes on: what it holds dropped, then the reason told.
    void Refuse(OperationReason reason);
    // The close of a run that finished or was stopped: the stage of the disk it ended on, a beep,
    // then the outcome.
    void Close(bool finished);
    // The stage the run ends on, for the disk it ended on.
    virtual void ShowClosingStage(DiskStage stage);
    // Why a stopped run stopped: the user, or a front end with no disk to give.
    OperationReason StopReason() const;

    const OperationRequest& Request;
    OperationFrontEnd& FrontEnd;
    OperationResult Result;
    bool Told = false;         // the front end has been told how the run ended
    bool Unavailable = false;  // the front end had no disk to give
    qint16 DiskNumber = 0;     // the disk under way, from 1
};

}  // namespace porukano
