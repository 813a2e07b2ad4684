// A disk that takes its bytes slower than the copy makes them, through the engine's own front
// end: the write-behind window opens by half a burst of the disk's cache at most, each disk is
// written behind from its first byte, and a Stop while the last of a run's file goes onto the
// disk ends the run as interrupted, the file under way gone and the older file kept.

#include "engine/medium/WriteBehind.h"
#include "engine/run/AssembleFile.h"
#include "engine/run/SplitFile.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"
#include "texts/Texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

constexpr qint64 MiB = qint64(1) << 20;

// A scripted front end that lets a test look at its disks at every block shown and every wait
// for the medium, and keeps the block each disk began at and the beeps before the outcome.
class DiskWatcher : public ScriptedFrontEnd {
  public:
    void ShowStage(qint16 disk, DiskStage stage) override {
        ScriptedFrontEnd::ShowStage(disk, stage);
        if (stage == DiskStage::Working) {
            firstBlockOf[disk] = lastBlocks + 1;
        }
    }
    void ShowProgress(qint64 blocks, qint64 total) override {
        ScriptedFrontEnd::ShowProgress(blocks, total);
        if (onProgress) {
            onProgress();
        }
    }
    bool AnswerWhileWaiting() override {
        if (onWait) {
            onWait();
        }
        return ScriptedFrontEnd::AnswerWhileWaiting();
    }
    void Beep() override { log << QStringLiteral("beep"); }
    std::map<qint16, qint64> firstBlockOf;
    std::function<void()> onProgress;
    std::function<void()> onWait;
};

OperationRequest SplitOfReport() {
    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetPath = QStringLiteral("A:\\");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    return split;
}

QByteArray WriteSource(TestDrives& drives, qint64 size) {
    const QByteArray source = TestDrives::pattern(size, unsigned(size) + 7);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    return source;
}

TEST(SlowDisk, AFirstBurstOfTheDiskOpensTheWindowByHalfOfItAtMost) {
    // The disk takes the first 4 MiB at once, as a stick's own cache does, and then nothing
    // until the copy has waited for it; then 40 MiB a second.
    TestDrives drives;
    const QByteArray source = WriteSource(drives, 12 * MiB);
    drives.a().insert(drives.a().addDisk(13 * MiB));
    const auto disk = drives.a().disk(0);
    constexpr qint64 kBurst = 4 * MiB;
    bool burstOver = false;
    qint64 leadWhenHeld = -1;
    DiskWatcher watcher;
    watcher.onProgress = [&] {
        if (!burstOver && disk->bytesOnMedium() >= kBurst) {
            disk->setMediumRate(1);
            burstOver = true;
        }
    };
    watcher.onWait = [&] {
        if (burstOver && leadWhenHeld < 0) {
            leadWhenHeld = kHeaderSize + watcher.lastBlocks * 512 - disk->bytesOnMedium();
            disk->setMediumRate(40 * MiB);
        }
    };
    ASSERT_EQ(SplitFile(SplitOfReport(), watcher).Outcome, OperationOutcome::Finished)
        << watcher.log.join('|').toStdString();

    EXPECT_TRUE(TestDrives::readHostFile(drives.diskRoot(0) / "REPORT.pkn").mid(512) == source);
    ASSERT_TRUE(burstOver);
    // Whatever the burst, the bar stood no more than half of it (and the run it had under way)
    // beyond the medium, not the whole file.
    EXPECT_GE(leadWhenHeld, 0);
    EXPECT_LE(leadWhenHeld, (kBurst + qint64(RunBlocks) * 512) / 2 + 4096);
}

TEST(SlowDisk, EachDiskIsWrittenBehindFromItsFirstByte) {
    // Disk 1 takes everything at once; disk 2 takes nothing until the copy has waited for it.
    TestDrives drives;
    const QByteArray source = WriteSource(drives, 6 * MiB);
    drives.a().addDisk(512 + 6144 * 512);
    drives.a().addDisk(512 + 6144 * 512);
    drives.a().disk(1)->setMediumRate(1);
    DiskWatcher watcher;
    watcher.diskAnswer = [&](qint16 disk) {
        drives.a().insert(disk - 1);
        return Answer::Ok;
    };
    qint64 leadWhenHeld = -1;
    watcher.onWait = [&] {
        const auto disk2 = watcher.firstBlockOf.find(2);
        if (disk2 != watcher.firstBlockOf.end() && leadWhenHeld < 0) {
            const qint64 shown = watcher.lastBlocks - disk2->second + 1;
            leadWhenHeld = kHeaderSize + shown * 512 - drives.a().disk(1)->bytesOnMedium();
            drives.a().disk(1)->setMediumRate(40 * MiB);
        }
    };
    ASSERT_EQ(SplitFile(SplitOfReport(), watcher).Outcome, OperationOutcome::Finished)
        << watcher.log.join('|').toStdString();

    const QByteArray back = TestDrives::readHostFile(drives.diskRoot(0) / "REPORT.pkn").mid(512) +
                            TestDrives::readHostFile(drives.diskRoot(1) / "REPORT.pkn").mid(512);
    EXPECT_TRUE(back == source);
    // Held by the least window of a new file, not by what the piece before reached.
    EXPECT_GE(leadWhenHeld, 0);
    EXPECT_LE(leadWhenHeld, LeastWriteBehind + kHeaderSize);
}

