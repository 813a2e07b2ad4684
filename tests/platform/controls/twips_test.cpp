// Layouts are written in twips; a control must stand where its twips say, read back exactly what
// was set, and the thin progress bar must keep widths that are not whole pixels.

#include "platform/controls/Twips.h"
#include "platform/controls/Label.h"
#include "platform/controls/Line.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/Shape.h"

#include <gtest/gtest.h>

namespace porukano::platform {
namespace {

TEST(Twips, AControlStandsAtItsTwipsInPixelsAndReadsThemBack) {
    QWidget window;
    SSPanel panel(&window);
    SetRectTwips(&panel, 120, 5040, 7215, 375);
    EXPECT_EQ(panel.geometry(), QRect(8, 336, 481, 25));
    EXPECT_EQ(RectTwips(&panel), QRect(120, 5040, 7215, 375));

    // Moved by other means, the pixels are what counts.
    panel.move(10, 20);
    EXPECT_EQ(RectTwips(&panel), QRect(150, 300, 7215, 375));
}

TEST(Twips, ShapeKeepsWidthsThatAreNoWholeNumberOfPixels) {
    QWidget parent;
    Shape bar(&parent);
    SetRectTwips(&bar, 360, 360, 15, 495);
    for (const int width : {16, 18, 29, 3961, 3975, 15}) {
        bar.setWidthTwips(width);
        EXPECT_EQ(bar.widthTwips(), width);
        EXPECT_EQ(RectTwips(&bar), QRect(360, 360, width, 495)) << width;
        EXPECT_EQ(bar.width(), width / 15) << width;
    }
}

TEST(Twips, ColoursAreSetAndReadAsRgb) {
    QWidget parent;
    Label label(&parent);
    EXPECT_EQ(ForeColor(&label), 0x000000u);
    SetForeColor(&label, 0xFF0000);
    EXPECT_EQ(ForeColor(&label), 0xFF0000u);
    EXPECT_FALSE(label.autoFillBackground());

    SSPanel panel(&parent);
    EXPECT_EQ(BackColor(&panel), 0xC0C0C0u);
    SetBackColor(&panel, 0xFFFFE0);
    EXPECT_EQ(BackColor(&panel), 0xFFFFE0u);
    EXPECT_EQ(panel.palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE0));
}

TEST(Twips, HelpTopicIsTheWidgetsOwnElseTheNearestAncestorsElseTheFallback) {
    QWidget window;
    QWidget panel(&window);
    QWidget list(&panel);
    QWidget bare(&window);
    SetHelpTopic(&window, 0);
    SetHelpTopic(&panel, 4000);
    EXPECT_EQ(HelpTopicFor(&list, 1000), 4000);
    SetHelpTopic(&list, 5000);
    EXPECT_EQ(HelpTopicFor(&list, 1000), 5000);
    EXPECT_EQ(HelpTopic(&bare), 0);
    EXPECT_EQ(HelpTopicFor(&bare, 1000), 1000);
    EXPECT_EQ(HelpTopicFor(nullptr, 1000), 1000);
}

TEST(Twips, LineRunsBetweenItsTwipsPointsAndLetsTheMouseThrough) {
    QWidget parent;
    parent.resize(400, 300);
    Line line(&parent);
    line.setPoints(3840, 2880, 3720, 2520);
    line.setColor(0xFFFFFF);
    line.setLineWidth(2);
    EXPECT_EQ(line.from(), QPoint(3840, 2880));
    EXPECT_EQ(line.to(), QPoint(3720, 2520));
    EXPECT_EQ(line.lineWidth(), 2);
    EXPECT_EQ(line.color(), 0xFFFFFFu);
    // Both end points, in pixels, lie inside the line's own area.
    EXPECT_TRUE(line.geometry().contains(QPoint(256, 192)));
    EXPECT_TRUE(line.geometry().contains(QPoint(248, 168)));
    EXPECT_EQ(parent.childAt(252, 180), nullptr);
}

}  // namespace
}  // namespace porukano::platform
