#pragma once
// The lettered drives the program sees, and the one place where its DOS-style paths
// (A:\DATA\REPORT.pkn, directories ending in one "\") become host paths.

#include "platform/files/RemovableMedia.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace porukano::platform {

class DriveSeam;

enum class DriveKind { Fixed, Removable, Simulated };

struct Drive {
    QChar letter;  // upper case, 'A' .. 'Z'
    DriveKind kind = DriveKind::Fixed;
    QString hostRoot;    // Fixed: the directory. Removable: a mount point, or empty for
                         // "the removable medium the user puts in" (see Media()). Simulated:
                         // unused.
    QString currentDir;  // this drive's own current directory, DOS form "\" or "\DATA\SUB"
    std::shared_ptr<DriveSeam> seam;  // Simulated only: the drive the tests make
};

// A DOS path resolved onto the host.
struct HostPath {
    QChar drive;                 // the drive letter it lies on
    std::filesystem::path path;  // the host path
    QString dosPath;             // the full DOS path, "A:\DATA\X.pkn"
};

// The line of a settings file a drive was read from, so that a message can say what to correct.
struct SettingsLine {
    QString file;
    int number = 0;  // from 1
    QString text;    // as written, without surrounding blanks
};

// A line of the settings file's [drives] section that names no drive, and what is wrong with it.
struct UnusableLine {
    SettingsLine line;
    QString why;  // "ドライブの種類 floppy はありません（fixed か removable です）"
};

// A drives file that is there but cannot be read as one (a FIFO, a device, a folder, no access).
struct UnreadableFile {
    QString file;
    QString why;  // "通常のファイルではないため読み書きできません"
};

class DriveTable {
  public:
    // The table the program uses, loaded by loadProgramDrives() on first use.
    static DriveTable& instance();
    // Where the program looks for the settings file.
    static QString settingsPath();
    // What the program starts with: the settings file at settingsPath() when it exists and names
    // a usable drive, else the defaults (C: fixed "/", A: the removable volume mounted now).
    void loadProgramDrives();

    // Replaces the whole table (tests; and instance() on first use).
    void clear();
    void addDrive(Drive drive);
    void removeDrive(QChar letter);
    void loadDefaults();
    // Reads a settings file; returns false (and keeps the table as it was) when it cannot be read
    // or names no usable drive. Otherwise its [drives] section becomes the whole table:
    //   A = removable:/media/floppy     a mount point
    //   B = removable:                  the one removable volume mounted now
    //   C = fixed:/                     a directory
    // Lines it cannot use are skipped, and kept for unusableLines().
    bool loadSettings(const QString& iniPath);
    // The lines of the [drives] section last read that name no drive, in the file's order.
    const std::vector<UnusableLine>& unusableLines() const { return unusable_; }
    // The drives file last tried when something stood at its name that could not be read.
    const std::optional<UnreadableFile>& unreadableFile() const { return unreadable_; }
    // The settings line a drive was read from; nullptr for a drive that came from elsewhere.
    const SettingsLine* settingsLineOf(QChar letter) const;

    // Whether the drive has its directory right now: a removable one a volume mounted, a
    // simulated one a disk inserted, a fixed one its folder present.
    bool isReady(QChar letter) const;

    QList<QChar> letters() const;           // sorted
    const Drive* find(QChar letter) const;  // nullptr when not in the table
    Drive* find(QChar letter);

    // The drive whose host directory holds the process's working directory (longest match),
    // and its current directory is that working directory. Recomputed on each call. When no
    // drive holds it: the first fixed drive, else the first drive, a ready one before any that
    // is not; a null QChar when the table is empty.
    QChar currentDrive() const;
    QString currentDir(QChar letter) const;  // "\DATA" form
    // Checks nothing. On the drive that holds the working directory this also moves the working
    // directory there (when it exists), since that drive's current directory follows it.
    void setCurrentDir(QChar letter, const QString& dir);

    // The host directory a drive stands for right now. Throws FileError 71 when the drive is not
    // ready (see isReady).
    std::filesystem::path hostRootOf(QChar letter) const;

    // Turns a DOS path into a host path. An empty directory part is relative to the current
    // drive's current directory; "A:NAME" is relative to A:'s current directory. ".." never
    // climbs above the drive's root. Throws FileError (64 bad file name) for a name with "/" or
    // NUL in it, (68 device unavailable) for a drive not in the table, 71 as hostRootOf.
    HostPath resolve(const QString& dosPath) const;

    // The canonical full DOS form of a path: "A:\DATA\SUB" (no trailing "\" except the root).
    QString fullPath(const QString& dosPath) const;

    // What a drive list shows for a drive: "a:" or "c: [label]" (a volume's own label).
    QString displayName(QChar letter) const;

    // Whether the drive stands for the removable medium the user puts in (removable, no mount
    // point of its own).
    bool followsMedium(QChar letter) const;
    // The volume the drive stands for right now, when it is a removable volume that is mounted.
    std::optional<Volume> volumeOf(QChar letter) const;
    // Chooses afresh which volume a drive that follows the medium stands for (ChooseVolume) and
    // makes it so; says what was chosen and among which.
    VolumeChoice follow(QChar letter, const std::set<QString>& done, std::optional<quint64> since);
    // Makes the drive stand for the volume `id` (one the user chose).
    void followVolume(QChar letter, const QString& id);

  private:
    struct WorkingDirMatch {
        QChar letter;
        QStringList components;  // the working directory below that drive's root
        std::size_t rootDepth = 0;
    };
    WorkingDirMatch workingDirMatch() const;
    // The host directory a drive stands for right now, or nothing when it is not ready.
    std::optional<std::filesystem::path> liveRoot(const Drive& drive) const;
    std::optional<std::filesystem::path> followedRoot(const Drive& drive) const;
    QStringList absoluteComponents(const QString& dosPath, QChar* letter) const;

    std::map<QChar, Drive> drives_;
    std::map<QChar, SettingsLine> lines_;
    std::vector<UnusableLine> unusable_;
    std::optional<UnreadableFile> unreadable_;
    // Of each drive that follows the medium, the volume (RemovableMedia's id) it stands for now,
    // while that volume is mounted; taken afresh once it is gone.
    mutable std::map<QChar, QString> followed_;
};

}  // namespace porukano::platform
