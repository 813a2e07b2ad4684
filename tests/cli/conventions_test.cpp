// What people expect of a terminal tool: --version, sizes as they write them, -q, a folder made
// for a split by size, no binary written to a terminal, one piece of a folder set bringing the
// others, and a progress line that never wraps, whatever the terminal's width.

#include "cli/CommandLine.h"
#include "cli/ProgressLine.h"
#include "tests/cli/CliTest.h"
#include "tests/support/RowName.h"
#include "tests/support/TestDrives.h"

#include <QRegularExpression>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

class Conventions : public CliTest {};

TEST_F(Conventions, VersionIsSaidOnStandardOutput) {
    for (const QString& option : {QStringLiteral("--version"), QStringLiteral("-V")}) {
        const PknResult result = Pkn({option});
        EXPECT_EQ(result.exitCode, 0) << Said(result);
        EXPECT_EQ(result.out,
                  QStringLiteral("pkn (ポルカノ) %1\n").arg(QLatin1String(PORUKANO_VERSION)));
        EXPECT_TRUE(result.err.isEmpty()) << Said(result);
    }
}

struct SizeSpelling {
    const char* text;
    qint64 bytes;  // 0: refused
};

class SizeSpellings : public ::testing::TestWithParam<SizeSpelling> {};

TEST_P(SizeSpellings, GiveTheirBytes) {
    const std::optional<qint64> bytes = cli::ParseSize(QString::fromUtf8(GetParam().text));
    if (GetParam().bytes == 0) {
        EXPECT_FALSE(bytes.has_value()) << *bytes;
    } else {
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, GetParam().bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pkn, SizeSpellings,
    ::testing::Values(SizeSpelling{"65536", 65536}, SizeSpelling{"1440k", 1474560},
                      SizeSpelling{"1440K", 1474560}, SizeSpelling{"1440KiB", 1474560},
                      SizeSpelling{"1440kB", 1440000}, SizeSpelling{"1440KB", 1440000},
                      SizeSpelling{"1.2MB", 1200000}, SizeSpelling{"1.2M", 1258291},
                      SizeSpelling{"1.2m", 1258291}, SizeSpelling{"1200k", 1228800},
                      // Between two bytes: the one below, so that no piece is larger than asked.
                      SizeSpelling{"1.3M", 1363148},
                      // The floppy, by name or as people call it: what a FAT12 floppy holds,
                      // the same bytes as the window's 1.44MB.
                      SizeSpelling{"floppy", 1457664}, SizeSpelling{"FLOPPY", 1457664},
                      SizeSpelling{"1.44M", 1457664}, SizeSpelling{"1.44MB", 1457664},
                      SizeSpelling{"1.44mb", 1457664}, SizeSpelling{"1.44MiB", 1457664},
                      SizeSpelling{"1.45MB", 1450000}, SizeSpelling{"floppies", 0},
                      SizeSpelling{"700M", 734003200}, SizeSpelling{"700MiB", 734003200},
                      SizeSpelling{"4G", qint64(4) << 30}, SizeSpelling{"4GB", 4000000000},
                      SizeSpelling{"1g", qint64(1) << 30}, SizeSpelling{"1.5k", 1536},
                      SizeSpelling{"12x", 0}, SizeSpelling{"-2k", 0}, SizeSpelling{"+2k", 0},
                      SizeSpelling{"1.k", 0}, SizeSpelling{".5M", 0}, SizeSpelling{"1kb", 0},
                      SizeSpelling{"1KIB", 0}, SizeSpelling{"k", 0}, SizeSpelling{"", 0},
                      SizeSpelling{"99999999999G", 0}),
    [](const auto& info) { return RowName(std::string(info.param.text)); });

// -q: only what fails, and the questions; an error still says what it is.
TEST_F(Conventions, QuietSaysOnlyWhatFails) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(5000, 4));
    PknOptions terminal = InDir();
    terminal.errorTerminal = true;
    const PknResult split = PknProcess::Run(
        {QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("set"),
         QStringLiteral("--size"), QStringLiteral("2k"), QStringLiteral("-q")},
        {}, terminal);
    EXPECT_EQ(split.exitCode, 0) << Said(split);
    EXPECT_TRUE(split.err.isEmpty()) << Said(split);
    EXPECT_TRUE(fs::exists(Dir() / "set" / "3" / "REPORT.pkn"));

    // A set with a disk missing: the missing disk, and that the set is not whole, nothing of
    // the sound disks.
    const PknResult verify =
        Pkn({QStringLiteral("verify"), QStringLiteral("--quiet"),
             QStringLiteral("set/1/REPORT.pkn"), QStringLiteral("set/3/REPORT.pkn")});
    EXPECT_EQ(verify.exitCode, 2) << Said(verify);
    EXPECT_EQ(verify.out, QStringLiteral("ディスク #2  ありません\nそろっていません\n"))
        << Said(verify);
    QStringList all{QStringLiteral("verify"), QStringLiteral("-q")};
    for (int disk = 1; fs::exists(Dir() / "set" / std::to_string(disk)); ++disk) {
        all << QStringLiteral("set/%1/REPORT.pkn").arg(disk);
    }
    const PknResult whole = Pkn(all);
    EXPECT_EQ(whole.exitCode, 0) << Said(whole);
    EXPECT_TRUE(whole.out.isEmpty() && whole.err.isEmpty()) << Said(whole);

    // info -q: nothing of a piece it reads, the one it cannot read named.
    Write(Dir() / "NOT.pkn", QByteArray("short"));
    const PknResult info = Pkn({QStringLiteral("info"), QStringLiteral("-q"),
                                QStringLiteral("set/1/REPORT.pkn"), QStringLiteral("NOT.pkn")});
    EXPECT_EQ(info.exitCode, 2) << Said(info);
    EXPECT_TRUE(info.out.isEmpty()) << Said(info);
    EXPECT_TRUE(info.err.startsWith(QStringLiteral("pkn: NOT.pkn"))) << Said(info);
    const PknResult infoSound = Pkn(
        {QStringLiteral("info"), QStringLiteral("--quiet"), QStringLiteral("set/2/REPORT.pkn")});
    EXPECT_EQ(infoSound.exitCode, 0) << Said(infoSound);
    EXPECT_TRUE(infoSound.out.isEmpty() && infoSound.err.isEmpty()) << Said(infoSound);

    fs::remove(Dir() / "REPORT.DOC");
    QStringList pieces{QStringLiteral("assemble"), QStringLiteral("-q")};
    for (int disk = 1; fs::exists(Dir() / "set" / std::to_string(disk)); ++disk) {
        pieces << QStringLiteral("set/%1/REPORT.pkn").arg(disk);
    }
    const PknResult assemble = PknProcess::Run(pieces, {}, terminal);
    EXPECT_EQ(assemble.exitCode, 0) << Said(assemble);
    EXPECT_TRUE(assemble.err.isEmpty()) << Said(assemble);
    EXPECT_TRUE(Read(Dir() / "REPORT.DOC") == TestDrives::pattern(5000, 4));

    fs::remove(Dir() / "REPORT.DOC");
    const PknResult refused =
        Pkn({QStringLiteral("assemble"), QStringLiteral("-q"), QStringLiteral("set/1/REPORT.pkn"),
             QStringLiteral("set/3/REPORT.pkn")});
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("pkn: ディスク #2 がありません")))
        << Said(refused);
}

