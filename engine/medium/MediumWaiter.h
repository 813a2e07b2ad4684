#pragma once
// Whoever answers the user while a read or a sync waits for a slow medium: the front end of a
// run, or a window that reads a piece's header outside any run.

namespace porukano {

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
