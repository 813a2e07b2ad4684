#pragma once
// Opening and creating files so that the program only ever reads or writes a regular file: a link
// found where a file is written is never written through, and a FIFO or a device is never opened
// for long enough to wait on it.

#include "platform/files/Descriptor.h"

#include <filesystem>

namespace porukano::platform::detail {

// Makes `path` a new, empty regular file and opens it for reading and writing. A regular file or
// a link at the name is removed first, so neither the target of a link nor another name of the
// same file gets a byte; a directory, FIFO, device or socket there is refused (75, or
// ErrNotRegularFile).
// With `replace` false nothing at the name is removed: a regular file or a link there refuses the
// creation with ErrFileAlreadyExists (anything else as above).
Descriptor CreateRegular(const std::filesystem::path& path, bool replace = true);
// Opens an existing regular file, O_RDONLY (a link to one is followed) or O_RDWR (a link is
// refused). Anything but a regular file is refused at once, without waiting on a FIFO's writer or
// a device.
Descriptor OpenRegular(const std::filesystem::path& path, int access);

}  // namespace porukano::platform::detail
