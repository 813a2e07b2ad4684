#pragma once
// Time as the program reads it, given to whoever needs it instead of read inside: the yield's
// throttle, the write-behind's pace, the progress window's frames and the simulated medium each
// take a clock, so a test can hand them one that moves only when the test moves it.

#include <chrono>

namespace porukano::platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // The time since some fixed moment; it never goes back.
    virtual std::chrono::nanoseconds Now() const = 0;
    // Returns once `duration` has passed on this clock (at once for none).
    virtual void SleepFor(std::chrono::nanoseconds duration) const = 0;
};

// The system's monotonic clock.
const Clock& SteadyClock();
// The system's coarse monotonic clock: reading it is a plain memory read, at the price of a grain
// of a few milliseconds. For a clock read once a block.
const Clock& CoarseClock();

}  // namespace porukano::platform
