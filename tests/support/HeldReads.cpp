#include "tests/support/HeldReads.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace porukano::testing {

namespace {

const fs::path kBlkio = "/sys/fs/cgroup/blkio";

bool WriteLine(const fs::path& file, const std::string& line) {
    std::ofstream out(file);
    out << line << "\n";
    out.flush();
    return bool(out);
}

}  // namespace

HeldReads::HeldReads() {
    if (::geteuid() != 0) {
        whyNot_ = "holding a disk's reads needs root";
        return;
    }
    if (!fs::exists(kBlkio / "blkio.throttle.read_bps_device")) {
        whyNot_ = "no cgroup v1 blkio controller at " + kBlkio.string();
        return;
    }
    std::error_code ec;
    const fs::path group = kBlkio / ("porukano-test-" + std::to_string(::getpid()));
    if (!fs::create_directory(group, ec) && ec) {
        whyNot_ = "no blkio group could be made: " + ec.message();
        return;
    }
    group_ = group;
    if (!WriteLine(group_ / "cgroup.procs", std::to_string(::getpid()))) {
        whyNot_ = "the test could not join its blkio group";
    }
}

HeldReads::~HeldReads() {
    while (!held_.empty()) {
        letGo(*held_.begin());
    }
    if (!group_.empty()) {
        WriteLine(kBlkio / "cgroup.procs", std::to_string(::getpid()));
        // A group is removed with rmdir, and only once no process is left in it.
        ::rmdir(group_.c_str());
    }
}

dev_t HeldReads::DeviceOf(const fs::path& mounted) {
    struct stat st {};
    return ::stat(mounted.c_str(), &st) == 0 ? st.st_dev : 0;
}

void HeldReads::hold(dev_t device) {
    // One byte a second: a page read waits more than an hour.
    setRate(device, 1);
    held_.insert(device);
}

void HeldReads::letGo(dev_t device) {
    setRate(device, 0);
    held_.erase(device);
}

void HeldReads::setRate(dev_t device, long long bytesPerSecond) {
    WriteLine(group_ / "blkio.throttle.read_bps_device", std::to_string(major(device)) + ":" +
                                                             std::to_string(minor(device)) + " " +
                                                             std::to_string(bytesPerSecond));
}

}  // namespace porukano::testing
