// Ctrl-C (or a TERM) is the Stop button: the run ends as the window's 中断 ends it, with nothing
// half-written left, and exit code 1. So does q, or the end of input, at a prompt.

#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"

#include <csignal>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// Large enough that a signal sent once copying has begun arrives long before it could end.
constexpr qint64 kLarge = qint64(64) << 20;

class Interrupt : public CliTest, public ::testing::WithParamInterface<int> {
  public:
    // A sparse file: nothing to write for the test, and all of it to copy for pkn.
    void MakeLarge(const fs::path& path) {
        Write(path, {});
        fs::resize_file(path, std::uintmax_t(kLarge));
    }
    // Every piece file left under `dir` is a finished one.
    static int FinishedPieces(const fs::path& dir) {
        int finished = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                const PieceHeader header = HeaderOf(entry.path());
                EXPECT_GE(header.LastBlock, header.FirstBlock) << entry.path();
                ++finished;
            }
        }
        return finished;
    }
};

TEST_P(Interrupt, WhileSplittingDeletesThePieceUnderWay) {
    MakeLarge(Dir() / "LARGE.BIN");
    fs::create_directories(Dir() / "set");
    PknProcess pkn({QStringLiteral("split"), QStringLiteral("LARGE.BIN"), QStringLiteral("set"),
                    QStringLiteral("--size"), QStringLiteral("16m")},
                   InDir());
    ASSERT_TRUE(pkn.WaitForError(QStringLiteral("ディスク #2 分割中")))
        << pkn.ErrorSoFar().toStdString();
    pkn.Signal(GetParam());
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("ファイルの分割を中断しました\n")))
        << Said(result);
    EXPECT_FALSE(result.err.contains(QStringLiteral("ディスク #3 分割中"))) << Said(result);
    // Disk 1 was finished before the stop; disk 2's piece was under way and is gone.
    EXPECT_EQ(FinishedPieces(Dir() / "set"), 1);
    EXPECT_TRUE(fs::exists(Dir() / "set" / "1" / "LARGE.pkn"));
    EXPECT_FALSE(fs::exists(Dir() / "set" / "2" / "LARGE.pkn"));
}

TEST_P(Interrupt, WhileAssemblingDeletesThePartlyRebuiltFile) {
    MakeLarge(Dir() / "LARGE.BIN");
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("LARGE.BIN"), QStringLiteral("16m"), QStringLiteral("set"));
    ASSERT_EQ(set.size(), 5u);
    fs::create_directories(Dir() / "out");
    QStringList arguments{QStringLiteral("assemble"), QStringLiteral("-o"), QStringLiteral("out")};
    for (const fs::path& piece : set) {
        arguments << Arg(piece);
    }
    PknProcess pkn(arguments, InDir());
    ASSERT_TRUE(pkn.WaitForError(QStringLiteral("ディスク #2 組立中")))
        << pkn.ErrorSoFar().toStdString();
    pkn.Signal(GetParam());
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("ファイルの組立てを中断しました\n")))
        << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty()) << Listing(Dir() / "out").join(' ').toStdString();
    EXPECT_EQ(FinishedPieces(Dir() / "set"), 5);
}

// The rebuild from recovery files shows what it does and takes the stop at its next read, a
// stripe of a piece: it ends as interrupted with nothing written and nothing said rebuilt.
TEST_P(Interrupt, WhileRebuildingFromRecoveryFiles) {
    MakeLarge(Dir() / "LARGE.BIN");
    fs::create_directories(Dir() / "set");
    const PknResult cut =
        Pkn({QStringLiteral("split"), QStringLiteral("LARGE.BIN"), QStringLiteral("set"),
             QStringLiteral("--size"), QStringLiteral("16m"), QStringLiteral("--recovery"),
             QStringLiteral("1")});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    fs::create_directories(Dir() / "out");
    QStringList arguments{QStringLiteral("assemble"), QStringLiteral("-o"), QStringLiteral("out")};
    for (int disk = 1; fs::exists(Dir() / "set" / std::to_string(disk)); ++disk) {
        if (disk != 2) {
            arguments << Arg(Dir() / "set" / std::to_string(disk) / "LARGE.pkn");
        }
    }
    arguments << QStringLiteral("set/LARGE.par2") << QStringLiteral("set/LARGE.vol00+01.par2");
    PknProcess pkn(arguments, InDir());
    ASSERT_TRUE(pkn.WaitForError(QStringLiteral("ディスク #2 を回復データから作り直し中")))
        << pkn.ErrorSoFar().toStdString();
    pkn.Signal(GetParam());
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("回復データで分割ファイルを確認中\n")))
        << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("ファイルの組立てを中断しました\n")))
        << Said(result);
    EXPECT_FALSE(result.err.contains(QStringLiteral("作り直しました"))) << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty()) << Listing(Dir() / "out").join(' ').toStdString();
}

