#include "platform/files/Claim.h"

#include "platform/files/FileError.h"
#include "platform/files/HostPaths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace porukano::platform {

namespace {

int OpenNoEintr(const char* path, int flags) {
    int fd;
    do {
        fd = ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Takes the lock on `fd` without waiting; false when another open of the same file holds it.
bool Lock(const Descriptor& fd, const std::filesystem::path& path) {
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno == EWOULDBLOCK) {
            return false;
        }
        if (errno != EINTR) {
            detail::ThrowHostError(errno, "lock", path);
        }
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct stat FolderAt(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        detail::ThrowHostError(errno, "open", path);
    }
    if (!S_ISDIR(st.st_mode)) {
        detail::ThrowHostError(ENOTDIR, "open", path);
    }
    return st;
}

// The file whose lock claims the folder `st`: in the user's runtime folder, or the shared
// temporary one, with the user's number in its name so that users do not meet.
std::filesystem::path FolderLockFile(const struct stat& st) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder =
        runtime && *runtime ? std::filesystem::path(runtime) : std::filesystem::path("/tmp");
    return folder / ("porukano-" + std::to_string(::getuid()) + "-" +
                     std::to_string(std::uintmax_t(st.st_dev)) + "-" +
                     std::to_string(std::uintmax_t(st.st_ino)) + ".lock");
}

// Whether `path` still names the file open at `fd`. A claim let go removes its lock file, so a
// lock taken on a file that was removed meanwhile claims nothing.
bool StillNamed(const Descriptor& fd, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd.get(), &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           SameFile(held, named);
}

// Removes the lock file at `path`, open and locked at `fd`: the lock is held all the while, so
// that a run that opened the same file meanwhile, and takes the lock once it is let go, finds
// the file gone from its name and opens a new one.
void RemoveLockFile(const Descriptor& fd, const std::filesystem::path& path) {
    if (StillNamed(fd, path)) {
        ::unlink(path.c_str());
    }
}

}  // namespace

std::optional<Claim> Claim::OnFolder(const QString& dosPath) {
    const detail::Located at = detail::Locate(dosPath);
    const struct stat folder = FolderAt(at.host.path);
    const std::filesystem::path lockFile = FolderLockFile(folder);
    for (;;) {
        int raw;
        do {
            // Never through a link another user put at the name.
            raw = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (raw < 0 && errno == EINTR);
        Descriptor fd(raw);
        if (!fd.isOpen()) {
            detail::ThrowHostError(errno, "open", lockFile);
        }
        if (!Lock(fd, lockFile)) {
            return std::nullopt;
        }
        // The run before let go of the claim and removed the file between the open and the lock.
        if (!StillNamed(fd, lockFile)) {
            continue;
        }
        Claim claim(std::move(fd));
        claim.lockFile_ = lockFile;
        claim.folderDevice_ = folder.st_dev;
        claim.folderInode_ = folder.st_ino;
        return claim;
    }
}

Claim::~Claim() {
    release();
}

Claim::Claim(Claim&& other) noexcept
    : fd_(std::move(other.fd_)),
      lockFile_(std::exchange(other.lockFile_, {})),
      folderDevice_(other.folderDevice_),
      folderInode_(other.folderInode_) {}

Claim& Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::move(other.fd_);
        lockFile_ = std::exchange(other.lockFile_, {});
        folderDevice_ = other.folderDevice_;
        folderInode_ = other.folderInode_;
    }
    return *this;
}

bool Claim::isOnFolder(const QString& dosPath) const {
    if (!fd_.isOpen()) {
        return false;
    }
    try {
        const struct stat folder = FolderAt(detail::Locate(dosPath).host.path);
        return folder.st_dev == folderDevice_ && folder.st_ino == folderInode_;
    } catch (const FileError&) {
        return false;
    }
}

std::optional<Claim> Claim::OnFile(const File& file) {
    Descriptor fd(::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0));
    if (!fd.isOpen()) {
        ThrowErrno(errno, file.dosPath());
    }
    const detail::Located at = detail::Locate(file.dosPath());
    if (!Lock(fd, at.host.path)) {
        return std::nullopt;
    }
    return Claim(std::move(fd));
}

bool Claim::names(const QString& dosPath) const {
    if (!fd_.isOpen()) {
        return false;
    }
    const detail::Located at = detail::Locate(dosPath);
    struct stat held {};
    struct stat named {};
    return ::fstat(fd_.get(), &held) == 0 && ::lstat(at.host.path.c_str(), &named) == 0 &&
           SameFile(held, named);
}

void Claim::release() noexcept {
    if (fd_.isOpen() && !lockFile_.empty()) {
        RemoveLockFile(fd_, lockFile_);
    }
    lockFile_.clear();
    Descriptor dropped(std::move(fd_));
}

bool RemoveUnclaimed(const QString& dosPath) {
    const detail::Located at = detail::Locate(dosPath);
    struct stat there {};
    if (::lstat(at.host.path.c_str(), &there) != 0) {
        return errno == ENOENT;
    }
    // No run writes through a link: one at the name is nobody's partial file, and goes.
    if (S_ISLNK(there.st_mode)) {
        if (::unlink(at.host.path.c_str()) != 0 && errno != ENOENT) {
            detail::ThrowHostError(errno, "delete", at.host.path);
        }
        return true;
    }
    // Anything else that is no regular file is left for the creation to refuse.
    if (!S_ISREG(there.st_mode)) {
        return true;
    }
    Descriptor fd(
        OpenNoEintr(at.host.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) {
        return errno == ENOENT;
    }
    struct stat held {};
    if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) {
        return false;
    }
    if (!Lock(fd, at.host.path)) {
        return false;
    }
    // Held by this call alone, so no run can be writing it; a run that took its place at the name
    // since holds a file of its own, which stays.
    struct stat named {};
    if (::lstat(at.host.path.c_str(), &named) == 0 && SameFile(held, named)) {
        if (::unlink(at.host.path.c_str()) != 0 && errno != ENOENT) {
            detail::ThrowHostError(errno, "delete", at.host.path);
        }
    }
    return true;
}

}  // namespace porukano::platform
