#include "cli/SplitSettings.h"

#include "cli/Commands.h"
#include "cli/TerminalTexts.h"
#include "engine/header/PieceHeader.h"

namespace porukano::cli {

namespace {

// The smallest piece that carries anything: its header and one block.
constexpr qint64 kLeastPiece = kHeaderSize + BlockSize;

}  // namespace

std::optional<SplitSettings> ReadSplitSettings(const CommandLine& line) {
    SplitSettings settings;
    if (line.recovery) {
        bool number = false;
        const int count = line.recovery->toInt(&number);
        if (!number || count < 0 || count > 2) {
            Usage(texts::RecoveryCountWanted(*line.recovery));
            return std::nullopt;
        }
        settings.recoveryDisks = qint16(count);
    }
    if (line.size) {
        const std::optional<qint64> size = ParseSize(*line.size);
        if (!size) {
            Usage(texts::SizeNotReadable(*line.size));
            return std::nullopt;
        }
        if (*size < kLeastPiece) {
            Usage(texts::SizeTooSmall(kLeastPiece, kHeaderSize, *line.size));
            return std::nullopt;
        }
        settings.capacity = *size;
    }
    return settings;
}

}  // namespace porukano::cli
