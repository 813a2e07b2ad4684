// The set rules as every reader of a set applies them: the piece's name, which blocks a piece
// carries and how many bytes of them, which piece continues which, and where a set must end.

#include "engine/run/PieceSet.h"
#include "engine/header/Crc32.h"
#include "engine/run/PieceCount.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace porukano::testing {
namespace {

struct NameRow {
    const char* file;
    const char* piece;
};

class PieceName : public ::testing::TestWithParam<NameRow> {};

TEST_P(PieceName, IsTheNameUpToItsFirstDotAndTheExtension) {
    EXPECT_EQ(PieceFileName(QString::fromUtf8(GetParam().file)),
              QString::fromUtf8(GetParam().piece));
}

INSTANTIATE_TEST_SUITE_P(Names, PieceName,
                         ::testing::Values(NameRow{"REPORT.DOC", "REPORT.pkn"},
                                           NameRow{"REPORT.TAR.GZ", "REPORT.pkn"},
                                           NameRow{"README", "README.pkn"},
                                           NameRow{"報告書.txt", "報告書.pkn"},
                                           NameRow{".profile", ".pkn"}),
                         [](const auto& info) { return RowName(std::string(info.param.file)); });

TEST(PieceName, OnlyANameEndingInTheExtensionIsAPiece) {
    EXPECT_TRUE(IsPieceFileName(QStringLiteral("REPORT.pkn")));
    EXPECT_TRUE(IsPieceFileName(QStringLiteral("REPORT.PKN")));
    EXPECT_FALSE(IsPieceFileName(QStringLiteral("notes.pkn.txt")));
    EXPECT_FALSE(IsPieceFileName(QStringLiteral("REPORT.DOC")));
}

PieceHeader Piece(qint16 number, qint32 first, qint32 last, bool lastPiece, qint64 size) {
    PieceHeader header;
    header.FileName = QStringLiteral("REPORT.DOC");
    header.TotalSize = TotalSizeFor(size);
    header.PieceNumber = number;
    header.FirstBlock = first;
    header.LastBlock = last;
    header.LastPiece = lastPiece ? 1 : 0;
    header.SplitStamp = QStringLiteral("19960601123456");
    return header;
}

struct FitRow {
    const char* what;
    qint32 first, last;
    bool lastPiece;
    qint64 size;
    bool fits;
    qint64 bytes;  // what a reader takes from it
};

void PrintTo(const FitRow& row, std::ostream* out) {
    *out << row.what;
}

class PieceInItsFile : public ::testing::TestWithParam<FitRow> {};

TEST_P(PieceInItsFile, FitsOnlyWhereTheFileHasItsBlocks) {
    const FitRow& row = GetParam();
    const PieceHeader header = Piece(2, row.first, row.last, row.lastPiece, row.size);
    EXPECT_EQ(FitsItsFile(header, row.size), row.fits) << row.what;
    if (row.fits) {
        EXPECT_EQ(DataBytes(header, row.size), row.bytes) << row.what;
    }
}

// A file of 5000 bytes has 10 blocks, its last one 392 bytes.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PieceInItsFile,
    ::testing::Values(FitRow{"a middle piece", 4, 6, false, 5000, true, 3 * 512},
                      FitRow{"the last piece, its last block short", 7, 10, true, 5000, true,
                             3 * 512 + 392},
                      FitRow{"a last piece that stops short", 7, 9, true, 5000, false, 0},
                      FitRow{"a piece that ends the file unmarked", 7, 10, false, 5000, false, 0},
                      FitRow{"a piece past the file", 7, 11, true, 5000, false, 0},
                      FitRow{"one whole block", 1, 1, true, 512, true, 512},
                      // Past 4 GiB (8388609 blocks, the last of 100 bytes) and at the largest
                      // file block numbers reach.
                      FitRow{"the last piece of a file past 4 GiB", 8388600, 8388609, true,
                             (qint64(1) << 32) + 100, true, 9 * 512 + 100},
                      FitRow{"a piece past a file past 4 GiB", 8388600, 8388610, true,
                             (qint64(1) << 32) + 100, false, 0},
                      FitRow{"the last block of the largest file", 0x7FFFFFFF, 0x7FFFFFFF, true,
                             kMaxFileSize, true, 512}),
    [](const auto& info) { return RowName(std::string(info.param.what)); });

