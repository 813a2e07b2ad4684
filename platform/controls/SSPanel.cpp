#include "platform/controls/SSPanel.h"

#include "platform/controls/Bevel.h"
#include "platform/controls/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace porukano::platform {

SSPanel::SSPanel(QWidget* parent) : QFrame(parent) {
    SetBackColor(this, 0xC0C0C0);
    SetForeColor(this, 0x000000);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void SSPanel::setCaption(const QString& caption) {
    caption_ = caption;
    repaint();
}

void SSPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawBevel(painter, rect(), 1, true);
    if (!caption_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextSingleLine,
                         caption_);
    }
}

void SSPanel::mouseMoveEvent(QMouseEvent* event) {
    // A move over a child that does not want it arrives here too; only a move over the panel's
    // own grey counts, and none of them goes on to the window beneath.
    if (childAt(event->position().toPoint()) == nullptr) {
        emit mouseMoved();
    }
    event->accept();
}

}  // namespace porukano::platform
