// pkn split where an earlier split left its pieces: refused unless --force, which removes the
// earlier set's pieces first and nothing that is not one.

#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <sys/stat.h>

#include <functional>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

class EarlierSet : public CliTest {
  public:
    void SetUp() override {
        // The earlier set: 10 000 bytes in five pieces.
        Write(Dir() / "REPORT.DOC", TestDrives::pattern(10000, 31));
        ASSERT_EQ(
            CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("3k"), QStringLiteral("set"))
                .size(),
            4u);
        newer = TestDrives::pattern(5000, 32);
        Write(Dir() / "REPORT.DOC", newer);
    }
    PknResult SplitAgain(const QStringList& options = {}) const {
        return Pkn(QStringList{QStringLiteral("split"), QStringLiteral("REPORT.DOC"),
                               QStringLiteral("set"), QStringLiteral("--size"),
                               QStringLiteral("3k")} +
                   options);
    }
    QByteArray newer;
};

TEST_F(EarlierSet, IsRefusedWithoutForce) {
    const QStringList before = Listing(Dir());
    const QByteArray first = Read(Dir() / "set" / "1" / "REPORT.pkn");
    const PknResult result = SplitAgain();
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(
        QStringLiteral("pkn: 前の分割ファイルがあります（消して分割するときは --force）: ")))
        << Said(result);
    EXPECT_EQ(Listing(Dir()), before);
    EXPECT_TRUE(Read(Dir() / "set" / "1" / "REPORT.pkn") == first);
}

// With --force the new set stands alone: verify of every file left finds it whole.
TEST_F(EarlierSet, WithForceIsRemovedFirst) {
    Write(Dir() / "set" / "4" / "NOTES.TXT", "kept");
    Write(Dir() / "set" / "OTHER.pkn", "kept too");
    const PknResult result = SplitAgain({QStringLiteral("--force")});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_EQ(Listing(Dir() / "set"),
              (QStringList{QStringLiteral("1"), QStringLiteral("1/REPORT.pkn"), QStringLiteral("2"),
                           QStringLiteral("2/REPORT.pkn"), QStringLiteral("4"),
                           QStringLiteral("4/NOTES.TXT"), QStringLiteral("OTHER.pkn")}));
    const PknResult verify = Pkn({QStringLiteral("verify"), QStringLiteral("set/1/REPORT.pkn"),
                                  QStringLiteral("set/2/REPORT.pkn")});
    EXPECT_EQ(verify.exitCode, 0) << Said(verify);
    fs::remove(Dir() / "REPORT.DOC");
    const PknResult back = Pkn({QStringLiteral("assemble"), QStringLiteral("set/2/REPORT.pkn"),
                                QStringLiteral("set/1/REPORT.pkn")});
    ASSERT_EQ(back.exitCode, 0) << Said(back);
    EXPECT_TRUE(Read(Dir() / "REPORT.DOC") == newer);
}

// A file at a piece's name that is no piece is somebody's data: never removed, even forced.
TEST_F(EarlierSet, AFileThatIsNoPieceIsNeverRemoved) {
    Write(Dir() / "set" / "3" / "REPORT.pkn", "a letter, not a piece");
    const QStringList before = Listing(Dir());
    for (const QStringList& force : {QStringList{}, QStringList{QStringLiteral("--force")}}) {
        const PknResult result = SplitAgain(force);
        EXPECT_EQ(result.exitCode, 2) << Said(result);
        EXPECT_TRUE(result.err.contains(QStringLiteral("分割ファイルではありません: ")))
            << Said(result);
        EXPECT_EQ(Listing(Dir()), before);
        EXPECT_EQ(Read(Dir() / "set" / "3" / "REPORT.pkn"), QByteArray("a letter, not a piece"));
    }
}