// A run whose file is all written, within the least window, onto a disk that takes nothing: its
// last sync waits, and the Stop comes there.
struct LastSync {
    std::string name;
    OperationKind kind;
    // Puts 192 KiB where the run reads them, and runs it with `watcher`.
    std::function<OperationResult(TestDrives&, DiskWatcher&)> run;
    qint16 lastDisk;   // the disk the run ends on
    std::string gone;  // the file under way, which must not be left
    std::string kept;  // an older file that must stay as it was; empty for none
};

void PrintTo(const LastSync& row, std::ostream* os) {
    *os << row.name;
}

constexpr qint64 kLastSyncBytes = 192 << 10;
const QByteArray kOlder = QByteArrayLiteral("an older REPORT.DOC");

class StopWhileTheLastGoesOntoTheDisk : public ::testing::TestWithParam<LastSync> {};

TEST_P(StopWhileTheLastGoesOntoTheDisk, EndsAsInterruptedWithNothingHalfWrittenLeft) {
    const LastSync& row = GetParam();
    TestDrives drives;
    const int descriptors = TestDrives::openDescriptors();
    DiskWatcher watcher;
    bool pressed = false;
    watcher.onWait = [&] {
        if (!pressed && watcher.lastBlocks == kLastSyncBytes / 512) {
            watcher.Stop();
            pressed = true;
        }
    };
    const OperationResult result = row.run(drives, watcher);
    drives.a().setMediumRate(40 * MiB);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    // A beep, then the outcome, with the disk shown as interrupted.
    ASSERT_GE(watcher.log.size(), 2);
    EXPECT_EQ(watcher.log.mid(watcher.log.size() - 2),
              QStringList({QStringLiteral("beep"),
                           texts::OutcomeText(row.kind, result).value_or(QString())}));
    EXPECT_EQ(watcher.status.toStdString(),
              texts::DiskStatus(row.kind, row.lastDisk, DiskStage::Interrupted).toStdString());
    EXPECT_FALSE(fs::exists(drives.diskRoot(0) / row.gone));
    if (!row.kept.empty()) {
        EXPECT_EQ(TestDrives::readHostFile(drives.diskRoot(0) / row.kept), kOlder);
    }
    // The sync left behind keeps its own descriptor only until the disk has taken the bytes.
    EXPECT_EQ(TestDrives::descriptorsOnceBackTo(descriptors), descriptors);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StopWhileTheLastGoesOntoTheDisk,
    ::testing::Values(LastSync{"Split", OperationKind::Split,
                               [](TestDrives& drives, DiskWatcher& watcher) {
                                   WriteSource(drives, kLastSyncBytes);
                                   drives.a().insert(drives.a().addDisk(2 * kLastSyncBytes));
                                   drives.a().setMediumRate(1);
                                   return SplitFile(SplitOfReport(), watcher);
                               },
                               1, "REPORT.pkn", ""},
                      LastSync{"Assemble", OperationKind::Assemble,
                               [](TestDrives& drives, DiskWatcher& watcher) {
                                   // The pieces in C:\SET\1\ and \2\, the file assembled onto A:.
                                   WriteSource(drives, kLastSyncBytes);
                                   OperationRequest split = SplitOfReport();
                                   split.TargetPath = QStringLiteral("C:\\SET\\");
                                   split.PieceDirectory = [](qint16 n) {
                                       return QStringLiteral("C:\\SET\\%1\\").arg(n);
                                   };
                                   split.PieceCapacity = 512 + kLastSyncBytes / 2;
                                   ScriptedFrontEnd splitter;
                                   EXPECT_EQ(SplitFile(split, splitter).Outcome,
                                             OperationOutcome::Finished);
                                   drives.a().insert(drives.a().addDisk(2 * kLastSyncBytes));
                                   TestDrives::writeHostFile(drives.diskRoot(0) / "REPORT.DOC",
                                                             kOlder);
                                   drives.a().setMediumRate(1);
                                   OperationRequest assemble;
                                   assemble.SourceFileName = QStringLiteral("REPORT.pkn");
                                   assemble.PieceDirectory = split.PieceDirectory;
                                   assemble.TargetPath = QStringLiteral("A:\\");
                                   assemble.TargetFileName = QStringLiteral("REPORT.DOC");
                                   return AssembleFile(assemble, watcher);
                               },
                               2, "~REPORT.DOC.pkn-part", "REPORT.DOC"}),
    [](const ::testing::TestParamInfo<LastSync>& info) { return info.param.name; });

}  // namespace
}  // namespace porukano::testing
