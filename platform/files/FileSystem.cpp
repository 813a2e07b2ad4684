#include "platform/files/FileSystem.h"

#include "platform/files/Descriptor.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/HostPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {

struct stat StatOf(const detail::Located& at) {
    struct stat st {};
    if (::stat(at.host.path.c_str(), &st) != 0) {
        detail::ThrowHostError(errno, "stat", at.host.path);
    }
    return st;
}

bool IsA(const QString& dosPath, mode_t type) {
    try {
        struct stat st {};
        return ::stat(detail::Locate(dosPath).host.path.c_str(), &st) == 0 &&
               (st.st_mode & S_IFMT) == type;
    } catch (const FileError&) {
        return false;
    }
}

// The names in a directory whose host type is `type`. Names with a "\" in them are left out:
// a DOS path cannot name them, and taking one apart at its "\" would reach another file.
QStringList NamesOf(const QString& dosDir, fs::file_type type, const QString* pattern) {
    const detail::Located at = detail::Locate(dosDir);
    std::error_code ec;
    fs::directory_iterator it(at.host.path, ec);
    if (ec) {
        // What is missing here is a directory, never a file.
        ThrowErrno(ec.value(), QStringLiteral("list %1").arg(detail::FromHost(at.host.path)),
                   Missing::Path);
    }
    QStringList names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->status(typeError).type() != type) {
            continue;
        }
        const QString name = detail::FromHost(it->path().filename());
        if (name.contains(QLatin1Char('\\')) || (pattern && !MatchesDosPattern(name, *pattern))) {
            continue;
        }
        names.append(name);
    }
    if (ec) {
        detail::ThrowHostError(ec.value(), "list", at.host.path);
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

// The host path of `dosPath` now, or nothing when its drive is not ready.
std::optional<fs::path> HostNow(const QString& dosPath) {
    try {
        return DriveTable::instance().resolve(dosPath).path;
    } catch (const FileError& error) {
        if (error.number() != ErrDiskNotReady) {
            throw;
        }
        return std::nullopt;
    }
}

// The path with the links of its existing part resolved; lexically alone when even that fails.
QString Resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    return detail::FromHost(ec ? path.lexically_normal() : real);
}

// A rename that never replaces: whatever came to the new name since anyone looked stays.
void RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        detail::ThrowHostError(errno, "rename", from);
    }
    // A file system without the flag: a second name fails as surely when the new one is taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        detail::ThrowHostError(errno, "rename", from);
    }
    if (::unlink(from.c_str()) != 0) {
        detail::ThrowHostError(errno, "rename", from);
    }
}

}  // namespace

