#pragma once
// Disks that are stuck for reading: the reads of chosen block devices by this process (and the
// processes it starts) wait in the kernel, as on a medium that does not answer, until the test
// lets them go. A cgroup v1 blkio group of the process's own throttles them to a byte a second.
// Needs root and the blkio controller; whyNot() says when the test is to skip.

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>

namespace porukano::testing {

class HeldReads {
  public:
    HeldReads();
    // Lets every device go and puts the process back in the root group.
    ~HeldReads();
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;

    // "" when reads can be held, else why not.
    const std::string& whyNot() const { return whyNot_; }
    // The block device a file system is mounted from (a loop device).
    static dev_t DeviceOf(const std::filesystem::path& mounted);

    void hold(dev_t device);
    void letGo(dev_t device);

  private:
    void setRate(dev_t device, long long bytesPerSecond);

    std::filesystem::path group_;
    std::set<dev_t> held_;
    std::string whyNot_;
};

}  // namespace porukano::testing