// As gzip does: the rebuilt file goes to standard output only when that is no terminal, or when
// the user insists.
TEST_F(Conventions, AssembleRefusesToWriteTheFileOntoATerminal) {
    const QByteArray original = TestDrives::pattern(3000, 7);
    Write(Dir() / "REPORT.DOC", original);
    ASSERT_EQ(Pkn({QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("set"),
                   QStringLiteral("--size"), QStringLiteral("2k")})
                  .exitCode,
              0);
    const QStringList assemble{QStringLiteral("assemble"), QStringLiteral("set/1/REPORT.pkn"),
                               QStringLiteral("set/2/REPORT.pkn"), QStringLiteral("-o"),
                               QStringLiteral("-")};
    PknOptions terminal = InDir();
    terminal.outputTerminal = true;
    const PknResult refused = PknProcess::Run(assemble, {}, terminal);
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    EXPECT_TRUE(refused.outBytes.isEmpty()) << Said(refused);
    EXPECT_TRUE(
        refused.err.startsWith(QStringLiteral("pkn: 組み立てたファイルを端末には書きません")))
        << Said(refused);

    const PknResult forced =
        PknProcess::Run(assemble + QStringList{QStringLiteral("--force")}, {}, terminal);
    EXPECT_EQ(forced.exitCode, 0) << Said(forced);
    EXPECT_EQ(forced.outBytes.size(), original.size()) << Said(forced);

    const PknResult piped = Pkn(assemble);
    EXPECT_EQ(piped.exitCode, 0) << Said(piped);
    EXPECT_TRUE(piped.outBytes == original) << Said(piped);
}

