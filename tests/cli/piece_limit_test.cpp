// The most pieces a set can have: a header numbers its piece in 16 signed bits, so a set ends at
// piece 32767. A split that would need more is refused before it writes anything, naming the
// piece size that fits; a set of exactly that many is written, checked and put back together;
// and a header numbered 32767, however it is made, is read in bounded time and memory.

#include "engine/run/PieceCount.h"
#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

class PieceLimit : public CliTest {
  protected:
    void MakeSource(const char* name, qint64 blocks) {
        Write(Dir() / name, TestDrives::pattern(int(blocks * BlockSize), 7));
    }
};

TEST_F(PieceLimit, ASplitOfOnePieceTooManyIsRefusedBeforeAnythingIsWrittenOrRemoved) {
    // An earlier set there, which --force would remove before the split writes its own.
    MakeSource("REPORT.DOC", 10);
    const PknResult earlier = Pkn({"split", "REPORT.DOC", "old", "--size", "2k", "-q"});
    ASSERT_EQ(earlier.exitCode, 0) << Said(earlier);
    const QStringList before = Listing(Dir() / "old");
    MakeSource("REPORT.DOC", kMostPieces + 1);

    const PknResult refused = Pkn({"split", "REPORT.DOC", "old", "--size", "1024", "--force"});
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    // 32 768 blocks need two a piece: 512 + 2 × 512 bytes, said rounded up.
    EXPECT_EQ(refused.err, QStringLiteral("pkn: 分割ファイルが 32767 個を超えます（分割サイズを "
                                          "1.6 KB 以上にしてください）\n"))
        << Said(refused);
    EXPECT_EQ(Listing(Dir() / "old"), before);

    const PknResult fresh = Pkn({"split", "REPORT.DOC", "new", "--size", "1024"});
    EXPECT_EQ(fresh.exitCode, 2) << Said(fresh);
    EXPECT_FALSE(fs::exists(Dir() / "new"));
}

// The boundary itself: 32 767 pieces of one block each. Every loop over the disks ends at the
// last number a header holds.
TEST_F(PieceLimit, ASetOfExactlyTheMostPiecesIsWrittenAndPutBackTogether) {
    MakeSource("REPORT.DOC", kMostPieces);
    const PknResult cut = Pkn({"split", "REPORT.DOC", "set", "--size", "1024", "-q"});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    EXPECT_TRUE(fs::exists(Dir() / "set" / "32767" / "REPORT.pkn"));
    EXPECT_FALSE(fs::exists(Dir() / "set" / "-32768"));
    const PieceHeader last = HeaderOf(Dir() / "set" / "32767" / "REPORT.pkn");
    EXPECT_EQ(last.PieceNumber, kMostPieces);
    EXPECT_EQ(last.LastPiece, 1);

    QStringList pieces;
    for (const QString& file : Listing(Dir() / "set")) {
        if (file.endsWith(QStringLiteral(".pkn"))) {
            pieces << QStringLiteral("set/") + file;
        }
    }
    ASSERT_EQ(pieces.size(), kMostPieces);
    // The assemble checks the set as verify does before it writes a byte.

    fs::create_directories(Dir() / "out");
    const PknResult assembled = Pkn(QStringList{"assemble", "-o", "out", "-q"} + pieces);
    EXPECT_EQ(assembled.exitCode, 0) << Said(assembled).substr(0, 2000);
    EXPECT_EQ(Read(Dir() / "out" / "REPORT.DOC"), Read(Dir() / "REPORT.DOC"));
}

struct CraftedRow {
    const char* name;
    bool lastPiece;  // the header numbered 32767 is the set's last piece
    int verifyExit;
    const char* said;  // in what verify prints
};

void PrintTo(const CraftedRow& row, std::ostream* os) {
    *os << row.name;
}

class CraftedHighest : public CliTest, public ::testing::WithParamInterface<CraftedRow> {};

// One header numbered 32767 made by hand: verify and assemble end, having listed at most the
// disks a header numbers.
TEST_P(CraftedHighest, IsReadInBoundedTimeAndMemory) {
    const CraftedRow& row = GetParam();
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(5000, 3));
    const PknResult cut = Pkn({"split", "REPORT.DOC", "set", "--size", "2k", "-q"});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    // Blocks 1-3, 4-6, 7-9 and 10: piece 4 is the last, piece 3 is not.
    const fs::path piece = Dir() / "set" / (row.lastPiece ? "4" : "3") / "REPORT.pkn";
    Patch(piece, [](PieceHeader& h) { h.PieceNumber = kMostPieces; });
    const PknResult verified = Pkn({"verify", Arg(piece)});
    EXPECT_EQ(verified.exitCode, row.verifyExit) << Said(verified).substr(0, 2000);
    EXPECT_TRUE(verified.out.contains(QString::fromUtf8(row.said)) ||
                verified.err.contains(QString::fromUtf8(row.said)))
        << Said(verified).substr(0, 2000);
    EXPECT_LE(verified.out.count(QLatin1Char('\n')), kMostPieces + 10);

    fs::create_directories(Dir() / "out");
    const PknResult assembled = Pkn({"assemble", "-o", "out", Arg(piece)});
    EXPECT_EQ(assembled.exitCode, 2) << Said(assembled).substr(0, 2000);
    EXPECT_LE(assembled.err.count(QLatin1Char('\n')), kMostPieces + 10);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pkn, CraftedHighest,
    ::testing::Values(CraftedRow{"TheLastPiece", true, 2, "ディスク #32766  ありません"},
                      CraftedRow{"NotTheLastPiece", false, 2,
                                 "ヘッダーの番号が合いません: ディスク 32767"}),
    [](const ::testing::TestParamInfo<CraftedRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
