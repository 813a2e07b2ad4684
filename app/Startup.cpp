#include "app/Startup.h"

#include "platform/WinHelp.h"
#include "platform/files/DosDirectory.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"

#include <QCoreApplication>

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
    HelpFilePath = FormHelpFilePath(ProgramDirectory());
    platform::SetHelpFile(HelpFilePath);
}

QString ProgramDirectory() {
    return platform::DosDirectoryOf(QCoreApplication::applicationDirPath());
}

QString FormHelpFilePath(const QString& programDirectory) {
    QString path = programDirectory;
    if (!path.endsWith(QLatin1Char('\\'))) {
        path += QLatin1Char('\\');
    }
    return path + QStringLiteral("Porukano.hlp");
}

}  // namespace porukano
