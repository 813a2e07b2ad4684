#include "platform/files/DriveTable.h"

#include "platform/files/DriveSeam.h"
#include "platform/files/FileError.h"
#include "platform/files/HostPaths.h"
#include "platform/files/MountTable.h"
#include "platform/files/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextStream>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {

const QChar kSeparator = QLatin1Char('\\');

bool IsDriveLetter(QChar c) {
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'Z';
}

// Applies "." and ".." to a list of names; ".." at the root stays at the root.
QStringList Normalized(const QStringList& components) {
    QStringList out;
    for (const QString& name : components) {
        if (name == QLatin1String(".")) {
            continue;
        }
        if (name == QLatin1String("..")) {
            if (!out.isEmpty()) {
                out.removeLast();
            }
            continue;
        }
        out.append(name);
    }
    return out;
}

QString DosDir(const QStringList& components) {
    return kSeparator + components.join(kSeparator);
}

// The drive a line's value ("removable:/media/floppy") stands for; nothing, and in `why` what
// is wrong with it, when it cannot be used.
std::optional<Drive> ParseDriveLine(QChar letter, const QString& value, QString* why) {
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        *why = QCoreApplication::translate("DriveTable", "「種類:フォルダ」の形で書かれていません");
        return std::nullopt;
    }
    const QString kind = value.left(colon).trimmed().toLower();
    const QString path = value.mid(colon + 1).trimmed();
    Drive drive{letter, DriveKind::Fixed, {}, QString(kSeparator), nullptr};
    if (kind == QLatin1String("fixed")) {
        drive.kind = DriveKind::Fixed;
    } else if (kind == QLatin1String("removable")) {
        drive.kind = DriveKind::Removable;
    } else {
        *why = QCoreApplication::translate(
                   "DriveTable", "ドライブの種類 %1 はありません（fixed か removable です）")
                   .arg(value.left(colon).trimmed());
        return std::nullopt;
    }
    if (path.isEmpty()) {
        if (drive.kind == DriveKind::Fixed) {
            *why =
                QCoreApplication::translate("DriveTable", "fixed の後にフォルダが書かれていません");
            return std::nullopt;
        }
        return drive;
    }
    if (!QDir::isAbsolutePath(path)) {
        *why = QCoreApplication::translate("DriveTable", "フォルダ %1 が / から始まっていません")
                   .arg(path);
        return std::nullopt;
    }
    drive.hostRoot = QDir::cleanPath(path);
    return drive;
}

}  // namespace

// Where the volume a drive follows is mounted. A drive whose volume went away takes the one
// mounted now, the latest when there are several (the front ends say so before a run writes).
std::optional<fs::path> DriveTable::followedRoot(const Drive& drive) const {
    const std::vector<Volume> volumes = Media().volumes();
    for (const Volume& volume : volumes) {
        if (volume.id == followed_[drive.letter] && !volume.mountPoint.empty()) {
            return volume.mountPoint;
        }
    }
    const VolumeChoice choice = ChooseVolume(volumes, {}, std::nullopt);
    if (!choice.volume) {
        return std::nullopt;
    }
    followed_[drive.letter] = choice.volume->id;
    return choice.volume->mountPoint;
}

// The host directory a drive stands for right now, or nothing when it is not ready.
std::optional<fs::path> DriveTable::liveRoot(const Drive& drive) const {
    switch (drive.kind) {
        case DriveKind::Fixed: {
            // A folder that is not there (a typo, a disk not mounted below it) holds nothing,
            // as a removable drive with no volume does.
            std::error_code ec;
            fs::path root = detail::ToHost(drive.hostRoot);
            if (fs::is_directory(root, ec)) {
                return root;
            }
            return std::nullopt;
        }
        case DriveKind::Removable:
            if (drive.hostRoot.isEmpty()) {
                return followedRoot(drive);
            }
            if (IsMountPoint(detail::ToHost(drive.hostRoot))) {
                return detail::ToHost(drive.hostRoot);
            }
            return std::nullopt;
        case DriveKind::Simulated:
            return drive.seam ? drive.seam->root() : std::nullopt;
    }
    return std::nullopt;
}

