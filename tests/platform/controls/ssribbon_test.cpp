// The latching toolbar buttons: the program switches modes and run states by putting one button
// of a pair down, from code or by the user's press, and relies on exactly one handler running.

#include "platform/controls/SSRibbon.h"
#include "platform/controls/SSFrame.h"

#include "tests/platform/controls/UserInput.h"

#include <gtest/gtest.h>
#include <QMouseEvent>

#include <functional>
#include <memory>

namespace porukano::platform {
namespace {

struct Pair {
    Pair() {
        frame.setGeometry(0, 0, 49, 25);
        for (SSRibbon* r : {&first, &second}) {
            r->setGroupNumber(1);
            QObject::connect(r, &SSRibbon::clicked, [this, r] {
                ++(r == &first ? firstClicks : secondClicks);
                // The partner must already be up when the handler looks.
                partnerUpInHandler = !(r == &first ? second : first).value();
            });
        }
        first.setGeometry(0, 0, 25, 25);
        second.setGeometry(24, 0, 25, 25);
        frame.show();
    }
    SSFrame frame;
    SSRibbon first{&frame};
    SSRibbon second{&frame};
    int firstClicks = 0;
    int secondClicks = 0;
    bool partnerUpInHandler = false;
};

using Press = std::function<void(SSRibbon&)>;

const Press kFromCode = [](SSRibbon& r) { r.setValue(true); };
const Press kByUser = [](SSRibbon& r) { testing::Click(&r); };

class RibbonGroup : public ::testing::TestWithParam<Press> {};

TEST_P(RibbonGroup, GoingDownRunsOnlyItsOwnHandlerAndReleasesThePartner) {
    Pair pair;
    const Press& press = GetParam();

    press(pair.first);
    EXPECT_TRUE(pair.first.value());
    EXPECT_FALSE(pair.second.value());
    EXPECT_EQ(pair.firstClicks, 1);
    EXPECT_EQ(pair.secondClicks, 0);

    press(pair.second);
    EXPECT_FALSE(pair.first.value());
    EXPECT_TRUE(pair.second.value());
    EXPECT_TRUE(pair.partnerUpInHandler);
    EXPECT_EQ(pair.firstClicks, 1);
    EXPECT_EQ(pair.secondClicks, 1);
}

TEST_P(RibbonGroup, PressingTheButtonThatIsDownRunsNothing) {
    Pair pair;
    pair.second.setValue(true);
    ASSERT_EQ(pair.secondClicks, 1);

    GetParam()(pair.second);
    EXPECT_TRUE(pair.second.value());
    EXPECT_FALSE(pair.first.value());
    EXPECT_EQ(pair.secondClicks, 1);
    EXPECT_EQ(pair.firstClicks, 0);
}

INSTANTIATE_TEST_SUITE_P(CodeAndUser, RibbonGroup, ::testing::Values(kFromCode, kByUser),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "FromCode" : "ByUser");
                         });

TEST(Ribbon, GroupsAreCountedPerParentAndPerNumber) {
    QWidget top;
    SSFrame left(&top), right(&top);
    SSRibbon a(&left), b(&right), c(&left);
    a.setGroupNumber(1);
    b.setGroupNumber(1);  // same number, other parent
    c.setGroupNumber(2);  // same parent, other number
    b.setValue(true);
    c.setValue(true);
    a.setValue(true);
    EXPECT_TRUE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_TRUE(c.value());
}

TEST(Ribbon, ALoneRibbonTogglesOnEachPressAndIsPutUpSilently) {
    QWidget top;
    SSRibbon lone(&top);
    lone.setGeometry(0, 0, 25, 25);
    top.show();
    int clicks = 0;
    QObject::connect(&lone, &SSRibbon::clicked, [&] { ++clicks; });

    testing::Click(&lone);
    EXPECT_TRUE(lone.value());
    testing::Click(&lone);
    EXPECT_FALSE(lone.value());
    EXPECT_EQ(clicks, 2);

    lone.setValue(true);
    EXPECT_EQ(clicks, 3);
    lone.setValue(false);
    EXPECT_FALSE(lone.value());
    EXPECT_EQ(clicks, 3);
}

TEST(Ribbon, AButtonThatPutsItselfUpOnReleaseEndsUpAfterAClick) {
    // The help button: it goes down on the press and its release handler puts it up again.
    QWidget top;
    SSRibbon help(&top);
    help.setGeometry(0, 0, 25, 25);
    top.show();
    bool downAtRelease = false;
    int releases = 0;
    QObject::connect(&help, &SSRibbon::mouseReleased, [&] {
        ++releases;
        downAtRelease = help.value();
        help.setValue(false);
    });

    testing::Click(&help, QPoint(12, 12));
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(downAtRelease);
    EXPECT_FALSE(help.value());
}

TEST(Ribbon, ReportsMovesAndReleasesOnlyOverItself) {
    QWidget top;
    SSRibbon r(&top);
    r.setGeometry(0, 0, 25, 25);
    top.show();
    int moves = 0, releases = 0;
    QObject::connect(&r, &SSRibbon::mouseMoved, [&] { ++moves; });
    QObject::connect(&r, &SSRibbon::mouseReleased, [&] { ++releases; });

    using testing::SendMouse;
    SendMouse(&r, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    SendMouse(&r, QEvent::MouseMove, {40, 5}, Qt::NoButton, Qt::LeftButton);  // dragged off
    SendMouse(&r, QEvent::MouseButtonRelease, {40, 5});
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(releases, 0);
    SendMouse(&r, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace porukano::platform
