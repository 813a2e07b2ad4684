#include "platform/controls/SSRibbon.h"

#include "platform/controls/Bevel.h"
#include "platform/controls/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace porukano::platform {

SSRibbon::SSRibbon(QWidget* parent) : QWidget(parent) {
    SetBackColor(this, 0xC0C0C0);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void SSRibbon::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void SSRibbon::setValue(bool down) {
    if (down == down_) {
        return;
    }
    down_ = down;
    if (!down) {
        repaint();
        return;
    }
    if (group_ != 0 && parentWidget() != nullptr) {
        const auto siblings = parentWidget()->findChildren<SSRibbon*>(Qt::FindDirectChildrenOnly);
        for (SSRibbon* partner : siblings) {
            if (partner != this && partner->group_ == group_ && partner->down_) {
                partner->down_ = false;
                partner->repaint();
            }
        }
    }
    // Shown down before the handler runs: the handler may keep the program busy for long.
    repaint();
    emit clicked();
}

void SSRibbon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Window));
    // A pressed button shows its picture one pixel down and to the right, in a sunken face.
    const int shift = down_ ? 1 : 0;
    if (!picture_.isNull()) {
        const QPoint at((r.width() - picture_.width()) / 2 + shift,
                        (r.height() - picture_.height()) / 2 + shift);
        painter.drawPixmap(at, picture_);
    }
    DrawOutline(painter, r, kBevelFrame);
    if (down_) {
        const QRect inner = r.adjusted(1, 1, -1, -1);
        painter.fillRect(QRect(inner.left(), inner.top(), inner.width(), 1), kBevelShadow);
        painter.fillRect(QRect(inner.left(), inner.top(), 1, inner.height()), kBevelShadow);
    } else {
        DrawBevel(painter, r.adjusted(1, 1, -1, -1), 1, true);
    }
}

void SSRibbon::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A grouped ribbon that is already down stays down and says nothing; a lone one toggles.
    if (group_ != 0) {
        setValue(true);
        return;
    }
    down_ = !down_;
    repaint();
    emit clicked();
}

void SSRibbon::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (rect().contains(event->position().toPoint())) {
        emit mouseReleased();
    }
}

void SSRibbon::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (rect().contains(event->position().toPoint())) {
        emit mouseMoved();
    }
}

}  // namespace porukano::platform