FileState StateOf(const QString& dosPath) {
    const struct stat st = StatOf(detail::Locate(dosPath));
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

qint64 FileLength(const QString& dosPath) {
    const detail::Located at = detail::Locate(dosPath);
    const struct stat st = StatOf(at);
    if (S_ISDIR(st.st_mode)) {
        throw FileError(ErrFileNotFound, QStringLiteral("%1 is a directory").arg(dosPath));
    }
    return st.st_size;
}

QDateTime FileDateTime(const QString& dosPath) {
    const struct stat st = StatOf(detail::Locate(dosPath));
    return QDateTime::fromMSecsSinceEpoch(
        qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000, Qt::LocalTime);
}

void SetFileDateTime(const QString& dosPath, const QDateTime& time) {
    const detail::Located at = detail::Locate(dosPath);
    const qint64 ms = time.toMSecsSinceEpoch();
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    if (::utimensat(AT_FDCWD, at.host.path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        detail::ThrowHostError(errno, "utimensat", at.host.path);
    }
}

qint16 FileAttributes(const QString& dosPath) {
    const detail::Located at = detail::Locate(dosPath);
    const struct stat st = StatOf(at);
    qint16 bits = 0;
    if (!(st.st_mode & S_IWUSR)) {
        bits |= AttrReadOnly;
    }
    if (detail::FromHost(at.host.path.filename()).startsWith(QLatin1Char('.'))) {
        bits |= AttrHidden;
    }
    if (S_ISDIR(st.st_mode)) {
        bits |= AttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
        bits |= AttrArchive;
    }
    return bits;
}

bool FileExists(const QString& dosPath) {
    return IsA(dosPath, S_IFREG);
}

bool DirExists(const QString& dosPath) {
    return IsA(dosPath, S_IFDIR);
}

std::optional<qint64> FreeBytes(const QString& dosDir) {
    try {
        const detail::Located at = detail::Locate(dosDir);
        if (at.seam) {
            if (!at.seam->root()) {
                return std::nullopt;
            }
            if (const std::optional<qint64> free = at.seam->freeBytes()) {
                return free;
            }
        }
        std::error_code error;
        const std::filesystem::space_info space = std::filesystem::space(at.host.path, error);
        if (error) {
            return std::nullopt;
        }
        return qint64(space.available);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

void DeleteFile(const QString& dosPath) {
    const detail::Located at = detail::Locate(dosPath, FileOp::Delete, true);
    if (::unlink(at.host.path.c_str()) != 0) {
        detail::ThrowHostError(errno, "delete", at.host.path);
    }
    if (at.seam) {
        at.seam->deleted(at.host.path);
    }
}

void RenameFile(const QString& fromDosPath, const QString& toDosPath, Replace replace) {
    const detail::Located from = detail::Locate(fromDosPath, FileOp::Rename, true);
    const detail::Located to = detail::Locate(toDosPath);
    if (from.host.drive != to.host.drive) {
        throw FileError(ErrPathFileAccess, QStringLiteral("%1 -> %2").arg(fromDosPath, toDosPath));
    }
    if (replace == Replace::Nothing) {
        RenameNoReplace(from.host.path, to.host.path);
    } else {
        struct stat st {};
        if (::lstat(to.host.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            throw FileError(ErrNotRegularFile, detail::FromHost(to.host.path));
        }
        if (::rename(from.host.path.c_str(), to.host.path.c_str()) != 0) {
            detail::ThrowHostError(errno, "rename", from.host.path);
        }
    }
    if (from.seam) {
        from.seam->renamed(from.host.path, to.host.path);
    }
}

void MakeDir(const QString& dosPath) {
    const detail::Located at = detail::Locate(dosPath, FileOp::MakeDir, true);
    if (::mkdir(at.host.path.c_str(), 0777) != 0) {
        detail::ThrowHostError(errno, "mkdir", at.host.path);
    }
    if (at.seam) {
        at.seam->madeDir(at.host.path);
    }
}

void SyncDir(const QString& dosDir) {
    const detail::Located at = detail::Locate(dosDir, FileOp::Sync, false);
    const QString what = QStringLiteral("sync %1").arg(detail::FromHost(at.host.path));
    int fd;
    do {
        fd = ::open(at.host.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // What is missing here is a directory, never a file.
        ThrowErrno(errno, what, Missing::Path);
    }
    const Descriptor dir(fd);
    int result;
    do {
        result = ::fsync(dir.get());
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ThrowErrno(errno, what);
    }
    if (at.seam) {
        at.seam->dirSynced(at.host.path);
    }
}

bool SameHostFile(const QString& a, const QString& b) {
    const std::optional<fs::path> hostA = HostNow(a);
    const std::optional<fs::path> hostB = HostNow(b);
    if (!hostA || !hostB) {
        const DriveTable& drives = DriveTable::instance();
        return drives.fullPath(a).compare(drives.fullPath(b), Qt::CaseInsensitive) == 0;
    }
    struct stat statA {};
    struct stat statB {};
    const bool isA = ::stat(hostA->c_str(), &statA) == 0;
    const bool goneA = !isA && errno == ENOENT;
    const bool isB = ::stat(hostB->c_str(), &statB) == 0;
    const bool goneB = !isB && errno == ENOENT;
    if (isA && isB) {
        return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
    }
    // A name that leads to no file and one that is there, their last names apart even as a FAT
    // disk compares them, are two files whatever links lie on the way (the piece about to be
    // written, each time, against the source): no need to resolve every link of both.
    if ((isA && goneB) || (goneA && isB)) {
        const fs::path& there = isA ? *hostA : *hostB;
        const QString nameA = detail::FromHost(hostA->filename());
        const QString nameB = detail::FromHost(hostB->filename());
        struct stat link {};
        const bool plainNames = !nameA.isEmpty() && !nameB.isEmpty() && !nameA.startsWith('.') &&
                                !nameB.startsWith('.');
        if (plainNames && nameA.compare(nameB, Qt::CaseInsensitive) != 0 &&
            ::lstat(there.c_str(), &link) == 0 && !S_ISLNK(link.st_mode)) {
            return false;
        }
    }
    return Resolved(*hostA).compare(Resolved(*hostB), Qt::CaseInsensitive) == 0;
}

bool OnSwappedVolume(const QString& dosDir, const QString& drivePath) {
    const DriveTable& table = DriveTable::instance();
    std::optional<HostPath> removable;
    std::optional<HostPath> target;
    try {
        removable = table.resolve(drivePath);
        target = table.resolve(dosDir);
    } catch (const FileError& error) {
        if (error.number() != ErrDiskNotReady) {
            throw;
        }
        return false;
    }
    const Drive* drive = table.find(removable->drive);
    if (!drive || drive->kind == DriveKind::Fixed) {
        return false;
    }
    if (target->drive == removable->drive) {
        return true;
    }
    if (drive->kind == DriveKind::Simulated) {
        return false;
    }
    struct stat disk {};
    struct stat there {};
    return ::stat(removable->path.c_str(), &disk) == 0 &&
           ::stat(target->path.c_str(), &there) == 0 && disk.st_dev == there.st_dev;
}

QStringList SubDirs(const QString& dosDir) {
    return NamesOf(dosDir, fs::file_type::directory, nullptr);
}

QStringList Files(const QString& dosDir, const QString& pattern) {
    return NamesOf(dosDir, fs::file_type::regular, &pattern);
}

bool MatchesDosPattern(const QString& name, const QString& pattern) {
    if (pattern.isEmpty() || pattern == QLatin1String("*.*")) {
        return true;
    }
    const QString n = name.toCaseFolded();
    const QString p = pattern.toCaseFolded();
    // Greedy match with one step back to the last "*", which is enough for "*" and "?".
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < n.size()) {
        if (j < p.size() && (p[j] == QLatin1Char('?') || p[j] == n[i])) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == QLatin1Char('*')) {
            star = j++;
            mark = i;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == QLatin1Char('*')) {
        ++j;
    }
    return j == p.size();
}

}  // namespace porukano::platform
