#include "platform/files/VolumeSync.h"

#include "platform/files/FileError.h"
#include "platform/files/HostPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace porukano::platform {

quint64 VolumeOf(const QString& dosDir) {
    const detail::Located at = detail::Locate(dosDir);
    struct stat info {};
    if (::stat(at.host.path.c_str(), &info) != 0) {
        ThrowErrno(errno, QStringLiteral("sync %1").arg(detail::FromHost(at.host.path)),
                   Missing::Path);
    }
    return quint64(info.st_dev);
}

MediumWait VolumeWait(const QString& dosDir) {
    const detail::Located at = detail::Locate(dosDir, FileOp::Sync, false);
    const QString what = detail::FromHost(at.host.path);
    int fd;
    do {
        fd = ::open(at.host.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        ThrowErrno(errno, QStringLiteral("sync %1").arg(what), Missing::Path);
    }
    return MediumWait(Descriptor(fd), MediumWait::Kind::FileSystem, 0, what,
                      at.seam ? at.seam->mediumWaitAll() : nullptr);
}

void VolumeSynced(const QString& dosDir) {
    const detail::Located at = detail::Locate(dosDir);
    if (at.seam) {
        at.seam->allSynced();
    }
}

qint64 AllocationUnitOf(const QString& dosDir) {
    const detail::Located at = detail::Locate(dosDir);
    struct statvfs info {};
    if (::statvfs(at.host.path.c_str(), &info) != 0 || info.f_bsize == 0) {
        return 512;
    }
    return qint64(info.f_bsize);
}

}  // namespace porukano::platform
