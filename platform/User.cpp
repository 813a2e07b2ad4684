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

void DesktopUser::beep() { QApplication::beep(); }

void DesktopUser::doEvents() { QCoreApplication::processEvents(); }

void SetUser(User* user) { currentUser = user != nullptr ? user : &desktopUser; }

User& CurrentUser() { return *currentUser; }

}  // namespace porukano::platform
