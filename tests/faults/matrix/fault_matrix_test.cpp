// Every failure the split and the assemble handle, injected at each step where it can occur:
// afterwards the program is idle again (no descriptor left open, ProcessMode 0, StopPush down,
// the progress window hidden), the user saw exactly the boxes and beeps the failure calls for,
// and every disk holds what it should; a closing "…終了しました" comes only for a whole result.
//
// The split reads SRC.BIN (1536 blocks, the last of 464 bytes: three of its runs) from B: and
// writes A:\DATA\SRC.pkn onto disks that take 768 blocks each, so that a disk runs full in the
// middle of a run; the assemble reads a set of SRC.BIN of 2000 bytes (blocks of 512, 512, 512 and
// 464) on disks of two blocks each back and rebuilds into B:\OUT\. Both drives are simulated, so
// a fault can hit either side.

#include "engine/header/PieceHeader.h"
#include "engine/run/SplitFile.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "tests/support/OperationCall.h"
#include "tests/support/RecordingFrontEnd.h"
#include "tests/support/RowName.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"
#include "texts/Texts.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace porukano {
namespace {

namespace fs = std::filesystem;
using platform::SimOp;
using testing::ExpectIdle;
using testing::PressStart;
using testing::ScriptedUser;
using testing::TestDrives;
using testing::WarmUpWindows;

constexpr qint64 kSourceSize = 2000;
constexpr qint64 kTwoBlocks = 512 + 2 * 512;  // the header and two blocks
// The split's rows.
constexpr int kSplitDiskBlocks = RunBlocks + RunBlocks / 2;
constexpr qint64 kSplitDisk = 512 + qint64(kSplitDiskBlocks) * 512;
constexpr qint64 kSplitSourceSize = qint64(2 * kSplitDiskBlocks) * 512 - 48;
constexpr int kOther = platform::ErrOther;

const QString kCannotRead = texts::Refusal(OperationReason::CannotRead);
const QString kHeldElsewhere = texts::Refusal(OperationReason::SourceBusy);
const QString kCannotWrite = texts::CannotWriteDisk();
const QString kDiskFull = texts::Refusal(OperationReason::DiskFull);

QString Ask(int n) {
    return QStringLiteral("box 1 ディスク #%1 をセットしてください").arg(n);
}
QString Warn(const QString& text) {
    return QStringLiteral("box 48 ") + text;
}
QString Warn(int number) {
    return Warn(platform::ErrorText(number));
}
const QString kBeep = QStringLiteral("beep");
const QString kProtected = QStringLiteral("box 1 ") + kCannotWrite;
const QString kSplitDone = QStringLiteral("box 0 ファイルの分割を終了しました");
const QString kAssembleDone = QStringLiteral("box 0 ファイルの組立てを終了しました");

std::optional<int> PromptedDisk(const QString& text) {
    static const QRegularExpression prompt(
        QStringLiteral("^ディスク #(\\d+) をセットしてください$"));
    const auto match = prompt.match(text);
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

// A: the disks of the set (from TestDrives); B: one large simulated disk, always inserted.
class Bench {
  public:
    explicit Bench(qint64 bCapacity = qint64(1) << 30) {
        WarmUpWindows();
        b = std::make_shared<platform::SimulatedDrive>(fs::path(bDir.path().toStdString()));
        b->addDisk(bCapacity);
        b->insert(0);
        platform::DriveTable::instance().addDrive(
            {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
        ResetGlobals();
        source = TestDrives::pattern(kSourceSize, 7);
    }

    fs::path bRoot() const { return b->disk(0)->root(); }
    fs::path pieceOn(int disk) { return drives.diskRoot(disk) / "DATA" / "SRC.pkn"; }

    // The user: each prompt is answered with the disk it asks for (or Cancel at `cancelAt`),
    // the write-protect question with `protectAnswer`, everything else with OK.
    // `cancelAtAsk`: the prompt (counted over the run, from 1) that is answered with Cancel.
    void script(ScriptedUser& user, int protectAnswer = platform::IdOk, int cancelAt = 0,
                int cancelAtAsk = 0) {
        auto asks = std::make_shared<int>(0);
        user.setFallback(
            [this, &user, protectAnswer, cancelAt, cancelAtAsk, asks](const QString& text, int) {
                // A run that keeps asking has lost its way; Cancel ends it instead of hanging.
                if (user.boxes() > 30) {
                    ADD_FAILURE() << "the operation keeps asking: " << text.toStdString();
                    return int(platform::IdCancel);
                }
                if (const auto n = PromptedDisk(text)) {
                    if (*n == cancelAt || ++*asks == cancelAtAsk) {
                        return int(platform::IdCancel);
                    }
                    drives.a().insert(*n - 1);
                    return int(platform::IdOk);
                }
                return text == kCannotWrite ? protectAnswer : int(platform::IdOk);
            });
    }

    // The fault must have been used up, or the row would test nothing.
    static void ExpectFired(platform::SimulatedDrive& drive, SimOp op, int skip) {
        for (int i = 0; i <= skip; ++i) {
            EXPECT_EQ(drive.takeFault(op), 0) << "the injected fault never struck";
        }
    }

    TestDrives drives;
    QTemporaryDir bDir;
    std::shared_ptr<platform::SimulatedDrive> b;
    QByteArray source;
};

PieceHeader HeaderOf(const QByteArray& piece) {
    HeaderBytes raw{};
    std::copy(piece.begin(), piece.begin() + kHeaderSize, raw.begin());
    return DecodeHeader(raw);
}

quint32 CrcOf(const QByteArray& bytes) {
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// The source's blocks first..last as a piece carries them.
QByteArray Blocks(const QByteArray& source, int first, int last) {
    return source.mid(qsizetype(first - 1) * 512, qsizetype(last - first + 1) * 512);
}

// ---------------------------------------------------------------------------------------------
// The split

enum class Left {
    Nothing,     // no piece file
    Unfinished,  // a piece file the assemble refuses: shorter than a header, or LastBlock 0
    Finished,    // a finished piece with exactly the blocks its header names
    Honest,      // unfinished, or finished and true to its header
};

struct PieceWant {
    Left left = Left::Nothing;
    int first = 0;
    int last = 0;
    int lastPiece = 0;
};

const PieceWant kNone{};
const PieceWant kUnfinished{Left::Unfinished};
const PieceWant kHonest{Left::Honest};
const PieceWant kFirstPiece{Left::Finished, 1, kSplitDiskBlocks, 0};
const PieceWant kLastPiece{Left::Finished, kSplitDiskBlocks + 1, 2 * kSplitDiskBlocks, 1};

void ExpectPiece(const fs::path& path, const PieceWant& want, int number,
                 const QByteArray& source) {
    SCOPED_TRACE("piece on disk " + std::to_string(number));
    const bool exists = fs::exists(path);
    if (want.left == Left::Nothing) {
        EXPECT_FALSE(exists);
        return;
    }
    ASSERT_TRUE(exists);
    const QByteArray piece = TestDrives::readHostFile(path);
    const bool unfinished = piece.size() < kHeaderSize ||
                            (HeaderOf(piece).LastBlock == 0 && HeaderOf(piece).LastPiece == 0);
    if (want.left == Left::Unfinished || (want.left == Left::Honest && unfinished)) {
        EXPECT_TRUE(unfinished);
        return;
    }
    ASSERT_GE(piece.size(), kHeaderSize);
    const PieceHeader h = HeaderOf(piece);
    EXPECT_EQ(h.PieceNumber, number);
    EXPECT_EQ(h.FileName, QStringLiteral("SRC.BIN"));
    EXPECT_EQ(h.TotalSize, source.size());
    if (want.left == Left::Finished) {
        EXPECT_EQ(h.FirstBlock, want.first);
        EXPECT_EQ(h.LastBlock, want.last);
        EXPECT_EQ(h.LastPiece, want.lastPiece);
    }
    ASSERT_GE(h.LastBlock, h.FirstBlock);
    EXPECT_EQ(piece.mid(kHeaderSize), Blocks(source, h.FirstBlock, h.LastBlock));
    // A finished piece carries the check of exactly its blocks (and of the file, if last).
    HeaderBytes raw{};
    std::copy(piece.begin(), piece.begin() + kHeaderSize, raw.begin());
    const auto check = ReadIntegrity(raw);
    ASSERT_TRUE(check.has_value());
    EXPECT_EQ(check->DataCrc, CrcOf(Blocks(source, h.FirstBlock, h.LastBlock)));
    EXPECT_EQ(check->FileCrc, h.LastPiece == 1 ? CrcOf(source) : 0u);
}

struct SplitRow {
    const char* name;
    char drive;  // 'A' the disks, 'B' the source
    SimOp op;
    int skip;
    int error;
    QStringList transcript;
    PieceWant disk1;
    PieceWant disk2;
    int protectAnswer = platform::IdOk;
    qint64 firstCapacity = kSplitDisk;
    bool stopOnDisk2 = false;  // Stop pressed once the rest of run 2 is on disk 2
    qint64 secondCapacity = kSplitDisk;
    bool changeSourceOnDisk2 = false;  // two bytes of the source rewritten while disk 2 is written
};

void RunSplitRow(const SplitRow& row) {
    SCOPED_TRACE(row.name);
    Bench bench;
    bench.source = TestDrives::pattern(kSplitSourceSize, 7);
    bench.drives.a().addDisk(row.firstCapacity);
    bench.drives.a().addDisk(row.secondCapacity);
    TestDrives::writeHostFile(bench.bRoot() / "SRC.BIN", bench.source);
    SourcePath = QStringLiteral("B:\\");
    SourceFileName = QStringLiteral("SRC.BIN");
    TargetPath = QStringLiteral("A:\\DATA\\");
    TargetFileName = QStringLiteral("SRC.pkn");

    ScriptedUser user;
    testing::RecordingFrontEnd run;
    bench.script(user, row.protectAnswer);
    if (row.stopOnDisk2) {
        user.onYield = [&run] {
            if (run.Disk() == 2 && run.NextBlock() == 2 * RunBlocks + 1) {
                TheExecForm().StopCommand->click();
            }
        };
    }
    if (row.changeSourceOnDisk2) {
        user.onYield = [&run, &bench] {
            if (run.Disk() == 2) {
                QByteArray changed = bench.source;
                changed[100] = char(changed[100] ^ 1);
                changed[101] = char(changed[101] ^ 1);
                TestDrives::writeHostFile(bench.bRoot() / "SRC.BIN", changed);
            }
        };
    }
    platform::SimulatedDrive& faulty = row.drive == 'A' ? bench.drives.a() : *bench.b;
    faulty.failNext(row.op, row.error, row.skip);
    const int descriptors = TestDrives::openDescriptors();
    PressStart(1);

    RunSplit(run);

    EXPECT_EQ(user.transcript(), row.transcript);
    ExpectIdle(descriptors);
    Bench::ExpectFired(faulty, row.op, row.skip);
    ExpectPiece(bench.pieceOn(0), row.disk1, 1, bench.source);
    ExpectPiece(bench.pieceOn(1), row.disk2, 2, bench.source);
}

// On the A: disks, in a run without faults: MakeDir 0-1 and Create 0-1 (disks 1, 2); Seek and
// Write of disk 1's header 0, run 1 (blocks 1-512) Write 1, run 2 (blocks 513-1024) Write 2, of
// which the disk takes 255 blocks (up to its last whole page), then block 768 alone Write 3 and
// block 769 Write 4, which does not fit; the disk change Close 0, Open 0, Seek 1, Write 5, then
// Sync 0 of the piece, Sync 1 of A:\DATA and Sync 2 of A:\, Close 1; disk 2's header Seek 2,
// Write 6, the rest of run 2 Write 7, run 3 (blocks 1025-1536) Write 8; the last header Seek 3,
// Write 9, Sync 3-5 as before, Close 2. On B:, the source: Open 0, the runs Read 0-2, Close 0.
const QStringList kSplitOk{Ask(1), kBeep, Ask(2), kBeep, kSplitDone};
const QStringList kSplitDisk1Again{Ask(1), kBeep, Ask(1), kBeep, Ask(2), kBeep, kSplitDone};
const QStringList kSplitRetried{Ask(1), kBeep, kProtected, kBeep, Ask(2), kBeep, kSplitDone};

const SplitRow kSplitRows[] = {
    // Reading the source: every failure ends the split with its message.
    {"source open, 57", 'B', SimOp::Open, 0, 57, {kBeep, Warn(kCannotRead)}, kNone, kNone},
    {"source open, 70", 'B', SimOp::Open, 0, 70, {kBeep, Warn(kHeldElsewhere)}, kNone, kNone},
    {"source open, 71", 'B', SimOp::Open, 0, 71, {kBeep, Warn(71)}, kNone, kNone},
    {"source open, other", 'B', SimOp::Open, 0, kOther, {kBeep, Warn(kOther)}, kNone, kNone},
    {"run 1 read, 57",
     'B',
     SimOp::Read,
     0,
     57,
     {Ask(1), kBeep, Warn(kCannotRead)},
     kUnfinished,
     kNone},
    {"run 2 read, 70",
     'B',
     SimOp::Read,
     1,
     70,
     {Ask(1), kBeep, Warn(kHeldElsewhere)},
     kUnfinished,
     kNone},
    {"run 3 read, other",
     'B',
     SimOp::Read,
     2,
     kOther,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(kOther)},
     kFirstPiece,
     kUnfinished},

    // Starting disk 1: a full or missing disk asks for it again; write-protection asks to
    // retry; anything else ends the split.
    {"disk 1 directory, 61", 'A', SimOp::MakeDir, 0, 61, kSplitDisk1Again, kFirstPiece, kLastPiece},
    {"disk 1 directory, 70 then OK", 'A', SimOp::MakeDir, 0, 70, kSplitRetried, kFirstPiece,
     kLastPiece},
    {"disk 1 directory, 70 then Cancel",
     'A',
     SimOp::MakeDir,
     0,
     70,
     {Ask(1), kBeep, kProtected},
     kNone,
     kNone,
     platform::IdCancel},
    {"disk 1 directory, 71", 'A', SimOp::MakeDir, 0, 71, kSplitDisk1Again, kFirstPiece, kLastPiece},
    {"disk 1 directory, 57", 'A', SimOp::MakeDir, 0, 57, {Ask(1), kBeep, Warn(57)}, kNone, kNone},
    {"disk 1 piece creation, 70 then OK", 'A', SimOp::Create, 0, 70, kSplitRetried, kFirstPiece,
     kLastPiece},
    {"disk 1 piece creation, other",
     'A',
     SimOp::Create,
     0,
     kOther,
     {Ask(1), kBeep, Warn(kOther)},
     kNone,
     kNone},
    {"disk 1 header, 61", 'A', SimOp::Write, 0, 61, kSplitDisk1Again, kFirstPiece, kLastPiece},
    {"disk 1 header, 71", 'A', SimOp::Write, 0, 71, kSplitDisk1Again, kFirstPiece, kLastPiece},
    {"disk 1 header, 57", 'A', SimOp::Write, 0, 57, {Ask(1), kBeep, Warn(57)}, kUnfinished, kNone},
    {"disk 1 header seek, 70 then OK", 'A', SimOp::Seek, 0, 70, kSplitRetried, kFirstPiece,
     kLastPiece},

    // The first run of a disk, then a run in the middle of its piece.
    // A disk that refuses a long write once is not full: the rest goes on in shorter writes.
    {"run 1 write, 61 once", 'A', SimOp::Write, 1, 61, kSplitOk, kFirstPiece, kLastPiece},
    // After the refused run, a block refused alone is where the disk is full.
    {"block 768 alone, 61",
     'A',
     SimOp::Write,
     3,
     61,
     kSplitOk,
     {Left::Finished, 1, kSplitDiskBlocks - 1, 0},
     {Left::Finished, kSplitDiskBlocks, 2 * kSplitDiskBlocks, 1},
     platform::IdOk,
     kSplitDisk,
     false,
     kSplitDisk + 512},
    {"run 1 write, 71", 'A', SimOp::Write, 1, 71, kSplitDisk1Again, kFirstPiece, kLastPiece},
    {"run 1 write, 70 then Cancel",
     'A',
     SimOp::Write,
     1,
     70,
     {Ask(1), kBeep, kProtected},
     kUnfinished,
     kNone,
     platform::IdCancel},
    // The disk went away mid-piece: the same disk again, and its piece written afresh.
    {"run 2 write, 71", 'A', SimOp::Write, 2, 71, kSplitDisk1Again, kFirstPiece, kLastPiece},
    {"run 2 write, 70 then OK", 'A', SimOp::Write, 2, 70, kSplitRetried, kFirstPiece, kLastPiece},
    {"run 2 write, other",
     'A',
     SimOp::Write,
     2,
     kOther,
     {Ask(1), kBeep, Warn(kOther)},
     kUnfinished,
     kNone},

    // Starting disk 2.
    {"disk 2 piece creation, 71",
     'A',
     SimOp::Create,
     1,
     71,
     {Ask(1), kBeep, Ask(2), kBeep, Ask(2), kBeep, kSplitDone},
     kFirstPiece,
     kLastPiece},
    {"disk 2 directory, 70 then Cancel",
     'A',
     SimOp::MakeDir,
     1,
     70,
     {Ask(1), kBeep, Ask(2), kBeep, kProtected},
     kFirstPiece,
     kNone,
     platform::IdCancel},

    // The disk change itself fails: the split ends, and disk 1's piece is never left looking
    // finished when its header was not. A disk gone on the way is asked for again, and its piece
    // is written afresh.
    {"disk change close, 57",
     'A',
     SimOp::Close,
     0,
     57,
     {Ask(1), kBeep, Warn(57)},
     kUnfinished,
     kNone},
    {"disk change reopen, 71", 'A', SimOp::Open, 0, 71, kSplitDisk1Again, kFirstPiece, kLastPiece},
    {"disk change header, 61",
     'A',
     SimOp::Write,
     5,
     61,
     {Ask(1), kBeep, Warn(61)},
     kUnfinished,
     kNone},
    {"disk change header seek, 57",
     'A',
     SimOp::Seek,
     1,
     57,
     {Ask(1), kBeep, Warn(57)},
     kUnfinished,
     kNone},
    // A sync that fails is a write that failed: no prompt and no closing message follows.
    {"disk change piece sync, 57",
     'A',
     SimOp::Sync,
     0,
     57,
     {Ask(1), kBeep, Warn(57)},
     kHonest,
     kNone},
    {"disk change directory sync, 71", 'A', SimOp::Sync, 1, 71, kSplitDisk1Again, kFirstPiece,
     kLastPiece},
    {"disk change root sync, other",
     'A',
     SimOp::Sync,
     2,
     kOther,
     {Ask(1), kBeep, Warn(kOther)},
     kHonest,
     kNone},
    {"disk change close after the header, 57",
     'A',
     SimOp::Close,
     1,
     57,
     {Ask(1), kBeep, Warn(57)},
     kHonest,
     kNone},
    {"disk change delete of a blockless piece, 57",
     'A',
     SimOp::Delete,
     0,
     57,
     {Ask(1), kBeep, Warn(57)},
     kUnfinished,
     kNone,
     platform::IdOk,
     512},

    // The endings.
    {"last header, 70",
     'A',
     SimOp::Write,
     9,
     70,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(70)},
     kFirstPiece,
     kUnfinished},
    {"last header seek, 71",
     'A',
     SimOp::Seek,
     3,
     71,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(71)},
     kFirstPiece,
     kUnfinished},
    {"last piece sync, 57",
     'A',
     SimOp::Sync,
     3,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(57)},
     kFirstPiece,
     kHonest},
    {"last directory sync, 61",
     'A',
     SimOp::Sync,
     4,
     61,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(61)},
     kFirstPiece,
     kHonest},
    {"last root sync, 70",
     'A',
     SimOp::Sync,
     5,
     70,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(70)},
     kFirstPiece,
     kHonest},
    {"last piece close, 57",
     'A',
     SimOp::Close,
     2,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(57)},
     kFirstPiece,
     kHonest},
    {"source close, 57",
     'B',
     SimOp::Close,
     0,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(57)},
     kFirstPiece,
     kLastPiece},
    {"stopped, delete of the piece, 57",
     'A',
     SimOp::Delete,
     0,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(57)},
     kFirstPiece,
     kUnfinished,
     platform::IdOk,
     kSplitDisk,
     true},
    {"stopped, close of the piece, 57",
     'A',
     SimOp::Close,
     2,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, Warn(57)},
     kFirstPiece,
     kUnfinished,
     platform::IdOk,
     kSplitDisk,
     true},
};

