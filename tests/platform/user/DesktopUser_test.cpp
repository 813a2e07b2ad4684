#include "platform/User.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <thread>

namespace porukano::platform {
namespace {

// The yield skips the event loop when it ran only just now, but an event that is waiting is
// never left longer than a few milliseconds: a yield after that handles it.
TEST(DesktopUser, AYieldHandlesWaitingEventsWithinAFewMilliseconds) {
    DesktopUser user;
    int handled = 0;
    QTimer::singleShot(0, [&] { ++handled; });
    user.doEvents();
    EXPECT_EQ(handled, 1) << "the first yield handles what is waiting";

    QTimer::singleShot(0, [&] { ++handled; });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    user.doEvents();
    EXPECT_EQ(handled, 2) << "a yield 10 ms later handles it";
}

TEST(DesktopUser, BackToBackYieldsCostNoEventLoopPass) {
    DesktopUser user;
    const auto before = std::chrono::steady_clock::now();
    user.doEvents();
    int handled = 0;
    QTimer::singleShot(0, [&] { ++handled; });
    // Thousands of yields within well under a millisecond would each be a pass of the event loop
    // if nothing held them back; this one right after the last pass must not be.
    user.doEvents();
    if (std::chrono::steady_clock::now() - before < std::chrono::microseconds(500)) {
        EXPECT_EQ(handled, 0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    user.doEvents();
    EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace porukano::platform
