// A fault at each step of using a recovery disk, in the real window's run: disk 3 of three is
// gone without and rebuilt from recovery disk 1 into the partial file on B:. The recovery disk is
// one of another split, or cut short (both told and asked for again), or fails a read of its
// slice, or holds recovery data whose names give no disk numbers (another program's, over the
// pieces copied under names of the user's; told so, not as another split's, and asked for again);
// B: runs full or is write-protected while the piece is rebuilt; 中断 is pressed while the
// rebuilt file goes onto the medium; the window is closed during the rebuild. Whatever happens,
// the older file of that name is kept unless the file came back byte for byte, and nothing
// half-made is left beside it.

#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Packets.h"
#include "engine/par2/Par2Stripes.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "tests/support/OperationCall.h"
#include "tests/support/RecordingFrontEnd.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"
#include "texts/Texts.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/ProgramEnd.h"
#include "ui/WindowRun.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using platform::SimOp;
using testing::TestDrives;

// 5 MiB over disks of 2 MiB: pieces of about 2, 2 and 1 MiB, a slice of two stripes.
constexpr qint64 kDisk = qint64(2) << 20;
constexpr qint64 kSourceSize = qint64(5) << 20;
constexpr int kPieces = 3;
constexpr int kLost = 3;

enum class Fault {
    None,
    OtherSplit,         // recovery disk 1 of another split of a file of the same name given first
    NamesWithoutDisks,  // a disk of recovery files over this set's pieces named PART1.pkn ...
    CutShort,           // its volume given with only its first half, then a whole copy
    ReadError,          // a read of its slice fails on the device
    TargetFull,         // B: runs full while the rebuilt piece is written
    TargetProtected,    // B: refuses the rebuilt piece's writes
    StopDuringSync,     // 中断 while the rebuilt file goes onto B:'s medium
    WindowClosed,       // the main window closed during the rebuild
};

enum class End { Finished, Interrupted, Failed, ProgramEnded };

