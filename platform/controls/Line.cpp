#include "platform/controls/Line.h"

#include "platform/controls/Twips.h"

#include <QPainter>

#include <algorithm>

namespace porukano::platform {

Line::Line(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Line::setPoints(int x1, int y1, int x2, int y2) {
    from_ = QPoint(x1, y1);
    to_ = QPoint(x2, y2);
    place();
}

void Line::setColor(unsigned rgb) {
    color_ = rgb;
    update();
}

void Line::setLineWidth(int pixels) {
    width_ = std::max(1, pixels);
    place();
}

// The widget covers the line's bounding box, grown by the pen's width so that thick ends are not
// clipped; what lies between the line and the box's edges stays the parent's.
void Line::place() {
    const QPoint a(TwipsToPixels(from_.x()), TwipsToPixels(from_.y()));
    const QPoint b(TwipsToPixels(to_.x()), TwipsToPixels(to_.y()));
    const QRect box = QRect(a, b).normalized().adjusted(-width_, -width_, width_, width_);
    setGeometry(box);
    update();
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPoint origin = geometry().topLeft();
    const QPoint a = QPoint(TwipsToPixels(from_.x()), TwipsToPixels(from_.y())) - origin;
    const QPoint b = QPoint(TwipsToPixels(to_.x()), TwipsToPixels(to_.y())) - origin;
    if (width_ == 1) {
        painter.setPen(QPen(Rgb(color_), 0));
        painter.drawLine(a, b);
        return;
    }
    // A wide pen hangs down and to the right of the line, as a wide pen on a pixel grid does.
    painter.setPen(Qt::NoPen);
    const QRect span = QRect(a, b).normalized();
    if (a.x() == b.x()) {
        painter.fillRect(QRect(span.left(), span.top(), width_, span.height() + width_ - 1),
                         Rgb(color_));
    } else if (a.y() == b.y()) {
        painter.fillRect(QRect(span.left(), span.top(), span.width() + width_ - 1, width_),
                         Rgb(color_));
    } else {
        painter.setPen(QPen(Rgb(color_), width_, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawLine(a, b);
    }
}

}  // namespace porukano::platform
