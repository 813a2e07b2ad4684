#include "platform/User.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStyle>

#include <poll.h>

#include <algorithm>
#include <memory>

namespace porukano::platform {

namespace {
DesktopUser desktopUser;
User* currentUser = &desktopUser;
}  // namespace

QString ApplicationTitle() {
    return QCoreApplication::translate("User", "ポルカノ");
}

int DesktopUser::msgBox(const QString& text, int style) {
    return msgBoxWith(text, style, {});
}

namespace {

// The title, the text and its particulars of every box, modal to the application.
void Compose(QMessageBox& box, const QString& text, const BoxExtras& extras) {
    box.setWindowTitle(ApplicationTitle());
    box.setText(text);
    // The particulars keep their own lines: a count cut between its number and its word
    // ("1 / 枚") reads badly, and a longer detail says where its lines break.
    if (!extras.detail.isEmpty()) {
        box.setInformativeText(extras.detail);
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
            label->setWordWrap(false);
        }
    }
    box.setWindowModality(Qt::ApplicationModal);
}

// OK, with the caller's own button after it when `style` has one, and Cancel; `arrival`, when
// it is armed, presses OK for the user.
int AskOkOtherCancel(QMessageBox& box, int style, const BoxExtras& extras,
                     const MediumArrival& arrival) {
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* other = style == MbOkOtherCancel
                             ? box.addButton(extras.otherButton, QMessageBox::ActionRole)
                             : nullptr;
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    std::unique_ptr<QSocketNotifier> notifier;
    if (arrival.fd >= 0 && arrival.arrived) {
        // The media mark a change as input (the disk service) or as an exception (the mount
        // table).
        notifier = std::make_unique<QSocketNotifier>(arrival.fd, (arrival.events & POLLPRI) != 0
                                                                     ? QSocketNotifier::Exception
                                                                     : QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &box, [&] {
            if (arrival.arrived()) {
                ok->click();
            }
        });
    }
    box.exec();
    if (box.clickedButton() == ok) {
        return IdOk;
    }
    return other != nullptr && box.clickedButton() == other ? IdOther : IdCancel;
}

}  // namespace

int DesktopUser::msgBoxWith(const QString& text, int style, const BoxExtras& extras) {
    QMessageBox box(QApplication::activeWindow());
    Compose(box, text, extras);
    if (style == MbOkOtherCancel) {
        return AskOkOtherCancel(box, style, extras, {});
    }
    if (style == MbExclamation) {
        box.setIcon(QMessageBox::Warning);
    }
    if ((style & 0x0F) == MbYesNoCancel) {
        if (style & MbQuestion) {
            box.setIcon(QMessageBox::Question);
        }
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        switch (box.exec()) {
            case QMessageBox::Yes:
                return IdYes;
            case QMessageBox::No:
                return IdNo;
            default:
                return IdCancel;
        }
    }
    if (style == MbOkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    return box.exec() == QMessageBox::Ok ? IdOk : IdCancel;
}

int DesktopUser::diskPrompt(const QString& text, int style, const BoxExtras& extras,
                            const MediumArrival& arrival) {
    QMessageBox box(QApplication::activeWindow());
    Compose(box, text, extras);
    return AskOkOtherCancel(box, style, extras, arrival);
}

// Qt's own item dialog, its list shown open: every choice is in sight at once, and a double
// click takes one.
std::optional<int> DesktopUser::choice(const QString& text, const QStringList& items, int initial) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(ApplicationTitle());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setLabelText(text);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxEditable(false);
    dialog.setComboBoxItems(items);
    if (initial >= 0 && initial < items.size()) {
        dialog.setTextValue(items[initial]);
    }
    // The list as wide as its longest line (a mount point cut short tells nothing) and as high
    // as its lines, up to a screenful of them.
    if (auto* list = dialog.findChild<QListView*>()) {
        const int frame = 2 * list->frameWidth();
        const int rows = int(std::min<qsizetype>(items.size(), 12));
        list->setMinimumWidth(list->sizeHintForColumn(0) + frame +
                              list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        list->setFixedHeight(std::max(rows, 3) * list->sizeHintForRow(0) + frame);
        dialog.adjustSize();
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const qsizetype chosen = items.indexOf(dialog.textValue());
    if (chosen < 0) {
        return std::nullopt;
    }
    return int(chosen);
}

void DesktopUser::beep() {
    QApplication::beep();
}

// The operations yield once per 512-byte block, and a pass of the event loop (with the repaints
// it brings) costs more than moving the block. A person cannot tell a few milliseconds, so
// events are handled at most once every 5 ms: a press of Stop is still seen within that time,
// and the operation tests it right after the yield that handled it, before another block is
// read.
void DesktopUser::doEvents() {
    // Asked once a block, so the clock read itself must cost next to nothing: the coarse
    // monotonic clock is a plain memory read, and its few milliseconds of grain do not matter
    // against 5 ms.
    const auto now = clock_.Now();
    if (now - lastYield_ < std::chrono::milliseconds(5)) {
        return;
    }
    QCoreApplication::processEvents();
    lastYield_ = clock_.Now();
}

void SetUser(User* user) {
    currentUser = user != nullptr ? user : &desktopUser;
}

User& CurrentUser() {
    return *currentUser;
}

}  // namespace porukano::platform
