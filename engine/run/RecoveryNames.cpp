#include "engine/run/RecoveryNames.h"

#include "engine/header/PieceHeader.h"
#include "engine/par2/Par2Files.h"
#include "engine/run/PieceSet.h"

#include <algorithm>
#include <limits>
#include <set>

namespace porukano {
namespace {

constexpr int kMostDisks = std::numeric_limits<qint16>::max();

// "3/REPORT.pkn" is disk 3's.
std::optional<qint16> DiskOfFolderName(const QByteArray& name) {
    const qsizetype slash = name.indexOf('/');
    if (slash < 1 || slash + 1 == name.size() || name.indexOf('/', slash + 1) >= 0) {
        return std::nullopt;
    }
    const QByteArray digits = name.left(slash);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    bool number = false;
    const int disk = digits.toInt(&number);
    if (!number || disk < 1 || disk > kMostDisks) {
        return std::nullopt;
    }
    return qint16(disk);
}

// Beside the first piece's name, the others are that name with "_" and five digits before the
// extension: the shortest name is the first piece's, whatever its own name holds.
std::optional<std::vector<qint16>> DisksOfNamesBeside(const std::vector<QByteArray>& names) {
    const auto shortest = std::min_element(
        names.begin(), names.end(),
        [](const QByteArray& a, const QByteArray& b) { return a.size() < b.size(); });
    const QString first = QString::fromUtf8(*shortest);
    if (!IsPieceFileName(first)) {
        return std::nullopt;
    }
    const qsizetype digitsAt = first.size() - PieceExtension.size() + 1;
    std::vector<qint16> disks;
    for (const QByteArray& bytes : names) {
        const QString name = QString::fromUtf8(bytes);
        if (&bytes == &*shortest) {
            disks.push_back(1);
            continue;
        }
        bool number = false;
        const int disk = name.mid(digitsAt, 5).toInt(&number);
        // Only the name the split gives that piece: its digits, its extension, nothing more.
        if (!number || disk < 2 || disk > kMostDisks ||
            name != PieceFileNameOnDisk(first, qint16(disk))) {
            return std::nullopt;
        }
        disks.push_back(qint16(disk));
    }
    return disks;
}

}  // namespace

std::vector<QByteArray> DescribedPieceNames(const QString& pieceName, int pieces, bool beside) {
    if (!beside) {
        return par2::PieceNames(pieceName, pieces);
    }
    std::vector<QByteArray> names;
    for (int piece = 1; piece <= pieces; ++piece) {
        names.push_back(
            (piece == 1 ? pieceName : PieceFileNameOnDisk(pieceName, qint16(piece))).toUtf8());
    }
    return names;
}

std::optional<std::vector<qint16>> DisksOfPieceNames(const std::vector<QByteArray>& names) {
    if (names.empty() || names.size() > std::size_t(kMostDisks)) {
        return std::nullopt;
    }
    std::optional<std::vector<qint16>> disks;
    if (names.front().contains('/')) {
        disks.emplace();
        for (const QByteArray& name : names) {
            const std::optional<qint16> disk = DiskOfFolderName(name);
            if (!disk) {
                return std::nullopt;
            }
            disks->push_back(*disk);
        }
    } else {
        disks = DisksOfNamesBeside(names);
    }
    if (!disks) {
        return std::nullopt;
    }
    // Every disk of the set once: the pieces' places in the file follow from their order.
    const std::set<qint16> distinct(disks->begin(), disks->end());
    if (distinct.size() != disks->size() || *distinct.rbegin() != qint16(disks->size())) {
        return std::nullopt;
    }
    return disks;
}

}  // namespace porukano