void PrintTo(const SplitRow& row, std::ostream* out) {
    *out << row.name;
}

class SplitFault : public ::testing::TestWithParam<SplitRow> {};

TEST_P(SplitFault, EndsOrRecoversAsItsRowSays) {
    RunSplitRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitFault, ::testing::ValuesIn(kSplitRows), [](const auto& info) {
    return testing::RowName(std::string(info.param.name));
});

// The source rewritten in place while disk 2 is written: the split fails saying so, and the
// piece under way goes.
TEST(SplitFaults, ASourceChangedWhileItIsSplitFailsTheSplit) {
    RunSplitRow({"source changed on disk 2",
                 'B',
                 SimOp::Read,
                 0,
                 0,
                 {Ask(1), kBeep, Ask(2), kBeep,
                  Warn(QStringLiteral("分割中に元のファイルが変更されたため、分割を中止しました"))},
                 kFirstPiece,
                 kNone,
                 platform::IdOk,
                 kSplitDisk,
                 false,
                 kSplitDisk,
                 true});
}

// ---------------------------------------------------------------------------------------------
// The assemble

// What the target directory holds afterwards: the older file of the same name that was there
// before the run, untouched, or the rebuilt file. Never a partly rebuilt one.
enum class Rebuilt { Older, Whole };

