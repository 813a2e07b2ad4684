#pragma once
// A clock that stands still until the test moves it: what was throttled by time, paced by it or
// drawn once a frame then happens exactly when the test says the time has come, however loaded
// the machine is. A sleep on it returns once the test has moved the clock far enough.

#include "platform/files/Clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace porukano::testing {

class FakeClock final : public platform::Clock {
  public:
    // Starts well after 0, as a real monotonic clock does.
    explicit FakeClock(std::chrono::nanoseconds start = std::chrono::hours(1)) : now_(start) {}

    std::chrono::nanoseconds Now() const override {
        const std::lock_guard lock(lock_);
        return now_;
    }
    void SleepFor(std::chrono::nanoseconds duration) const override {
        std::unique_lock lock(lock_);
        const std::chrono::nanoseconds until = now_ + duration;
        moved_.wait(lock, [&] { return now_ >= until; });
    }
    void Advance(std::chrono::nanoseconds by) {
        {
            const std::lock_guard lock(lock_);
            now_ += by;
        }
        moved_.notify_all();
    }

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable moved_;
    std::chrono::nanoseconds now_;
};

}  // namespace porukano::testing
