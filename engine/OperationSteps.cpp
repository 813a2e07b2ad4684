#include "engine/OperationSteps.h"

#include "app/Globals.h"
#include "platform/User.h"
#include "platform/files/DriveTable.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"

#include <utility>

namespace porukano {

QString DiskStatus(const QString& stage) {
    return QStringLiteral("ディスク #") + QString::number(DiskNumber) + stage;
}

QString DiskPrompt() {
    return QStringLiteral("ディスク #") + QString::number(DiskNumber) +
           QStringLiteral(" をセットしてください");
}

void ShowLabel(platform::Label* label, const QString& text) {
    label->setCaption(text);
    label->refresh();
}

void ShowStatus(const QString& stage) {
    ShowLabel(TheExecForm().MessageLabel, DiskStatus(stage));
}

void ShowClosing(const QString& stage, const QString& message) {
    TheExecForm().MessageLabel->setCaption(DiskStatus(stage));
    platform::Beep();
    platform::MsgBox(message, platform::MbOkOnly);
}

bool NameTheSameFile(const QString& a, const QString& b) {
    const auto& drives = platform::DriveTable::instance();
    return drives.fullPath(a).compare(drives.fullPath(b), Qt::CaseInsensitive) == 0;
}

void Drop(platform::File& file) {
    platform::File dropped(std::move(file));
}

void ShowFailure(const QString& text) {
    platform::Beep();
    platform::MsgBox(text, platform::MbExclamation);
}

void LeaveOperation() {
    TheExecForm().hide();
    TheBackupForm().StopPush->setValue(true);
    ProcessMode = 0;
}

}  // namespace porukano
