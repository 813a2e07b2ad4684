#pragma once
// Which host directories are mounted volumes, and where desktops mount a user's sticks.

#include <filesystem>
#include <string>
#include <vector>

namespace porukano::platform {

// True when a volume is mounted on `dir`: it is listed in the process's mount table, or it lies
// on another device than its parent directory.
bool IsMountPoint(const std::filesystem::path& dir);

// A field of the mount table as it names a path: the table writes blanks, tabs, newlines and
// backslashes in paths as \ooo.
std::string UnescapeMountField(const std::string& field);

// Where desktops mount a user's removable volumes: /media/$USER and /run/media/$USER.
std::vector<std::filesystem::path> RemovableMountBases();

}  // namespace porukano::platform
