#pragma once
// What pkn split takes from its options besides its operands.

#include "cli/CommandLine.h"

#include <QtGlobal>

#include <optional>

namespace porukano::cli {

struct SplitSettings {
    qint16 recoveryDisks = 0;
    qint64 capacity = 0;  // of a piece; 0: one piece a disk, the disks swapped at the prompts
};

// The settings of `line`, or nothing once the usage message has been given (pkn then ends with
// ExitUsage).
std::optional<SplitSettings> ReadSplitSettings(const CommandLine& line);

}  // namespace porukano::cli
