// pkn split: onto disks swapped at the prompts, or cut by size into folders with no prompt; and
// every input it refuses, with nothing written.

#include "cli/TerminalTexts.h"
#include "engine/header/PieceHeader.h"
#include "platform/files/FileError.h"
#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/RowName.h"
#include "tests/support/TestDrives.h"
#include "texts/Texts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// The closing line says how many disks the split wrote.
const QString kFinished = QStringLiteral("ファイルの分割を終了しました（ディスク 3 枚）");

QString Prompt(int disk) {
    return QStringLiteral("\aディスク #%1 をセットしてください [Enter: OK / q: 中断] ").arg(disk);
}

class SplitOntoDisks : public CliTest {};

// Each disk a 64 KiB tmpfs: 150 000 bytes need three of them. Disk 1 is in the drive when the
// split starts and is written at once; every later disk is asked for, and a prompt answered
// with the finished disk still in, or with the drive empty, comes again.
TEST_F(SplitOntoDisks, AsksForEachDiskAndTakesOnlyAFreshOne) {
    DiskRig rig(3, 64 * 1024);
    if (!rig.Failure().isEmpty()) {
        GTEST_SKIP() << rig.Failure().toStdString();
    }
    const QByteArray source = TestDrives::pattern(150000, 3);
    Write(rig.Work() / "SMALL.BIN", source);
    rig.Insert(1);
    PknProcess pkn({QStringLiteral("split"), QStringLiteral("SMALL.BIN"), Arg(rig.Drive())},
                   {rig.Work(), false, {}});
    ASSERT_TRUE(pkn.WaitForError(Prompt(2))) << Visible(pkn.ErrorSoFar()).toStdString();
    EXPECT_FALSE(pkn.ErrorSoFar().contains(Prompt(1)));

    pkn.Type({});  // disk 1 still in
    ASSERT_TRUE(pkn.WaitForError(Prompt(2), 2)) << Visible(pkn.ErrorSoFar()).toStdString();
    EXPECT_TRUE(pkn.ErrorSoFar().contains(
        QStringLiteral("ディスクが替わっていません（ディスク #1 のままです）")));
    rig.Eject();
    pkn.Type({});  // nothing in the drive
    ASSERT_TRUE(pkn.WaitForError(Prompt(2), 3)) << Visible(pkn.ErrorSoFar()).toStdString();
    EXPECT_TRUE(pkn.ErrorSoFar().contains(QStringLiteral("ディスク #2 に書込めませんでした")));
    rig.Insert(2);
    pkn.Type({});
    ASSERT_TRUE(pkn.WaitForError(Prompt(3))) << Visible(pkn.ErrorSoFar()).toStdString();
    rig.Insert(3);
    pkn.Type({});
    const PknResult result = pkn.Finish();
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.endsWith(kFinished + QLatin1Char('\n'))) << Said(result);
    rig.Eject();

    QByteArray carried;
    for (int disk = 1; disk <= 3; ++disk) {
        const fs::path piece = rig.Disk(disk) / "SMALL.pkn";
        const PieceHeader header = HeaderOf(piece);
        EXPECT_EQ(header.PieceNumber, disk);
        EXPECT_EQ(header.LastPiece, disk == 3 ? 1 : 0);
        const QByteArray bytes = Read(piece);
        carried +=
            bytes.mid(kHeaderSize, (qint64(header.LastBlock) - header.FirstBlock + 1) * BlockSize);
    }
    EXPECT_TRUE(carried.left(source.size()) == source);

    // And back, at the same place: the first disk given is read at once, disk 1 put in again
    // at the prompt for disk 3 is refused and disk 3 asked for once more.
    rig.Insert(1);
    PknProcess back({QStringLiteral("assemble"), Arg(rig.Drive() / "SMALL.pkn"),
                     QStringLiteral("-o"), QStringLiteral("BACK.BIN")},
                    {rig.Work(), false, {}});
    ASSERT_TRUE(back.WaitForError(Prompt(2))) << Visible(back.ErrorSoFar()).toStdString();
    rig.Insert(2);
    back.Type({});
    ASSERT_TRUE(back.WaitForError(Prompt(3))) << Visible(back.ErrorSoFar()).toStdString();
    rig.Insert(1);
    back.Type({});
    ASSERT_TRUE(back.WaitForError(Prompt(3), 2)) << Visible(back.ErrorSoFar()).toStdString();
    EXPECT_TRUE(back.ErrorSoFar().contains(
        QStringLiteral("ディスク #3 の分割ファイルがないか、続きのディスクではありません")));
    rig.Insert(3);
    back.Type({});
    const PknResult rebuilt = back.Finish();
    ASSERT_EQ(rebuilt.exitCode, 0) << Said(rebuilt);
    EXPECT_FALSE(rebuilt.err.contains(Prompt(1)));
    EXPECT_TRUE(Read(rig.Work() / "BACK.BIN") == source);
    EXPECT_EQ(Listing(rig.Work()),
              (QStringList{QStringLiteral("BACK.BIN"), QStringLiteral("SMALL.BIN")}));
}

