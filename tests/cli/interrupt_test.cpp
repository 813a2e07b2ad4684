// Ctrl-C (or a TERM, or the hang-up of a terminal that closed) is the Stop button: the run ends
// as the window's 中断 ends it, with nothing half-written left, and exit code 1. So does q, or the
// end of input, at a prompt. A reader of standard output that goes away fails the run, with
// nothing left either.

#include "cli/ScratchFolder.h"
#include "platform/files/FileError.h"
#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"

#include <sys/stat.h>

#include <csignal>
#include <fstream>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// Large enough that a signal sent once copying has begun arrives long before it could end.
constexpr qint64 kLarge = qint64(64) << 20;

class Interrupt : public CliTest, public ::testing::WithParamInterface<int> {
  public:
    // pkn's temporary folder is the test's own, so that what it leaves there shows.
    PknOptions InDir() const {
        PknOptions options = CliTest::InDir();
        fs::create_directories(Dir() / "tmp");
        options.environment["TMPDIR"] = (Dir() / "tmp").string();
        return options;
    }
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
    // An assemble that rebuilds nothing makes no folder for rebuilt pieces.
    EXPECT_TRUE(Listing(Dir() / "tmp").isEmpty()) << Listing(Dir() / "tmp").join(' ').toStdString();
}

// A piece rebuilt from the recovery files waits in a folder of pkn's own until the assemble has
// read it; a stop during that assemble removes the folder with it.
TEST_P(Interrupt, WhileAssemblingARebuiltSetLeavesNoRebuiltPiece) {
    MakeLarge(Dir() / "LARGE.BIN");
    ASSERT_EQ(Pkn({QStringLiteral("split"), QStringLiteral("LARGE.BIN"), QStringLiteral("set"),
                   QStringLiteral("--size"), QStringLiteral("16m"), QStringLiteral("--recovery"),
                   QStringLiteral("1"), QStringLiteral("-q")})
                  .exitCode,
              0);
    fs::remove(Dir() / "set" / "1" / "LARGE.pkn");
    fs::create_directories(Dir() / "out");
    QStringList arguments{QStringLiteral("assemble"), QStringLiteral("-o"), QStringLiteral("out")};
    for (const QString& file : Listing(Dir() / "set")) {
        if (file.endsWith(QStringLiteral(".pkn"))) {
            arguments << QStringLiteral("set/") + file;
        }
    }
    arguments << QStringLiteral("set/LARGE.par2") << QStringLiteral("set/LARGE.vol00+01.par2");
    PknProcess pkn(arguments, InDir());
    ASSERT_TRUE(pkn.WaitForError(QStringLiteral("ディスク #2 組立中")))
        << pkn.ErrorSoFar().toStdString();
    // Piece 1, rebuilt, lies in the private folder while the run reads the set.
    const QStringList scratch = Listing(Dir() / "tmp");
    ASSERT_EQ(scratch.size(), 2) << scratch.join(' ').toStdString();
    struct stat st {};
    ASSERT_EQ(::stat((Dir() / "tmp" / scratch.front().toStdString()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    pkn.Signal(GetParam());
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty()) << Listing(Dir() / "out").join(' ').toStdString();
    EXPECT_TRUE(Listing(Dir() / "tmp").isEmpty()) << Listing(Dir() / "tmp").join(' ').toStdString();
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
                           QStringLiteral("set/4/REPORT.pkn"), QStringLiteral("tmp")}));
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

INSTANTIATE_TEST_SUITE_P(Pkn, Interrupt, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return info.param == SIGINT    ? "Int"
                                    : info.param == SIGTERM ? "Term"
                                                            : "Hup";
                         });

// -o - read by a program that stops reading (head): the run fails as after any failed write, says
// that the pipe was closed, and ends with the status of a program a closed pipe ended, but only
// after its endings ran (nothing is left of the pieces it rebuilt).
TEST_F(CliTest, AReaderOfStandardOutputThatGoesAwayFailsTheRunWithNothingLeft) {
    Write(Dir() / "LARGE.BIN", {});
    fs::resize_file(Dir() / "LARGE.BIN", std::uintmax_t(kLarge));
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("LARGE.BIN"), QStringLiteral("16m"), QStringLiteral("set"));
    fs::create_directories(Dir() / "tmp");
    PknOptions options = InDir();
    options.environment["TMPDIR"] = (Dir() / "tmp").string();
    options.program = "/bin/bash";
    QStringList arguments{QStringLiteral("-c"),
                          QStringLiteral("\"$0\" \"$@\" | head -c 1000 >/dev/null; "
                                         "exit \"${PIPESTATUS[0]}\""),
                          QString::fromStdString(PknProcess::Binary().string()),
                          QStringLiteral("assemble"),
                          QStringLiteral("-o"),
                          QStringLiteral("-")};
    for (const fs::path& piece : set) {
        arguments << Arg(piece);
    }
    PknProcess pkn(arguments, options);
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 141) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("pkn: ") +
                                    platform::ErrorText(platform::ErrReaderGone) + '\n'))
        << Said(result);
    EXPECT_FALSE(result.err.contains(QStringLiteral("ファイルの組立てを終了しました")))
        << Said(result);
    EXPECT_TRUE(Listing(Dir() / "tmp").isEmpty()) << Listing(Dir() / "tmp").join(' ').toStdString();
}

// The folder for rebuilt pieces: made when first asked for, private, and gone with its contents.
TEST(ScratchFolder, IsMadeOnceWhenAskedForPrivateAndRemovedWithWhatItHolds) {
    QTemporaryDir tmp;
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    fs::path made;
    {
        cli::ScratchFolder scratch;
        EXPECT_TRUE(fs::is_empty(tmp.path().toStdString()));
        const std::optional<fs::path> first = scratch.Path();
        ASSERT_TRUE(first.has_value());
        made = *first;
        EXPECT_EQ(made.parent_path(), fs::path(tmp.path().toStdString()));
        EXPECT_EQ(made.filename().string().rfind("pkn-rebuilt-", 0), 0u) << made;
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(scratch.Path(), first);
        fs::create_directories(made / "inner");
        std::ofstream(made / "inner" / "2-REBUILT.pkn") << "piece";
    }
    EXPECT_FALSE(fs::exists(made));
    if (before.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", before);
    }
}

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
