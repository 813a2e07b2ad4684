#include "cli/SplitTarget.h"

#include "cli/Terminal.h"
#include "cli/TerminalTexts.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/MountTable.h"

#include <unistd.h>

#include <filesystem>

namespace porukano::cli {

namespace {

namespace fs = std::filesystem;

// A directory the split is to make (on a drive given by letter) is writable when the nearest one
// that is there is.
bool Writable(fs::path dir) {
    std::error_code ec;
    while (!fs::exists(dir, ec) && dir.has_relative_path()) {
        dir = dir.parent_path();
    }
    return ::access(dir.c_str(), W_OK) == 0;
}

}  // namespace

std::optional<SplitTarget> ChooseSplitTarget(HostDrives& drives, const QString& dirArgument,
                                             const NamedPath& target, qint64 capacity) {
    SplitTarget result;
    if (HostDrives::IsDrivePath(dirArgument)) {
        result.path =
            target.dos.endsWith(QLatin1Char('\\')) ? target.dos : target.dos + QLatin1Char('\\');
        // A drive with no disk in it asks for disk 1 as the window does.
        result.diskOneInPlace = !target.host.empty();
        const platform::Drive* drive =
            platform::DriveTable::instance().find(result.path.front().toUpper());
        result.fixed = drive != nullptr && drive->kind == platform::DriveKind::Fixed;
        if (capacity > 0 && target.host.empty()) {
            Complain(platform::ErrorText(platform::ErrDiskNotReady) + QStringLiteral(": ") +
                     dirArgument);
            return std::nullopt;
        }
    } else {
        std::error_code ec;
        // A split by size makes its folder; a mount point must be there, with its disk.
        result.makeDir = capacity > 0 && !fs::exists(target.host, ec) &&
                         fs::is_directory(target.host.parent_path(), ec);
        if (!result.makeDir && !fs::exists(target.host, ec)) {
            Complain(platform::ErrorText(platform::ErrPathNotFound) + QStringLiteral(": ") +
                     dirArgument);
            return std::nullopt;
        }
        if (!result.makeDir && !fs::is_directory(target.host, ec)) {
            Complain(texts::NotAFolder(dirArgument));
            return std::nullopt;
        }
        result.diskOneInPlace = true;
        // Not ready while nothing is mounted there: the disks are swapped at the prompts.
        result.fixed = capacity > 0 || !platform::IsMountPoint(target.host);
        result.path =
            result.fixed ? target.dos + QLatin1Char('\\') : drives.AddRemovable(target.host);
    }
    // The disk in the drive now is disk 1: one that takes nothing is refused before it is asked
    // to (on a terminal the retry question would only come back).
    if (!target.host.empty() && !Writable(target.host)) {
        Complain(texts::CannotWriteTo(dirArgument));
        return std::nullopt;
    }
    return result;
}

}  // namespace porukano::cli
