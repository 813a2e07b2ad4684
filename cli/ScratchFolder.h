#pragma once
// The private folder in which pkn puts the pieces it rebuilds from recovery files until the
// assemble has read them.

#include <QString>

#include <filesystem>
#include <optional>

namespace porukano::cli {

class ScratchFolder {
  public:
    ScratchFolder() = default;
    // Removed with everything in it, however the run ended.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, made the first time it is asked for (pkn-rebuilt-XXXXXX in the temporary
    // folder, mode 0700: nobody else reads or swaps the rebuilt pieces); nothing, with the reason
    // said, when it cannot be made. An assemble that rebuilds nothing never makes it.
    std::optional<std::filesystem::path> Path();

  private:
    std::filesystem::path made_;
};

}  // namespace porukano::cli
