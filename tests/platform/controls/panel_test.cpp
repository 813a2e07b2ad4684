// The panels report the mouse over their own grey only, and keep every move to themselves so the
// window beneath does not take it for a move over its own surface.

#include "platform/controls/Label.h"
#include "platform/controls/Line.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/SSFrame.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/SSRibbon.h"
#include "platform/controls/Shape.h"
#include "platform/controls/Twips.h"
#include "tests/platform/controls/UserInput.h"

#include <gtest/gtest.h>

namespace porukano::platform {
namespace {

class Surface : public QWidget {
  public:
    Surface() { setMouseTracking(true); }
    int moves = 0;

  protected:
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

TEST(Panel, ReportsMovesOverItsOwnSurfaceOnlyAndPassesNoneOn) {
    Surface window;
    window.resize(300, 200);
    SSPanel panel(&window);
    panel.setGeometry(10, 10, 200, 100);
    Label label(&panel);
    label.setGeometry(10, 10, 50, 17);
    Line line(&panel);
    line.setPoints(1500, 1200, 2400, 1200);  // pixels (100, 80) to (160, 80)
    window.show();
    int moves = 0;
    QObject::connect(&panel, &SSPanel::mouseMoved, [&] { ++moves; });

    testing::SendMouse(&panel, QEvent::MouseMove, {150, 40}, Qt::NoButton);
    EXPECT_EQ(moves, 1);
    testing::SendMouse(&label, QEvent::MouseMove, {5, 5}, Qt::NoButton);
    EXPECT_EQ(moves, 1);
    testing::SendMouse(&panel, QEvent::MouseMove, {130, 80}, Qt::NoButton);  // on the line
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(window.moves, 0);
}

TEST(Panel, CaptionIsDrawn) {
    SSPanel panel;
    panel.resize(200, 25);
    panel.setCaption(QStringLiteral("ヘルプメッセージ"));
    EXPECT_EQ(panel.caption(), QStringLiteral("ヘルプメッセージ"));
    const QImage before = panel.grab().toImage();
    panel.setCaption(QString());
    EXPECT_NE(panel.grab().toImage(), before);
}

TEST(Controls, ThatAreNoInputsTakeNoKeyboardFocus) {
    QWidget window;
    SSPanel panel(&window);
    SSFrame frame(&window);
    SSRibbon ribbon(&window);
    Label label(&window);
    Line line(&window);
    Shape shape(&window);
    PictureBox picture(&window);
    for (const QWidget* w : std::initializer_list<const QWidget*>{&panel, &frame, &ribbon, &label,
                                                                  &line, &shape, &picture}) {
        EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->metaObject()->className();
    }
}

}  // namespace
}  // namespace porukano::platform
