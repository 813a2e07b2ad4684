#include "app/Startup.h"

#include "platform/User.h"
#include "platform/WinHelp.h"
#include "platform/files/DosDirectory.h"
#include "platform/files/DriveReport.h"
#include "platform/files/DriveTable.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"
#include "ui/PieceSizeSetting.h"
#include "ui/RecoveryDiskSetting.h"
#include "ui/WindowTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace porukano {

void Startup() {
    BackupForm& form = TheBackupForm();
    form.BackupPush->setValue(true);
    form.StopPush->setValue(true);
    form.BackupModeLabel->setCaption(texts::ModeCaption(OperationKind::Split));
    form.BackupSourcePicture->setVisible(true);
    // The piece size and the recovery disks chosen in an earlier run.
    PieceSize = RememberedPieceSize();
    form.PieceSizeCombo->setChoice(PieceSize);
    RecoveryDiskCount = RememberedRecoveryDisks();
    form.RecoveryDiskPush->setChoice(RecoveryDiskCount);
    form.BackupDistnatePicture->setVisible(true);
    form.RestoreSourcePicture->setVisible(false);
    form.RestoreDistnatePicture->setVisible(false);
    form.show();
    form.activateWindow();
    HelpFilePath = HelpFileFor(QCoreApplication::applicationDirPath());
    platform::SetHelpFile(HelpFilePath);
    // The window opens even when not one drive can be used, and says what to correct.
    // A drives line the program cannot use is said too, even when other drives work: the user
    // wrote it for a drive they expect to see.
    const platform::DriveTable& drives = platform::DriveTable::instance();
    QString wrong = platform::NoReadyDriveText(drives);
    if (wrong.isEmpty()) {
        wrong = platform::UnusableLinesText(drives);
    }
    if (!wrong.isEmpty()) {
        platform::MsgBox(wrong, platform::MbExclamation);
    }
}

QString ProgramDirectory() {
    return platform::DosDirectoryOf(QCoreApplication::applicationDirPath());
}

namespace {

// Beside the executable, else where packaging/CMakeLists.txt installs it; "" when in neither.
QString Found(const QDir& here, const QString& name) {
    if (QFileInfo::exists(here.filePath(name))) {
        return here.filePath(name);
    }
    const QString installed =
        QDir::cleanPath(here.filePath(QStringLiteral("../share/porukano/") + name));
    return QFileInfo::exists(installed) ? installed : QString();
}

}  // namespace

QString HelpFileFor(const QString& executableDirectory, texts::Language language) {
    const QString name = QStringLiteral("Porukano.hlp");
    const QDir here(executableDirectory);
    if (language == texts::Language::English) {
        if (const QString english = Found(here, QStringLiteral("Porukano.en.hlp"));
            !english.isEmpty()) {
            return english;
        }
    }
    if (const QString japanese = Found(here, name); !japanese.isEmpty()) {
        return japanese;
    }
    // The place an installed tree keeps it, for the message that it is missing.
    return QDir::cleanPath(here.filePath(QStringLiteral("../share/porukano/") + name));
}

}  // namespace porukano
