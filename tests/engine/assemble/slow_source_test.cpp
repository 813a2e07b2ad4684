// An assemble from a disk that gives its bytes slowly: the pieces are read while the front end
// goes on answering, the file comes out byte for byte, and a Stop while a read waits for its disk
// ends the run as interrupted with the older file kept.

#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/OperationCall.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/WindowRun.h"

#include <chrono>
#include <thread>

namespace porukano::testing {
namespace {

constexpr qint64 MiB = qint64(1) << 20;

TEST_F(AssembleTest, APieceItsDiskReadsSlowlyIsReadWhileTheWindowAnswers) {
    const QByteArray source = TestDrives::pattern(2 * MiB, 5);
    const std::vector<int> disks = AddSet(source, {2048, 2048});
    drives.a().disk(disks[1])->setReadRate(8 * MiB);
    InsertInTurn(disks);
    int waits = 0;
    run.onWait = [&] { ++waits; };
    Run();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
    EXPECT_GT(waits, 0);
}

TEST_F(AssembleTest, AStopWhileADiskKeepsItsReadWaitingKeepsTheOlderFile) {
    WriteOlderFile();
    const QByteArray source = TestDrives::pattern(2 * MiB, 6);
    const std::vector<int> disks = AddSet(source, {2048, 2048});
    // Disk 2 gives nothing until the run has been stopped.
    const auto stuck = drives.a().disk(disks[1]);
    stuck->setReadRate(1);
    InsertInTurn(disks);
    qint64 blocksWhenPressed = -1;
    // Pressed only once the run waits for disk 2's own read: the run may wait before that for
    // the rebuilt file's bytes to reach its disk, on a busy machine long enough to yield.
    run.onWait = [&] {
        if (blocksWhenPressed < 0 && stuck->readsWaiting() > 0) {
            blocksWhenPressed = run.BlocksDone();
            PressStop();
        }
    };
    PressStart(2);
    const int descriptors = TestDrives::openDescriptors();
    const OperationResult result = RunAssemble(run, std::nullopt);
    stuck->setReadRate(0);

    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを中断しました"));
    // Stopped in the first read of disk 2, not after it.
    EXPECT_EQ(blocksWhenPressed, 2048);
    EXPECT_EQ(run.BlocksDone(), 2048);
    ExpectOnlyTheOlderFile();
    // The read left behind keeps its own descriptor only until its disk has given the bytes.
    EXPECT_EQ(TestDrives::descriptorsOnceBackTo(descriptors), descriptors);
}

}  // namespace
}  // namespace porukano::testing
