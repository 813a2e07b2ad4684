#include "ui/BACKUPFO/PieceSizeBox.h"

#include "engine/header/PieceHeader.h"
#include "texts/WindowTexts.h"

#include <QInputDialog>
#include <QMouseEvent>

#include <limits>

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
    QString digits = text.trimmed().toLower();
    qint64 unit = 1;
    if (digits.endsWith(QLatin1Char('k'))) {
        unit = qint64(1) << 10;
    } else if (digits.endsWith(QLatin1Char('m'))) {
        unit = qint64(1) << 20;
    } else if (digits.endsWith(QLatin1Char('g'))) {
        unit = qint64(1) << 30;
    }
    if (unit > 1) {
        digits.chop(1);
    }
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    if (!ok || count <= 0 || digits.startsWith(QLatin1Char('+')) ||
        count > std::numeric_limits<qint64>::max() / unit) {
        return 0;
    }
    const qint64 bytes = count * unit;
    return bytes >= kHeaderSize + BlockSize ? bytes : 0;
}

void PieceSizeBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QComboBox::mouseMoveEvent(event);
}

// The user's own size is asked for each time it is picked; a Cancel or a text that is no size
// leaves the choice as it was.
void PieceSizeBox::Picked(int index) {
    setCurrentIndex(index);
    if (index == kOwnIndex) {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, texts::PieceSizeDialogTitle(), texts::PieceSizeDialogLabel(), QLineEdit::Normal,
            own_ > 0 ? QString::number(own_) : QString(), &ok);
        const qint64 bytes = ok ? ParseOwnSize(text) : 0;
        if (bytes == 0) {
            setCurrentIndex(shown_);
            return;
        }
        ShowOwn(bytes);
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
