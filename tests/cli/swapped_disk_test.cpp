// pkn assemble of one piece on a mounted disk asks for the next disks at the same place: the
// rebuilt file may not go onto that disk, which would then stay busy and could not be swapped.

#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

class SwappedDisk : public CliTest {};

TEST_F(SwappedDisk, TheRebuiltFileIsRefusedOnTheDiskSwappedAtThePrompts) {
    DiskRig rig(2, 64 * 1024);
    if (!rig.Failure().isEmpty()) {
        GTEST_SKIP() << rig.Failure().toStdString();
    }
    const QByteArray source = TestDrives::pattern(6000, 43);
    Write(Dir() / "REPORT.DOC", source);
    const std::vector<fs::path> pieces =
        CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("4k"), QStringLiteral("set"));
    ASSERT_EQ(pieces.size(), 2u);
    for (int disk = 1; disk <= 2; ++disk) {
        fs::copy_file(pieces[std::size_t(disk - 1)], rig.Disk(disk) / "REPORT.pkn");
    }
    rig.Insert(1);
    const QString piece = Arg(rig.Drive() / "REPORT.pkn");
    for (const QString& out : {Arg(rig.Drive()), Arg(rig.Drive() / "OUT.BIN")}) {
        const PknResult refused =
            Pkn({QStringLiteral("assemble"), piece, QStringLiteral("-o"), out});
        EXPECT_EQ(refused.exitCode, 2) << Said(refused);
        EXPECT_TRUE(refused.err.contains(
            QStringLiteral("pkn: 組立てるファイルを、ディスクを入れ替えるドライブには作れません")))
            << Said(refused);
        EXPECT_FALSE(refused.err.contains(QStringLiteral("をセットしてください"))) << Said(refused);
        EXPECT_EQ(Listing(rig.Drive()), QStringList{QStringLiteral("REPORT.pkn")});
    }

    // Elsewhere it is rebuilt, disk 2 swapped in at its prompt.
    PknProcess pkn(
        {QStringLiteral("assemble"), piece, QStringLiteral("-o"), Arg(Dir() / "BACK.BIN")},
        InDir());
    ASSERT_TRUE(pkn.WaitForError(QStringLiteral("ディスク #2 をセットしてください")))
        << Visible(pkn.ErrorSoFar()).toStdString();
    rig.Insert(2);
    pkn.Type({});
    const PknResult rebuilt = pkn.Finish();
    ASSERT_EQ(rebuilt.exitCode, 0) << Said(rebuilt);
    EXPECT_TRUE(Read(Dir() / "BACK.BIN") == source);
    rig.Eject();
}

}  // namespace
}  // namespace porukano::testing
