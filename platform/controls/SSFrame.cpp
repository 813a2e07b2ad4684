#include "platform/controls/SSFrame.h"

#include "platform/controls/Bevel.h"
#include "platform/controls/Twips.h"

#include <QPainter>

namespace porukano::platform {

SSFrame::SSFrame(QWidget* parent) : QFrame(parent) {
    SetBackColor(this, 0xC0C0C0);
    setFocusPolicy(Qt::NoFocus);
}

void SSFrame::paintEvent(QPaintEvent*) {
    // An etched groove: a shadow line with a light line just inside it.
    QPainter painter(this);
    const QRect r = rect();
    if (r.width() < 2 || r.height() < 2) {
        return;
    }
    DrawOutline(painter, r.adjusted(0, 0, -1, -1), kBevelShadow);
    DrawOutline(painter, r.adjusted(1, 1, 0, 0), kBevelLight);
}

}  // namespace porukano::platform
