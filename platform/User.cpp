#include "platform/User.h"

#include <QApplication>
#include <QMessageBox>

namespace porukano::platform {

namespace {
DesktopUser desktopUser;
User* currentUser = &desktopUser;
}  // namespace

int DesktopUser::msgBox(const QString& text, int style) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(kApplicationTitle);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    if (style == MbExclamation) {
        box.setIcon(QMessageBox::Warning);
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

void DesktopUser::beep() {
    QApplication::beep();
}

// The operations yield once per 512-byte block, and a pass of the event loop (with the repaints
// it brings) costs more than moving the block. A person cannot tell a few milliseconds, so
// events are handled at most once every 5 ms: a press of Stop is still seen within that time,
// and the operation tests it right after the yield that handled it, before another block is
// read.
void DesktopUser::doEvents() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastYield_ < std::chrono::milliseconds(5)) {
        return;
    }
    QCoreApplication::processEvents();
    lastYield_ = std::chrono::steady_clock::now();
}

void SetUser(User* user) {
    currentUser = user != nullptr ? user : &desktopUser;
}

User& CurrentUser() {
    return *currentUser;
}

}  // namespace porukano::platform
