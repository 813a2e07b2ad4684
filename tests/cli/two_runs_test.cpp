// Two runs of pkn on one name at once, each held at a question so that the order is certain: a
// run owns what it writes. A second assemble of the same file into the same folder never takes the
// first one's partial file, and a second split into a folder the first is writing is refused
// before it removes or writes anything; the first run then finishes whole. A partial file left by
// a run that was killed is still cleaned up, and so is the lock file of a split that was killed
// while it held its claim on a folder.

#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"

#include <sys/mount.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

class TwoRuns : public CliTest {};

// The first assemble waits at its prompt for disk 1, its partial file made; the second is
// refused and leaves that file alone; the first is then given its disks and rebuilds the file.
TEST_F(TwoRuns, ASecondAssembleOfTheSameFileIsRefusedAndTheFirstFinishesWhole) {
    const QByteArray source = TestDrives::pattern(5000, 1);
    Write(Dir() / "REPORT.DOC", source);
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("2k"), QStringLiteral("set"));
    ASSERT_EQ(set.size(), 4u);
    fs::remove(Dir() / "REPORT.DOC");
    // Every disk is read at the place of the piece given: the test puts each disk's piece there
    // in turn, as a user swaps disks in a drive.
    const fs::path drive = Dir() / "drive" / "REPORT.pkn";
    fs::create_directories(drive.parent_path());
    fs::copy_file(set[1], drive);

    PknProcess first({QStringLiteral("assemble"), Arg(drive)}, InDir());
    const QString prompt =
        QStringLiteral("ディスク #%1 をセットしてください [Enter: OK / q: 中断] ");
    ASSERT_TRUE(first.WaitForError(prompt.arg(1))) << first.ErrorSoFar().toStdString();
    const fs::path partial = Dir() / "~REPORT.DOC.pkn-part";
    ASSERT_TRUE(fs::exists(partial));

    const PknResult second = Pkn({QStringLiteral("assemble"), Arg(drive)});
    EXPECT_EQ(second.exitCode, 2) << Said(second);
    EXPECT_TRUE(second.err.contains(QStringLiteral("pkn: 別の組立てが同じファイルを書込み中です")))
        << Said(second);
    EXPECT_TRUE(fs::exists(partial)) << "the first run's partial file was taken";

    for (int disk = 1; disk <= 4; ++disk) {
        if (disk > 1) {
            ASSERT_TRUE(first.WaitForError(prompt.arg(disk))) << first.ErrorSoFar().toStdString();
        }
        fs::copy_file(set[std::size_t(disk - 1)], drive, fs::copy_options::overwrite_existing);
        first.Type(QString());
    }
    const PknResult result = first.Finish();
    EXPECT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_EQ(Read(Dir() / "REPORT.DOC"), source);
    EXPECT_FALSE(fs::exists(partial));
}

// A run that was killed left its partial file; nobody holds it, so the next run removes it and
// rebuilds the file under that name.
TEST_F(TwoRuns, APartialFileAKilledRunLeftIsCleanedUp) {
    const QByteArray source = TestDrives::pattern(5000, 2);
    Write(Dir() / "REPORT.DOC", source);
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("2k"), QStringLiteral("set"));
    fs::remove(Dir() / "REPORT.DOC");
    fs::create_directories(Dir() / "out");
    Write(Dir() / "out" / "~REPORT.DOC.pkn-part", TestDrives::pattern(9000, 9));

    QStringList arguments{QStringLiteral("assemble"), QStringLiteral("-o"), QStringLiteral("out")};
    for (const fs::path& piece : set) {
        arguments << Arg(piece);
    }
    const PknResult result = Pkn(arguments);
    EXPECT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_EQ(Read(Dir() / "out" / "REPORT.DOC"), source);
    EXPECT_EQ(Listing(Dir() / "out"), QStringList{QStringLiteral("REPORT.DOC")});
}

// The first split is held at the question a write-protected disk 2 asks, its folder claimed;
// a second split into the same folder, with --force, is refused before it looks at anything
// there. The first split then writes disk 2 and ends whole.
TEST_F(TwoRuns, ASecondSplitIntoAFolderAnotherIsWritingIsRefused) {
    DiskRig rig(3, 64 * 1024);
    if (!rig.Failure().isEmpty()) {
        GTEST_SKIP() << rig.Failure().toStdString();
    }
    const QByteArray source = TestDrives::pattern(100000, 4);
    Write(rig.Work() / "SMALL.BIN", source);
    Write(rig.Work() / "OTHER.BIN", TestDrives::pattern(3000, 5));
    rig.Insert(1);
    PknProcess first({QStringLiteral("split"), QStringLiteral("SMALL.BIN"), Arg(rig.Drive())},
                     {rig.Work(), false, {}});
    ASSERT_TRUE(first.WaitForError(QStringLiteral("ディスク #2 をセットしてください")))
        << first.ErrorSoFar().toStdString();
    rig.Insert(2);
    const auto protect = [&rig](bool readOnly) {
        const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
        ASSERT_EQ(::mount(nullptr, rig.Drive().c_str(), nullptr, flags, nullptr), 0)
            << std::strerror(errno);
    };
    protect(true);
    first.Type(QString());
    ASSERT_TRUE(first.WaitForError(QStringLiteral("ディスクの書込みができません")))
        << first.ErrorSoFar().toStdString();

    // The same folder where the disk itself is mounted, which takes writes.
    const PknResult second = PknProcess::Run({QStringLiteral("split"), QStringLiteral("OTHER.BIN"),
                                              Arg(rig.Disk(2)), QStringLiteral("--force")},
                                             {}, {rig.Work(), false, {}});
    EXPECT_EQ(second.exitCode, 2) << Said(second);
    EXPECT_TRUE(second.err.contains(QStringLiteral("pkn: 別の分割が書込み中です"))) << Said(second);
    EXPECT_TRUE(Listing(rig.Disk(2)).isEmpty()) << Listing(rig.Disk(2)).join(' ').toStdString();

    protect(false);
    first.Type(QString());
    const PknResult result = first.Finish();
    EXPECT_EQ(result.exitCode, 0) << Said(result);
    rig.Eject();
    const PieceHeader one = HeaderOf(rig.Disk(1) / "SMALL.pkn");
    const PieceHeader two = HeaderOf(rig.Disk(2) / "SMALL.pkn");
    EXPECT_EQ(one.FileName, QStringLiteral("SMALL.BIN"));
    EXPECT_EQ(two.FileName, QStringLiteral("SMALL.BIN"));
    EXPECT_EQ(two.FirstBlock, one.LastBlock + 1);
    EXPECT_EQ(two.LastPiece, 1);
    EXPECT_EQ(two.SplitStamp, one.SplitStamp);
}

