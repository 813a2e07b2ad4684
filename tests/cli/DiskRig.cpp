#include "tests/cli/DiskRig.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace porukano::testing {

namespace {

QString Why(const char* what, const fs::path& dir) {
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(what), QString::fromStdString(dir.string()),
             QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

QString DiskRig::MountTmpfs(const fs::path& dir, qint64 bytes, bool readOnly) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) != 0) {
        return Why("mount tmpfs on", dir);
    }
    return {};
}

DiskRig::DiskRig(int disks, qint64 bytes) {
    root_ = tmp_.path().toStdString();
    fs::create_directories(Drive());
    fs::create_directories(Work());
    for (int disk = 1; disk <= disks && failure_.isEmpty(); ++disk) {
        fs::create_directories(Disk(disk));
        failure_ = MountTmpfs(Disk(disk), bytes);
        if (failure_.isEmpty()) {
            mounted_.push_back(Disk(disk));
        }
    }
}

DiskRig::~DiskRig() {
    Eject();
    for (const fs::path& dir : mounted_) {
        if (::umount2(dir.c_str(), MNT_DETACH) != 0) {
            ADD_FAILURE() << Why("umount", dir).toStdString();
        }
    }
}

void DiskRig::Insert(int disk) {
    Eject();
    ASSERT_EQ(::mount(Disk(disk).c_str(), Drive().c_str(), nullptr, MS_BIND, nullptr), 0)
        << Why("bind", Drive()).toStdString();
    inserted_ = true;
}

void DiskRig::Eject() {
    if (inserted_) {
        ASSERT_EQ(::umount2(Drive().c_str(), 0), 0) << Why("umount", Drive()).toStdString();
        inserted_ = false;
    }
}

ScopedTmpfs::ScopedTmpfs(const fs::path& dir, qint64 bytes, bool readOnly) : dir_(dir) {
    fs::create_directories(dir);
    failure_ = DiskRig::MountTmpfs(dir, bytes, readOnly);
}

ScopedTmpfs::~ScopedTmpfs() {
    if (failure_.isEmpty() && ::umount2(dir_.c_str(), MNT_DETACH) != 0) {
        ADD_FAILURE() << Why("umount", dir_).toStdString();
    }
}

}  // namespace porukano::testing