// A medium that takes no file longer than 40 000 bytes (RLIMIT_FSIZE, as FAT32 refuses one of 4 GiB
// or more): each piece ends where the medium refuses a longer one and the next goes beside it in
// the same folder, without a prompt; the assemble of the first piece finds the others there.
TEST_F(SplitOntoDisks, AMediumThatRefusesALongerFileTakesSeveralPieces) {
    const QByteArray source = TestDrives::pattern(150000, 8);
    Write(Dir() / "SMALL.BIN", source);
    fs::create_directories(Dir() / "stick");
    PknOptions limited = InDir();
    limited.fileSizeLimit = 40000;
    const PknResult cut = PknProcess::Run(
        {QStringLiteral("split"), QStringLiteral("SMALL.BIN"), QStringLiteral("stick")}, {},
        limited);
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    EXPECT_FALSE(cut.err.contains(QStringLiteral("をセットしてください"))) << Said(cut);

    // 77 blocks fit under the limit with the header; 150 000 bytes are 293 blocks.
    const QStringList names{QStringLiteral("SMALL.pkn"), QStringLiteral("SMALL_00002.pkn"),
                            QStringLiteral("SMALL_00003.pkn"), QStringLiteral("SMALL_00004.pkn")};
    ASSERT_EQ(Listing(Dir() / "stick"), names);
    for (int n = 1; n <= 4; ++n) {
        const fs::path piece = Dir() / "stick" / names[n - 1].toStdString();
        EXPECT_LE(fs::file_size(piece), 40000u) << n;
        const PieceHeader header = HeaderOf(piece);
        EXPECT_EQ(header.PieceNumber, n);
        EXPECT_EQ(header.FirstBlock, 1 + (n - 1) * 77);
        EXPECT_EQ(header.LastBlock, n == 4 ? 293 : n * 77);
        EXPECT_EQ(header.LastPiece, n == 4 ? 1 : 0);
    }

    const PknResult back = Pkn({QStringLiteral("assemble"), QStringLiteral("stick/SMALL.pkn"),
                                QStringLiteral("-o"), QStringLiteral("BACK.BIN")});
    ASSERT_EQ(back.exitCode, 0) << Said(back);
    EXPECT_FALSE(back.err.contains(QStringLiteral("をセットしてください"))) << Said(back);
    EXPECT_TRUE(Read(Dir() / "BACK.BIN") == source);
}

struct SizeCase {
    QString size;
    qint64 bytes;  // the most a piece may take
    qint64 sourceSize;
    int pieces;
};

class SplitBySize : public CliTest, public ::testing::WithParamInterface<SizeCase> {};

