// A fault at each step of writing a recovery disk, from the real window's run: a disk that runs
// full in its volume or in its second file, one write-protected (freed and retried, or given up),
// one pulled out while its volume is made or while it is synced, a Stop during that sync, and a
// device error. A disk that
// did not take its files is cleared and asked for again; the run ends finished only with every
// recovery file whole on the disk that took them, and the data disks are whole whatever happens.

#include "engine/par2/Par2Files.h"
#include "platform/files/FileError.h"
#include "tests/support/OperationCall.h"
#include "tests/support/RecordingFrontEnd.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using platform::SimOp;
using testing::TestDrives;

constexpr qint64 kDisk = 512 + 100 * 512;
constexpr int kDataDisks = 2;  // 60 000 bytes, and the room each piece leaves
constexpr int kSpares = 3;     // blank disks for the recovery disk, given in turn

enum class Fault {
    VolumeFull,        // the volume's first write finds the disk full
    IndexFull,         // NAME.par2, the second file, finds it full
    Protected,         // write-protected: freed, and the retry goes on
    ProtectedGivenUp,  // write-protected: the retry question answered Cancel
    PulledMidVolume,   // taken out while the volume is made
    PulledDuringSync,  // taken out while the volume goes onto the medium
    StopDuringSync,    // 中断 pressed while the volume goes onto the medium
    DeviceError,       // a write fails on the device
};

enum class End { Finished, Interrupted, Failed };

struct Row {
    const char* name;
    Fault fault;
    End end;
    int prompts;  // times recovery disk 1 is asked for
    int takenBy;  // the spare (0, 1 ...) that holds the recovery files at the end; -1 none
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

QString RecoveryPrompt() {
    return QStringLiteral("回復ディスク #1 をセットしてください");
}

class RecoveryWriteFaults : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        testing::WarmUpWindows();
        ResetGlobals();
        SourcePath = QStringLiteral("C:\\");
        SourceFileName = QStringLiteral("REPORT.DOC");
        TargetPath = QStringLiteral("A:\\DATA\\");
        TargetFileName = QStringLiteral("REPORT.pkn");
        RecoveryDiskCount = 1;
        source = TestDrives::pattern(60000, 11);
        TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
        for (int i = 0; i < kDataDisks + kSpares; ++i) {
            drives.a().addDisk(kDisk);
        }
    }
    void TearDown() override {
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
    }

    // The fault the row gives the spare just put in.
    void Arm(Fault fault, int spare) {
        platform::SimulatedDrive& a = drives.a();
        switch (fault) {
            case Fault::VolumeFull:
                a.failNext(SimOp::Write, platform::ErrDiskFull);
                break;
            case Fault::IndexFull:
                // The volume takes three writes: its slice, its packet's head, the rest.
                a.failNext(SimOp::Write, platform::ErrDiskFull, 3);
                break;
            case Fault::Protected:
            case Fault::ProtectedGivenUp:
                a.setWriteProtected(kDataDisks + spare, true);
                break;
            case Fault::PulledMidVolume:
                pullArmed = true;
                break;
            case Fault::PulledDuringSync:
            case Fault::StopDuringSync:
                // A slow disk keeps the run waiting for its sync.
                a.setVolatileCache(true);
                a.setMediumRate(128 << 10);
                pullArmed = true;
                break;
            case Fault::DeviceError:
                a.failNext(SimOp::Write, platform::ErrDeviceIO);
                break;
        }
    }

    bool UnderWay() const {
        return TheExecForm().MessageLabel->caption() == QStringLiteral("回復ディスク #1 分割中");
    }

    QByteArray source;
    TestDrives drives;
    bool pullArmed = false;
    bool pulled = false;
};

