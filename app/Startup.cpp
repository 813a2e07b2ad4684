#include "app/Startup.h"

#include "platform/User.h"
#include "platform/WinHelp.h"
#include "platform/files/DosDirectory.h"
#include "platform/files/DriveReport.h"
#include "platform/files/DriveTable.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace porukano {

void Startup() {
    BackupForm& form = TheBackupForm();
    form.BackupPush->setValue(true);
    form.StopPush->setValue(true);
    form.BackupModeLabel->setCaption(QStringLiteral("分解"));
    form.BackupSourcePicture->setVisible(true);
    form.BackupDistnatePicture->setVisible(true);
    form.RestoreSourcePicture->setVisible(false);
    form.RestoreDistnatePicture->setVisible(false);
    form.show();
    form.activateWindow();
    HelpFilePath = HelpFileFor(QCoreApplication::applicationDirPath());
    platform::SetHelpFile(HelpFilePath);
    // The window opens even when not one drive can be used, and says what to correct.
    const QString noDrive = platform::NoReadyDriveText(platform::DriveTable::instance());
    if (!noDrive.isEmpty()) {
        platform::MsgBox(noDrive, platform::MbExclamation);
    }
}

QString ProgramDirectory() {
    return platform::DosDirectoryOf(QCoreApplication::applicationDirPath());
}

QString HelpFileFor(const QString& executableDirectory) {
    const QString name = QStringLiteral("Porukano.hlp");
    const QDir here(executableDirectory);
    if (QFileInfo::exists(here.filePath(name))) {
        return here.filePath(name);
    }
    // Where packaging/CMakeLists.txt installs it.
    return QDir::cleanPath(here.filePath(QStringLiteral("../share/porukano/") + name));
}

}  // namespace porukano
