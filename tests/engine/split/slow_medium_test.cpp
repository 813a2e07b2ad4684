// A split onto a disk that takes its bytes slower than the copy makes them: the progress stays
// within the write-behind window of what is on the medium, the closing message waits for all of
// it, and a Stop while the last of the piece goes onto the disk ends as interrupted.

#include "engine/WriteBehind.h"
#include "tests/engine/split/SplitRig.h"
#include "tests/support/OperationCall.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// 40 MiB a second: the 12 MiB file is on the medium a third of a second after the copy begins,
// far later than the copy has made it, and more than the window behind.
constexpr qint64 kRate = qint64(40) << 20;
constexpr qint64 kFile = qint64(12) << 20;
constexpr qint32 kBlocks = qint32(kFile / 512);

class SlowDisk : public SplitTest {
  protected:
    SlowDisk() {
        source = MakeSource(kFile);
        AddDisks({kFile + Blocks(8)});
        drives.a().setMediumRate(kRate);
        InsertInTurn(1);
    }
    std::shared_ptr<platform::SimulatedDisk> Disk() { return drives.a().disk(0); }
    // Bytes the progress shown stands for (the header's among them) beyond the medium's.
    qint64 Lead() { return kHeaderSize + qint64(run.BlocksDone()) * 512 - Disk()->bytesOnMedium(); }

    QByteArray source;
};

TEST_F(SlowDisk, TheProgressNeverLeadsTheMediumByMoreThanTheWindow) {
    qint64 lead = 0;
    user.onYield = [&] { lead = std::max(lead, Lead()); };
    bool allThereAtTheEnd = false;
    user.setFallback([&](const QString&, int) {
        allThereAtTheEnd = Disk()->bytesOnMedium() == Disk()->bytesWritten();
        return int(platform::IdOk);
    });
    Run();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    EXPECT_TRUE(allThereAtTheEnd);
    ExpectSet({0}, source);
    EXPECT_LE(lead, WriteBehindWindow);
    // The copy did run ahead of the disk, by more than the run it writes at a time.
    EXPECT_GT(lead, qint64(RunBlocks) * 512);
}

TEST_F(SlowDisk, AStopWhileTheLastOfThePieceGoesOntoTheDiskEndsAsInterrupted) {
    bool pressed = false;
    run.onWait = [&] {
        if (!pressed && run.BlocksDone() == kBlocks) {
            PressStop();
            pressed = true;
        }
    };
    PressStart(1);
    const int descriptors = TestDrives::openDescriptors();
    const OperationResult result = RunSplit(run);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_EQ(user.transcript().mid(user.transcript().size() - 2),
              QStringList({
                  QStringLiteral("beep [ディスク #1 分割中断]"),
                  QStringLiteral("box 0 ファイルの分割を中断しました [ディスク #1 分割中断]"),
              }));
    EXPECT_FALSE(fs::exists(drives.diskRoot(0) / "REPORT.pkn"));
    // The sync left behind keeps its own descriptor only until the disk has taken the bytes.
    for (int i = 0; i < 100 && TestDrives::openDescriptors() != descriptors; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(TestDrives::openDescriptors(), descriptors);
}

}  // namespace
}  // namespace porukano::testing
