#include "cli/SplitSettings.h"

#include "cli/Commands.h"
#include "engine/PieceHeader.h"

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
            Usage(QStringLiteral("--recovery は 0、1、2 のどれかにしてください: %1")
                      .arg(*line.recovery));
            return std::nullopt;
        }
        settings.recoveryDisks = qint16(count);
    }
    if (line.size) {
        const std::optional<qint64> size = ParseSize(*line.size);
        if (!size) {
            Usage(QStringLiteral("--size の値が正しくありません: %1（1440k、100m、65536 など）")
                      .arg(*line.size));
            return std::nullopt;
        }
        if (*size < kLeastPiece) {
            Usage(
                QStringLiteral(
                    "--size は %1 byte 以上にしてください（ヘッダー %2 byte とブロック 1 つ）: %3")
                    .arg(kLeastPiece)
                    .arg(kHeaderSize)
                    .arg(*line.size));
            return std::nullopt;
        }
        settings.capacity = *size;
    }
    return settings;
}

}  // namespace porukano::cli