TEST_P(RecoveryWriteFaults, EndsOrRecoversAsItsRowSays) {
    const Row& row = GetParam();
    testing::ScriptedUser user;
    testing::RecordingFrontEnd run;
    user.statusProbe = [] { return TheExecForm().MessageLabel->caption(); };
    int spares = 0;
    bool armed = false;
    user.setFallback([&](const QString& text, int) {
        if (user.boxes() > 20) {
            ADD_FAILURE() << "the split keeps asking: " << text.toStdString();
            return int(platform::IdCancel);
        }
        if (text == RecoveryPrompt()) {
            const int spare = spares++;
            drives.a().insert(kDataDisks + spare);
            if (!std::exchange(armed, true)) {
                Arm(row.fault, spare);
            }
            return int(platform::IdOk);
        }
        if (text.endsWith(QStringLiteral("をセットしてください"))) {
            const int disk =
                text.section(QLatin1Char('#'), 1).section(QLatin1Char(' '), 0, 0).toInt();
            drives.a().insert(disk - 1);
            return int(platform::IdOk);
        }
        if (text == QStringLiteral("ディスクの書込みができません")) {
            if (row.fault == Fault::ProtectedGivenUp) {
                return int(platform::IdCancel);
            }
            drives.a().setWriteProtected(kDataDisks, false);
        }
        return int(platform::IdOk);
    });
    // Pulled while the volume is made: at a yield of that stage. During the sync: in the wait.
    const auto pull = [&](bool waiting) {
        if (!pullArmed || pulled || !UnderWay() ||
            waiting == (row.fault == Fault::PulledMidVolume)) {
            return;
        }
        pulled = true;
        if (row.fault == Fault::StopDuringSync) {
            TheExecForm().StopCommand->click();
            return;
        }
        drives.a().eject();
        drives.a().setMediumRate(0);  // the next disk is a quick one
    };
    user.onYield = [&] { pull(false); };
    run.onWait = [&] { pull(true); };
    testing::PressStart(1);
    const int descriptors = TestDrives::openDescriptors();
    const OperationResult result = RunSplit(run);
    // A sync left behind at a Stop keeps its own descriptor only until the disk has the bytes.
    drives.a().setMediumRate(0);
    EXPECT_EQ(TestDrives::descriptorsOnceBackTo(descriptors), descriptors);
    testing::ExpectIdle(descriptors);

    const End end = result.Outcome == OperationOutcome::Finished      ? End::Finished
                    : result.Outcome == OperationOutcome::Interrupted ? End::Interrupted
                                                                      : End::Failed;
    EXPECT_EQ(int(end), int(row.end)) << user.transcript().join('\n').toStdString();
    EXPECT_EQ(user.boxTexts().count(RecoveryPrompt()), row.prompts)
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(pulled, pullArmed);
    // A run that reached its recovery disk ends on it, in the status line too.
    if (row.end != End::Failed) {
        EXPECT_EQ(user.events().back().status, row.end == End::Finished
                                                   ? QStringLiteral("回復ディスク #1 分割終了")
                                                   : QStringLiteral("回復ディスク #1 分割中断"));
    }

    // The data disks are whole: their pieces carry the file, block for block.
    QByteArray carried;
    for (int disk = 0; disk < kDataDisks; ++disk) {
        const QByteArray piece =
            TestDrives::readHostFile(drives.diskRoot(disk) / "DATA" / "REPORT.pkn");
        ASSERT_GT(piece.size(), kHeaderSize) << disk;
        carried += piece.mid(kHeaderSize);
    }
    EXPECT_TRUE(carried.left(source.size()) == source);

    // Only the disk that took the files holds a description of the set; a disk left with its
    // files half written has no NAME.par2 to make them look like a set's.
    for (int spare = 0; spare < spares; ++spare) {
        SCOPED_TRACE(spare);
        const fs::path data = drives.diskRoot(kDataDisks + spare) / "DATA";
        EXPECT_EQ(fs::exists(data / "REPORT.par2"), spare == row.takenBy);
        // A disk pulled out keeps what it had; every other is cleared.
        const bool gone = pulled && spare == 0 && row.fault != Fault::StopDuringSync;
        if (spare != row.takenBy && !gone) {
            EXPECT_FALSE(fs::exists(data / "REPORT.vol00+01.par2"));
        }
    }
    if (row.takenBy >= 0) {
        drives.a().insert(kDataDisks + row.takenBy);
        const par2::FoundRecovery found =
            par2::ReadRecoveryFiles({QStringLiteral("A:\\DATA\\REPORT.par2"),
                                     QStringLiteral("A:\\DATA\\REPORT.vol00+01.par2")});
        ASSERT_TRUE(found.Set);
        EXPECT_EQ(int(found.Set->Files.size()), kDataDisks);
        EXPECT_EQ(found.Slices.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RecoveryWriteFaults,
    ::testing::Values(Row{"VolumeFull", Fault::VolumeFull, End::Finished, 2, 1},
                      Row{"IndexFull", Fault::IndexFull, End::Finished, 2, 1},
                      Row{"Protected", Fault::Protected, End::Finished, 1, 0},
                      Row{"ProtectedGivenUp", Fault::ProtectedGivenUp, End::Interrupted, 1, -1},
                      Row{"PulledMidVolume", Fault::PulledMidVolume, End::Finished, 2, 1},
                      Row{"PulledDuringSync", Fault::PulledDuringSync, End::Finished, 2, 1},
                      Row{"StopDuringSync", Fault::StopDuringSync, End::Interrupted, 1, -1},
                      Row{"DeviceError", Fault::DeviceError, End::Failed, 1, -1}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano
