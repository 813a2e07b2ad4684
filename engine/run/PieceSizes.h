#pragma once
// Piece sizes as people write them, read the same way by the window's own-size dialog and by
// pkn's --size, and the one size both offer by name: what a FAT12 floppy of 1.44 MB holds.

#include "engine/header/PieceHeader.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace porukano {

// The bytes a 1.44 MB floppy formatted FAT12 gives its files (2847 clusters of 512 bytes): a
// piece of this size fills such a floppy exactly. "1.44MB", "1.44M", "1.44MiB" and "floppy" all
// mean it, since that is what people mean by them.
inline constexpr qint64 kFloppyPieceBytes = 1457664;
// The smallest piece that carries anything: its header and one block.
inline constexpr qint64 kLeastPieceBytes = kHeaderSize + BlockSize;

// Why a text is no piece size.
enum class SizeRefusal {
    NotASize,  // not digits with a unit the program knows
    TooSmall,  // less than a header and one block
};

struct SizeReading {
    qint64 bytes = 0;                    // when it is a size
    std::optional<SizeRefusal> refusal;  // when it is not
};

// A size as people write it: plain bytes, K/M/G or KiB/MiB/GiB (×1024, ×1024², ×1024³), KB/MB/GB
// or kB (×1000 …), either case for the letter alone ("1.2m", "1200k"), with a fraction if need be
// ("1.2MB"), or the floppy by name. A fraction that falls between two bytes is taken down to the
// byte below, so that no piece exceeds the size asked for. Nothing for anything else.
std::optional<qint64> ReadSizeText(const QString& text);
// The same, as the size of a piece: refused with its reason when it is none or too small.
SizeReading ReadPieceSize(const QString& text);

// How many pieces a split of `fileSize` bytes makes when each piece takes at most `pieceBytes`
// bytes (header included), as the split cuts them: with `recoveryDisks`, each leaves the room a
// recovery disk of that size needs (`beside`: the pieces lie side by side in one folder, named
// so in the recovery files). 0 when the file cannot be cut so (a piece too small to carry a
// block, or to leave that room).
qint64 PiecesNeeded(qint64 fileSize, qint64 pieceBytes, qint16 recoveryDisks,
                    const QString& pieceName, bool beside);

}  // namespace porukano