// Onto a disk: the piece of an earlier split on the disk in the drive is refused the same way.
TEST_F(EarlierSet, OnTheDiskInTheDriveIsRefusedWithoutForce) {
    fs::create_directories(Dir() / "disk");
    fs::copy_file(Dir() / "set" / "1" / "REPORT.pkn", Dir() / "disk" / "REPORT.pkn");
    const QStringList arguments{QStringLiteral("split"), QStringLiteral("REPORT.DOC"),
                                QStringLiteral("disk")};
    const PknResult refused = Pkn(arguments);
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("pkn: 前の分割ファイルがあります")))
        << Said(refused);
    const PknResult forced = Pkn(arguments + QStringList{QStringLiteral("--force")});
    EXPECT_EQ(forced.exitCode, 0) << Said(forced);
    EXPECT_EQ(HeaderOf(Dir() / "disk" / "REPORT.pkn").TotalSize, 5000);
}

// What stands at a name the split writes and is not the earlier set of this file: never removed
// or written over, even with --force, and the refusal says what it is.
struct InTheWayRow {
    const char* name;
    // Puts it in the way, in the test's folder (beside the earlier set in set/ of 3k pieces).
    std::function<void(CliTest& test)> put;
    QStringList arguments;  // after "split REPORT.DOC"
    const char* said;       // in the refusal
    const char* kept;       // a file that must keep its bytes, relative to the test's folder
};

void PrintTo(const InTheWayRow& row, std::ostream* os) {
    *os << row.name;
}

class InTheWay : public EarlierSet, public ::testing::WithParamInterface<InTheWayRow> {};

TEST_P(InTheWay, IsRefusedEvenWithForceAndKept) {
    const InTheWayRow& row = GetParam();
    row.put(*this);
    const QByteArray kept = Read(Dir() / row.kept);
    const QStringList before = Listing(Dir());
    const PknResult result =
        Pkn(QStringList{QStringLiteral("split"), QStringLiteral("REPORT.DOC")} + row.arguments +
            QStringList{QStringLiteral("--force")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(row.said))) << Said(result);
    EXPECT_EQ(Listing(Dir()), before);
    EXPECT_EQ(Read(Dir() / row.kept), kept);
}

const QStringList kBySize{QStringLiteral("set"), QStringLiteral("--size"), QStringLiteral("3k")};

INSTANTIATE_TEST_SUITE_P(
    Pkn, InTheWay,
    ::testing::Values(
        InTheWayRow{"ALetterAtAPiecesName",
                    [](CliTest& t) { t.Write(t.Dir() / "set/2/REPORT.pkn", "a letter"); }, kBySize,
                    "分割ファイルではありません: ", "set/2/REPORT.pkn"},
        InTheWayRow{"AUsersOwnIndexFile",
                    [](CliTest& t) { t.Write(t.Dir() / "set/REPORT.par2", "my own par2"); },
                    kBySize + QStringList{QStringLiteral("--recovery"), QStringLiteral("1")},
                    "この分割ファイルの回復ファイルではありません: ", "set/REPORT.par2"},
        InTheWayRow{
            "AUsersOwnVolume",
            [](CliTest& t) { t.Write(t.Dir() / "set/REPORT.vol00+01.par2", "my own volume"); },
            kBySize + QStringList{QStringLiteral("--recovery"), QStringLiteral("1")},
            "この分割ファイルの回復ファイルではありません: ", "set/REPORT.vol00+01.par2"},
        InTheWayRow{
            "AUsersOwnLetterAtANotesName",
            [](CliTest& t) { t.Write(t.Dir() / "set/REPORT.recovery-1.txt", "my own letter"); },
            kBySize + QStringList{QStringLiteral("--recovery"), QStringLiteral("1")},
            "この分割ファイルの回復ファイルではありません: ", "set/REPORT.recovery-1.txt"},
        InTheWayRow{"AFifoAtANotesName",
                    [](CliTest& t) {
                        ASSERT_EQ(::mkfifo((t.Dir() / "set/REPORT.recovery-1.txt").c_str(), 0600),
                                  0);
                    },
                    kBySize + QStringList{QStringLiteral("--recovery"), QStringLiteral("1")},
                    "set/REPORT.recovery-1.txt", "set/1/REPORT.pkn"},
        InTheWayRow{"ALinkAtTheIndexName",
                    [](CliTest& t) {
                        fs::create_symlink(t.Dir() / "REPORT.DOC", t.Dir() / "set/REPORT.par2");
                    },
                    kBySize + QStringList{QStringLiteral("--recovery"), QStringLiteral("1")},
                    "set/REPORT.par2", "REPORT.DOC"},
        InTheWayRow{"PiecesOfAnotherFileOfTheSamePieceName",
                    [](CliTest& t) {
                        fs::remove_all(t.Dir() / "set");
                        t.Write(t.Dir() / "REPORT.TXT", TestDrives::pattern(4000, 7));
                        t.CutBySize(QStringLiteral("REPORT.TXT"), QStringLiteral("3k"),
                                    QStringLiteral("set"));
                    },
                    kBySize, "set/1/REPORT.pkn は REPORT.TXT の分割ファイルです",
                    "set/1/REPORT.pkn"},
        InTheWayRow{"ANumberedFolderThatIsALinkOutOfTheFolder",
                    [](CliTest& t) {
                        fs::create_directories(t.Dir() / "elsewhere");
                        fs::rename(t.Dir() / "set/2/REPORT.pkn", t.Dir() / "elsewhere/REPORT.pkn");
                        fs::remove(t.Dir() / "set/2");
                        fs::create_directory_symlink(t.Dir() / "elsewhere", t.Dir() / "set/2");
                    },
                    kBySize, "分割ファイルではありません: ", "elsewhere/REPORT.pkn"},
        InTheWayRow{"AFileWhereANumberedFolderGoes",
                    [](CliTest& t) {
                        fs::remove_all(t.Dir() / "set/2");
                        t.Write(t.Dir() / "set/2", "a letter named 2");
                    },
                    kBySize, "分割ファイルではありません: ", "set/2"},
        InTheWayRow{"ALetterBesideThePieceOnADisk",
                    [](CliTest& t) {
                        fs::create_directories(t.Dir() / "disk");
                        t.Write(t.Dir() / "disk/REPORT_00002.pkn", "a letter");
                    },
                    QStringList{QStringLiteral("disk")},
                    "分割ファイルではありません: ", "disk/REPORT_00002.pkn"}),
    [](const ::testing::TestParamInfo<InTheWayRow>& info) { return std::string(info.param.name); });

