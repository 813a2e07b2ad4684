// pkn assemble of pieces given as files: the set is checked before anything is written, and a
// set that is not whole is refused naming the file and the reason; the rebuilt file only takes
// its name once it is whole.

#include "cli/TerminalTexts.h"
#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"
#include "texts/Texts.h"

#include <functional>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

const QString kAssemble = QStringLiteral("assemble");

// REPORT.DOC, 10 000 bytes in 20 blocks, cut into set/1 … set/4 of five blocks each.
class AssembleTest : public CliTest {
  public:
    void SetUp() override {
        source = TestDrives::pattern(10000, 11);
        Write(Dir() / "REPORT.DOC", source);
        pieces =
            CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("3k"), QStringLiteral("set"));
        ASSERT_EQ(pieces.size(), 4u);
        fs::remove(Dir() / "REPORT.DOC");
        fs::create_directories(Dir() / "out");
    }
    QString Piece(int disk) const { return QStringLiteral("set/%1/REPORT.pkn").arg(disk); }
    QStringList All() const { return {Piece(4), Piece(2), Piece(1), Piece(3)}; }

    QByteArray source;
    std::vector<fs::path> pieces;
};

struct RefusedSet {
    const char* name;
    // Damages the set and gives the files to assemble.
    std::function<QStringList(AssembleTest&)> make;
    QString message;
};

void PrintTo(const RefusedSet& row, std::ostream* out) {
    *out << row.name;
}

class AssembleRefuses : public AssembleTest, public ::testing::WithParamInterface<RefusedSet> {};

TEST_P(AssembleRefuses, BeforeWritingAnything) {
    const QStringList files = GetParam().make(*this);
    const PknResult result = Pkn(QStringList{kAssemble} + files +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("out")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: ") + GetParam().message)) << Said(result);
    EXPECT_FALSE(result.err.contains(QStringLiteral("組立中"))) << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty()) << Listing(Dir() / "out").join(' ').toStdString();
}

template <typename Change>
std::function<QStringList(AssembleTest&)> Patched(int disk, Change change) {
    return [disk, change](AssembleTest& test) {
        test.Patch(test.Dir() / test.Piece(disk).toStdString(), change);
        return test.All();
    };
}

INSTANTIATE_TEST_SUITE_P(
    Pkn, AssembleRefuses,
    ::testing::Values(
        RefusedSet{"DiskMissing",
                   [](AssembleTest& test) {
                       return QStringList{test.Piece(4), test.Piece(1), test.Piece(2)};
                   },
                   texts::DiskMissing(3)},
        RefusedSet{"LastDiskMissing",
                   [](AssembleTest& test) {
                       return QStringList{test.Piece(3), test.Piece(1), test.Piece(2)};
                   },
                   texts::LastDiskMissing()},
        RefusedSet{"TwoOfOneDisk",
                   [](AssembleTest& test) {
                       fs::copy_file(test.Dir() / test.Piece(2).toStdString(),
                                     test.Dir() / "COPY.pkn");
                       return test.All() << QStringLiteral("COPY.pkn");
                   },
                   texts::About(QStringLiteral("COPY.pkn"),
                                texts::SameDiskAs(QStringLiteral("set/2/REPORT.pkn"), 2))},
        RefusedSet{"ForeignPiece",
                   [](AssembleTest& test) {
                       test.Write(test.Dir() / "REPORT.DOC", test.source);
                       test.CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("3k"),
                                      QStringLiteral("again"));
                       return QStringList{test.Piece(1), test.Piece(2),
                                          QStringLiteral("again/3/REPORT.pkn"), test.Piece(4)};
                   },
                   QStringLiteral("again/3/REPORT.pkn: 他の分割のディスクです（REPORT.DOC の分割")},
        RefusedSet{"UnfinishedPiece", Patched(2, [](PieceHeader& h) { h.LastBlock = 0; }),
                   texts::About(QStringLiteral("set/2/REPORT.pkn"), texts::UnfinishedDisk())},
        RefusedSet{
            "PieceAfterTheLast",
            [](AssembleTest& test) {
                fs::copy_file(test.Dir() / test.Piece(4).toStdString(), test.Dir() / "FIVE.pkn");
                test.Patch(test.Dir() / "FIVE.pkn", [](PieceHeader& h) { h.PieceNumber = 5; });
                return test.All() << QStringLiteral("FIVE.pkn");
            },
            texts::About(QStringLiteral("FIVE.pkn"), texts::AfterLastDisk(4))},
        RefusedSet{"BrokenChain", Patched(3, [](PieceHeader& h) { h.FirstBlock += 1; }),
                   QStringLiteral("set/3/REPORT.pkn: ディスク #2 の続きではありません（ブロック 11 "
                                  "からのはずが 12 から）")},
        RefusedSet{
            "DataCutShort",
            [](AssembleTest& test) {
                fs::resize_file(test.Dir() / test.Piece(2).toStdString(), 2000);
                return test.All();
            },
            QStringLiteral("set/2/REPORT.pkn: データが足りません（2560 byte のうち 1488 byte）")},
        RefusedSet{"NotAPiece",
                   [](AssembleTest& test) {
                       test.Write(test.Dir() / "SHORT.pkn", QByteArray(300, ' '));
                       return test.All() << QStringLiteral("SHORT.pkn");
                   },
                   QStringLiteral(
                       "SHORT.pkn: 分割ファイルではありません（512 byte のヘッダーがありません）")},
        RefusedSet{"ADirectory",
                   [](AssembleTest& test) {
                       fs::create_directories(test.Dir() / "DIR.pkn");
                       return QStringList{QStringLiteral("DIR.pkn")};
                   },
                   texts::About(QStringLiteral("DIR.pkn"), texts::IsAFolder())},
        RefusedSet{"NoSuchFile",
                   [](AssembleTest& test) { return test.All() << QStringLiteral("GONE.pkn"); },
                   QStringLiteral("GONE.pkn: ファイルが見つかりません")},
        // The header is anybody's file: the name it gives must not reach another directory.
        RefusedSet{"NameOutsideTheTarget",
                   [](AssembleTest& test) {
                       for (int disk = 1; disk <= 4; ++disk) {
                           test.Patch(
                               test.Dir() / test.Piece(disk).toStdString(),
                               [](PieceHeader& h) { h.FileName = QStringLiteral("../EVIL"); });
                       }
                       return test.All();
                   },
                   texts::Refusal(OperationReason::BadName)}),
    [](const auto& info) { return std::string(info.param.name); });

