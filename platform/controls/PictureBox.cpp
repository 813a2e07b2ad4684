#include "platform/controls/PictureBox.h"

#include "platform/controls/Twips.h"

namespace porukano::platform {

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    SetBackColor(this, 0xC0C0C0);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
}

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    setPixmap(picture);
}

}  // namespace porukano::platform
