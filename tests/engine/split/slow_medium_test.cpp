// A split onto a disk that takes its bytes slower than the copy makes them: the progress stays
// within the write-behind window of what is on the medium, the closing message waits for all of
// it, and a Stop while the last of the piece goes onto the disk ends as interrupted.

#include "engine/medium/WriteBehind.h"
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

constexpr qint64 MiB = qint64(1) << 20;

class SlowDisk : public SplitTest {
  protected:
    void Prepare(qint64 size, qint64 rate) {
        source = MakeSource(size);
        AddDisks({size + Blocks(8)});
        drives.a().setMediumRate(rate);
        InsertInTurn(1);
    }
    std::shared_ptr<platform::SimulatedDisk> Disk() { return drives.a().disk(0); }
    // Bytes the progress shown stands for (the header's among them) beyond the medium's.
    qint64 Lead() { return kHeaderSize + qint64(run.BlocksDone()) * 512 - Disk()->bytesOnMedium(); }

    QByteArray source;
};

TEST_F(SlowDisk, TheProgressNeverLeadsTheMediumByMoreThanTheWindow) {
    // The disk takes nothing until the copy has waited for it once (it has then run a window
    // ahead), then 40 MiB a second: 12 MiB are on it a third of a second later.
    Prepare(12 * MiB, 1);
    qint64 lead = 0;
    qint64 leadWhenHeld = -1;
    user.onYield = [&] { lead = std::max(lead, Lead()); };
    run.onWait = [&] {
        lead = std::max(lead, Lead());
        if (leadWhenHeld < 0) {
            leadWhenHeld = Lead();
            drives.a().setMediumRate(40 * MiB);
        }
    };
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
    // The copy was held by the window, at its least when the disk takes nothing.
    EXPECT_GT(leadWhenHeld, LeastWriteBehind - qint64(RunBlocks) * 512);
}

TEST_F(SlowDisk, AFirstBurstOfTheDiskOpensTheWindowByHalfOfItAtMost) {
    // The disk takes the first 4 MiB at once, as a stick's own cache does, and then nothing
    // until the copy has waited for it; then 40 MiB a second.
    Prepare(12 * MiB, 0);
    constexpr qint64 kBurst = 4 * MiB;
    bool burstOver = false;
    qint64 leadWhenHeld = -1;
    user.onYield = [&] {
        if (!burstOver && Disk()->bytesOnMedium() >= kBurst) {
            Disk()->setMediumRate(1);
            burstOver = true;
        }
    };
    run.onWait = [&] {
        if (burstOver && leadWhenHeld < 0) {
            leadWhenHeld = Lead();
            Disk()->setMediumRate(40 * MiB);
        }
    };
    Run();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    ExpectSet({0}, source);
    ASSERT_TRUE(burstOver);
    // Whatever the burst, the bar stood no more than half of it (and the run it had under way)
    // beyond the medium, not the whole file.
    EXPECT_GE(leadWhenHeld, 0);
    EXPECT_LE(leadWhenHeld, (kBurst + qint64(kRun) * 512) / 2 + 4096);
}

TEST_F(SlowDisk, EachDiskIsWrittenBehindFromItsFirstByte) {
    // Disk 1 takes everything at once; disk 2 takes nothing until the copy has waited for it.
    source = MakeSource(6 * MiB);
    AddDisks({Blocks(6144), Blocks(6144)});
    drives.a().disk(1)->setMediumRate(1);
    InsertInTurn(2);
    qint64 leadWhenHeld = -1;
    run.onWait = [&] {
        const auto disk2 = run.BlocksByDisk().find(2);
        if (disk2 != run.BlocksByDisk().end() && leadWhenHeld < 0) {
            const qint64 shown = run.BlocksDone() - disk2->second.first + 1;
            leadWhenHeld = kHeaderSize + shown * 512 - drives.a().disk(1)->bytesOnMedium();
            drives.a().disk(1)->setMediumRate(40 * MiB);
        }
    };
    Run();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    ExpectSet({0, 1}, source);
    // Held by the least window of a new file, not by what the piece before reached.
    EXPECT_GE(leadWhenHeld, 0);
    EXPECT_LE(leadWhenHeld, LeastWriteBehind + kHeaderSize);
}

// The run waiting for the medium has been written but is not known to be on it: a Stop then
// shows none of its blocks.
TEST_F(SlowDisk, AStopWhileARunWaitsForTheMediumShowsNoneOfItsBlocks) {
    Prepare(12 * MiB, 1);
    qint32 shownAtPress = -1;
    run.onWait = [&] {
        if (shownAtPress < 0) {
            shownAtPress = run.BlocksDone();
            PressStop();
        }
    };
    PressStart(1);
    const OperationResult result = RunSplit(run);
    drives.a().setMediumRate(40 * MiB);

    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_GT(shownAtPress, 0);
    EXPECT_EQ(run.BlocksDone(), shownAtPress);
    EXPECT_FALSE(fs::exists(drives.diskRoot(0) / "REPORT.pkn"));
}

TEST_F(SlowDisk, AStopWhileTheLastOfThePieceGoesOntoTheDiskEndsAsInterrupted) {
    // 192 KiB, within the least window, onto a disk that takes nothing: the last sync waits.
    Prepare(192 << 10, 1);
    bool pressed = false;
    run.onWait = [&] {
        if (!pressed && run.BlocksDone() == qint32((192 << 10) / 512)) {
            PressStop();
            pressed = true;
        }
    };
    PressStart(1);
    const int descriptors = TestDrives::openDescriptors();
    const OperationResult result = RunSplit(run);
    drives.a().setMediumRate(40 * MiB);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_EQ(user.transcript().mid(user.transcript().size() - 2),
              QStringList({
                  QStringLiteral("beep [ディスク #1 分割中断]"),
                  QStringLiteral("box 0 ファイルの分割を中断しました [ディスク #1 分割中断]"),
              }));
    EXPECT_FALSE(fs::exists(drives.diskRoot(0) / "REPORT.pkn"));
    // The sync left behind keeps its own descriptor only until the disk has taken the bytes.
    EXPECT_EQ(TestDrives::descriptorsOnceBackTo(descriptors), descriptors);
}

}  // namespace
}  // namespace porukano::testing