struct Row {
    const char* name;
    Fault fault;
    End end;
    int recoveryPrompts;  // times recovery disk 1 is asked for
    QString told{};       // a box the run shows on the way (or, failing, its last)
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

QString RecoveryPrompt() {
    return QStringLiteral("回復ディスク #1 をセットしてください");
}

class RecoveryRebuildFaults : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        testing::WarmUpWindows();
        ResetGlobals();
        SetExitHook(&CountExit);
        exits = 0;
        b = std::make_shared<platform::SimulatedDrive>(fs::path(bDir.path().toStdString()));
        b->insert(b->addDisk(qint64(1) << 30));
        platform::DriveTable::instance().addDrive(
            {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
    }
    void TearDown() override {
        SetExitHook(nullptr);
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
    }

    // Splits `bytes` from the window onto new disks of A:, one recovery disk after the data
    // disks; returns the index of the first.
    int Split(const QByteArray& bytes) {
        const int first = drives.a().diskCount();
        TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", bytes);
        testing::ScriptedUser splitter;
        splitter.setFallback([this](const QString& text, int) {
            if (text.endsWith(QStringLiteral("をセットしてください"))) {
                drives.a().insert(drives.a().addDisk(kDisk));
            }
            return int(platform::IdOk);
        });
        ResetGlobals();
        SourcePath = QStringLiteral("C:\\");
        SourceFileName = QStringLiteral("REPORT.DOC");
        TargetPath = QStringLiteral("A:\\");
        TargetFileName = QStringLiteral("REPORT.pkn");
        RecoveryDiskCount = 1;
        testing::PressStart(1);
        RunSplit();
        EXPECT_EQ(splitter.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
        EXPECT_EQ(drives.a().diskCount() - first, kPieces + 1);
        drives.a().eject();
        fs::remove(drives.cRoot() / "REPORT.DOC");
        return first;
    }

    fs::path VolumeOn(int disk) const { return drives.diskRoot(disk) / "REPORT.vol00+01.par2"; }
    // A new disk with the files of `disk`.
    int CopyOf(int disk) {
        const int copy = drives.a().addDisk(kDisk);
        for (const auto& entry : fs::directory_iterator(drives.diskRoot(disk))) {
            fs::copy_file(entry.path(), drives.diskRoot(copy) / entry.path().filename());
        }
        return copy;
    }

    // Arms the row's fault once the rebuild is under way.
    void ArmDuringRebuild(Fault fault) {
        switch (fault) {
            case Fault::ReadError:
                drives.a().failNext(SimOp::Read, platform::ErrDeviceIO);
                break;
            case Fault::TargetFull:
                b->failNext(SimOp::Write, platform::ErrDiskFull);
                break;
            case Fault::TargetProtected:
                b->failNext(SimOp::Write, platform::ErrPermissionDenied);
                break;
            case Fault::StopDuringSync:
                b->setMediumRate(512 << 10);
                break;
            case Fault::WindowClosed:
                TheBackupForm().close();
                break;
            default:
                break;
        }
    }

    fs::path OutDir() const { return b->disk(0)->root() / "OUT"; }

    // A new disk with REPORT.par2 and REPORT.vol00+01.par2 over the pieces of the set whose
    // first disk is `set`, as a program that knows nothing of disks writes them for copies of
    // the pieces named PART1.pkn, PART2.pkn ...: the files are the set's, their names are not.
    int RecoveryUnderOtherNames(int set) {
        std::vector<QByteArray> bytes;
        std::vector<par2::InputName> inputs;
        for (int piece = 0; piece < kPieces; ++piece) {
            bytes.push_back(TestDrives::readHostFile(drives.diskRoot(set + piece) / "REPORT.pkn"));
            inputs.push_back(
                {"PART" + QByteArray::number(piece + 1) + ".pkn", quint64(bytes.back().size())});
        }
        QByteArray slice;
        const par2::Description described = par2::Encode(
            inputs, {0},
            [&](int file, qint64 offset, char* into, qint64 n) {
                const QByteArray& data = bytes[std::size_t(file)];
                for (qint64 i = 0; i < n; ++i) {
                    into[i] = offset + i < data.size() ? data[qsizetype(offset + i)] : '\0';
                }
            },
            [&](int, qint64, const char* data, qint64 n) { slice.append(data, qsizetype(n)); });
        par2::RecoveryPacketHash hash(described.SetId(), 0);
        hash.Add(slice.constData(), slice.size());
        const int disk = drives.a().addDisk(kDisk);
        TestDrives::writeHostFile(drives.diskRoot(disk) / "REPORT.par2",
                                  par2::IndexBytes(described));
        TestDrives::writeHostFile(
            drives.diskRoot(disk) / "REPORT.vol00+01.par2",
            hash.RecoveryHead(described.SliceSize) + slice + par2::IndexBytes(described));
        return disk;
    }

    static void CountExit() { ++exits; }
    static inline int exits = 0;

    TestDrives drives;
    QTemporaryDir bDir;
    std::shared_ptr<platform::SimulatedDrive> b;
};

TEST_P(RecoveryRebuildFaults, EndsOrAsksAgainAsItsRowSays) {
    const Row& row = GetParam();
    const int other =
        row.fault == Fault::OtherSplit ? Split(TestDrives::pattern(kSourceSize, 4)) : -1;
    const QByteArray source = TestDrives::pattern(kSourceSize, 3);
    const int set = Split(source);
    const int recovery = set + kPieces;
    int good = recovery;
    if (row.fault == Fault::CutShort) {
        good = CopyOf(recovery);
        fs::resize_file(VolumeOn(recovery), fs::file_size(VolumeOn(recovery)) / 2);
    }
    const int firstGiven = row.fault == Fault::OtherSplit          ? other + kPieces
                           : row.fault == Fault::NamesWithoutDisks ? RecoveryUnderOtherNames(set)
                                                                   : recovery;

    const QByteArray older("an older file of the same name");
    TestDrives::writeHostFile(OutDir() / "REPORT.DOC", older);
    ResetGlobals();
    SourcePath = QStringLiteral("A:\\");
    SourceFileName = QStringLiteral("REPORT.pkn");
    TargetPath = QStringLiteral("B:\\OUT\\");
    TargetFileName = QStringLiteral("REPORT.DOC");

    testing::ScriptedUser user;
    testing::RecordingFrontEnd run;
    int recoveryPrompts = 0;
    user.setFallback([&](const QString& text, int style) {
        if (user.boxes() > 30) {
            ADD_FAILURE() << "the assemble keeps asking: " << text.toStdString();
            return int(platform::IdCancel);
        }
        const QString prompt = text.section(QLatin1Char('\n'), -1);
        if (prompt == RecoveryPrompt()) {
            drives.a().insert(recoveryPrompts++ == 0 ? firstGiven : good);
            return int(platform::IdOk);
        }
        static const QRegularExpression diskPrompt(
            QStringLiteral("^ディスク #(\\d+) をセットしてください$"));
        const QRegularExpressionMatch match = diskPrompt.match(prompt);
        if (match.hasMatch()) {
            const int disk = match.captured(1).toInt();
            if (disk >= kLost) {
                EXPECT_EQ(style, platform::MbOkOtherCancel) << text.toStdString();
                return int(platform::IdOther);
            }
            drives.a().insert(set + disk - 1);
            return int(platform::IdOk);
        }
        return int(platform::IdOk);
    });
    bool armed = false;
    int boxesWhenArmed = 0;
    user.onYield = [&] {
        if (!armed &&
            TheExecForm().MessageLabel->caption() == QStringLiteral("回復ディスク #1 組立中")) {
            armed = true;
            boxesWhenArmed = user.boxes();
            ArmDuringRebuild(row.fault);
        }
    };
    bool stopped = false;
    const qint64 fileBlocks = (kSourceSize + 511) / 512;
    run.onWait = [&] {
        if (row.fault == Fault::StopDuringSync && !stopped && run.BlocksDone() == fileBlocks) {
            stopped = true;
            TheExecForm().StopCommand->click();
        }
    };
    const int descriptors = TestDrives::openDescriptors();
    testing::PressStart(2);
    const OperationResult result = RunAssemble(run, std::nullopt);
    // A sync left behind at a Stop keeps its own descriptor only until the disk has the bytes.
    b->setMediumRate(0);
    EXPECT_EQ(TestDrives::descriptorsOnceBackTo(descriptors), descriptors);
    testing::ExpectIdle(descriptors);

    const QString said = user.transcript().join(QLatin1Char('\n'));
    EXPECT_TRUE(armed) << said.toStdString();
    EXPECT_EQ(recoveryPrompts, row.recoveryPrompts) << said.toStdString();
    if (row.fault == Fault::ReadError) {
        EXPECT_EQ(drives.a().takeFault(SimOp::Read), 0) << "the read error never struck";
    }
    if (row.fault == Fault::TargetFull || row.fault == Fault::TargetProtected) {
        EXPECT_EQ(b->takeFault(SimOp::Write), 0) << "the write error never struck";
    }
    if (row.fault == Fault::StopDuringSync) {
        EXPECT_TRUE(stopped);
    }
    const QStringList boxes = user.boxTexts();
    if (!row.told.isEmpty()) {
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const QString& box) {
            return box.startsWith(row.told);
        })) << said.toStdString();
    }
    switch (row.end) {
        case End::Finished:
            EXPECT_EQ(result.Outcome, OperationOutcome::Finished);
            EXPECT_EQ(boxes.last(), QStringLiteral("ファイルの組立てを終了しました"));
            break;
        case End::Interrupted:
            EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
            EXPECT_EQ(boxes.last(), QStringLiteral("ファイルの組立てを中断しました"));
            break;
        case End::Failed:
            EXPECT_EQ(result.Outcome, OperationOutcome::Failed);
            EXPECT_EQ(boxes.last(), row.told) << said.toStdString();
            break;
        case End::ProgramEnded:
            // Nobody is there to answer once the window is closed: no box after it.
            EXPECT_EQ(exits, 1);
            EXPECT_EQ(user.boxes(), boxesWhenArmed) << said.toStdString();
            break;
    }

    const QByteArray rebuilt = TestDrives::readHostFile(OutDir() / "REPORT.DOC");
    if (row.end == End::Finished) {
        EXPECT_TRUE(rebuilt == source) << "rebuilt " << rebuilt.size() << " bytes";
    } else {
        EXPECT_EQ(rebuilt, older);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(OutDir())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"REPORT.DOC"}) << "something half-made was left";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RecoveryRebuildFaults,
    ::testing::Values(
        Row{"Sound", Fault::None, End::Finished, 1},
        Row{"AnotherSplitsRecoveryDisk", Fault::OtherSplit, End::Finished, 2,
            QStringLiteral("このディスクは別の分割の回復ディスクです")},
        Row{"RecoveryDataWhoseNamesGiveNoDisks", Fault::NamesWithoutDisks, End::Finished, 2,
            QStringLiteral("このディスクの回復データは、分割ファイルの名前からディスクの番号が"
                           "わからないため使えません")},
        Row{"CutShort", Fault::CutShort, End::Finished, 2,
            QStringLiteral("回復ディスク #1 のデータが壊れています")},
        Row{"ReadErrorOnTheSlice", Fault::ReadError, End::Failed, 1,
            texts::Refusal(OperationReason::CannotRead)},
        Row{"TargetFullDuringTheRebuild", Fault::TargetFull, End::Failed, 1,
            texts::Refusal(OperationReason::DiskFull)},
        Row{"TargetWriteProtectedDuringTheRebuild", Fault::TargetProtected, End::Failed, 1,
            texts::CannotWriteDisk()},
        Row{"StopDuringTheSyncOfTheRebuiltFile", Fault::StopDuringSync, End::Interrupted, 1},
        Row{"WindowClosedDuringTheRebuild", Fault::WindowClosed, End::ProgramEnded, 1}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano
