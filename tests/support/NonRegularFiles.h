#pragma once
// What a user, another program or an attacker may leave at a name the program is about to
// write or read: links and special files, made on the host for a test to put in the way.

#include <filesystem>
#include <string>

namespace porukano::testing {

enum class Special {
    LinkToAFile,   // a symlink to a regular file elsewhere, whose bytes must stay as they are
    DanglingLink,  // a symlink to a name that does not exist, which must not come to exist
    Fifo,          // a named pipe nobody writes to or reads from
    Device,        // a character device node (of /dev/null); making one needs root
};

// Gives the rows of a table their names.
const char* NameOf(Special kind);

// Puts `kind` at `at`. `outside` is where a link points (LinkToAFile writes kOutsideBytes there).
// Returns "" when it was made, else why it cannot be made here (the test then skips).
std::string MakeSpecial(Special kind, const std::filesystem::path& at,
                        const std::filesystem::path& outside);

inline constexpr const char* kOutsideBytes = "bytes of someone else's file";

}  // namespace porukano::testing
