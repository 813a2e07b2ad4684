#include "app/GivenFile.h"

#include "engine/run/PieceSet.h"
#include "platform/User.h"
#include "platform/files/DosDirectory.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"
#include "ui/WindowTexts.h"

#include <QFileInfo>
#include <QUrl>

namespace porukano {

namespace {

bool IsDosPath(const QString& argument) {
    return argument.size() >= 2 && argument[1] == QLatin1Char(':') &&
           argument[0].toUpper() >= QLatin1Char('A') && argument[0].toUpper() <= QLatin1Char('Z');
}

// The DOS form of the argument; "" when no drive holds it.
QString DosPathOf(const QString& argument) {
    if (IsDosPath(argument)) {
        return argument;
    }
    const QString host = argument.startsWith(QLatin1String("file:"))
                             ? QUrl(argument).toLocalFile()
                             : QFileInfo(argument).absoluteFilePath();
    const QFileInfo file(host);
    const QString directory = platform::DosDirectoryOf(file.absolutePath());
    if (directory.isEmpty()) {
        return {};
    }
    return directory + (directory.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\")) +
           file.fileName();
}

void SayNotFound(const QString& argument, int errorNumber = platform::ErrFileNotFound) {
    platform::Beep();
    platform::MsgBox(texts::GivenFileRefused(argument, errorNumber), platform::MbExclamation);
}

// Why the file list could not choose the name: a FIFO or device stands there, which the open
// refuses without waiting on it, or nothing does.
int WhyNotChosen(const QString& path) {
    try {
        platform::File::openRead(path);
    } catch (const platform::FileError& error) {
        return error.number();
    }
    return platform::ErrFileNotFound;
}

}  // namespace

void OpenGivenFile(const QString& argument) {
    const QString path = DosPathOf(argument);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    if (path.isEmpty() || slash < 2) {
        SayNotFound(argument);
        return;
    }
    const QString directory = path.left(slash == 2 ? 3 : slash);  // "A:\" keeps its "\"
    const QString name = path.mid(slash + 1);

    BackupForm& form = TheBackupForm();
    // Each step is the user's own: the mode button, the drive, the folder, the name, each with
    // its handler, so the shared values and the particulars follow as they would.
    if (IsPieceFileName(name)) {
        form.RestorePush->setValue(true);
    } else {
        form.BackupPush->setValue(true);
    }
    form.SourceDrive->setDrive(directory.left(2).toLower());
    try {
        form.SourceDir->setPath(directory);
    } catch (const platform::FileError&) {
        SayNotFound(argument);
        return;
    }
    form.SourceFile->setFileName(name);
    if (SourceFileName.compare(name, Qt::CaseInsensitive) != 0) {
        SayNotFound(argument, WhyNotChosen(path));
    }
}

}  // namespace porukano
