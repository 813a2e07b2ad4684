#include "platform/User.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>

namespace porukano::platform {
namespace {

using std::chrono::milliseconds;
using testing::FakeClock;

// The yield passes the event loop by when it ran less than 5 ms ago on its clock, and handles
// what is waiting once 5 ms have passed; the clock moves only as the test moves it.
TEST(DesktopUser, AYieldHandlesWaitingEventsOnceFiveMillisecondsHavePassed) {
    FakeClock clock;
    DesktopUser user(clock);
    int handled = 0;
    QTimer::singleShot(0, [&] { ++handled; });
    user.doEvents();
    EXPECT_EQ(handled, 1) << "the first yield handles what is waiting";

    QTimer::singleShot(0, [&] { ++handled; });
    clock.Advance(milliseconds(4));
    user.doEvents();
    EXPECT_EQ(handled, 1) << "4 ms after the last pass the yield passes the event loop by";
    clock.Advance(milliseconds(1));
    user.doEvents();
    EXPECT_EQ(handled, 2) << "5 ms after it, the yield handles what waits";
}

// Thousands of yields a second would each be a pass of the event loop if nothing held them back.
TEST(DesktopUser, BackToBackYieldsCostNoEventLoopPass) {
    FakeClock clock;
    DesktopUser user(clock);
    user.doEvents();
    int handled = 0;
    QTimer::singleShot(0, [&] { ++handled; });
    for (int i = 0; i < 1000; ++i) {
        user.doEvents();
    }
    EXPECT_EQ(handled, 0);
    clock.Advance(milliseconds(5));
    user.doEvents();
    EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace porukano::platform
