#pragma once
// Operations on files and directories of the lettered drives that need no open handle.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace porukano::platform {

// Attribute bits as a DOS program sees them.
enum FileAttribute : qint16 {
    AttrReadOnly = 0x01,
    AttrHidden = 0x02,
    AttrSystem = 0x04,
    AttrDirectory = 0x10,
    AttrArchive = 0x20,
};

// What changes whenever a file's contents do: its length and its modification and change times,
// to the nanosecond. A file rewritten in place, or another file put under its name, compares
// unequal.
struct FileState {
    qint64 length = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileState&) const = default;
};
FileState StateOf(const QString& dosPath);

qint64 FileLength(const QString& dosPath);
QDateTime FileDateTime(const QString& dosPath);  // last modification, local time
// Sets a file's last modification (its last access stays); a link is never followed.
void SetFileDateTime(const QString& dosPath, const QDateTime& time);
qint16 FileAttributes(const QString& dosPath);
bool FileExists(const QString& dosPath);  // a regular file; false also when the drive is not ready
bool DirExists(const QString& dosPath);   // a directory; false also when the drive is not ready
// The bytes the medium of a directory still takes for a file; none when that cannot be told (the
// drive is not ready, the directory is not there).
std::optional<qint64> FreeBytes(const QString& dosDir);
void DeleteFile(const QString& dosPath);
// What a rename may do to a file already under the new name.
enum class Replace {
    Nothing,      // anything there refuses the rename (58), however late it came
    RegularFile,  // a regular file there is replaced; anything else refuses it (ErrNotRegularFile)
};
// Gives a file another name in the same directory, in one step: at every moment one of the two
// names is there whole.
void RenameFile(const QString& fromDosPath, const QString& toDosPath, Replace replace);
void MakeDir(const QString& dosPath);
// Puts a directory's entries on the medium (fsync of the directory): what keeps the name of a
// file or directory made in it since its last sync. With File::sync of the file itself this is
// what a disk change or a closing message must wait for: the sync of the file, then of each
// directory that gained a name (the new directory's parent for a made one). Throws as a failed
// write does; 76 when the directory is missing. A write-protected disk syncs (nothing is new).
void SyncDir(const QString& dosDir);

// Whether two DOS paths name one host file, also through two drive letters over one folder or a
// link: device and inode when both exist; else the host paths with every link resolved (the part
// that exists yet) compared as a FAT disk compares names, whatever their case, so a file not yet
// made is recognised in a folder reached by another letter. A path on a drive that is not ready
// holds no host file yet: its full DOS path is compared with the other's, whatever their case.
// Throws FileError 64 and 68 as a path on no drive or with a bad name does.
bool SameHostFile(const QString& a, const QString& b);

// Whether the directory `dosDir` lies on the volume that is swapped in the drive of `drivePath`
// when that is a removable (or simulated) drive: on that drive itself, or, for a removable
// drive over a mount point, on the file system mounted there now, reached through another
// letter. False for a fixed drive, and while nothing is in the drive.
bool OnSwappedVolume(const QString& dosDir, const QString& drivePath);

// The names (not paths) of a directory's subdirectories, sorted case-insensitively, without "."
// and "..". Throws when the directory cannot be read.
QStringList SubDirs(const QString& dosDir);
// The names of a directory's regular files matching a DOS pattern ("*.*", "*.pkn", "A?C.*"),
// case-insensitively, sorted. "*.*" matches every name, also one without a dot.
QStringList Files(const QString& dosDir, const QString& pattern);
bool MatchesDosPattern(const QString& name, const QString& pattern);

}  // namespace porukano::platform
