#include "ui/BACKUPFO/PieceSizeBox.h"

#include "engine/header/PieceHeader.h"
#include "engine/run/PieceSizes.h"
#include "platform/User.h"
#include "ui/WindowTexts.h"

#include <QInputDialog>
#include <QMouseEvent>

namespace porukano {

namespace {
constexpr int kOwnIndex = 3;
}

PieceSizeBox::PieceSizeBox(QWidget* parent) : QComboBox(parent) {
    setMouseTracking(true);
    // The window's keyboard order is its seven lists and buttons alone; the choice is made with
    // the mouse, as the toolbar's buttons are.
    setFocusPolicy(Qt::NoFocus);
    addItem(texts::PieceSizeDiskFull(), kDiskFull);
    addItem(texts::PieceSizeFloppy(), kFloppy);
    addItem(texts::PieceSizeFat32(), kFat32);
    addItem(texts::PieceSizeOwnToChoose(), qint64(0));
    connect(this, &QComboBox::activated, this, &PieceSizeBox::Picked);
}

qint64 PieceSizeBox::choice() const {
    return currentIndex() == kOwnIndex ? own_ : currentData().toLongLong();
}

void PieceSizeBox::setChoice(qint64 bytes) {
    for (int i = 0; i < kOwnIndex; ++i) {
        if (itemData(i).toLongLong() == bytes) {
            setCurrentIndex(i);
            shown_ = i;
            return;
        }
    }
    ShowOwn(bytes);
}

qint64 PieceSizeBox::ParseOwnSize(const QString& text) {
    const SizeReading reading = ReadPieceSize(text);
    return reading.refusal ? 0 : reading.bytes;
}

void PieceSizeBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QComboBox::mouseMoveEvent(event);
}

// The user's own size is asked for each time it is picked. A text that is no size is refused
// with the reason and asked for again, as typed; a Cancel leaves the choice as it was.
void PieceSizeBox::Picked(int index) {
    setCurrentIndex(index);
    if (index == kOwnIndex) {
        QString text = own_ > 0 ? QString::number(own_) : QString();
        for (;;) {
            bool ok = false;
            text =
                QInputDialog::getText(this, texts::PieceSizeDialogTitle(),
                                      texts::PieceSizeDialogLabel(), QLineEdit::Normal, text, &ok);
            if (!ok) {
                setCurrentIndex(shown_);
                return;
            }
            const SizeReading reading = ReadPieceSize(text);
            if (!reading.refusal) {
                ShowOwn(reading.bytes);
                break;
            }
            platform::MsgBox(*reading.refusal == SizeRefusal::TooSmall
                                 ? texts::PieceSizeTooSmall(reading.bytes, kLeastPieceBytes)
                                 : texts::PieceSizeNotASize(text.trimmed()),
                             platform::MbExclamation);
        }
    } else {
        shown_ = index;
    }
    emit choiceChanged(choice());
}

void PieceSizeBox::ShowOwn(qint64 bytes) {
    own_ = bytes;
    setItemText(kOwnIndex, texts::PieceSizeOwn(bytes));
    setCurrentIndex(kOwnIndex);
    shown_ = kOwnIndex;
}

}  // namespace porukano
