#include "cli/HostDrives.h"

#include "cli/TerminalTexts.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace porukano::cli {

namespace {

using platform::Drive;
using platform::DriveKind;
using platform::DriveTable;

const QChar kSeparator = QLatin1Char('\\');

}  // namespace

QString DosDirectory(const QString& dosPath) {
    return dosPath.left(dosPath.lastIndexOf(kSeparator) + 1);
}

QString DosFileName(const QString& dosPath) {
    return dosPath.mid(dosPath.lastIndexOf(kSeparator) + 1);
}

bool OneFile(const QString& a, const QString& b) {
    try {
        return platform::SameHostFile(a, b);
    } catch (const platform::FileError&) {
        return false;
    }
}

HostDrives::HostDrives(bool userDrives) {
    DriveTable& table = DriveTable::instance();
    if (!userDrives) {
        table.clear();
    }
    for (const QChar letter : table.letters()) {
        const Drive* drive = table.find(letter);
        if (drive->kind == DriveKind::Fixed &&
            QDir::cleanPath(drive->hostRoot) == QLatin1String("/")) {
            root_ = letter;
            return;
        }
    }
    root_ = FreeLetter(QStringLiteral("CDEFGHIJKLMNOPQRSTUVWXYZAB"));
    table.addDrive({root_, DriveKind::Fixed, QStringLiteral("/"), QString(kSeparator), nullptr});
}

bool HostDrives::IsDrivePath(const QString& argument) {
    if (argument.size() < 2 || argument[1] != QLatin1Char(':')) {
        return false;
    }
    const char16_t letter = argument[0].toUpper().unicode();
    return letter >= u'A' && letter <= u'Z' && (argument.size() == 2 || argument[2] == kSeparator);
}

std::optional<NamedPath> HostDrives::Name(const QString& argument, QString* why) const {
    const DriveTable& table = DriveTable::instance();
    if (IsDrivePath(argument)) {
        const QChar letter = argument[0].toUpper();
        if (!table.find(letter)) {
            *why = texts::NoSuchDrive(letter, argument);
            return std::nullopt;
        }
        NamedPath named{argument, {}, {}};
        try {
            named.dos = table.fullPath(argument);
        } catch (const platform::FileError& error) {
            *why = texts::About(error.text(), argument);
            return std::nullopt;
        }
        try {
            named.host = table.resolve(named.dos).path;
        } catch (const platform::FileError&) {
            // Not ready now: a disk may yet be put in at a prompt.
        }
        return named;
    }
    // The working directory is asked for only when needed: a set of thousands of pieces named
    // from the root asks for it not once a piece.
    const QString absolute = QDir::cleanPath(
        QDir::isAbsolutePath(argument) ? argument : QDir::current().absoluteFilePath(argument));
    const QStringList names = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        // A DOS path cannot hold the separator it is made of.
        if (name.contains(kSeparator)) {
            *why = texts::BackslashInName(argument);
            return std::nullopt;
        }
    }
    return NamedPath{argument, root_ + QStringLiteral(":\\") + names.join(kSeparator),
                     std::filesystem::path(QFile::encodeName(absolute).toStdString())};
}

QString HostDrives::AddRemovable(const std::filesystem::path& mountPoint) {
    const QChar letter = FreeLetter(QStringLiteral("ABDEFGHIJKLMNOPQRSTUVWXYZ"));
    // A removable volume the system knows of follows the medium from there on, as a drive
    // letter does: the next disk may be mounted anywhere.
    if (const auto volume = platform::VolumeAt(platform::Media().volumes(), mountPoint)) {
        DriveTable::instance().addDrive(
            {letter, DriveKind::Removable, QString(), QString(kSeparator), nullptr});
        DriveTable::instance().followVolume(letter, volume->id);
    } else {
        DriveTable::instance().addDrive({letter, DriveKind::Removable,
                                         QFile::decodeName(mountPoint.c_str()), QString(kSeparator),
                                         nullptr});
    }
    return letter + QStringLiteral(":\\");
}

QChar HostDrives::FreeLetter(const QString& preferred) {
    const DriveTable& table = DriveTable::instance();
    for (const QChar letter : preferred) {
        if (!table.find(letter)) {
            return letter;
        }
    }
    // All 26 letters are the user's: the last one gives way.
    DriveTable::instance().removeDrive(preferred.back());
    return preferred.back();
}

}  // namespace porukano::cli
