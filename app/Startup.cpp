#include "app/Startup.h"

#include "app/Globals.h"
#include "platform/User.h"
#include "platform/WinHelp.h"
#include "platform/files/DriveReport.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "ui/BACKUPFO/BackupForm.h"

#include <QCoreApplication>
#include <QFile>

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace porukano {

namespace fs = std::filesystem;

namespace {

void (*exitHook)() = nullptr;

fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

}  // namespace

void Startup() {
    PieceExtension = QStringLiteral(".pkn");
    BackupForm& form = TheBackupForm();
    form.BackupPush->setValue(true);
    form.StopPush->setValue(true);
    form.BackupModeLabel->setCaption(QStringLiteral("分解"));
    form.BackupSourcePicture->setVisible(true);
    form.BackupDistnatePicture->setVisible(true);
    form.RestoreSourcePicture->setVisible(false);
    form.RestoreDistnatePicture->setVisible(false);
    BlockSize = 512;
    form.show();
    form.activateWindow();
    HelpFilePath = FormHelpFilePath(ProgramDirectory());
    platform::SetHelpFile(HelpFilePath);
    // The window opens even when not one drive can be used, and says what to correct.
    const QString noDrive = platform::NoReadyDriveText(platform::DriveTable::instance());
    if (!noDrive.isEmpty()) {
        platform::MsgBox(noDrive, platform::MbExclamation);
    }
}

QString DosDirectoryOf(const QString& hostDirectory) {
    const fs::path target = Canonical(fs::path(QFile::encodeName(hostDirectory).toStdString()));
    auto& table = platform::DriveTable::instance();
    QChar bestLetter;
    fs::path bestRest;
    std::size_t bestDepth = 0;
    for (const QChar letter : table.letters()) {
        fs::path root;
        try {
            root = Canonical(table.hostRootOf(letter));
        } catch (const platform::FileError&) {
            continue;  // a drive with nothing in it holds nothing
        }
        const fs::path rest = target.lexically_relative(root);
        if (rest.empty() || *rest.begin() == "..") {
            continue;
        }
        const auto depth = std::size_t(std::distance(root.begin(), root.end()));
        if (bestLetter.isNull() || depth > bestDepth) {
            bestLetter = letter;
            bestRest = rest;
            bestDepth = depth;
        }
    }
    if (bestLetter.isNull()) {
        return {};
    }
    QString dos = QString(bestLetter) + QStringLiteral(":");
    bool atRoot = true;
    for (const fs::path& part : bestRest) {
        if (part == ".") {
            continue;
        }
        dos += QLatin1Char('\\') + QFile::decodeName(QByteArray::fromStdString(part.string()));
        atRoot = false;
    }
    return atRoot ? dos + QLatin1Char('\\') : dos;
}

QString ProgramDirectory() {
    return DosDirectoryOf(QCoreApplication::applicationDirPath());
}

QString FormHelpFilePath(const QString& programDirectory) {
    QString path = programDirectory;
    if (!path.endsWith(QLatin1Char('\\'))) {
        path += QLatin1Char('\\');
    }
    return path + QStringLiteral("Porukano.hlp");
}

void EndProgram() {
    platform::WinHelp(BackupFormExists() ? &TheBackupForm() : nullptr, HelpFilePath,
                      platform::HelpQuit, 0);
    if (exitHook != nullptr) {
        exitHook();
        return;
    }
    // At once: no handler runs any more, and the system closes whatever is still open.
    _exit(0);
}

void SetExitHook(void (*hook)()) {
    exitHook = hook;
}

}  // namespace porukano