// The first split has finished disk 1 and asks for disk 2, the finished disk still in the drive.
// A second split onto that drive with --force is refused and leaves disk 1 as the first wrote
// it; the first then writes disk 2 onto the next disk and ends with a set that is whole.
TEST_F(TwoRuns, ASecondSplitWhileTheFirstAsksForItsNextDiskIsRefused) {
    DiskRig rig(2, 64 * 1024);
    if (!rig.Failure().isEmpty()) {
        GTEST_SKIP() << rig.Failure().toStdString();
    }
    Write(rig.Work() / "SMALL.BIN", TestDrives::pattern(100000, 6));
    fs::create_directories(rig.Work() / "other");
    Write(rig.Work() / "other" / "SMALL.BIN", TestDrives::pattern(3000, 7));
    rig.Insert(1);
    PknProcess first({QStringLiteral("split"), QStringLiteral("SMALL.BIN"), Arg(rig.Drive())},
                     {rig.Work(), false, {}});
    ASSERT_TRUE(first.WaitForError(QStringLiteral("ディスク #2 をセットしてください")))
        << first.ErrorSoFar().toStdString();
    const QByteArray diskOne = Read(rig.Disk(1) / "SMALL.pkn");

    const PknResult second =
        PknProcess::Run({QStringLiteral("split"), QStringLiteral("other/SMALL.BIN"),
                         Arg(rig.Drive()), QStringLiteral("--force")},
                        {}, {rig.Work(), false, {}});
    EXPECT_EQ(second.exitCode, 2) << Said(second);
    EXPECT_TRUE(second.err.contains(QStringLiteral("pkn: 別の分割が書込み中です"))) << Said(second);
    EXPECT_EQ(Read(rig.Disk(1) / "SMALL.pkn"), diskOne) << "the first run's disk 1 was replaced";

    rig.Insert(2);
    first.Type(QString());
    const PknResult result = first.Finish();
    EXPECT_EQ(result.exitCode, 0) << Said(result);
    rig.Eject();
    const PieceHeader one = HeaderOf(rig.Disk(1) / "SMALL.pkn");
    const PieceHeader two = HeaderOf(rig.Disk(2) / "SMALL.pkn");
    EXPECT_EQ(two.SplitStamp, one.SplitStamp);
    EXPECT_EQ(two.FirstBlock, one.LastBlock + 1);
    EXPECT_EQ(two.LastPiece, 1);
}

// The first split is killed while it asks for disk 2, its claim's lock file in the runtime
// folder. The file stays, but claims nothing: the next split into that folder goes ahead, and
// once it ends no lock file is left.
TEST_F(TwoRuns, TheLockFileOfAKilledSplitNeitherBlocksTheNextNorStays) {
    DiskRig rig(2, 64 * 1024);
    if (!rig.Failure().isEmpty()) {
        GTEST_SKIP() << rig.Failure().toStdString();
    }
    const fs::path runtime = rig.Work() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const PknOptions options{rig.Work(), false, {{"XDG_RUNTIME_DIR", runtime.string()}}};
    Write(rig.Work() / "SMALL.BIN", TestDrives::pattern(100000, 8));
    fs::create_directories(rig.Work() / "other");
    const QByteArray other = TestDrives::pattern(3000, 9);
    Write(rig.Work() / "other" / "SMALL.BIN", other);
    rig.Insert(1);
    PknProcess first({QStringLiteral("split"), QStringLiteral("SMALL.BIN"), Arg(rig.Drive())},
                     options);
    ASSERT_TRUE(first.WaitForError(QStringLiteral("ディスク #2 をセットしてください")))
        << first.ErrorSoFar().toStdString();
    ASSERT_EQ(Listing(runtime).size(), 1) << "no lock file while the claim is held";
    first.Signal(SIGKILL);
    first.Finish();
    EXPECT_EQ(Listing(runtime).size(), 1) << "the killed run's lock file is taken as gone";

    const PknResult second =
        PknProcess::Run({QStringLiteral("split"), QStringLiteral("other/SMALL.BIN"),
                         Arg(rig.Drive()), QStringLiteral("--force")},
                        {}, options);
    EXPECT_EQ(second.exitCode, 0) << Said(second);
    EXPECT_TRUE(Listing(runtime).isEmpty()) << Listing(runtime).join(' ').toStdString();
    EXPECT_EQ(HeaderOf(rig.Disk(1) / "SMALL.pkn").LastPiece, 1);
}

}  // namespace
}  // namespace porukano::testing