struct GivenPiece {
    const char* name;
    const char* workingDir;  // below the test's folder
    const char* piece;       // as the user names it there
};

class FolderSetSiblings : public CliTest, public ::testing::WithParamInterface<GivenPiece> {};

// One piece of a set cut by size brings the others from their numbered folders, however the user
// names it, with no prompt; a folder of the same number from another split is left alone.
TEST_P(FolderSetSiblings, AreTakenWithoutAPrompt) {
    const QByteArray original = TestDrives::pattern(5000, 9);
    Write(Dir() / "REPORT.DOC", original);
    ASSERT_EQ(Pkn({QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("pk"),
                   QStringLiteral("--size"), QStringLiteral("2k")})
                  .exitCode,
              0);
    ASSERT_TRUE(fs::exists(Dir() / "pk" / "3" / "REPORT.pkn"));
    ASSERT_FALSE(fs::exists(Dir() / "pk" / "7"));
    // Another split's piece in a numbered folder beside them, and one from the same split
    // elsewhere.
    Write(Dir() / "OTHER.DOC", TestDrives::pattern(5000, 10));
    ASSERT_EQ(Pkn({QStringLiteral("split"), QStringLiteral("OTHER.DOC"), QStringLiteral("other"),
                   QStringLiteral("--size"), QStringLiteral("2k")})
                  .exitCode,
              0);
    fs::create_directories(Dir() / "pk" / "7");
    fs::copy_file(Dir() / "other" / "3" / "OTHER.pkn", Dir() / "pk" / "7" / "REPORT.pkn");
    fs::remove(Dir() / "REPORT.DOC");

    PknOptions options = InDir();
    options.workingDir = Dir() / GetParam().workingDir;
    const PknResult assembled = PknProcess::Run(
        {QStringLiteral("assemble"), QString::fromUtf8(GetParam().piece), QStringLiteral("-o"),
         QString::fromStdString((Dir() / "OUT.DOC").string())},
        {}, options);
    EXPECT_EQ(assembled.exitCode, 0) << Said(assembled);
    EXPECT_FALSE(assembled.err.contains(QStringLiteral("をセットしてください"))) << Said(assembled);
    EXPECT_TRUE(Read(Dir() / "OUT.DOC") == original);
}

INSTANTIATE_TEST_SUITE_P(Pkn, FolderSetSiblings,
                         ::testing::Values(GivenPiece{"FirstFromAbove", "", "pk/1/REPORT.pkn"},
                                           GivenPiece{"MiddleFromAbove", "", "pk/2/REPORT.pkn"},
                                           GivenPiece{"FromItsOwnFolder", "pk/1", "REPORT.pkn"},
                                           GivenPiece{"FromASiblingFolder", "pk/3",
                                                      "../1/REPORT.pkn"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sibling missing: the set is refused naming it, as when the pieces are all given.
TEST_F(Conventions, AFolderSetWithASiblingMissingIsRefusedNamingIt) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(5000, 9));
    ASSERT_EQ(Pkn({QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("pk"),
                   QStringLiteral("--size"), QStringLiteral("2k")})
                  .exitCode,
              0);
    fs::remove_all(Dir() / "pk" / "2");
    const PknResult refused = Pkn({QStringLiteral("assemble"), QStringLiteral("pk/1/REPORT.pkn"),
                                   QStringLiteral("-o"), QStringLiteral("OUT.DOC")});
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("pkn: ディスク #2 がありません")))
        << Said(refused);
    EXPECT_FALSE(fs::exists(Dir() / "OUT.DOC"));
}

