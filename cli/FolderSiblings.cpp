#include "cli/FolderSiblings.h"

#include "platform/files/MountTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <system_error>

namespace porukano::cli {

namespace {

bool IsNumberedFolder(const QString& name) {
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]{0,4}$"));
    return number.match(name).hasMatch();
}

}  // namespace

std::vector<PieceRead> WithFolderSiblings(const PieceRead& given, const HostDrives& drives) {
    std::vector<PieceRead> pieces{given};
    if (!given.header || HostDrives::IsDrivePath(given.path.argument) || given.path.host.empty()) {
        return pieces;
    }
    const std::filesystem::path folder = given.path.host.parent_path();
    const QString folderName = QString::fromStdString(folder.filename().string());
    if (!IsNumberedFolder(folderName) || platform::IsMountPoint(folder)) {
        return pieces;
    }
    // The siblings are named as the user named the given piece: "pk/1/movie.pkn" gives
    // "pk/2/movie.pkn", so that every message names them in the user's own words.
    const QFileInfo argument(given.path.argument);
    const QString setFolder = argument.dir().path() + QStringLiteral("/..");
    const QString fileName = argument.fileName();
    const QDir parent(QString::fromStdString(folder.parent_path().string()));
    const QStringList folders = parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : folders) {
        if (name == folderName || !IsNumberedFolder(name)) {
            continue;
        }
        std::error_code error;
        const std::filesystem::path host =
            folder.parent_path() / name.toStdString() / fileName.toStdString();
        if (!std::filesystem::is_regular_file(host, error)) {
            continue;
        }
        QString argumentOfSibling =
            QDir::cleanPath(setFolder + QLatin1Char('/') + name + QLatin1Char('/') + fileName);
        QString why;
        const std::optional<NamedPath> named = drives.Name(argumentOfSibling, &why);
        if (!named) {
            continue;
        }
        PieceRead sibling = ReadPiece(*named);
        // Another split's piece left in a folder of the same number is not this set's.
        if (sibling.header && sibling.header->SplitStamp == given.header->SplitStamp) {
            pieces.push_back(std::move(sibling));
        }
    }
    return pieces;
}

}  // namespace porukano::cli
