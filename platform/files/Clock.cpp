#include "platform/files/Clock.h"

#include <ctime>
#include <thread>

namespace porukano::platform {
namespace {

class Steady final : public Clock {
  public:
    std::chrono::nanoseconds Now() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
    void SleepFor(std::chrono::nanoseconds duration) const override {
        std::this_thread::sleep_for(duration);
    }
};

class Coarse final : public Clock {
  public:
    std::chrono::nanoseconds Now() const override {
        timespec at{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &at);
        return std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec);
    }
    void SleepFor(std::chrono::nanoseconds duration) const override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace

const Clock& SteadyClock() {
    static const Steady clock;
    return clock;
}

const Clock& CoarseClock() {
    static const Coarse clock;
    return clock;
}

}  // namespace porukano::platform