// No prompt at all; every piece within the size, in its numbered folder; the folders given to
// the assemble in a shuffled order give the file back byte for byte.
TEST_P(SplitBySize, CutsFoldersThatAssembleInAnyOrder) {
    const SizeCase& c = GetParam();
    const QByteArray source = TestDrives::pattern(c.sourceSize, unsigned(c.sourceSize));
    Write(Dir() / "DATA.TAR.GZ", source);
    const std::vector<fs::path> pieces =
        CutBySize(QStringLiteral("DATA.TAR.GZ"), c.size, QStringLiteral("set"));
    ASSERT_EQ(int(pieces.size()), c.pieces);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(qint64(fs::file_size(pieces[i])), c.bytes) << pieces[i];
        EXPECT_EQ(HeaderOf(pieces[i]).PieceNumber, int(i) + 1);
    }
    // Every piece but the last is full: as many blocks as the size holds.
    if (pieces.size() > 1) {
        EXPECT_EQ(qint64(fs::file_size(pieces.front())),
                  kHeaderSize + (c.bytes - kHeaderSize) / BlockSize * BlockSize);
    }

    fs::remove(Dir() / "DATA.TAR.GZ");
    std::vector<fs::path> shuffled = pieces;
    std::mt19937 random(unsigned(c.pieces));
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::reverse(shuffled.begin(), shuffled.end());  // never the order they were cut in
    QStringList arguments{QStringLiteral("assemble")};
    for (const fs::path& piece : shuffled) {
        arguments << Arg(fs::relative(piece, Dir()));
    }
    const PknResult result = Pkn(arguments);
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_FALSE(result.err.contains(QStringLiteral("をセットしてください"))) << Said(result);
    EXPECT_TRUE(Read(Dir() / "DATA.TAR.GZ") == source);  // the default: the header's name, here
}

INSTANTIATE_TEST_SUITE_P(Pkn, SplitBySize,
                         ::testing::Values(SizeCase{QStringLiteral("1440k"), 1474560, 3000000, 3},
                                           SizeCase{QStringLiteral("2K"), 2048, 10000, 7},
                                           SizeCase{QStringLiteral("1024"), 1024, 1537, 4},
                                           SizeCase{QStringLiteral("1m"), 1048576, 1048576, 2},
                                           SizeCase{QStringLiteral("1g"), qint64(1) << 30, 700, 1}),
                         [](const auto& info) { return RowName(info.param.size); });

struct RefusalCase {
    const char* name;
    QStringList arguments;
    QString message;
};

void PrintTo(const RefusalCase& row, std::ostream* out) {
    *out << row.name;
}

class SplitRefuses : public CliTest, public ::testing::WithParamInterface<RefusalCase> {};

