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
    repaint();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Rgb(fill_));
}

}  // namespace porukano::platform