// Each piece's data are checked as they are copied, not read through once before: a damaged one
// is found when its turn comes, named, and nothing of the rebuilt file is left.
TEST_F(AssembleTest, ADamagedPieceIsFoundWhileCopyingAndNothingIsLeft) {
    Seal(pieces);
    Damage(pieces[2], 1000);
    const PknResult result = Pkn(QStringList{kAssemble} + All() +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("out")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    const qsizetype copying = result.err.indexOf(QStringLiteral("ディスク #3 組立中"));
    const qsizetype found = result.err.indexOf(
        QStringLiteral("pkn: set/3/REPORT.pkn: データが壊れています（検査値が合いません）"));
    EXPECT_GE(copying, 0) << Said(result);
    EXPECT_GT(found, copying) << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty()) << Listing(Dir() / "out").join(' ').toStdString();
}

// Into standard output nothing can be taken back: a damaged piece is found before a byte of the
// file goes out.
TEST_F(AssembleTest, ADamagedPieceNeverReachesStandardOutput) {
    Seal(pieces);
    Damage(pieces[3], 100);
    const PknResult result = Pkn(QStringList{kAssemble} + All() +
                                 QStringList{QStringLiteral("-o"), QStringLiteral("-")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("set/4/REPORT.pkn: データが壊れています（検査値が合いません）")))
        << Said(result);
    EXPECT_TRUE(result.out.isEmpty()) << Said(result);
}

// One piece given: the disks come at its place, and the pieces are only read once, by the run.
// Its integrity block checks the piece before the rebuilt file takes its name.
TEST_F(AssembleTest, OneDamagedPieceAtItsPlaceIsFoundAndAskedForAgain) {
    const QByteArray small = TestDrives::pattern(1500, 6);
    Write(Dir() / "ONE.DOC", small);
    const std::vector<fs::path> one =
        CutBySize(QStringLiteral("ONE.DOC"), QStringLiteral("64k"), QStringLiteral("one"));
    ASSERT_EQ(one.size(), 1u);
    Write(Dir() / "ONE.DOC", "older");
    Seal(one);
    const QStringList arguments{kAssemble, QStringLiteral("one/1/ONE.pkn"),
                                QStringLiteral("--force")};
    const PknResult sound = Pkn(arguments);
    ASSERT_EQ(sound.exitCode, 0) << Said(sound);
    EXPECT_TRUE(Read(Dir() / "ONE.DOC") == small);

    Write(Dir() / "ONE.DOC", "older");
    Damage(one[0], 1499);
    // Asked for the disk again, with no more input: a Cancel.
    const PknResult damaged = Pkn(arguments);
    EXPECT_EQ(damaged.exitCode, 1) << Said(damaged);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("pkn: ディスク #1 のデータが壊れています")))
        << Said(damaged);
    EXPECT_EQ(Read(Dir() / "ONE.DOC"), QByteArray("older"));
    EXPECT_FALSE(fs::exists(Dir() / "ONE.DOC.part"));
}

