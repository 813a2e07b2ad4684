#pragma once
// For its lifetime the calling thread meets file permissions as an ordinary user does. A test
// process running as root would otherwise open a file of mode 000 without a word: root passes the
// permission bits through two capabilities (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), and these are
// taken out of the thread's effective set here and put back afterwards. The file layer runs on the
// thread that runs the test, so every open it makes is refused as the user's would be.

#include <filesystem>

namespace porukano::testing {

class PermissionsApply {
  public:
    PermissionsApply();
    ~PermissionsApply();
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

  private:
    bool changed_ = false;
    unsigned effective_ = 0;  // the first word of the effective set as it was
};

// Takes every permission off a file (mode 000).
void MakeUnreadable(const std::filesystem::path& file);
// Whether opening the file for reading is refused with EACCES right now on this thread: what a
// test checks first, so that it cannot pass without the refusal it is about.
bool OpenIsRefused(const std::filesystem::path& file);

}  // namespace porukano::testing
