#include "platform/controls/Label.h"

#include "platform/controls/Twips.h"

#include <QPainter>

namespace porukano::platform {

Label::Label(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
    SetForeColor(this, 0x000000);
    setTextFormat(Qt::PlainText);
    setAlignmentLeft();
}

void Label::setCaption(const QString& caption) {
    setText(caption);
    updateToolTip();
}

void Label::setElideMiddle(bool on) {
    elideMiddle_ = on;
    updateToolTip();
    update();
}

QString Label::shownText() const {
    if (!elideMiddle_) {
        return text();
    }
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void Label::paintEvent(QPaintEvent* event) {
    if (!elideMiddle_ || shownText() == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()), shownText());
}

void Label::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

void Label::updateToolTip() {
    setToolTip(elideMiddle_ && shownText() != text() ? text() : QString());
}

void Label::refresh() {
    repaint();
}

// A label's text hangs from its top edge, as a caption on a form does.
void Label::setAlignmentLeft() {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setAlignmentRight() {
    setAlignment(Qt::AlignRight | Qt::AlignTop);
}

void Label::setAlignmentCenter() {
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

}  // namespace porukano::platform