TEST(PieceSet, APieceContinuesOnlyTheSameSplitAtItsNextBlock) {
    const QString stamp = QStringLiteral("19960601123456");
    const PieceHeader second = Piece(2, 4, 6, false, 5000);
    EXPECT_TRUE(ContinuesAt(second, 2, 4, stamp));
    EXPECT_FALSE(ContinuesAt(second, 3, 4, stamp));
    EXPECT_FALSE(ContinuesAt(second, 2, 5, stamp));
    EXPECT_FALSE(ContinuesAt(second, 2, 4, QStringLiteral("19960601123457")));
    // A piece under way carries no blocks yet.
    EXPECT_FALSE(ContinuesAt(Piece(2, 4, 0, false, 5000), 2, 4, stamp));
}

TEST(PieceSet, TheFilesCrcFollowsFromThePiecesCrcs) {
    const QByteArray file(5000, 'x');
    const PieceHeader first = Piece(1, 1, 6, false, 5000);
    const PieceHeader last = Piece(2, 7, 10, true, 5000);
    const quint32 firstCrc = Crc32(0, file.constData(), 6 * 512);
    const quint32 lastCrc = Crc32(0, file.constData() + 6 * 512, 5000 - 6 * 512);
    const quint32 whole = FileCrcAfter(FileCrcAfter(0, firstCrc, first, 5000), lastCrc, last, 5000);
    EXPECT_EQ(whole, Crc32(0, file.constData(), 5000));
}

// 32 767 pieces of 16 MiB, each its header and 32 767 blocks.
constexpr qint64 kSixteenMiBPieces = qint64(kMostPieces) * kMostPieces * BlockSize;

struct CountRow {
    const char* name;
    qint64 fileSize;
    qint64 capacity;
    qint16 recoveryDisks;
    bool tooMany;
};

void PrintTo(const CountRow& row, std::ostream* os) {
    *os << row.name;
}

class PieceCount : public ::testing::TestWithParam<CountRow> {};

// A split is refused for too many pieces exactly when it would need more than a header numbers;
// the least size it names is the smallest that gives few enough.
TEST_P(PieceCount, IsRefusedPastTheMostPiecesANumberHolds) {
    const CountRow& row = GetParam();
    const QString name = QStringLiteral("REPORT.pkn");
    EXPECT_EQ(TooManyPieces(row.fileSize, row.capacity, row.recoveryDisks, name), row.tooMany);
    const qint64 least = LeastPieceSize(row.fileSize, row.recoveryDisks, name);
    EXPECT_FALSE(TooManyPieces(row.fileSize, least, row.recoveryDisks, name)) << least;
    // Without recovery disks nothing but the count stands in the way of a smaller size.
    if (row.recoveryDisks == 0 && least > kHeaderSize + BlockSize) {
        EXPECT_TRUE(TooManyPieces(row.fileSize, least - 1, row.recoveryDisks, name)) << least;
    }
    if (row.tooMany) {
        EXPECT_GT(least, row.capacity);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, PieceCount,
    ::testing::Values(
        CountRow{"TheMostPiecesOfOneBlock", qint64(kMostPieces) * BlockSize, 1024, 0, false},
        CountRow{"OnePieceMore", qint64(kMostPieces + 1) * BlockSize, 1024, 0, true},
        CountRow{"AByteMore", qint64(kMostPieces) * BlockSize + 1, 1024, 0, true},
        CountRow{"FortySixGigabytesOnFloppies", qint64(46) << 30, 1474560, 0, true},
        CountRow{"FortySixGigabytesOnLargerPieces", qint64(46) << 30, 1600 * 1024, 0, false},
        CountRow{"ATerabyteOnFat32Sticks", qint64(0x7FFFFFFF) * BlockSize, 4294967295LL, 0, false},
        CountRow{"PiecesAsLargeAsTheDiskTakes", qint64(46) << 30, 0, 0, false},
        CountRow{"TheMostPiecesOf16MiB", kSixteenMiBPieces, 16 << 20, 0, false},
        // The recovery room each piece leaves costs them a block or so: one piece too many.
        CountRow{"TheSameLeavingTheRoomOfARecoveryDisk", kSixteenMiBPieces, 16 << 20, 1, true},
        // A room larger than the piece is a disk too small, refused for that, not for the count.
        CountRow{"ARecoveryRoomLargerThanThePiece", qint64(40) << 20, 64 * 1024, 2, false}),
    [](const ::testing::TestParamInfo<CountRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
