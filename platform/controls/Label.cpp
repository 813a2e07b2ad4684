#include "platform/controls/Label.h"

#include "platform/controls/Twips.h"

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
