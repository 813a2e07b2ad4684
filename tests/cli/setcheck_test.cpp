// pkn's check of a set given as files, in process: which pieces make the set and what is said of
// each one that does not. Only the headers and the files' lengths count here (no data read).

#include "cli/PieceSet.h"
#include "engine/run/PieceSet.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <vector>

namespace porukano::testing {
namespace {

using cli::CheckSet;
using cli::PieceRead;

const QString kStamp = QStringLiteral("19960601123456");

// Disk `disk` of a split of a 5000-byte file (10 blocks), with blocks `first` to `last`.
PieceRead Piece(qint16 disk, qint32 first, qint32 last, bool lastPiece,
                const QString& stamp = kStamp) {
    PieceHeader header;
    header.FileName = QStringLiteral("REPORT.DOC");
    header.TotalSize = 5000;
    header.PieceNumber = disk;
    header.FirstBlock = first;
    header.LastBlock = last;
    header.LastPiece = lastPiece ? 1 : 0;
    header.SplitStamp = stamp;
    PieceRead piece;
    const QString name = QStringLiteral("DISK%1.pkn").arg(disk);
    piece.path = {name, QStringLiteral("C:\\") + name, {}};
    piece.header = header;
    piece.bytes = EncodeHeader(header);
    piece.fileSize = header.TotalSize;
    // As long as the split made it.
    piece.length = kHeaderSize + (IsFinished(header) ? DataBytes(header, header.TotalSize) : 0);
    return piece;
}

struct SetRow {
    const char* what;
    std::vector<PieceRead> pieces;
    bool complete;
    std::vector<qint16> missing;
    const char* finding;         // the start of the one finding, nullptr for none
    const char* code = nullptr;  // its code for scripts
};

void PrintTo(const SetRow& row, std::ostream* out) {
    *out << row.what;
}

class SetCheck : public ::testing::TestWithParam<SetRow> {};

TEST_P(SetCheck, NamesWhatTheSetLacksOrCarriesWrong) {
    const SetRow& row = GetParam();
    const cli::SetReport report = CheckSet(row.pieces, false);
    EXPECT_EQ(report.Complete(), row.complete) << row.what;
    EXPECT_EQ(report.missing, row.missing) << row.what;
    if (row.finding == nullptr) {
        EXPECT_TRUE(report.findings.empty()) << row.what;
    } else {
        ASSERT_EQ(report.findings.size(), 1u) << row.what;
        const cli::Reason& reason = report.findings.front().reason;
        EXPECT_TRUE(reason.message.startsWith(QString::fromUtf8(row.finding)))
            << row.what << ": " << reason.message.toStdString();
        EXPECT_EQ(reason.code.toStdString(), row.code) << row.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SetCheck,
    ::testing::Values(
        SetRow{"a whole set", {Piece(1, 1, 6, false), Piece(2, 7, 10, true)}, true, {}, nullptr},
        SetRow{"in any order", {Piece(2, 7, 10, true), Piece(1, 1, 6, false)}, true, {}, nullptr},
        SetRow{
            "a disk missing", {Piece(1, 1, 3, false), Piece(3, 7, 10, true)}, false, {2}, nullptr},
        SetRow{"no last disk", {Piece(1, 1, 6, false)}, false, {}, nullptr},
        SetRow{"an unfinished piece",
               {Piece(1, 1, 6, false), Piece(2, 7, 0, false)},
               false,
               {},
               "分割が終わっていないディスクです",
               "unfinished"},
        SetRow{"another split's disk",
               {Piece(1, 1, 6, false), Piece(2, 7, 10, true),
                Piece(3, 1, 10, true, QStringLiteral("19960601123457"))},
               false,
               {},
               "他の分割のディスクです",
               "other-split"},
        SetRow{"a gap between two disks",
               {Piece(1, 1, 5, false), Piece(2, 7, 10, true)},
               false,
               {},
               "ディスク #1 の続きではありません",
               "does-not-continue"},
        SetRow{"a last disk that stops short of the file",
               {Piece(1, 1, 6, false), Piece(2, 7, 9, true)},
               false,
               {},
               "ブロック番号がファイルに合いません",
               "blocks-do-not-fit"},
        SetRow{"the same disk twice",
               {Piece(1, 1, 6, false), Piece(1, 1, 6, false), Piece(2, 7, 10, true)},
               false,
               {},
               "DISK1.pkn と同じディスク #1 です",
               "same-disk"}),
    [](const auto& info) { return RowName(std::string(info.param.what)); });

TEST(SetCheck, APieceShorterThanItsHeaderSaysIsShort) {
    std::vector<PieceRead> pieces = {Piece(1, 1, 6, false), Piece(2, 7, 10, true)};
    pieces[1].length -= 100;
    const cli::SetReport report = CheckSet(pieces, false);
    EXPECT_FALSE(report.Complete());
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings.front().piece, 1);
    EXPECT_EQ(report.findings.front().reason.message.toStdString(),
              "データが足りません（1928 byte のうち 1828 byte）");
    EXPECT_EQ(report.findings.front().reason.code.toStdString(), "data-short");
}

}  // namespace
}  // namespace porukano::testing