// A user's own par2 file at the index's name is not in the way of a split that writes no
// recovery files: it is left as it is.
TEST_F(EarlierSet, AUsersParFileIsLeftByASplitWithoutRecovery) {
    Write(Dir() / "set" / "REPORT.par2", "my own par2");
    const PknResult result = SplitAgain({QStringLiteral("--force")});
    EXPECT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_EQ(Read(Dir() / "set" / "REPORT.par2"), QByteArray("my own par2"));
}

// The earlier set's recovery files and the notes beside them are part of it: refused without
// --force, and removed with the pieces by --force, so that nobody takes them for the new set's.
TEST_F(EarlierSet, ItsRecoveryFilesGoWithIt) {
    fs::remove_all(Dir() / "set");
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(10000, 33));
    ASSERT_EQ(Pkn({QStringLiteral("split"), QStringLiteral("REPORT.DOC"), QStringLiteral("set"),
                   QStringLiteral("--size"), QStringLiteral("20k"), QStringLiteral("--recovery"),
                   QStringLiteral("1"), QStringLiteral("-q")})
                  .exitCode,
              0);
    ASSERT_TRUE(fs::exists(Dir() / "set" / "REPORT.par2"));
    ASSERT_TRUE(fs::exists(Dir() / "set" / "REPORT.recovery-1.txt"));
    Write(Dir() / "REPORT.DOC", newer);
    for (const QString& piece : Listing(Dir() / "set")) {
        if (piece.endsWith(QStringLiteral(".pkn"))) {
            fs::remove(Dir() / "set" / piece.toStdString());
        }
    }
    const PknResult refused = SplitAgain();
    EXPECT_EQ(refused.exitCode, 2) << Said(refused);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("REPORT.par2"))) << Said(refused);

    const PknResult forced = SplitAgain({QStringLiteral("--force")});
    EXPECT_EQ(forced.exitCode, 0) << Said(forced);
    for (const QString& file : Listing(Dir() / "set")) {
        EXPECT_FALSE(file.endsWith(QStringLiteral(".par2"))) << file.toStdString();
        EXPECT_FALSE(file.endsWith(QStringLiteral(".txt"))) << file.toStdString();
    }
}

}  // namespace
}  // namespace porukano::testing
