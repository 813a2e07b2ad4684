#include "platform/files/DosDirectory.h"

#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace porukano::platform {

namespace fs = std::filesystem;

namespace {

fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

}  // namespace

QString DosDirectoryOf(const QString& hostDirectory) {
    const fs::path target = Canonical(fs::path(QFile::encodeName(hostDirectory).toStdString()));
    auto& table = DriveTable::instance();
    QChar bestLetter;
    fs::path bestRest;
    std::size_t bestDepth = 0;
    for (const QChar letter : table.letters()) {
        fs::path root;
        try {
            root = Canonical(table.hostRootOf(letter));
        } catch (const FileError&) {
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

}  // namespace porukano::platform