// A split by size makes its folder; its parent must be there.
TEST_F(Conventions, SplitBySizeMakesItsFolder) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(3000, 6));
    const PknResult made =
        Pkn({QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("new"),
             QStringLiteral("--size"), QStringLiteral("2k")});
    EXPECT_EQ(made.exitCode, 0) << Said(made);
    EXPECT_TRUE(fs::exists(Dir() / "new" / "1" / "REPORT.pkn"));
    EXPECT_TRUE(fs::exists(Dir() / "new" / "2" / "REPORT.pkn"));

    const QStringList before = Listing(Dir());
    const PknResult deeper =
        Pkn({QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("no/such"),
             QStringLiteral("--size"), QStringLiteral("2k")});
    EXPECT_EQ(deeper.exitCode, 2) << Said(deeper);
    EXPECT_TRUE(deeper.err.contains(QStringLiteral("pkn: パスが見つかりません: no/such")))
        << Said(deeper);
    EXPECT_EQ(Listing(Dir()), before);
}

// Every form the line takes, at every width from a narrow terminal to a wide one, fits in one
// column less than the terminal has, wide characters counted as two.
TEST(ProgressLineWidth, NeverFillsTheTerminal) {
    const QString status = QStringLiteral("ディスク #12 分割中");
    for (int columns = 4; columns <= 140; ++columns) {
        for (const double rate : {0.0, 2.5e6}) {
            const QString line = cli::ProgressLine(status, 700000, 1474560, rate, columns);
            EXPECT_LE(cli::Columns(line), columns - 1) << columns << " " << line.toStdString();
            if (columns >= 20) {
                EXPECT_TRUE(line.contains(QStringLiteral(" 47 ％"))) << line.toStdString();
            }
        }
    }
    EXPECT_EQ(cli::Columns(QStringLiteral("報告書 A")), 8);
    // Narrow, the bar goes first; the numbers stay while there is room for them.
    const QString forty = cli::ProgressLine(status, 700000, 1474560, 2.5e6, 40);
    EXPECT_FALSE(forty.contains(QLatin1Char('['))) << forty.toStdString();
    EXPECT_TRUE(forty.startsWith(status)) << forty.toStdString();
    EXPECT_TRUE(cli::ProgressLine(status, 700000, 1474560, 2.5e6, 100).contains(QLatin1Char('#')));
}

// On a 40-column terminal a run of a Japanese name draws no line that wraps.
TEST_F(Conventions, ProgressOnA40ColumnTerminalNeverWraps) {
    const QString name = QStringLiteral("会計報告書.DAT");
    Write(Dir() / name.toStdString(), TestDrives::pattern(600000, 2));
    PknOptions narrow = InDir();
    narrow.errorTerminal = true;
    narrow.columns = 40;
    const PknResult result = PknProcess::Run({QStringLiteral("split"), name, QStringLiteral("set"),
                                              QStringLiteral("--size"), QStringLiteral("200k")},
                                             {}, narrow);
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    QString err = result.err;
    err.remove(QStringLiteral("\x1b[K"));
    int drawn = 0;
    for (const QString& segment :
         err.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        if (segment.startsWith(QStringLiteral("ディスク #"))) {
            ++drawn;
            EXPECT_LE(cli::Columns(segment), 39) << segment.toStdString();
        }
    }
    EXPECT_GT(drawn, 0) << Said(result);
}

}  // namespace
}  // namespace porukano::testing
