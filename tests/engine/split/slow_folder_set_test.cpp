// A split into folders of small pieces with no prompt between them (as pkn split --size writes
// them), onto a disk that takes its bytes slower than the copy makes them: each piece is synced
// only at the end, yet the progress stays within the write-behind window of what the medium has,
// over every piece before the one under way.

#include "engine/header/PieceHeader.h"
#include "engine/run/SplitFile.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

constexpr qint64 MiB = qint64(1) << 20;

// Notes, at every block shown, how far the bytes handed to the disk are ahead of its medium.
class LeadWatcher : public ScriptedFrontEnd {
  public:
    explicit LeadWatcher(std::shared_ptr<platform::SimulatedDisk> disk) : disk_(std::move(disk)) {}
    void ShowProgress(qint64 blocks, qint64 total) override {
        ScriptedFrontEnd::ShowProgress(blocks, total);
        lead = std::max(lead, disk_->bytesWritten() - disk_->bytesOnMedium());
    }
    void Ended(const OperationResult& result) override {
        allOnMediumAtTheEnd = disk_->bytesOnMedium() == disk_->bytesWritten();
        ScriptedFrontEnd::Ended(result);
    }
    bool AnswerWhileWaiting() override {
        if (onWait) {
            onWait();
        }
        if (stopAtBlock > 0 && lastBlocks >= stopAtBlock) {
            stopped = true;
        }
        return ScriptedFrontEnd::AnswerWhileWaiting();
    }
    qint64 lead = 0;
    bool allOnMediumAtTheEnd = false;
    qint64 stopAtBlock = 0;        // a Stop during the first wait for the medium after this block
    std::function<void()> onWait;  // at every wait for the medium that lasts

  private:
    std::shared_ptr<platform::SimulatedDisk> disk_;
};

TEST(SlowFolderSet, TheProgressNeverLeadsTheMediumByMoreThanTheWindowOverAllThePieces) {
    TestDrives drives;
    // 6 MiB in 24 pieces of 256 KiB, behind a window of 1 MiB, onto a disk that takes nothing
    // until the copy has first waited for it (it has then run a window ahead, however slow the
    // machine), then 16 MiB a second: nearly all of the file would be ahead of the medium if each
    // piece's unsynced bytes were forgotten once the next piece began.
    const QByteArray source = TestDrives::pattern(6 * MiB, 7);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    drives.a().setVolatileCache(true);
    const int disk = drives.a().addDisk(8 * MiB);
    drives.a().insert(disk);
    drives.a().setMediumRate(1);

    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    split.PieceDirectory = [](qint16 n) { return QStringLiteral("A:\\SET\\%1\\").arg(n); };
    split.PieceCapacity = 512 + 512 * 512;
    split.SyncAtEnd = true;
    split.WriteBehind = MiB;
    LeadWatcher watcher(drives.a().disk(disk));
    watcher.onWait = [&] { drives.a().setMediumRate(16 * MiB); };
    ASSERT_EQ(SplitFile(split, watcher).Outcome, OperationOutcome::Finished)
        << watcher.log.join('|').toStdString();

    EXPECT_TRUE(watcher.allOnMediumAtTheEnd);
    // The window, and the header of the piece just begun, written before its first run.
    EXPECT_LE(watcher.lead, MiB + 512);
    EXPECT_GT(watcher.lead, MiB / 2);
    QByteArray back;
    for (int n = 1; n <= 24; ++n) {
        const QByteArray piece = TestDrives::readHostFile(drives.diskRoot(disk) / "SET" /
                                                          std::to_string(n) / "REPORT.pkn");
        back += piece.mid(512);
    }
    EXPECT_TRUE(back == source);
    EXPECT_FALSE(fs::exists(drives.diskRoot(disk) / "SET" / "25"));
}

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
    LeadWatcher watcher(drives.a().disk(disk));
    watcher.stopAtBlock = 2 * MiB / 512;
    const OperationResult result = SplitFile(split, watcher);
    drives.a().setMediumRate(0);

    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted) << watcher.log.join('|').toStdString();
    EXPECT_EQ(watcher.log.last(), QStringLiteral("ファイルの分割を中断しました"));
    EXPECT_FALSE(fs::exists(drives.diskRoot(disk) / "SET" / "8" / "REPORT.pkn"));
}

}  // namespace
}  // namespace porukano::testing
