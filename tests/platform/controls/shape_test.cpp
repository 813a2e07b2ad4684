// A shape's refresh puts what it now is on the screen at once, and draws nothing when the screen
// already shows exactly that: a width in twips that falls on the pixels painted last.

#include "platform/controls/Shape.h"
#include "platform/controls/Twips.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>

namespace porukano::platform {
namespace {

// Counts the paints of one widget and remembers the width each one drew.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;
    int paintedWidth = -1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            paintedWidth = static_cast<QWidget*>(watched)->width();
        }
        return false;
    }
};

class ShapeRefresh : public ::testing::Test {
  protected:
    void SetUp() override {
        window.resize(400, 100);
        SetRectTwips(&bar, 360, 360, 15, 495);
        bar.setFillColor(0x00FFFF);
        window.show();
        QCoreApplication::processEvents();
        bar.refresh();
        ASSERT_EQ(counter.paintedWidth, 1) << "the shown bar was painted";
    }

    QWidget window;
    Shape bar{&window};
    PaintCounter counter{&bar};
};

struct Step {
    int widthTwips;
    bool newPixels;  // whether the width falls on other pixels than the one before
};

TEST_F(ShapeRefresh, PaintsAtOnceExactlyTheWidthsThatMoveAPixel) {
    // 15 twips are one pixel: 16 to 29 stay on it, 30 is the second.
    const Step steps[] = {{16, false},  {29, false},  {30, true},    {44, false},   {45, true},
                          {3974, true}, {3975, true}, {3976, false}, {3975, false}, {15, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.widthTwips);
        const int before = counter.paints;
        bar.setWidthTwips(step.widthTwips);
        bar.refresh();
        // No event handled in between: what refresh drew, it drew at once.
        EXPECT_EQ(counter.paints - before, step.newPixels ? 1 : 0);
        EXPECT_EQ(counter.paintedWidth, bar.width()) << "the screen shows the bar as it is";
        EXPECT_EQ(bar.widthTwips(), step.widthTwips) << "the twips read back as set";
    }
}

TEST_F(ShapeRefresh, ANewColourIsPaintedOnTheSamePixels) {
    const int before = counter.paints;
    bar.setFillColor(0xFF0000);
    bar.refresh();
    EXPECT_EQ(counter.paints - before, 1);
}

TEST_F(ShapeRefresh, AfterBeingHiddenItIsPaintedAgain) {
    bar.hide();
    bar.show();
    const int before = counter.paints;
    bar.refresh();
    EXPECT_EQ(counter.paints - before, 1) << "nothing of it was on the screen any more";
}

}  // namespace
}  // namespace porukano::platform
