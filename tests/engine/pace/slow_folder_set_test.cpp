// A split into folders of small pieces with no prompt between them (as pkn split --size writes
// them), onto a disk that takes its bytes slower than the copy makes them: each piece is synced
// only at the end, and a Stop during that one sync ends the split as interrupted, the piece under
// way gone. (How far its progress may lead the medium is a row of progress_behind_medium_test.)

#include "engine/header/PieceHeader.h"
#include "engine/run/SplitFile.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

constexpr qint64 MiB = qint64(1) << 20;

// Stops the run during the first wait for the medium after block `stopAtBlock`.
class StopInAWait : public ScriptedFrontEnd {
  public:
    bool AnswerWhileWaiting() override {
        if (stopAtBlock > 0 && lastBlocks >= stopAtBlock) {
            stopped = true;
        }
        return ScriptedFrontEnd::AnswerWhileWaiting();
    }
    qint64 stopAtBlock = 0;
};

TEST(SlowFolderSet, AStopWhileTheSetGoesOntoTheDiskAtTheEndEndsAsInterrupted) {
    TestDrives drives;
    // 2 MiB in 8 pieces, all within the window, onto a disk that takes 1 MiB a second: the one
    // sync at the end waits, and the Stop comes during it.
    const QByteArray source = TestDrives::pattern(2 * MiB, 8);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    const int disk = drives.a().addDisk(4 * MiB);
    drives.a().insert(disk);
    drives.a().setMediumRate(MiB);

    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    split.PieceDirectory = [](qint16 n) { return QStringLiteral("A:\\SET\\%1\\").arg(n); };
    split.PieceCapacity = 512 + 512 * 512;
    split.SyncAtEnd = true;
    split.WriteBehind = 16 * MiB;
    StopInAWait watcher;
    watcher.stopAtBlock = 2 * MiB / 512;
    const OperationResult result = SplitFile(split, watcher);
    drives.a().setMediumRate(0);

    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted) << watcher.log.join('|').toStdString();
    EXPECT_EQ(watcher.log.last(), QStringLiteral("ファイルの分割を中断しました"));
    EXPECT_FALSE(fs::exists(drives.diskRoot(disk) / "SET" / "8" / "REPORT.pkn"));
}

}  // namespace
}  // namespace porukano::testing
