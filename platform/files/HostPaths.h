#pragma once
// Helpers the file layer shares between its handles and its handle-free operations: host name
// encoding, telling a missing file from a missing directory, and the checks a simulated drive
// makes before an operation.

#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/SimulatedDrive.h"

#include <QString>

#include <filesystem>
#include <memory>

namespace porukano::platform::detail {

std::filesystem::path ToHost(const QString& name);
QString FromHost(const std::filesystem::path& path);

// ENOENT on `path`: the file is missing when its directory exists, else the path is.
Missing MissingKindOf(const std::filesystem::path& path);
[[noreturn]] void ThrowHostError(int err, const char* operation, const std::filesystem::path& path);

// A DOS path on the host, with the simulated drive (and the disk in it) it lies on, if any.
struct Located {
    HostPath host;
    std::shared_ptr<SimulatedDrive> drive;
    std::shared_ptr<SimulatedDisk> disk;
};

// Resolves `dosPath`. On a simulated drive it then makes the drive's checks for `op` (empty
// slot, injected fault, write-protect when the operation `modifies` the disk).
Located Locate(const QString& dosPath, SimOp op, bool modifies);
// Resolves `dosPath` for an operation that has no fault of its own (lengths, listings).
Located Locate(const QString& dosPath);

}  // namespace porukano::platform::detail
