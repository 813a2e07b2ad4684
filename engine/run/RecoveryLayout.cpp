/*
 * Turns a set's description into a block layout in two passes: names and lengths place each piece
 * under its disk, then a running sum gives the first blocks.
 */
#include "engine/run/RecoveryLayout.h"

#include "engine/header/PieceHeader.h"
#include "engine/run/RecoveryNames.h"

#include <QByteArray>

#include <vector>

namespace porukano {

qint32 PiecePlace::Blocks() const {
    // Rounds up, so a single byte past a block boundary counts as one more block.
    return qint32((Bytes + BlockSize - 1) / BlockSize);
}

namespace {

std::optional<std::vector<qint16>> DisksOf(const par2::Description& set) {
    std::vector<QByteArray> names;
    for (const par2::InputFile& file : set.Files) {
        names.push_back(file.Name);
    }
    return DisksOfPieceNames(names);
}

}  // namespace

bool NamesGiveDisks(const par2::Description& set) {
    return DisksOf(set).has_value();
}

std::optional<SetLayout> LayoutOf(const par2::Description& set) {
    const std::optional<std::vector<qint16>> disks = DisksOf(set);
    if (!disks) {
        return std::nullopt;
    }
    SetLayout layout;
    for (std::size_t i = 0; i < set.Files.size(); ++i) {
        // A piece of header alone would hold no block and share its first block with the next
        // piece.
        if (set.Files[i].Length <= quint64(kHeaderSize)) {
            return std::nullopt;
        }
        layout.Places[(*disks)[i]] =
            PiecePlace{int(i), 0, qint64(set.Files[i].Length) - kHeaderSize};
    }
    qint32 first = 1;
    // The map runs in disk order, however the description lists its files: after 10 blocks on disk
    // 1, disk 2 starts at 11.
    for (auto& [disk, place] : layout.Places) {
        place.FirstBlock = first;
        first += place.Blocks();
        layout.FileSize += place.Bytes;
    }
    return layout;
}

}  // namespace porukano
