#include "platform/controls/Shape.h"

#include "platform/controls/Twips.h"

#include <QPainter>

namespace porukano::platform {

Shape::Shape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::setFillColor(unsigned rgb) {
    fill_ = rgb;
    update();
}

int Shape::widthTwips() const {
    return RectTwips(this).width();
}

void Shape::setWidthTwips(int width) {
    const QRect r = RectTwips(this);
    SetRectTwips(this, r.x(), r.y(), width, r.height());
}

void Shape::refresh() {
    if (painted_ && paintedGeometry_ == geometry() && paintedFill_ == fill_) {
        return;
    }
    repaint();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Rgb(fill_));
    painted_ = true;
    paintedGeometry_ = geometry();
    paintedFill_ = fill_;
}

// Once hidden, nothing of it is on the screen any more.
void Shape::hideEvent(QHideEvent* event) {
    painted_ = false;
    QWidget::hideEvent(event);
}

}  // namespace porukano::platform
