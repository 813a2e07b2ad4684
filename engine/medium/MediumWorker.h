#pragma once
// Waits for the medium on a thread of their own. A slow disk can take seconds over a sync, and
// the run's thread is the window's: it goes on answering (a repaint, 中断, the window manager's
// close) while the worker waits.

#include "engine/medium/MediumWaiter.h"
#include "platform/files/File.h"

#include <functional>
#include <memory>

namespace porukano {

class MediumWorker {
  public:
    MediumWorker();
    // Never waits for a wait still under way: it ends on its own, with descriptors of its own.
    ~MediumWorker();
    MediumWorker(const MediumWorker&) = delete;
    MediumWorker& operator=(const MediumWorker&) = delete;

    // Runs `wait` on the worker and answers `waiter` every few hundredths of a second until
    // it returns; its failure is thrown here. False when a stop was asked for first: the wait is
    // left to finish alone.
    bool Await(platform::MediumWait wait, MediumWaiter& waiter);
    // A read the same way; its bytes stay in `read`, which the worker holds until it is done.
    bool Await(const std::shared_ptr<platform::MediumRead>& read, MediumWaiter& waiter);

    // Runs `wait` on the worker and returns at once. A failure is dropped: only what is waited for
    // may report one, so `wait` must be one whose failure another wait reports as well.
    void Post(platform::MediumWait wait);
    // Nothing posted is still under way.
    bool Idle() const;
    // Waits, answering `waiter`, until everything posted is done. False on a stop first.
    bool Drain(MediumWaiter& waiter);

  private:
    void Start();
    bool Run(std::function<void()> job, MediumWaiter& waiter);

    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace porukano
