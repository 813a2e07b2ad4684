// The progress a run shows stands no further beyond its medium than the write-behind window,
// wherever the run writes: a data disk, a recovery disk, a folder set synced only at the end, the
// assembled file's disk. And a Stop while a run waits for its medium shows none of the blocks it
// waits for, and leaves nothing half-written. Each disk here takes nothing until the run has
// waited for it once (the run has then gone a window ahead, however slow the machine), then a
// pace of its own.

#include "engine/medium/WriteBehind.h"
#include "engine/par2/Par2Packets.h"
#include "engine/run/AssembleFile.h"
#include "engine/run/SplitFile.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 kRunBytes = qint64(RunBlocks) * 512;
// What an assemble finds on its target disk under the file's name before it runs.
const QByteArray kOlder = QByteArrayLiteral("an older REPORT.DOC");

// A scripted front end that lets a test look at its disk at every block shown and at every wait
// for the medium.
class MediumWatcher : public ScriptedFrontEnd {
  public:
    void ShowProgress(qint64 blocks, qint64 total) override {
        ScriptedFrontEnd::ShowProgress(blocks, total);
        lastTotal = total;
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
    void Ended(const OperationResult& result) override {
        if (onEnded) {
            onEnded();
        }
        ScriptedFrontEnd::Ended(result);
    }
    qint64 lastTotal = 0;
    std::function<void()> onProgress;
    std::function<void()> onWait;
    std::function<void()> onEnded;
};

OperationRequest SplitOfReport() {
    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetPath = QStringLiteral("A:\\");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    return split;
}

QString SetFolder(qint16 disk) {
    return QStringLiteral("C:\\SET\\%1\\").arg(disk);
}

// C:\REPORT.DOC of `size` bytes, split into C:\SET\1\, \2\ ... on the host's own pace.
QByteArray WriteSetOnC(TestDrives& drives, qint64 size, qint64 pieceBlocks) {
    const QByteArray source = TestDrives::pattern(size, 21);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    OperationRequest split = SplitOfReport();
    split.TargetPath = QStringLiteral("C:\\SET\\");
    split.PieceDirectory = SetFolder;
    split.PieceCapacity = 512 + pieceBlocks * 512;
    split.SyncAtEnd = true;
    ScriptedFrontEnd splitter;
    EXPECT_EQ(SplitFile(split, splitter).Outcome, OperationOutcome::Finished)
        << splitter.log.join('|').toStdString();
    return source;
}

OperationRequest AssembleOfSetOnC() {
    OperationRequest assemble;
    assemble.SourceFileName = QStringLiteral("REPORT.pkn");
    assemble.PieceDirectory = SetFolder;
    assemble.TargetPath = QStringLiteral("A:\\");
    assemble.TargetFileName = QStringLiteral("REPORT.DOC");
    return assemble;
}

// What the watcher saw of one run.
struct Seen {
    OperationResult result;
    QString log;
    qint64 most = 0;   // the largest lead at any block shown or wait
    qint64 held = -1;  // the lead at the first wait that counted; -1: none came
    bool allOnMediumAtTheEnd = false;
    bool whole = false;  // what the run wrote carries the file
};

// One place a run writes, how the lead is measured there, and the bounds it keeps.
struct Place {
    std::string name;
    std::function<Seen(TestDrives&)> run;
    std::optional<qint64> mostAtMost;
    std::optional<qint64> mostAbove;
    std::optional<qint64> heldAtMost;
    std::optional<qint64> heldAbove;
};

void PrintTo(const Place& place, std::ostream* os) {
    *os << place.name;
}

// 12 MiB onto one disk that then takes 40 MiB a second. The lead counts the header and every
// block shown against what of the piece the disk has.
Seen OntoADataDisk(TestDrives& drives) {
    const QByteArray source = TestDrives::pattern(12 * MiB, 7);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    const int index = drives.a().addDisk(12 * MiB + 8 * 512 + 512);
    drives.a().insert(index);
    drives.a().setMediumRate(1);
    const auto disk = drives.a().disk(index);
    MediumWatcher watcher;
    Seen seen;
    const auto lead = [&] {
        return kHeaderSize + watcher.lastBlocks * 512 - disk->bytesOnMedium();
    };
    watcher.onProgress = [&] { seen.most = std::max(seen.most, lead()); };
    watcher.onWait = [&] {
        seen.most = std::max(seen.most, lead());
        if (seen.held < 0) {
            seen.held = lead();
            drives.a().setMediumRate(40 * MiB);
        }
    };
    watcher.onEnded = [&] {
        seen.allOnMediumAtTheEnd = disk->bytesOnMedium() == disk->bytesWritten();
    };
    seen.result = SplitFile(SplitOfReport(), watcher);
    seen.log = watcher.log.join('|');
    seen.whole = TestDrives::readHostFile(drives.diskRoot(index) / "REPORT.pkn").mid(512) == source;
    return seen;
}

// 7 MiB onto two data disks, then one recovery disk that takes nothing until the split has
// waited for it, then 40 MiB a second. The bar is the recovery disk's while it is written: its
// slice made so far, against what of its slice the disk has.
Seen OntoARecoveryDisk(TestDrives& drives) {
    const QByteArray source = TestDrives::pattern(7 * MiB, 8);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    for (const qint64 capacity : {4 * MiB, 4 * MiB, 5 * MiB}) {
        drives.a().addDisk(capacity);
    }
    OperationRequest split = SplitOfReport();
    split.RecoveryDisks = 1;
    MediumWatcher watcher;
    watcher.diskAnswer = [&](qint16 disk) {
        drives.a().insert(disk - 1);
        return Answer::Ok;
    };
    watcher.recoveryAnswer = [&](qint16) {
        drives.a().insert(2);
        drives.a().setMediumRate(1);
        return Answer::Ok;
    };
    const auto recovery = [&] { return drives.a().disk(2); };
    Seen seen;
    const auto lead = [&] {
        const qint64 onMedium = recovery()->bytesOnMedium() - par2::kRecoveryHeadSize;
        return watcher.lastBlocks * 512 - std::max<qint64>(0, onMedium);
    };
    // The data disks' bars are the file's; the recovery disk's is its slice's, smaller.
    const auto onTheRecoveryDisk = [&] { return watcher.lastTotal < source.size(); };
    watcher.onProgress = [&] {
        if (onTheRecoveryDisk()) {
            seen.most = std::max(seen.most, lead());
        }
    };
    watcher.onWait = [&] {
        if (onTheRecoveryDisk() && seen.held < 0) {
            seen.held = lead();
            drives.a().setMediumRate(40 * MiB);
        }
    };
    watcher.onEnded = [&] {
        seen.allOnMediumAtTheEnd = recovery()->bytesOnMedium() == recovery()->bytesWritten();
        // Once it is all there, the bar is full.
        seen.whole = watcher.lastBlocks * 512 >= watcher.lastTotal &&
                     fs::exists(drives.diskRoot(2) / "REPORT.vol00+01.par2");
    };
    seen.result = SplitFile(split, watcher);
    seen.log = watcher.log.join('|');
    return seen;
}

// 6 MiB in 24 pieces of 256 KiB, behind a window of 1 MiB, each synced only at the end, onto a
// disk that then takes 16 MiB a second: nearly all of the file would be ahead of the medium if
// each piece's unsynced bytes were forgotten once the next piece began. The lead is every byte
// handed to the disk against what of them it has.
Seen OverAFolderSetSyncedAtTheEnd(TestDrives& drives) {
    const QByteArray source = TestDrives::pattern(6 * MiB, 7);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    drives.a().setVolatileCache(true);
    const int index = drives.a().addDisk(8 * MiB);
    drives.a().insert(index);
    drives.a().setMediumRate(1);
    const auto disk = drives.a().disk(index);
    OperationRequest split = SplitOfReport();
    split.PieceDirectory = [](qint16 n) { return QStringLiteral("A:\\SET\\%1\\").arg(n); };
    split.PieceCapacity = 512 + 512 * 512;
    split.SyncAtEnd = true;
    split.WriteBehind = MiB;
    MediumWatcher watcher;
    Seen seen;
    const auto lead = [&] { return disk->bytesWritten() - disk->bytesOnMedium(); };
    watcher.onProgress = [&] { seen.most = std::max(seen.most, lead()); };
    watcher.onWait = [&] {
        if (seen.held < 0) {
            seen.held = lead();
            drives.a().setMediumRate(16 * MiB);
        }
    };
    watcher.onEnded = [&] {
        seen.allOnMediumAtTheEnd = disk->bytesOnMedium() == disk->bytesWritten();
    };
    seen.result = SplitFile(split, watcher);
    seen.log = watcher.log.join('|');
    QByteArray back;
    for (int n = 1; n <= 24; ++n) {
        back += TestDrives::readHostFile(drives.diskRoot(index) / "SET" / std::to_string(n) /
                                         "REPORT.pkn")
                    .mid(512);
    }
    seen.whole = back == source && !fs::exists(drives.diskRoot(index) / "SET" / "25");
    return seen;
}

// 12 MiB from two pieces on C: onto a disk that then takes 40 MiB a second. The lead is every
// block shown against what of the assembled file the disk has.
Seen OntoTheAssembledFilesDisk(TestDrives& drives) {
    const QByteArray source = WriteSetOnC(drives, 12 * MiB, 12 * 1024);
    const int index = drives.a().addDisk(24 * MiB);
    drives.a().insert(index);
    // An older file of the name, whose place the assembled one takes.
    TestDrives::writeHostFile(drives.diskRoot(index) / "REPORT.DOC", kOlder);
    drives.a().setMediumRate(1);
    const auto disk = drives.a().disk(index);
    MediumWatcher watcher;
    Seen seen;
    const auto lead = [&] { return watcher.lastBlocks * 512 - disk->bytesOnMedium(); };
    watcher.onProgress = [&] { seen.most = std::max(seen.most, lead()); };
    watcher.onWait = [&] {
        seen.most = std::max(seen.most, lead());
        if (seen.held < 0) {
            seen.held = lead();
            drives.a().setMediumRate(40 * MiB);
        }
    };
    watcher.onEnded = [&] {
        seen.allOnMediumAtTheEnd = disk->bytesOnMedium() == disk->bytesWritten();
    };
    seen.result = AssembleFile(AssembleOfSetOnC(), watcher);
    seen.log = watcher.log.join('|');
    seen.whole = TestDrives::readHostFile(drives.diskRoot(index) / "REPORT.DOC") == source;
    return seen;
}

class ProgressBehindMedium : public ::testing::TestWithParam<Place> {};

TEST_P(ProgressBehindMedium, NeverLeadsItByMoreThanTheWindow) {
    const Place& place = GetParam();
    TestDrives drives;
    const Seen seen = place.run(drives);

    ASSERT_EQ(seen.result.Outcome, OperationOutcome::Finished) << seen.log.toStdString();
    EXPECT_TRUE(seen.whole);
    EXPECT_TRUE(seen.allOnMediumAtTheEnd) << "finished before all of it was on the medium";
    ASSERT_GE(seen.held, 0) << "the run never waited for its medium";
    if (place.mostAtMost) {
        EXPECT_LE(seen.most, *place.mostAtMost);
    }
    if (place.mostAbove) {
        EXPECT_GT(seen.most, *place.mostAbove);
    }
    if (place.heldAtMost) {
        EXPECT_LE(seen.held, *place.heldAtMost);
    }
    if (place.heldAbove) {
        EXPECT_GT(seen.held, *place.heldAbove);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ProgressBehindMedium,
    ::testing::Values(
        // Held by the window when the disk took nothing: at its least then (with the header
        // written before the first run), not the whole file ahead, and so that much (less the
        // run under way) ahead.
        Place{"OntoADataDisk", OntoADataDisk, WriteBehindWindow, std::nullopt,
              LeastWriteBehind + kHeaderSize, LeastWriteBehind - kRunBytes},
        // A disk that takes nothing holds the recovery data to the least window.
        Place{"OntoARecoveryDisk", OntoARecoveryDisk, std::nullopt, std::nullopt, LeastWriteBehind,
              std::nullopt},
        // The window of 1 MiB, and the header of the piece just begun, written before its first
        // run; and the window was used, not a piece's worth of it.
        Place{"OverAFolderSetSyncedAtTheEnd", OverAFolderSetSyncedAtTheEnd, MiB + 512, MiB / 2,
              std::nullopt, std::nullopt},
        Place{"OntoTheAssembledFilesDisk", OntoTheAssembledFilesDisk, WriteBehindWindow,
              std::nullopt, LeastWriteBehind, LeastWriteBehind - kRunBytes}),
    [](const ::testing::TestParamInfo<Place>& info) { return info.param.name; });

// A run stopped while it waits for its medium: the run waited for is written, but not known to
// be on the medium, and none of it is shown; the file under way goes.
struct Waiting {
    std::string name;
    // Sets up a run of 12 MiB onto a disk of A: that takes nothing, and runs it with `watcher`.
    std::function<OperationResult(TestDrives&, MediumWatcher&)> run;
    std::vector<std::string> left;  // what the run must not leave on the disk
    qint64 header = 0;              // bytes the run writes before its first block
    std::string kept;               // an older file on the disk that must stay as it was
};

void PrintTo(const Waiting& row, std::ostream* os) {
    *os << row.name;
}

class StopWhileARunWaits : public ::testing::TestWithParam<Waiting> {};

TEST_P(StopWhileARunWaits, ShowsNoneOfItsBlocksAndLeavesNothingHalfWritten) {
    TestDrives drives;
    MediumWatcher watcher;
    qint64 shownAtStop = -1;
    qint64 writtenAtStop = -1;
    watcher.onWait = [&] {
        if (shownAtStop < 0) {
            shownAtStop = watcher.lastBlocks;
            writtenAtStop = drives.a().disk(0)->bytesWritten();
            watcher.Stop();
        }
    };
    const OperationResult result = GetParam().run(drives, watcher);
    drives.a().setMediumRate(40 * MiB);

    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted) << watcher.log.join('|').toStdString();
    EXPECT_GT(shownAtStop, 0);
    // The run waited for is the last one written, and none of its blocks was shown.
    EXPECT_LE(GetParam().header + shownAtStop * 512, writtenAtStop - kRunBytes);
    EXPECT_EQ(watcher.lastBlocks, shownAtStop);
    for (const std::string& name : GetParam().left) {
        EXPECT_FALSE(fs::exists(drives.diskRoot(0) / name)) << name;
    }
    if (!GetParam().kept.empty()) {
        EXPECT_EQ(TestDrives::readHostFile(drives.diskRoot(0) / GetParam().kept), kOlder);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StopWhileARunWaits,
    ::testing::Values(Waiting{"Split",
                              [](TestDrives& drives, MediumWatcher& watcher) {
                                  TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC",
                                                            TestDrives::pattern(12 * MiB, 7));
                                  drives.a().insert(drives.a().addDisk(13 * MiB));
                                  drives.a().setMediumRate(1);
                                  return SplitFile(SplitOfReport(), watcher);
                              },
                              {"REPORT.pkn"},
                              kHeaderSize,
                              ""},
                      Waiting{"Assemble",
                              [](TestDrives& drives, MediumWatcher& watcher) {
                                  WriteSetOnC(drives, 12 * MiB, 12 * 1024);
                                  drives.a().insert(drives.a().addDisk(24 * MiB));
                                  TestDrives::writeHostFile(drives.diskRoot(0) / "REPORT.DOC",
                                                            kOlder);
                                  drives.a().setMediumRate(1);
                                  return AssembleFile(AssembleOfSetOnC(), watcher);
                              },
                              {"~REPORT.DOC.pkn-part"},
                              0,
                              "REPORT.DOC"}),
    [](const ::testing::TestParamInfo<Waiting>& info) { return info.param.name; });

}  // namespace
}  // namespace porukano::testing
