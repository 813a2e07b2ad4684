#pragma once
// Whoever answers the user while a read or a sync waits for a slow medium: the front end of a
// run, or a window that reads a piece's header outside any run.

namespace porukano {

// The one way a stop leaves the steps of a run: a Stop press, a cancelled prompt or a closed
// window came while the run waited for its medium or worked, so the run is to end, and what it
// was reading or writing is not done. Thrown deep in a step, caught where the run winds down.
struct RunStopped {};

class MediumWaiter {
  public:
    virtual ~MediumWaiter() = default;
    // The wait goes on: lets the user be answered meanwhile (a repaint, a Stop press, a close of
    // the window), every few hundredths of a second of it; true when the wait is to be left.
    virtual bool AnswerWhileWaiting() = 0;
    // Whether the wait is to be left, without answering anything.
    virtual bool StopAsked() = 0;
};

}  // namespace porukano
