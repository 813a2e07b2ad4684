#include "engine/medium/MediumWorker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace porukano {

namespace {

// Short enough that nothing a user does waits visibly for the window, long enough that a wait
// the disk ends at once never yields.
constexpr auto kAnswerEvery = std::chrono::milliseconds(20);
constexpr auto kLetGoOnStop = std::chrono::milliseconds(250);

}  // namespace

struct MediumWorker::Pending::Job {
    explicit Job(std::function<void()> w) : run(std::move(w)) {}
    std::function<void()> run;
    bool underWay = false;
    bool done = false;
    std::exception_ptr error;
};

namespace {
using Job = MediumWorker::Pending::Job;
}  // namespace

struct MediumWorker::Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Job>> jobs;
    int unfinished = 0;  // queued or under way
    bool quit = false;
    bool started = false;

    void Serve() {
        std::unique_lock held(lock);
        for (;;) {
            changed.wait(held, [&] { return quit || !jobs.empty(); });
            if (quit) {
                return;
            }
            const std::shared_ptr<Job> job = jobs.front();
            jobs.pop_front();
            job->underWay = true;
            held.unlock();
            std::exception_ptr error;
            try {
                job->run();
            } catch (...) {
                error = std::current_exception();
            }
            // What the job held (a descriptor of its own) goes now, not when whoever began it
            // looks at it.
            job->run = nullptr;
            held.lock();
            job->error = error;
            job->done = true;
            --unfinished;
            changed.notify_all();
        }
    }
};

MediumWorker::MediumWorker() : shared_(std::make_shared<Shared>()) {}

MediumWorker::~MediumWorker() {
    const std::lock_guard held(shared_->lock);
    shared_->quit = true;
    shared_->changed.notify_all();
}

bool MediumWorker::Await(platform::MediumWait wait, MediumWaiter& waiter) {
    auto held = std::make_shared<platform::MediumWait>(std::move(wait));
    return Run([held] { held->run(); }, waiter);
}

bool MediumWorker::Await(const std::shared_ptr<platform::MediumRead>& read, MediumWaiter& waiter) {
    return Run([read] { read->run(); }, waiter);
}

void MediumWorker::Post(platform::MediumWait wait) {
    auto held = std::make_shared<platform::MediumWait>(std::move(wait));
    Queue(std::make_shared<Job>([held] { held->run(); }));
}

MediumWorker::Pending MediumWorker::Begin(platform::MediumWait wait) {
    auto held = std::make_shared<platform::MediumWait>(std::move(wait));
    auto job = std::make_shared<Job>([held] { held->run(); });
    Queue(job);
    return Pending(std::move(job));
}

bool MediumWorker::Finished(Pending& pending) {
    const std::shared_ptr<Job> job = pending.job_;
    {
        const std::lock_guard held(shared_->lock);
        if (!job->done) {
            return false;
        }
    }
    pending.job_.reset();
    if (job->error) {
        std::rethrow_exception(job->error);
    }
    return true;
}

bool MediumWorker::Await(Pending& pending, MediumWaiter& waiter) {
    // Left begun on a stop, for LetGo to drop it should it not be under way yet.
    if (waiter.StopAsked()) {
        return false;
    }
    bool done = false;
    try {
        done = AwaitJob(pending.job_, waiter);
    } catch (...) {
        pending.job_.reset();
        throw;
    }
    if (done) {
        pending.job_.reset();
    }
    return done;
}

void MediumWorker::LetGo(Pending& pending, MediumWaiter& waiter) {
    const std::shared_ptr<Job> job = std::move(pending.job_);
    if (!job) {
        return;
    }
    {
        const std::lock_guard held(shared_->lock);
        if (!job->underWay) {
            std::erase(shared_->jobs, job);
            --shared_->unfinished;
            job->run = nullptr;
            shared_->changed.notify_all();
            return;
        }
    }
    if (waiter.StopAsked()) {
        // A stop is answered within half a second: a wait begun half a window ahead takes a
        // tenth of one on a medium that keeps its pace, and one that does not is left to finish
        // alone.
        std::unique_lock held(shared_->lock);
        shared_->changed.wait_for(held, kLetGoOnStop, [&] { return job->done; });
        return;
    }
    try {
        AwaitJob(job, waiter);
    } catch (...) {
        // The run ends anyway; what it reports is its own reason.
    }
}

void MediumWorker::Queue(const std::shared_ptr<Job>& job) {
    const std::lock_guard held(shared_->lock);
    Start();
    shared_->jobs.push_back(job);
    ++shared_->unfinished;
    shared_->changed.notify_all();
}

bool MediumWorker::Idle() const {
    const std::lock_guard held(shared_->lock);
    return shared_->unfinished == 0;
}

bool MediumWorker::Drain(MediumWaiter& waiter) {
    // One thread takes the jobs in turn: once this one has run, all before it have.
    return Idle() || Run([] {}, waiter);
}

// With the lock held.
void MediumWorker::Start() {
    if (!shared_->started) {
        // The thread holds the shared state, so it may outlive the run that started it.
        std::thread([shared = shared_] { shared->Serve(); }).detach();
        shared_->started = true;
    }
}

bool MediumWorker::Run(std::function<void()> run, MediumWaiter& waiter) {
    if (waiter.StopAsked()) {
        return false;
    }
    const auto job = std::make_shared<Job>(std::move(run));
    Queue(job);
    return AwaitJob(job, waiter);
}

bool MediumWorker::AwaitJob(const std::shared_ptr<Job>& job, MediumWaiter& waiter) {
    for (;;) {
        {
            std::unique_lock held(shared_->lock);
            if (shared_->changed.wait_for(held, kAnswerEvery, [&] { return job->done; })) {
                break;
            }
        }
        if (waiter.AnswerWhileWaiting()) {
            return false;
        }
    }
    if (job->error) {
        std::rethrow_exception(job->error);
    }
    return true;
}

}  // namespace porukano
