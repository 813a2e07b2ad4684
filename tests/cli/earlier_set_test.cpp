// pkn split where an earlier split left its pieces: refused unless --force, which removes the
// earlier set's pieces first and nothing that is not one.

#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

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

}  // namespace
}  // namespace porukano::testing
