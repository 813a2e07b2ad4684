#pragma once
// Which host directories are mounted volumes, and which one stands for "the removable disk in
// the drive" when a drive has no fixed mount point.

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace porukano::platform {

// True when a volume is mounted on `dir`: it is listed in the process's mount table, or it lies
// on another device than its parent directory.
bool IsMountPoint(const std::filesystem::path& dir);

// Where desktops mount a user's removable volumes: /media/$USER and /run/media/$USER.
std::vector<std::filesystem::path> RemovableMountBases();

// The removable volume mounted now: of the directories right below `bases` that are mount
// points, the first by name. Nothing when none is mounted.
std::optional<std::filesystem::path> FirstMountedVolume(
    const std::vector<std::filesystem::path>& bases,
    const std::function<bool(const std::filesystem::path&)>& isMounted = IsMountPoint);

}  // namespace porukano::platform