struct AssembleRow {
    const char* name;
    char drive;  // 'A' the disks, 'B' the rebuilt file
    SimOp op;
    int skip;
    int error;
    QStringList transcript;
    Rebuilt rebuilt;
    QString status{};     // the status line afterwards, when the row fixes it
    int cancelAt = 0;     // the disk whose prompt is answered with Cancel
    int cancelAtAsk = 0;  // or the prompt, counted from 1 over the run, answered so
};

// A set written by the program's own split: disk 1 blocks 1-2, disk 2 blocks 3-4.
void SplitTheSource(Bench& bench) {
    bench.drives.a().addDisk(kTwoBlocks);
    bench.drives.a().addDisk(kTwoBlocks);
    TestDrives::writeHostFile(bench.drives.cRoot() / "SRC.BIN", bench.source);
    SourcePath = QStringLiteral("C:\\");
    SourceFileName = QStringLiteral("SRC.BIN");
    TargetPath = QStringLiteral("A:\\DATA\\");
    TargetFileName = QStringLiteral("SRC.pkn");
    ScriptedUser user;
    bench.script(user);
    PressStart(1);
    RunSplit();
    ASSERT_EQ(user.transcript(), kSplitOk);
}

void RunAssembleRow(const AssembleRow& row, qint64 bCapacity = qint64(1) << 30,
                    qint64 cutDisk2To = -1, int flipDisk2HeaderByte = -1) {
    SCOPED_TRACE(row.name);
    Bench bench(bCapacity);
    SplitTheSource(bench);
    if (cutDisk2To >= 0) {
        fs::resize_file(bench.pieceOn(1), std::uintmax_t(cutDisk2To));
    }
    if (flipDisk2HeaderByte >= 0) {
        QByteArray piece = TestDrives::readHostFile(bench.pieceOn(1));
        piece[flipDisk2HeaderByte] = char(piece[flipDisk2HeaderByte] ^ 0x01);
        TestDrives::writeHostFile(bench.pieceOn(1), piece);
    }
    const QByteArray older("an older file of the same name");
    TestDrives::writeHostFile(bench.bRoot() / "OUT" / "SRC.BIN", older);
    bench.drives.a().eject();
    SourcePath = QStringLiteral("A:\\DATA\\");
    SourceFileName = QStringLiteral("SRC.pkn");
    TargetPath = QStringLiteral("B:\\OUT\\");
    TargetFileName = QStringLiteral("SRC.BIN");

    ScriptedUser user;
    bench.script(user, platform::IdOk, row.cancelAt, row.cancelAtAsk);
    platform::SimulatedDrive& faulty = row.drive == 'A' ? bench.drives.a() : *bench.b;
    if (row.error != 0) {
        faulty.failNext(row.op, row.error, row.skip);
    }
    const int descriptors = TestDrives::openDescriptors();
    PressStart(2);

    RunAssemble();

    EXPECT_EQ(user.transcript(), row.transcript);
    ExpectIdle(descriptors);
    if (row.error != 0) {
        Bench::ExpectFired(faulty, row.op, row.skip);
    }
    if (!row.status.isEmpty()) {
        EXPECT_EQ(TheExecForm().MessageLabel->caption(), row.status);
    }
    const fs::path rebuilt = bench.bRoot() / "OUT" / "SRC.BIN";
    EXPECT_EQ(TestDrives::readHostFile(rebuilt),
              row.rebuilt == Rebuilt::Whole ? bench.source : older);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(bench.bRoot() / "OUT")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"SRC.BIN"}) << "a partial file was left behind";
    // The pieces are only ever read.
    EXPECT_EQ(TestDrives::readHostFile(bench.pieceOn(0)).mid(kHeaderSize),
              Blocks(bench.source, 1, 2));
}

