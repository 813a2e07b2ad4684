#include "platform/files/File.h"

#include "platform/files/FileError.h"
#include "platform/files/HostPaths.h"
#include "platform/files/RegularFile.h"
#include "platform/files/SimulatedDrive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace porukano::platform {

namespace {
constexpr qint64 kCluster = 512;
constexpr qint64 kPage = 4096;

qint64 Clusters(qint64 bytes) {
    return (bytes + kCluster - 1) / kCluster * kCluster;
}
}  // namespace

File::~File() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      dosPath_(std::move(other.dosPath_)),
      drive_(std::move(other.drive_)),
      disk_(std::move(other.disk_)),
      hostPath_(std::move(other.hostPath_)),
      departures_(other.departures_) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        dosPath_ = std::move(other.dosPath_);
        drive_ = std::move(other.drive_);
        disk_ = std::move(other.disk_);
        hostPath_ = std::move(other.hostPath_);
        departures_ = other.departures_;
    }
    return *this;
}

File File::create(const QString& dosPath) {
    return open(dosPath, Access::Create);
}

File File::openRead(const QString& dosPath) {
    return open(dosPath, Access::Read);
}

File File::openReadWrite(const QString& dosPath) {
    return open(dosPath, Access::ReadWrite);
}

File File::adopt(int fd, const QString& name) {
    File file;
    file.fd_ = fd;
    file.dosPath_ = name;
    return file;
}

File File::open(const QString& dosPath, Access access) {
    const bool creating = access == Access::Create;
    const detail::Located at =
        detail::Locate(dosPath, creating ? SimOp::Create : SimOp::Open, creating);
    if (creating && at.disk) {
        at.disk->beforeCreate(at.host.path);
    }
    const int fd =
        creating ? detail::CreateRegular(at.host.path)
                 : detail::OpenRegular(at.host.path, access == Access::Read ? O_RDONLY : O_RDWR);
    File file;
    file.fd_ = fd;
    file.dosPath_ = at.host.dosPath;
    file.drive_ = at.drive;
    file.disk_ = at.disk;
    if (at.disk) {
        file.hostPath_ = at.host.path;
        file.departures_ = at.disk->departures();
    }
    return file;
}

void File::requireOpen() const {
    if (fd_ < 0) {
        throw FileError(ErrBadFileNameOrNumber, QStringLiteral("file is not open"));
    }
}

bool File::diskIsBack() const {
    return drive_->insertedDisk() == disk_ && disk_->departures() == departures_;
}

void File::checkDisk() const {
    if (drive_ && !diskIsBack()) {
        throw FileError(ErrDiskNotReady, QStringLiteral("the disk of %1 is out").arg(dosPath_));
    }
}

qint64 File::read(char* buffer, qint64 n) {
    requireOpen();
    checkDisk();
    if (drive_) {
        if (const int fault = drive_->takeFault(SimOp::Read)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
    }
    qint64 done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd_, buffer + done, std::size_t(n - done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowErrno(errno, QStringLiteral("read %1").arg(dosPath_));
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

qint64 File::room(qint64 n) const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        ThrowErrno(errno, QStringLiteral("stat %1").arg(dosPath_));
    }
    const qint64 length = st.st_size;
    const qint64 others = disk_->used() - Clusters(length);
    // The file may grow to the last whole cluster the disk still has free.
    const qint64 allowed = std::max<qint64>(0, (disk_->capacity() - others) / kCluster * kCluster);
    const qint64 at = position();
    const qint64 fits = std::clamp(std::max(allowed, length) - at, qint64(0), n);
    if (fits == n) {
        return n;
    }
    // A write that does not fit whole stops where a real file system stops it: at the last page
    // it could give whole, leaving clusters free that a shorter write still takes.
    return std::max<qint64>(0, (at + fits) / kPage * kPage - at);
}

void File::writeAll(const char* buffer, qint64 n) {
    qint64 done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd_, buffer + done, std::size_t(n - done));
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
    checkDisk();
    qint64 fits = n;
    if (drive_) {
        if (const int fault = drive_->takeFault(SimOp::Write)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
        if (disk_->writeProtected) {
            throw FileError(ErrPermissionDenied, QStringLiteral("the disk is write-protected"));
        }
        fits = room(n);
        disk_->beforeChange(hostPath_);
    }
    writeAll(buffer, fits);
    if (fits < n) {
        throw FileError(ErrDiskFull, QStringLiteral("write %1").arg(dosPath_));
    }
}

void File::sync() {
    requireOpen();
    checkDisk();
    if (drive_) {
        if (const int fault = drive_->takeFault(SimOp::Sync)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
    }
    int result;
    do {
        result = ::fsync(fd_);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ThrowErrno(errno, QStringLiteral("sync %1").arg(dosPath_));
    }
    if (disk_) {
        disk_->fileSynced(hostPath_);
    }
}

void File::seek(qint64 offset) {
    requireOpen();
    checkDisk();
    if (drive_) {
        if (const int fault = drive_->takeFault(SimOp::Seek)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
    }
    if (::lseek(fd_, off_t(offset), SEEK_SET) < 0) {
        ThrowErrno(errno, QStringLiteral("seek %1").arg(dosPath_));
    }
}

void File::truncate(qint64 length) {
    requireOpen();
    checkDisk();
    if (drive_) {
        if (const int fault = drive_->takeFault(SimOp::Write)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
        if (disk_->writeProtected) {
            throw FileError(ErrPermissionDenied, QStringLiteral("the disk is write-protected"));
        }
        disk_->beforeChange(hostPath_);
    }
    int result;
    do {
        result = ::ftruncate(fd_, off_t(length));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ThrowErrno(errno, QStringLiteral("truncate %1").arg(dosPath_));
    }
    if (::lseek(fd_, off_t(length), SEEK_SET) < 0) {
        ThrowErrno(errno, QStringLiteral("seek %1").arg(dosPath_));
    }
}

qint64 File::position() const {
    requireOpen();
    checkDisk();
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) {
        ThrowErrno(errno, QStringLiteral("seek %1").arg(dosPath_));
    }
    return at;
}

qint64 File::length() const {
    requireOpen();
    checkDisk();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        ThrowErrno(errno, QStringLiteral("stat %1").arg(dosPath_));
    }
    return st.st_size;
}

void File::close() {
    if (fd_ < 0) {
        return;
    }
    // The descriptor is given back whatever follows, so a failed close never leaks it.
    const int result = ::close(std::exchange(fd_, -1));
    const int err = errno;
    if (drive_) {
        const bool back = diskIsBack();
        const auto drive = std::move(drive_);
        disk_.reset();
        if (!back) {
            throw FileError(ErrDiskNotReady, QStringLiteral("the disk of %1 is out").arg(dosPath_));
        }
        if (const int fault = drive->takeFault(SimOp::Close)) {
            throw FileError(fault, QStringLiteral("injected fault"));
        }
    }
    // Linux has released the descriptor even when interrupted; only a real failure counts.
    if (result != 0 && err != EINTR) {
        ThrowErrno(err, QStringLiteral("close %1").arg(dosPath_));
    }
}

}  // namespace porukano::platform