// Blocked in the read of its answer, pkn wakes up and cancels.
TEST_P(Interrupt, AtAnAssemblePrompt) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(5000, 1));
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("2k"), QStringLiteral("set"));
    fs::remove(Dir() / "REPORT.DOC");
    // Disk 2 given alone, in a folder that is no numbered folder of a set: disk 1 must be put in
    // its place first.
    fs::create_directories(Dir() / "disk2");
    fs::copy_file(set[1], Dir() / "disk2" / "REPORT.pkn");
    PknProcess pkn({QStringLiteral("assemble"), QStringLiteral("disk2/REPORT.pkn")}, InDir());
    ASSERT_TRUE(
        pkn.WaitForError(QStringLiteral("ディスク #1 をセットしてください [Enter: OK / q: 中断] ")))
        << pkn.ErrorSoFar().toStdString();
    pkn.Signal(GetParam());
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("ファイルの組立てを中断しました\n")))
        << Said(result);
    EXPECT_EQ(Listing(Dir()),
              (QStringList{QStringLiteral("disk2"), QStringLiteral("disk2/REPORT.pkn"),
                           QStringLiteral("set"), QStringLiteral("set/1"),
                           QStringLiteral("set/1/REPORT.pkn"), QStringLiteral("set/2"),
                           QStringLiteral("set/2/REPORT.pkn"), QStringLiteral("set/3"),
                           QStringLiteral("set/3/REPORT.pkn"), QStringLiteral("set/4"),
                           QStringLiteral("set/4/REPORT.pkn")}));
}

TEST_P(Interrupt, AtASplitPrompt) {
    DiskRig rig(2, 64 * 1024);
    if (!rig.Failure().isEmpty()) {
        GTEST_SKIP() << rig.Failure().toStdString();
    }
    Write(rig.Work() / "SMALL.BIN", TestDrives::pattern(100000, 4));
    rig.Insert(1);
    PknProcess pkn({QStringLiteral("split"), QStringLiteral("SMALL.BIN"), Arg(rig.Drive())},
                   {rig.Work(), false, {}});
    ASSERT_TRUE(pkn.WaitForError(QStringLiteral("ディスク #2 をセットしてください")))
        << pkn.ErrorSoFar().toStdString();
    rig.Insert(2);
    pkn.Signal(GetParam());
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("ファイルの分割を中断しました\n")))
        << Said(result);
    rig.Eject();
    EXPECT_EQ(FinishedPieces(rig.Disk(1)), 1);
    EXPECT_TRUE(Listing(rig.Disk(2)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Pkn, Interrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

struct AnswerCase {
    const char* name;
    QByteArray input;
};

void PrintTo(const AnswerCase& row, std::ostream* out) {
    *out << row.name;
}

class CancelAtPrompt : public CliTest, public ::testing::WithParamInterface<AnswerCase> {};

// Disk 3 given alone in a folder (no numbered folder of a set): every answer but q finds disk 1
// missing and is asked again.
TEST_P(CancelAtPrompt, IsAnInterruption) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(5000, 1));
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("2k"), QStringLiteral("set"));
    fs::remove(Dir() / "REPORT.DOC");
    fs::create_directories(Dir() / "disk3");
    fs::copy_file(set[2], Dir() / "disk3" / "REPORT.pkn");
    const PknResult result =
        Pkn({QStringLiteral("assemble"), QStringLiteral("disk3/REPORT.pkn")}, GetParam().input);
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("ファイルの組立てを中断しました\n")))
        << Said(result);
    EXPECT_FALSE(fs::exists(Dir() / "REPORT.DOC"));
    EXPECT_FALSE(fs::exists(Dir() / "REPORT.DOC.part"));
}

INSTANTIATE_TEST_SUITE_P(Pkn, CancelAtPrompt,
                         ::testing::Values(AnswerCase{"Q", "q\n"}, AnswerCase{"EndOfInput", ""},
                                           AnswerCase{"AfterRetries", "\n\nyes\nQ\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