DriveTable& DriveTable::instance() {
    static DriveTable table = [] {
        DriveTable loaded;
        loaded.loadProgramDrives();
        return loaded;
    }();
    return table;
}

void DriveTable::loadProgramDrives() {
    loadDefaults();
    const QString ini = settingsPath();
    if (QFileInfo::exists(ini)) {
        loadSettings(ini);
    }
}

QString DriveTable::settingsPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative value is to be ignored, as the base directory rules say.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/porukano/drives.ini");
}

void DriveTable::clear() {
    drives_.clear();
    lines_.clear();
    unusable_.clear();
    unreadable_.reset();
}

void DriveTable::addDrive(Drive drive) {
    drive.letter = drive.letter.toUpper();
    if (drive.currentDir.isEmpty()) {
        drive.currentDir = kSeparator;
    }
    const QChar letter = drive.letter;
    drives_[letter] = std::move(drive);
    lines_.erase(letter);
}

void DriveTable::removeDrive(QChar letter) {
    drives_.erase(letter.toUpper());
    lines_.erase(letter.toUpper());
}

void DriveTable::loadDefaults() {
    clear();
    addDrive({QLatin1Char('C'), DriveKind::Fixed, QStringLiteral("/"), kSeparator, nullptr});
    addDrive({QLatin1Char('A'), DriveKind::Removable, {}, kSeparator, nullptr});
}

bool DriveTable::loadSettings(const QString& iniPath) {
    // A FIFO or a device put where the drives file belongs is no drives file, and is never
    // waited on: without it the program starts with its own drives, and says why.
    unreadable_.reset();
    Descriptor fd;
    try {
        fd = detail::OpenRegular(detail::ToHost(iniPath), O_RDONLY);
    } catch (const FileError& error) {
        std::error_code ec;
        if (std::filesystem::symlink_status(detail::ToHost(iniPath), ec).type() !=
            std::filesystem::file_type::not_found) {
            unreadable_ = UnreadableFile{iniPath, error.text()};
        }
        return false;
    }
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        return false;
    }
    fd.release();  // the file closes it now
    std::map<QChar, Drive> parsed;
    std::map<QChar, SettingsLine> lines;
    std::vector<UnusableLine> unusable;
    bool inDrives = false;
    int number = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inDrives = line.mid(1, line.size() - 2)
                           .trimmed()
                           .compare(QLatin1String("drives"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inDrives) {
            continue;
        }
        const SettingsLine where{iniPath, number, line};
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            unusable.push_back(
                {where, QCoreApplication::translate(
                            "DriveTable", "「文字 = 種類:フォルダ」の形で書かれていません")});
            continue;
        }
        QString key = line.left(equals).trimmed();
        if (key.endsWith(QLatin1Char(':'))) {
            key.chop(1);
        }
        if (key.size() != 1 || !IsDriveLetter(key[0])) {
            unusable.push_back(
                {where, QCoreApplication::translate(
                            "DriveTable", "ドライブ名 %1 は A から Z の1文字ではありません")
                            .arg(key)});
            continue;
        }
        const QChar letter = key[0].toUpper();
        QString why;
        if (auto drive = ParseDriveLine(letter, line.mid(equals + 1), &why)) {
            parsed[letter] = std::move(*drive);
            lines[letter] = where;
        } else {
            unusable.push_back({where, why});
        }
    }
    // Said even when no line is usable and the table stays as it was: the user meant them.
    unusable_ = std::move(unusable);
    if (parsed.empty()) {
        return false;
    }
    drives_ = std::move(parsed);
    lines_ = std::move(lines);
    return true;
}

