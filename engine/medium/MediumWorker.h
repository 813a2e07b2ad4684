#pragma once
// Waits for the medium on a thread of their own. A slow disk can take seconds over a sync, and
// the run's thread is the window's: it goes on answering (a repaint, 中断, the window manager's
// close) while the worker waits.

#include "engine/medium/MediumWaiter.h"
#include "platform/files/File.h"

#include <functional>
#include <memory>
#include <utility>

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

    // A wait begun on the worker and not yet waited for: the run goes on while the medium takes
    // its bytes, and looks at it between two runs without any handoff to the worker.
    class Pending {
      public:
        Pending() = default;
        bool Begun() const noexcept { return job_ != nullptr; }
        struct Job;  // the worker's own

      private:
        friend class MediumWorker;
        explicit Pending(std::shared_ptr<Job> job) : job_(std::move(job)) {}
        std::shared_ptr<Job> job_;
    };
    // Runs `wait` on the worker and returns at once; its failure is kept for Finished or Await.
    Pending Begin(platform::MediumWait wait);
    // Whether the wait begun is over, never waiting; its failure is thrown here. The wait is then
    // done with, and `pending` is no longer begun.
    bool Finished(Pending& pending);
    // Waits for it, answering `waiter`; its failure is thrown here, and it is done with. False on
    // a stop first: it stays begun, to be let go of.
    bool Await(Pending& pending, MediumWaiter& waiter);

    // The run is over and nothing is to come of the wait: one not yet under way is dropped (its
    // descriptor with it), one under way waited for, answering `waiter`; after a stop only for a
    // quarter of a second, and then left to finish alone. Its failure is dropped.
    void LetGo(Pending& pending, MediumWaiter& waiter);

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
    void Queue(const std::shared_ptr<Pending::Job>& job);
    bool AwaitJob(const std::shared_ptr<Pending::Job>& job, MediumWaiter& waiter);

    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace porukano
