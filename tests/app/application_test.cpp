// A failure that an event handler did not expect reaches the user as a message, and the program
// goes on: nothing leaves the event loop.

#include "app/Application.h"
#include "platform/files/FileError.h"
#include "tests/support/ScriptedUser.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace porukano {
namespace {

TEST(Application, AFailureInAnEventIsShownAndTheEventCountsAsNotHandled) {
    struct Case {
        std::function<bool()> deliver;
        bool handled;
        QStringList boxes;
    };
    const Case cases[] = {
        {[] { return true; }, true, {}},
        {[]() -> bool { throw platform::FileError(platform::ErrDiskNotReady); },
         false,
         {platform::ErrorText(platform::ErrDiskNotReady)}},
        {[]() -> bool { throw std::runtime_error("boom"); },
         false,
         {QStringLiteral("予期しないエラーが発生しました（boom）")}},
    };
    for (const Case& c : cases) {
        testing::ScriptedUser user;
        user.setFallback([](const QString&, int) { return int(platform::IdOk); });
        EXPECT_EQ(DeliverGuarded(c.deliver), c.handled);
        EXPECT_EQ(user.boxTexts(), c.boxes);
        EXPECT_EQ(user.beeps(), c.boxes.size());
    }
}

}  // namespace
}  // namespace porukano