const SettingsLine* DriveTable::settingsLineOf(QChar letter) const {
    const auto it = lines_.find(letter.toUpper());
    return it == lines_.end() ? nullptr : &it->second;
}

bool DriveTable::isReady(QChar letter) const {
    const Drive* drive = find(letter);
    return drive != nullptr && liveRoot(*drive).has_value();
}

QList<QChar> DriveTable::letters() const {
    QList<QChar> out;
    for (const auto& entry : drives_) {
        out.append(entry.first);
    }
    return out;
}

const Drive* DriveTable::find(QChar letter) const {
    const auto it = drives_.find(letter.toUpper());
    return it == drives_.end() ? nullptr : &it->second;
}

Drive* DriveTable::find(QChar letter) {
    const auto it = drives_.find(letter.toUpper());
    return it == drives_.end() ? nullptr : &it->second;
}

DriveTable::WorkingDirMatch DriveTable::workingDirMatch() const {
    WorkingDirMatch best;
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) {
        return best;
    }
    for (const auto& [letter, drive] : drives_) {
        const auto root = liveRoot(drive);
        if (!root) {
            continue;
        }
        const fs::path real = fs::weakly_canonical(*root, ec);
        if (ec) {
            continue;
        }
        // Trailing separators give an empty last element; they are no part of the root.
        std::vector<fs::path> rootParts;
        for (const auto& part : real) {
            if (!part.empty()) {
                rootParts.push_back(part);
            }
        }
        auto cwdPart = cwd.begin();
        bool inside = true;
        for (const auto& part : rootParts) {
            if (cwdPart == cwd.end() || *cwdPart != part) {
                inside = false;
                break;
            }
            ++cwdPart;
        }
        if (!inside || (!best.letter.isNull() && rootParts.size() <= best.rootDepth)) {
            continue;
        }
        best.letter = letter;
        best.rootDepth = rootParts.size();
        best.components.clear();
        for (; cwdPart != cwd.end(); ++cwdPart) {
            if (!cwdPart->empty()) {
                best.components.append(detail::FromHost(*cwdPart));
            }
        }
    }
    return best;
}

QChar DriveTable::currentDrive() const {
    const WorkingDirMatch match = workingDirMatch();
    if (!match.letter.isNull()) {
        return match.letter;
    }
    // A drive that can be read is a better place to start the lists than one that cannot.
    for (const bool mustBeReady : {true, false}) {
        for (const auto& [letter, drive] : drives_) {
            if (drive.kind == DriveKind::Fixed && (!mustBeReady || liveRoot(drive))) {
                return letter;
            }
        }
        for (const auto& [letter, drive] : drives_) {
            if (!mustBeReady || liveRoot(drive)) {
                return letter;
            }
        }
    }
    return QChar();
}

QString DriveTable::currentDir(QChar letter) const {
    const WorkingDirMatch match = workingDirMatch();
    if (!match.letter.isNull() && match.letter == letter.toUpper()) {
        return DosDir(match.components);
    }
    const Drive* drive = find(letter);
    return drive ? drive->currentDir : QString(kSeparator);
}

void DriveTable::setCurrentDir(QChar letter, const QString& dir) {
    Drive* drive = find(letter);
    if (!drive) {
        return;
    }
    const QStringList components = Normalized(dir.split(kSeparator, Qt::SkipEmptyParts));
    drive->currentDir = DosDir(components);
    if (workingDirMatch().letter != drive->letter) {
        return;
    }
    if (const auto root = liveRoot(*drive)) {
        fs::path target = *root;
        for (const QString& name : components) {
            target /= detail::ToHost(name);
        }
        std::error_code ec;
        fs::current_path(target, ec);
    }
}