// Nothing is written anywhere and the source stays as it was.
TEST_P(SplitRefuses, WithItsMessageAndExitCode2) {
    const QByteArray source = TestDrives::pattern(3000, 5);
    Write(Dir() / "REPORT.DOC", source);
    Write(Dir() / "EMPTY.DOC", {});
    Write(Dir() / "in" / "REPORT.pkn", source);
    Write(Dir() / "cut" / "1" / "REPORT.pkn", source);
    Write(Dir() / "A\\B.DOC", source);
    fs::create_directories(Dir() / "out");
    fs::create_directories(Dir() / "folder.doc");
    ASSERT_EQ(::mkfifo((Dir() / "PIPE.DOC").c_str(), 0644), 0);
    const QStringList before = Listing(Dir());

    const PknResult result = Pkn(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: ") + GetParam().message)) << Said(result);
    EXPECT_EQ(Listing(Dir()), before);
    EXPECT_TRUE(Read(Dir() / "REPORT.DOC") == source);
    EXPECT_TRUE(Read(Dir() / "in" / "REPORT.pkn") == source);
}

const QString kSplit = QStringLiteral("split");

INSTANTIATE_TEST_SUITE_P(
    Pkn, SplitRefuses,
    ::testing::Values(
        RefusalCase{"FileMissing",
                    {kSplit, QStringLiteral("GONE.DOC"), QStringLiteral("out")},
                    texts::FileErrorAbout(platform::ErrFileNotFound, QStringLiteral("GONE.DOC"))},
        RefusalCase{"FileADirectory",
                    {kSplit, QStringLiteral("folder.doc"), QStringLiteral("out")},
                    QStringLiteral("ディレクトリは分割できません: folder.doc")},
        RefusalCase{"FileAFifo",
                    {kSplit, QStringLiteral("PIPE.DOC"), QStringLiteral("out")},
                    texts::FileErrorAbout(platform::ErrNotRegularFile, QStringLiteral("PIPE.DOC"))},
        RefusalCase{"FileEmpty",
                    {kSplit, QStringLiteral("EMPTY.DOC"), QStringLiteral("out")},
                    texts::Refusal(OperationReason::EmptyFile)},
        RefusalCase{"FileEmptyBySize",
                    {kSplit, QStringLiteral("EMPTY.DOC"), QStringLiteral("out"),
                     QStringLiteral("--size"), QStringLiteral("1k")},
                    QStringLiteral("空のファイルは分割できません")},
        RefusalCase{"DirMissing",
                    {kSplit, QStringLiteral("REPORT.DOC"), QStringLiteral("nowhere")},
                    texts::FileErrorAbout(platform::ErrPathNotFound, QStringLiteral("nowhere"))},
        RefusalCase{"DirAFile",
                    {kSplit, QStringLiteral("REPORT.DOC"), QStringLiteral("EMPTY.DOC")},
                    texts::NotAFolder(QStringLiteral("EMPTY.DOC"))},
        RefusalCase{"BackslashInName",
                    {kSplit, QStringLiteral("A\\B.DOC"), QStringLiteral("out")},
                    QStringLiteral("「\\」を含む名前は扱えません: A\\B.DOC")},
        RefusalCase{"PieceWouldBeTheSource",
                    {kSplit, QStringLiteral("in/REPORT.pkn"), QStringLiteral("in")},
                    texts::Refusal(OperationReason::OntoItself)},
        RefusalCase{"PieceBySizeWouldBeTheSource",
                    {kSplit, QStringLiteral("cut/1/REPORT.pkn"), QStringLiteral("cut"),
                     QStringLiteral("--size"), QStringLiteral("1k")},
                    QStringLiteral("分割ファイルが元のファイルと同じ名前のため分割できません")},
        RefusalCase{"NoSuchDrive",
                    {kSplit, QStringLiteral("REPORT.DOC"), QStringLiteral("Q:")},
                    texts::NoSuchDrive(QLatin1Char('Q'), QStringLiteral("Q:"))}),
    [](const auto& info) { return std::string(info.param.name); });

// A header numbers its blocks in 32 signed bits: a file of 2^31 - 1 blocks and one byte more is
// too large. The file is sparse, so the test costs no space; the split stops before a byte of it
// is read.
TEST_F(SplitRefuses, AFilePastWhatBlockNumbersReach) {
    Write(Dir() / "HUGE.BIN", {});
    fs::resize_file(Dir() / "HUGE.BIN", std::uintmax_t(kMaxFileSize) + 1);
    fs::create_directories(Dir() / "out");
    const PknResult result = Pkn({kSplit, QStringLiteral("HUGE.BIN"), QStringLiteral("out")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: 1TB以上のファイルは分割できません")))
        << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty());
}

TEST_F(SplitRefuses, AReadOnlyDirectory) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(3000, 5));
    const ScopedTmpfs readOnly(Dir() / "ro", 64 * 1024, true);
    if (!readOnly.Failure().isEmpty()) {
        GTEST_SKIP() << readOnly.Failure().toStdString();
    }
    for (const QStringList& tail :
         {QStringList{}, QStringList{QStringLiteral("--size"), QStringLiteral("1k")}}) {
        const PknResult result =
            Pkn(QStringList{kSplit, QStringLiteral("REPORT.DOC"), QStringLiteral("ro")} + tail);
        EXPECT_EQ(result.exitCode, 2) << Said(result);
        EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: ディスクの書込みができません: ro")))
            << Said(result);
    }
}

// A folder whose disk has no room left: the split cannot go on, says where, and leaves only
// finished pieces behind.
TEST_F(SplitRefuses, ADiskWithNoRoomForTheNextPiece) {
    const ScopedTmpfs small(Dir() / "small", 64 * 1024);
    if (!small.Failure().isEmpty()) {
        GTEST_SKIP() << small.Failure().toStdString();
    }
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(200000, 5));
    const PknResult result = Pkn({kSplit, QStringLiteral("REPORT.DOC"), QStringLiteral("small"),
                                  QStringLiteral("--size"), QStringLiteral("20k")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: ディスクの空き容量が足りません: small/")))
        << Said(result);
    for (const auto& entry : fs::recursive_directory_iterator(Dir() / "small")) {
        if (entry.is_regular_file()) {
            const PieceHeader header = HeaderOf(entry.path());
            EXPECT_GE(header.LastBlock, header.FirstBlock) << entry.path();
        }
    }
}

}  // namespace
}  // namespace porukano::testing
