#include "tests/support/PermissionsApply.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace porukano::testing {

namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The thread's own sets: pid 0 is the calling thread for both calls.
bool Get(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool Set(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsApply::PermissionsApply() {
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (!Get(data)) {
        ADD_FAILURE() << "capget: " << std::strerror(errno);
        return;
    }
    effective_ = data[0].effective;
    if ((effective_ & kOverrides) == 0) {
        return;  // an ordinary user already
    }
    // Lowering the effective set is always allowed; the permitted set keeps them for later.
    data[0].effective &= ~kOverrides;
    if (!Set(data)) {
        ADD_FAILURE() << "capset: " << std::strerror(errno);
        return;
    }
    changed_ = true;
}

PermissionsApply::~PermissionsApply() {
    if (!changed_) {
        return;
    }
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (!Get(data)) {
        ADD_FAILURE() << "capget: " << std::strerror(errno);
        return;
    }
    data[0].effective = effective_;
    if (!Set(data)) {
        ADD_FAILURE() << "capset: " << std::strerror(errno);
    }
}

void MakeUnreadable(const std::filesystem::path& file) {
    std::filesystem::permissions(file, std::filesystem::perms::none);
}

bool OpenIsRefused(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES;
}

}  // namespace porukano::testing