// On the A: disks, in a run without faults (each piece is one run of blocks): disk 1 Open 0,
// Seek 0, header Read 0, run Read 1, Close 0; disk 2 Open 1, Seek 1, header Read 2, run Read 3,
// Close 1. On B:, the rebuilt file: Create 0, run Write 0 and 1, Sync 0, Close 0, Rename 0, the
// directory's Sync 1, and Delete 0 when it is given up.
const QStringList kAssembleOk{Ask(1), kBeep, Ask(2), kBeep, kBeep, kAssembleDone};
const QStringList kAssembleDisk1Again{Ask(1), kBeep, Ask(1), kBeep,
                                      Ask(2), kBeep, kBeep,  kAssembleDone};
const QStringList kAssembleDisk2Again{Ask(1), kBeep, Ask(2), kBeep,
                                      Ask(2), kBeep, kBeep,  kAssembleDone};
const QStringList kFailsOnDisk1 = {Ask(1), kBeep};
const QStringList kFailsOnDisk2 = {Ask(1), kBeep, Ask(2), kBeep};

QStringList Then(QStringList head, const QString& last) {
    head << last;
    return head;
}

const AssembleRow kAssembleRows[] = {
    // Creating the rebuilt file.
    {"rebuilt file creation, 61",
     'B',
     SimOp::Create,
     0,
     61,
     {kBeep, Warn(kDiskFull)},
     Rebuilt::Older},
    {"rebuilt file creation, 70",
     'B',
     SimOp::Create,
     0,
     70,
     {kBeep, Warn(kCannotWrite)},
     Rebuilt::Older},
    {"rebuilt file creation, 71", 'B', SimOp::Create, 0, 71, {kBeep, Warn(71)}, Rebuilt::Older},

    // Opening a piece and reading its header: a missing disk is asked for again, any other
    // failure ends the assemble and takes the partly rebuilt file away.
    {"disk 1 open, 57", 'A', SimOp::Open, 0, 57, Then(kFailsOnDisk1, Warn(kCannotRead)),
     Rebuilt::Older},
    {"disk 1 open, 70", 'A', SimOp::Open, 0, 70, Then(kFailsOnDisk1, Warn(kHeldElsewhere)),
     Rebuilt::Older},
    {"disk 1 open, 71", 'A', SimOp::Open, 0, 71, kAssembleDisk1Again, Rebuilt::Whole},
    {"disk 2 open, other", 'A', SimOp::Open, 1, kOther, Then(kFailsOnDisk2, Warn(kOther)),
     Rebuilt::Older},
    {"disk 1 header, 71", 'A', SimOp::Read, 0, 71, kAssembleDisk1Again, Rebuilt::Whole},
    {"disk 2 header, 70", 'A', SimOp::Read, 3, 70, Then(kFailsOnDisk2, Warn(kHeldElsewhere)),
     Rebuilt::Older},
    {"disk 2 header seek, 57", 'A', SimOp::Seek, 1, 57, Then(kFailsOnDisk2, Warn(kCannotRead)),
     Rebuilt::Older},

    // Reading a run of blocks: a disk gone mid-piece is asked for again and the copy goes on at
    // its place; any other failure ends it.
    {"disk 1 run read, 57", 'A', SimOp::Read, 1, 57, Then(kFailsOnDisk1, Warn(kCannotRead)),
     Rebuilt::Older},
    {"disk 1 run read, 71", 'A', SimOp::Read, 1, 71, kAssembleDisk1Again, Rebuilt::Whole},
    {"disk 2 run read, 71", 'A', SimOp::Read, 3, 71, kAssembleDisk2Again, Rebuilt::Whole},
    {"disk 2 run read, other", 'A', SimOp::Read, 3, kOther, Then(kFailsOnDisk2, Warn(kOther)),
     Rebuilt::Older},

    // Writing the rebuilt file: every failure ends the assemble and takes the partly rebuilt
    // file away; the status line keeps its last text.
    {"disk 1 run write, 61", 'B', SimOp::Write, 0, 61, Then(kFailsOnDisk1, Warn(kDiskFull)),
     Rebuilt::Older, QStringLiteral("ディスク #1 組立中")},
    {"disk 2 run write, 70", 'B', SimOp::Write, 1, 70, Then(kFailsOnDisk2, Warn(kCannotWrite)),
     Rebuilt::Older, QStringLiteral("ディスク #2 組立中")},
    {"disk 1 run write, 57", 'B', SimOp::Write, 0, 57, Then(kFailsOnDisk1, Warn(57)),
     Rebuilt::Older},
    {"disk 2 run write, 71", 'B', SimOp::Write, 1, 71, Then(kFailsOnDisk2, Warn(71)),
     Rebuilt::Older},

    // The rebuilt file: putting it on the medium, closing it, and putting it in place of the
    // older file. (A piece read in full is closed without a word: its close changes nothing.)
    {"rebuilt file sync, 57",
     'B',
     SimOp::Sync,
     0,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, kBeep, Warn(57)},
     Rebuilt::Older},
    {"rebuilt file sync, 61",
     'B',
     SimOp::Sync,
     0,
     61,
     {Ask(1), kBeep, Ask(2), kBeep, kBeep, Warn(kDiskFull)},
     Rebuilt::Older},
    // The rebuilt file is whole and in place; only its name may not be on the medium yet.
    {"rebuilt file's directory sync, 57",
     'B',
     SimOp::Sync,
     1,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, kBeep, Warn(57)},
     Rebuilt::Whole},
    {"rebuilt file close, 57",
     'B',
     SimOp::Close,
     0,
     57,
     {Ask(1), kBeep, Ask(2), kBeep, kBeep, Warn(57)},
     Rebuilt::Older},
    {"rebuilt file rename, 70",
     'B',
     SimOp::Rename,
     0,
     70,
     {Ask(1), kBeep, Ask(2), kBeep, kBeep, Warn(kCannotWrite)},
     Rebuilt::Older},

    // Cancel at disk 2, and the partly rebuilt file refuses to go at the first try.
    {"interrupted, delete of the rebuilt file, 57",
     'B',
     SimOp::Delete,
     0,
     57,
     Then(kFailsOnDisk2, Warn(57)),
     Rebuilt::Older,
     {},
     2},
};

