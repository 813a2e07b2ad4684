#include "platform/files/File.h"

#include "platform/files/DriveSeam.h"
#include "platform/files/FileError.h"
#include "platform/files/HostPaths.h"
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

namespace porukano::platform {

namespace {

// Reads until `n` bytes are in or the file ends, one system read after another: `readSome(at,
// left)` reads at most `left` bytes to offset `at` of the request and returns what read(2) does.
// A failed read throws.
template <typename ReadSome>
qint64 ReadWhole(qint64 n, const QString& dosPath, ReadSome readSome) {
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = readSome(done, n - done);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno, QStringLiteral("read %1").arg(dosPath));
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace

MediumWait::MediumWait(Descriptor fd, Kind kind, qint64 upTo, QString dosPath,
                       std::function<void()> medium)
    : fd_(std::move(fd)),
      kind_(kind),
      upTo_(upTo),
      dosPath_(std::move(dosPath)),
      medium_(std::move(medium)) {}

void MediumWait::run() {
    int result;
    do {
        switch (kind_) {
            case Kind::Whole:
                result = ::fsync(fd_.get());
                break;
            case Kind::FileSystem:
                result = ::syncfs(fd_.get());
                break;
            case Kind::Data:
                result = ::fdatasync(fd_.get());
                break;
            case Kind::Range:
            default:
                result = ::sync_file_range(fd_.get(), 0, off64_t(upTo_),
                                           SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                               SYNC_FILE_RANGE_WAIT_AFTER);
                break;
        }
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ThrowErrno(errno, QStringLiteral("sync %1").arg(dosPath_));
    }
    if (medium_) {
        medium_();
    }
}

MediumRead::MediumRead(Descriptor fd, qint64 from, qint64 n, QString dosPath,
                       std::function<void()> medium)
    : fd_(std::move(fd)),
      from_(from),
      dosPath_(std::move(dosPath)),
      medium_(std::move(medium)),
      bytes_(std::size_t(n)) {}

void MediumRead::run() {
    if (medium_) {
        medium_();
    }
    const qint64 done = ReadWhole(qint64(bytes_.size()), dosPath_, [&](qint64 at, qint64 left) {
        return ::pread(fd_.get(), bytes_.data() + at, std::size_t(left), off_t(from_ + at));
    });
    bytes_.resize(std::size_t(done));
}

File File::create(const QString& dosPath) {
    return open(dosPath, Access::Create);
}

File File::createNew(const QString& dosPath) {
    return open(dosPath, Access::CreateNew);
}

File File::openRead(const QString& dosPath) {
    return open(dosPath, Access::Read);
}

File File::openReadWrite(const QString& dosPath) {
    return open(dosPath, Access::ReadWrite);
}

File File::adopt(int fd, const QString& name) {
    File file;
    file.fd_ = Descriptor(fd);
    file.dosPath_ = name;
    return file;
}

File File::open(const QString& dosPath, Access access) {
    const bool creating = access == Access::Create || access == Access::CreateNew;
    const detail::Located at =
        detail::Locate(dosPath, creating ? FileOp::Create : FileOp::Open, creating);
    std::unique_ptr<FileSeam> seam = at.seam ? at.seam->open(at.host.path, creating) : nullptr;
    File file;
    file.fd_ = creating
                   ? detail::CreateRegular(at.host.path, access == Access::Create)
                   : detail::OpenRegular(at.host.path, access == Access::Read ? O_RDONLY : O_RDWR);
    file.dosPath_ = at.host.dosPath;
    file.seam_ = std::move(seam);
    return file;
}

void File::requireOpen() const {
    if (!fd_.isOpen()) {
        throw FileError(ErrBadFileNameOrNumber, QStringLiteral("file is not open"));
    }
}

void File::before(FileOp op) const {
    if (seam_) {
        seam_->before(op);
    }
}

qint64 File::read(char* buffer, qint64 n) {
    requireOpen();
    before(FileOp::Read);
    return ReadWhole(n, dosPath_, [&](qint64 at, qint64 left) {
        return ::read(fd_.get(), buffer + at, std::size_t(left));
    });
}

File::AtHand File::readAtHand(char* buffer, qint64 n) {
    requireOpen();
    before(FileOp::Read);
    if (seam_ && seam_->mediumRead(position(), n)) {
        return {0, true};
    }
    qint64 done = 0;
    while (done < n) {
        iovec part{buffer + done, std::size_t(n - done)};
        // At the current position, which it moves on; a page not in memory ends it with EAGAIN.
        const ssize_t got = ::preadv2(fd_.get(), &part, 1, -1, RWF_NOWAIT);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A file in memory (tmpfs) is at hand whatever the system can tell: read as it is,
            // not handed to a worker for every run. Any other file system that cannot tell
            // leaves the read to the wait: a stick's may be slow.
            if (errno == EOPNOTSUPP && inMemory()) {
                const qint64 rest = ReadWhole(n - done, dosPath_, [&](qint64 at, qint64 left) {
                    return ::read(fd_.get(), buffer + done + at, std::size_t(left));
                });
                return {done + rest, false};
            }
            if (errno == EAGAIN || errno == EOPNOTSUPP) {
                return {done, true};
            }
            ThrowErrno(errno, QStringLiteral("read %1").arg(dosPath_));
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return {done, false};
}

bool File::inMemory() {
    if (inMemory_ < 0) {
        struct statfs system {};
        inMemory_ = ::fstatfs(fd_.get(), &system) == 0 &&
                    (system.f_type == TMPFS_MAGIC || system.f_type == RAMFS_MAGIC);
    }
    return inMemory_ > 0;
}

MediumRead File::readWait(qint64 n) {
    requireOpen();
    const qint64 from = position();
    Descriptor fd(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd.isOpen()) {
        ThrowErrno(errno, QStringLiteral("read %1").arg(dosPath_));
    }
    return MediumRead(std::move(fd), from, n, dosPath_,
                      seam_ ? seam_->mediumRead(from, n) : nullptr);
}

qint64 File::readDone(const MediumRead& read, char* buffer) {
    requireOpen();
    const qint64 got = qint64(read.bytes().size());
    std::copy(read.bytes().begin(), read.bytes().end(), buffer);
    if (::lseek(fd_.get(), off_t(read.from() + got), SEEK_SET) < 0) {
        ThrowErrno(errno, QStringLiteral("seek %1").arg(dosPath_));
    }
    return got;
}

qint64 File::room(qint64 n) const {
    if (!seam_) {
        return n;
    }
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) {
        ThrowErrno(errno, QStringLiteral("stat %1").arg(dosPath_));
    }
    return seam_->room(position(), st.st_size, n);
}

void File::writeAll(const char* buffer, qint64 n) {
    qint64 done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd_.get(), buffer + done, std::size_t(n - done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Whatever went out before the disk filled stays in the file.
            ThrowErrno(errno, QStringLiteral("write %1").arg(dosPath_));
        }
        if (put == 0) {
            throw FileError(ErrDeviceIO, QStringLiteral("write %1 made no progress").arg(dosPath_));
        }
        done += put;
    }
}

void File::write(const char* buffer, qint64 n) {
    requireOpen();
    before(FileOp::Write);
    if (seam_) {
        seam_->beforeChange();
    }
    const qint64 fits = room(n);
    const qint64 at = seam_ ? position() : 0;
    writeAll(buffer, fits);
    if (seam_) {
        seam_->written(at, at + fits);
    }
    if (fits < n) {
        throw FileError(ErrDiskFull, QStringLiteral("write %1").arg(dosPath_));
    }
}

void File::sync() {
    syncWait().run();
    syncDone();
}

MediumWait File::waitFor(MediumWait::Kind kind, qint64 upTo) {
    Descriptor fd(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd.isOpen()) {
        ThrowErrno(errno, QStringLiteral("sync %1").arg(dosPath_));
    }
    return MediumWait(std::move(fd), kind, upTo, dosPath_,
                      seam_ ? seam_->mediumWait(upTo) : nullptr);
}

MediumWait File::syncWait() {
    requireOpen();
    before(FileOp::Sync);
    return waitFor(MediumWait::Kind::Whole, length());
}

void File::syncDone() {
    if (seam_) {
        seam_->synced();
    }
}

void File::startWriteBack(qint64 from, qint64 to) {
    requireOpen();
    if (to <= from) {
        return;
    }
    int result;
    do {
        result =
            ::sync_file_range(fd_.get(), off64_t(from), off64_t(to - from), SYNC_FILE_RANGE_WRITE);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ThrowErrno(errno, QStringLiteral("sync %1").arg(dosPath_));
    }
}

MediumWait File::rangeWait(qint64 upTo) {
    requireOpen();
    return waitFor(MediumWait::Kind::Range, upTo);
}

std::optional<MediumWait> File::flushWait() {
    requireOpen();
    if (seam_) {
        return std::nullopt;
    }
    // A descriptor of the same open file (dup) would share its record of write errors, and the
    // flush could take an error away from the sync that must report it. The file itself, not
    // its name, is opened again, so no other file can stand in for it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
    Descriptor fd(::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.isOpen()) {
        return std::nullopt;
    }
    // The whole file: no length to ask the system for.
    return MediumWait(std::move(fd), MediumWait::Kind::Data, 0, dosPath_, nullptr);
}

std::optional<Descriptor> File::readAnywhere() {
    requireOpen();
    if (seam_) {
        return std::nullopt;
    }
    Descriptor fd(::fcntl(fd_.get(), F_DUPFD_CLOEXEC, 0));
    if (!fd.isOpen()) {
        ThrowErrno(errno, QStringLiteral("read %1").arg(dosPath_));
    }
    return fd;
}

void File::seek(qint64 offset) {
    requireOpen();
    before(FileOp::Seek);
    if (::lseek(fd_.get(), off_t(offset), SEEK_SET) < 0) {
        ThrowErrno(errno, QStringLiteral("seek %1").arg(dosPath_));
    }
}

void File::truncate(qint64 length) {
    requireOpen();
    before(FileOp::Write);
    if (seam_) {
        seam_->beforeChange();
    }
    int result;
    do {
        result = ::ftruncate(fd_.get(), off_t(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ThrowErrno(errno, QStringLiteral("truncate %1").arg(dosPath_));
    }
    if (::lseek(fd_.get(), off_t(length), SEEK_SET) < 0) {
        ThrowErrno(errno, QStringLiteral("seek %1").arg(dosPath_));
    }
}

qint64 File::position() const {
    requireOpen();
    if (seam_) {
        seam_->present();
    }
    const off_t at = ::lseek(fd_.get(), 0, SEEK_CUR);
    if (at < 0) {
        ThrowErrno(errno, QStringLiteral("seek %1").arg(dosPath_));
    }
    return at;
}

qint64 File::length() const {
    requireOpen();
    if (seam_) {
        seam_->present();
    }
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) {
        ThrowErrno(errno, QStringLiteral("stat %1").arg(dosPath_));
    }
    return st.st_size;
}

void File::close() {
    if (!fd_.isOpen()) {
        return;
    }
    // The descriptor is given back whatever follows, so a failed close never leaks it.
    const int result = ::close(fd_.release());
    const int err = errno;
    if (const std::unique_ptr<FileSeam> seam = std::move(seam_)) {
        seam->closed();
    }
    // Linux has released the descriptor even when interrupted; only a real failure counts.
    if (result != 0 && err != EINTR) {
        ThrowErrno(err, QStringLiteral("close %1").arg(dosPath_));
    }
}

void LetTooLargeWritesFail() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace porukano::platform