fs::path DriveTable::hostRootOf(QChar letter) const {
    const Drive* drive = find(letter);
    if (!drive) {
        throw FileError(ErrDeviceUnavailable, QStringLiteral("no drive %1:").arg(letter));
    }
    const auto root = liveRoot(*drive);
    if (!root) {
        throw FileError(ErrDiskNotReady, QStringLiteral("drive %1: is not ready").arg(letter));
    }
    return *root;
}

QStringList DriveTable::absoluteComponents(const QString& dosPath, QChar* letter) const {
    QString rest = dosPath;
    QChar drive;
    if (rest.size() >= 2 && rest[1] == QLatin1Char(':') && IsDriveLetter(rest[0])) {
        drive = rest[0].toUpper();
        rest = rest.mid(2);
    } else {
        drive = currentDrive();
    }
    if (drive.isNull() || !find(drive)) {
        throw FileError(ErrDeviceUnavailable, QStringLiteral("no drive for %1").arg(dosPath));
    }
    QStringList components;
    if (!rest.startsWith(kSeparator)) {
        components = currentDir(drive).split(kSeparator, Qt::SkipEmptyParts);
    }
    components.append(rest.split(kSeparator, Qt::SkipEmptyParts));
    // A host name cannot hold these; letting "/" through would reach another directory.
    for (const QString& name : components) {
        if (name.contains(QLatin1Char('/')) || name.contains(QChar(0))) {
            throw FileError(ErrBadFileName, QStringLiteral("bad name in %1").arg(dosPath));
        }
    }
    *letter = drive;
    return Normalized(components);
}

HostPath DriveTable::resolve(const QString& dosPath) const {
    QChar letter;
    const QStringList components = absoluteComponents(dosPath, &letter);
    fs::path path = hostRootOf(letter);
    for (const QString& name : components) {
        path /= detail::ToHost(name);
    }
    return {letter, path, letter + QStringLiteral(":") + DosDir(components)};
}

QString DriveTable::fullPath(const QString& dosPath) const {
    QChar letter;
    const QStringList components = absoluteComponents(dosPath, &letter);
    return letter + QStringLiteral(":") + DosDir(components);
}

QString DriveTable::displayName(QChar letter) const {
    const QString name = QString(letter.toLower()) + QLatin1Char(':');
    const Drive* drive = find(letter);
    if (!drive || drive->kind == DriveKind::Simulated) {
        return name;
    }
    const auto root = liveRoot(*drive);
    if (!root) {
        return name;
    }
    if (const auto volume = VolumeAt(Media().volumes(), *root)) {
        return name + QStringLiteral(" [%1]").arg(volume->label);
    }
    QString label;
    for (const auto& part : *root) {
        if (!part.empty() && part != root->root_path()) {
            label = detail::FromHost(part);
        }
    }
    if (label.isEmpty()) {
        // The whole host file system: name it after the machine, as a disk label would.
        label = QSysInfo::machineHostName();
    }
    return label.isEmpty() ? name : name + QStringLiteral(" [%1]").arg(label);
}

bool DriveTable::followsMedium(QChar letter) const {
    const Drive* drive = find(letter);
    return drive && drive->kind == DriveKind::Removable && drive->hostRoot.isEmpty();
}

std::optional<Volume> DriveTable::volumeOf(QChar letter) const {
    const Drive* drive = find(letter);
    if (!drive || drive->kind == DriveKind::Simulated) {
        return std::nullopt;
    }
    const auto root = liveRoot(*drive);
    return root ? VolumeAt(Media().volumes(), *root) : std::nullopt;
}

VolumeChoice DriveTable::follow(QChar letter, const std::set<QString>& done,
                                std::optional<quint64> since) {
    if (!followsMedium(letter)) {
        return {};
    }
    VolumeChoice choice = ChooseVolume(Media().volumes(), done, since);
    followed_[letter.toUpper()] = choice.volume ? choice.volume->id : QString();
    return choice;
}

void DriveTable::followVolume(QChar letter, const QString& id) {
    followed_[letter.toUpper()] = id;
}

}  // namespace porukano::platform
