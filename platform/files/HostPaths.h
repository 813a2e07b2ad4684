#pragma once
// Helpers the file layer shares between its handles and its handle-free operations: host name
// encoding, telling a missing file from a missing directory, and the checks a simulated drive
// makes before an operation.

#include "platform/files/DriveSeam.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"

#include <QString>

#include <filesystem>
#include <memory>

namespace porukano::platform::detail {

std::filesystem::path ToHost(const QString& name);
QString FromHost(const std::filesystem::path& path);

// ENOENT on `path`: the file is missing when its directory exists, else the path is.
Missing MissingKindOf(const std::filesystem::path& path);
[[noreturn]] void ThrowHostError(int err, const char* operation, const std::filesystem::path& path);

// A DOS path on the host, with the seam of the drive it lies on, if that drive has one.
struct Located {
    HostPath host;
    std::shared_ptr<DriveSeam> seam;
};

// Resolves `dosPath`. On a drive with a seam it then tells the seam of `op`, which may throw in
// its place (`modifies`: the step changes the medium).
Located Locate(const QString& dosPath, FileOp op, bool modifies);
// Resolves `dosPath` for an operation that has no fault of its own (lengths, listings).
Located Locate(const QString& dosPath);

}  // namespace porukano::platform::detail