// Pieces copied off their disks into one folder need names of their own.
TEST_F(AssembleTest, TakesPiecesUnderNamesOfTheirOwn) {
    for (int disk = 1; disk <= 4; ++disk) {
        fs::rename(Dir() / Piece(disk).toStdString(),
                   Dir() / ("DISK" + std::to_string(disk) + ".PKN"));
    }
    const PknResult result =
        Pkn({kAssemble, QStringLiteral("DISK3.PKN"), QStringLiteral("DISK1.PKN"),
             QStringLiteral("DISK4.PKN"), QStringLiteral("DISK2.PKN"), QStringLiteral("-o"),
             QStringLiteral("out/BACK.DOC")});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(Read(Dir() / "out" / "BACK.DOC") == source);
    EXPECT_EQ(Listing(Dir() / "out"), QStringList{QStringLiteral("BACK.DOC")});
}

struct OutCase {
    const char* name;
    QStringList options;
    fs::path rebuilt;  // relative to Dir()
};

void PrintTo(const OutCase& row, std::ostream* out) {
    *out << row.name;
}

class AssembleOut : public AssembleTest, public ::testing::WithParamInterface<OutCase> {};

TEST_P(AssembleOut, NamesTheRebuiltFile) {
    const PknResult result = Pkn(QStringList{kAssemble} + All() + GetParam().options);
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(Read(Dir() / GetParam().rebuilt) == source);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ファイルの組立てを終了しました")))
        << Said(result);
}

INSTANTIATE_TEST_SUITE_P(
    Pkn, AssembleOut,
    ::testing::Values(
        OutCase{"HeaderNameHere", {}, "REPORT.DOC"},
        OutCase{"IntoADirectory", {QStringLiteral("-o"), QStringLiteral("out")}, "out/REPORT.DOC"},
        OutCase{"AFileOfItsOwn", {QStringLiteral("-o"), QStringLiteral("out/X.BIN")}, "out/X.BIN"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssembleTest, ReplacesAFileOnlyWhenForced) {
    Write(Dir() / "out" / "REPORT.DOC", "older");
    const QStringList arguments =
        QStringList{kAssemble} + All() + QStringList{QStringLiteral("-o"), QStringLiteral("out")};
    const PknResult refused = Pkn(arguments);
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    EXPECT_TRUE(refused.err.contains(
        QStringLiteral("pkn: 同じ名前のファイルが既にあります（置き換えるときは --force）")))
        << Said(refused);
    EXPECT_EQ(Read(Dir() / "out" / "REPORT.DOC"), QByteArray("older"));

    const PknResult forced = Pkn(arguments + QStringList{QStringLiteral("--force")});
    ASSERT_EQ(forced.exitCode, 0) << Said(forced);
    EXPECT_TRUE(Read(Dir() / "out" / "REPORT.DOC") == source);
    EXPECT_EQ(Listing(Dir() / "out"), QStringList{QStringLiteral("REPORT.DOC")});
}

TEST_F(AssembleTest, RefusesAnOutputThatIsAPieceOrNowhere) {
    const PknResult piece =
        Pkn(QStringList{kAssemble} + All() +
            QStringList{QStringLiteral("-o"), Piece(2), QStringLiteral("--force")});
    EXPECT_EQ(piece.exitCode, 2) << Said(piece);
    EXPECT_TRUE(piece.err.contains(
        QStringLiteral("pkn: 組立てるファイルが分割ファイルと同じ名前のため組立てできません")))
        << Said(piece);
    EXPECT_EQ(HeaderOf(pieces[1]).PieceNumber, 2);

    const PknResult nowhere = Pkn(QStringList{kAssemble} + All() +
                                  QStringList{QStringLiteral("-o"), QStringLiteral("gone/X")});
    EXPECT_EQ(nowhere.exitCode, 2) << Said(nowhere);
    EXPECT_TRUE(nowhere.err.contains(QStringLiteral("pkn: パスが見つかりません: gone/X")))
        << Said(nowhere);
}

// A rebuilt file that does not fit: the failure says so, the half-written file goes, and the
// older file of that name that --force was to replace is still there.
TEST_F(AssembleTest, OnAFullDiskLosesNothing) {
    const ScopedTmpfs small(Dir() / "small", 64 * 1024);
    if (!small.Failure().isEmpty()) {
        GTEST_SKIP() << small.Failure().toStdString();
    }
    const QByteArray big = TestDrives::pattern(200000, 2);
    Write(Dir() / "BIG.BIN", big);
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("BIG.BIN"), QStringLiteral("64k"), QStringLiteral("big"));
    Write(Dir() / "small" / "BIG.BIN", "older");
    QStringList arguments{kAssemble};
    for (const fs::path& piece : set) {
        arguments << Arg(piece);
    }
    const PknResult result =
        Pkn(arguments +
            QStringList{QStringLiteral("-o"), QStringLiteral("small"), QStringLiteral("--force")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: ディスクの容量不足です"))) << Said(result);
    EXPECT_EQ(Listing(Dir() / "small"), QStringList{QStringLiteral("BIG.BIN")});
    EXPECT_EQ(Read(Dir() / "small" / "BIG.BIN"), QByteArray("older"));
}

}  // namespace
}  // namespace porukano::testing