void PrintTo(const AssembleRow& row, std::ostream* out) {
    *out << row.name;
}

class AssembleFault : public ::testing::TestWithParam<AssembleRow> {};

TEST_P(AssembleFault, EndsOrRecoversAsItsRowSays) {
    RunAssembleRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, AssembleFault, ::testing::ValuesIn(kAssembleRows),
                         [](const auto& info) {
                             return testing::RowName(std::string(info.param.name));
                         });

TEST(AssembleFaults, TargetDiskRunningFullEndsWithItsMessage) {
    RunAssembleRow(
        {"target disk full", 'B', SimOp::Write, 0, 0, Then(kFailsOnDisk2, Warn(kDiskFull)),
         Rebuilt::Older, QStringLiteral("ディスク #2 組立中")},
        // Room for the older file of the same name and two blocks.
        1536);
}

TEST(AssembleFaults, PieceShorterThanItsHeaderIsADamagedDisk) {
    // Disk 2's last block should hold 464 bytes; it holds 200. Asked for again, the user gives up.
    RunAssembleRow({"disk 2 cut short",
                    'A',
                    SimOp::Read,
                    0,
                    0,
                    {Ask(1), kBeep, Ask(2), kBeep,
                     Warn(QStringLiteral("ディスク #2 のデータが壊れています\n"
                                         "別のコピーか、同じディスクをもう一度セットしてください")),
                     Ask(2), kBeep, QStringLiteral("box 0 ファイルの組立てを中断しました")},
                    Rebuilt::Older,
                    {},
                    0,
                    3},
                   qint64(1) << 30, kHeaderSize + 512 + 200);
}

// A bit of disk 2's FileTime flipped after its header's check was taken: a damaged disk, asked
// for again; the user gives up.
TEST(AssembleFaults, ADamagedHeaderIsADamagedDisk) {
    RunAssembleRow({"disk 2 header damaged",
                    'A',
                    SimOp::Read,
                    0,
                    0,
                    {Ask(1), kBeep, Ask(2), kBeep,
                     Warn(QStringLiteral("ディスク #2 のデータが壊れています\n"
                                         "別のコピーか、同じディスクをもう一度セットしてください")),
                     Ask(2), kBeep, QStringLiteral("box 0 ファイルの組立てを中断しました")},
                    Rebuilt::Older,
                    {},
                    0,
                    3},
                   qint64(1) << 30, -1, 262);
}

}  // namespace
}  // namespace porukano
