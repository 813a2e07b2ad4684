#include "platform/files/RegularFile.h"

#include "platform/files/FileError.h"
#include "platform/files/HostPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace porukano::platform::detail {

namespace {

// Another program may put something at the name between our steps; a few rounds settle it.
constexpr int kCreateRounds = 4;

int OpenNoEintr(const char* path, int flags) {
    int fd;
    do {
        fd = ::open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

[[noreturn]] void ThrowNotRegular(const std::filesystem::path& path) {
    throw FileError(ErrNotRegularFile, FromHost(path));
}

}  // namespace

Descriptor CreateRegular(const std::filesystem::path& path, bool replace) {
    for (int round = 0; round < kCreateRounds; ++round) {
        Descriptor fd(
            OpenNoEintr(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC));
        if (fd.isOpen()) {
            return fd;
        }
        if (errno != EEXIST) {
            ThrowHostError(errno, "create", path);
        }
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                continue;
            }
            ThrowHostError(errno, "stat", path);
        }
        if (S_ISDIR(st.st_mode)) {
            ThrowHostError(EISDIR, "create", path);
        }
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            ThrowNotRegular(path);
        }
        if (!replace) {
            throw FileError(ErrFileAlreadyExists, FromHost(path));
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            ThrowHostError(errno, "delete", path);
        }
    }
    ThrowHostError(EEXIST, "create", path);
}

Descriptor OpenRegular(const std::filesystem::path& path, int access) {
    const int flags = access | O_NONBLOCK | O_CLOEXEC | (access == O_RDONLY ? 0 : O_NOFOLLOW);
    Descriptor fd(OpenNoEintr(path.c_str(), flags));
    if (!fd.isOpen()) {
        // O_NOFOLLOW on a link.
        if (errno == ELOOP) {
            ThrowNotRegular(path);
        }
        ThrowHostError(errno, "open", path);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        ThrowHostError(errno, "stat", path);
    }
    if (!S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            ThrowHostError(EISDIR, "open", path);
        }
        ThrowNotRegular(path);
    }
    // A regular file never blocks anyway; the flag only kept the open itself from waiting.
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace porukano::platform::detail
