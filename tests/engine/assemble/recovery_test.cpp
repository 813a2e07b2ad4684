// A set with recovery disks assembled in the window when disks are lost or damaged: Cancel at a
// prompt asks whether to go on without the disk, the recovery disks follow the last disk, and
// the missing pieces are rebuilt byte for byte; a damaged recovery disk is asked for again, and
// more disks missing than recovery disks are refused, naming them.

#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/OperationCall.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// Data and recovery disks alike.
constexpr qint64 kDisk = Blocks(100);

QString RecoveryPrompt(int disk) {
    return QStringLiteral("回復ディスク #%1 をセットしてください").arg(disk);
}

QString DataPrompt(int disk) {
    return QStringLiteral("ディスク #%1 をセットしてください").arg(disk);
}

QString Question(int disk) {
    return QStringLiteral("ディスク #%1 なしで続けますか？").arg(disk);
}

class AssembleRecovery : public AssembleTest {
  protected:
    // Splits `size` bytes onto as many disks of `capacity` as the split asks for, data disks first,
    // then `recovery` recovery disks; the pieces' disks are DataDisk(1) ..., the recovery disks
    // RecoveryDisk(1) ...
    QByteArray SplitWithRecovery(qint64 size, qint16 recovery, qint64 capacity = kDisk) {
        RecoveryDiskCount = recovery;
        const QByteArray bytes = TestDrives::pattern(size, unsigned(size) + 5);
        const fs::path path = drives.cRoot() / "REPORT.DOC";
        TestDrives::writeHostFileOf1996(path, bytes);
        {
            ScriptedUser splitter;
            splitter.setFallback([this, capacity](const QString& text, int) {
                if (text.endsWith(QStringLiteral("をセットしてください"))) {
                    drives.a().insert(drives.a().addDisk(capacity));
                }
                return int(platform::IdOk);
            });
            SourcePath = QStringLiteral("C:\\");
            SourceFileName = QStringLiteral("REPORT.DOC");
            TargetPath = QStringLiteral("A:\\");
            TargetFileName = QStringLiteral("REPORT.pkn");
            PressStart(1);
            RunSplit();
            EXPECT_EQ(splitter.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
        }
        platform::SetUser(&user);
        fs::remove(path);
        drives.a().eject();
        RecoveryDiskCount = 0;
        Pieces = drives.a().diskCount() - recovery;
        // The Start handler read the header of the piece chosen: disk 1's here.
        const QByteArray first = TestDrives::readHostFile(drives.diskRoot(0) / "REPORT.pkn");
        HeaderBytes head{};
        std::copy_n(first.constData(), kHeaderSize, head.begin());
        Chosen = DecodeHeader(head);
        ResetAssembleValues();
        return bytes;
    }

    static void ResetAssembleValues() {
        SourcePath = QStringLiteral("A:\\");
        SourceFileName = QStringLiteral("REPORT.pkn");
        TargetPath = QStringLiteral("C:\\OUT\\");
        TargetFileName = QStringLiteral("REPORT.DOC");
    }

    int DataDisk(int disk) const { return disk - 1; }
    int RecoveryDisk(int disk) const { return Pieces + disk - 1; }

    // One byte of the piece on disk `disk` changed, behind its header.
    void Damage(int disk) {
        const fs::path piece = drives.diskRoot(DataDisk(disk)) / "REPORT.pkn";
        QByteArray bytes = TestDrives::readHostFile(piece);
        bytes[kHeaderSize + 700] = char(bytes[kHeaderSize + 700] ^ 0x40);
        TestDrives::writeHostFile(piece, bytes);
    }

    // A user who has lost the disks `lost` and gives the others, damaged or not, once each:
    // "ディスクがない" at the prompt for a disk not there (past the last one too), the recovery
    // disks in the order asked for, OK to every message.
    void PlayTheUser(std::set<int> lost) {
        user.setFallback([this, lost](const QString& text, int style) {
            const QString prompt = text.section(QLatin1Char('\n'), -1);
            static const QRegularExpression diskPrompt(
                QStringLiteral("^(回復)?ディスク #(\\d+) をセットしてください$"));
            const QRegularExpressionMatch match = diskPrompt.match(prompt);
            if (match.hasMatch()) {
                const int disk = match.captured(2).toInt();
                if (!match.captured(1).isEmpty()) {
                    BlocksAtRecoveryPrompt = run.BlocksDone();
                    drives.a().insert(RecoveryDisk(disk));
                    return int(platform::IdOk);
                }
                if (lost.count(disk) || disk > Pieces || Given.count(disk)) {
                    if (style != platform::MbOkOtherCancel) {
                        ADD_FAILURE() << "no answer for a missing disk at: " << text.toStdString();
                        return int(platform::IdCancel);
                    }
                    SaidMissing.insert(disk);
                    return int(platform::IdOther);
                }
                Given.insert(disk);
                drives.a().insert(DataDisk(disk));
                return int(platform::IdOk);
            }
            return int(platform::IdOk);
        });
    }

    QStringList Boxes() const { return user.boxTexts(); }
    bool Told(const QString& start) const {
        const QStringList boxes = Boxes();
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const QString& text) { return text.startsWith(start); });
    }
    // Only the rebuilt file is left in the target folder: no partial file, no recovery slice.
    void ExpectOnlyTheRebuiltFile() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(OutDir())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"REPORT.DOC"});
    }

    // The blocks of the piece on disk `disk`, by its header.
    qint64 BlocksOf(int disk) const {
        const QByteArray bytes =
            TestDrives::readHostFile(drives.diskRoot(DataDisk(disk)) / "REPORT.pkn");
        HeaderBytes head{};
        std::copy_n(bytes.constData(), kHeaderSize, head.begin());
        const PieceHeader header = DecodeHeader(head);
        return header.LastBlock - header.FirstBlock + 1;
    }

    int Pieces = 0;
    std::set<int> Given;
    std::set<int> SaidMissing;           // the disks answered "ディスクがない"
    qint64 BlocksAtRecoveryPrompt = -1;  // the progress shown at the last recovery prompt
};

struct LostCase {
    const char* name;
    qint16 recovery;
    qint64 size;
    int pieces;
    std::set<int> lost;
    std::set<int> damaged;
    // The prompts in their order: a number for a data disk, R and a number for a recovery disk.
    // A disk past the set's end is never among them.
    const char* asked;
};

QStringList PromptsOf(const char* asked) {
    QStringList prompts;
    for (const QString& word : QString::fromLatin1(asked).split(QLatin1Char(' '))) {
        prompts << (word.startsWith(QLatin1Char('R')) ? RecoveryPrompt(word.mid(1).toInt())
                                                      : DataPrompt(word.toInt()));
    }
    return prompts;
}

void PrintTo(const LostCase& row, std::ostream* out) {
    *out << row.name;
}

class LostDisks : public AssembleRecovery, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostDisks, AreRebuiltFromTheRecoveryDisksByteForByte) {
    const LostCase& c = GetParam();
    const QByteArray source = SplitWithRecovery(c.size, c.recovery);
    ASSERT_EQ(Pieces, c.pieces);
    for (int disk : c.damaged) {
        Damage(disk);
    }
    PlayTheUser(c.lost);
    WriteOlderFile();
    std::vector<qint64> shown;  // the progress at each yield once a recovery disk was asked for
    user.onYield = [&] {
        if (BlocksAtRecoveryPrompt >= 0) {
            shown.push_back(run.BlocksDone());
        }
    };
    Run();

    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを終了しました"))
        << Boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size() << " bytes";
    ExpectOnlyTheRebuiltFile();
    // Each disk gone without was answered missing at its prompt, each damaged one told first
    // (and then answered missing too); as many recovery disks were asked for as disks are
    // missing. No question follows the prompt: its own answer said it.
    std::set<int> missing = c.lost;
    missing.insert(c.damaged.begin(), c.damaged.end());
    for (int disk : missing) {
        EXPECT_TRUE(SaidMissing.count(disk)) << disk;
        EXPECT_FALSE(Told(Question(disk))) << disk;
    }
    // The closing message names the disks rebuilt.
    QStringList rebuilt;
    for (int disk : missing) {
        rebuilt << QStringLiteral("#%1").arg(disk);
    }
    EXPECT_EQ(user.boxDetails().last(),
              QStringLiteral("ディスク %1 枚、%2 は回復データから作り直しました")
                  .arg(Pieces)
                  .arg(rebuilt.join(QStringLiteral("、"))));
    for (int disk : c.damaged) {
        EXPECT_TRUE(Told(QStringLiteral("ディスク #%1 のデータが壊れています").arg(disk))) << disk;
    }
    // A recovery disk is asked for before the next data disk only when nothing says that disk
    // exists; from the recovery disk read for the count, when it is still in the drive, the
    // rebuild goes on without asking for it again.
    EXPECT_EQ(Prompts().join(QLatin1Char('|')).toStdString(),
              PromptsOf(c.asked).join(QLatin1Char('|')).toStdString());
    // The bar counts the blocks read, never those of the disks gone without, until they are
    // rebuilt.
    qint64 missingBlocks = 0;
    for (int disk : missing) {
        missingBlocks += BlocksOf(disk);
    }
    const qint64 fileBlocks = (source.size() + 511) / 512;
    EXPECT_EQ(BlocksAtRecoveryPrompt, fileBlocks - missingBlocks);
    EXPECT_EQ(run.BlocksDone(), fileBlocks);
    // The rebuild moves the bar as it reads the kept pieces, never back.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](qint64 blocks) {
        return blocks > fileBlocks - missingBlocks && blocks < fileBlocks;
    })) << "no progress shown between the recovery prompt and the end";
}

// 100000 bytes make 3 pieces on these disks, 140000 make 4.
INSTANTIATE_TEST_SUITE_P(
    Sets, LostDisks,
    ::testing::Values(
        LostCase{"OneRecoveryDiskTheMiddleDiskLost", 1, 100000, 3, {2}, {}, "1 2 3 R1"},
        LostCase{"OneRecoveryDiskDiskOneLost", 1, 100000, 3, {1}, {}, "1 R1 2 3 R1"},
        LostCase{"OneRecoveryDiskTheLastDiskLost", 1, 100000, 3, {3}, {}, "1 2 3 R1"},
        LostCase{"OneRecoveryDiskTheMiddleDiskDamaged", 1, 100000, 3, {}, {2}, "1 2 2 3 R1"},
        LostCase{
            "TwoRecoveryDisksTheFirstAndThirdLost", 2, 140000, 4, {1, 3}, {}, "1 R1 2 3 4 R1 R2"},
        LostCase{"TwoRecoveryDisksTheLastTwoLost", 2, 140000, 4, {3, 4}, {}, "1 2 3 4 R1 R2"},
        LostCase{"TwoRecoveryDisksOneLostOneDamaged", 2, 140000, 4, {2}, {4}, "1 2 3 4 4 R1 R2"},
        LostCase{
            "TwoRecoveryDisksTheFirstTwoDamaged", 2, 140000, 4, {}, {1, 2}, "1 1 2 2 3 4 R1 R2"},
        LostCase{"TwoRecoveryDisksOneLost", 2, 140000, 4, {3}, {}, "1 2 3 4 R1"}),
    [](const ::testing::TestParamInfo<LostCase>& info) { return std::string(info.param.name); });

// In a set with recovery disks the prompt has three answers: OK, "ディスクがない" (with a line
// under it on how to answer for a lost last disk) and Cancel, which stops at once, with no
// question after it.
TEST_F(AssembleRecovery, ThePromptHasAMissingAnswerAndCancelThereInterrupts) {
    SplitWithRecovery(100000, 1);
    WriteOlderFile();
    user.then(Insert(DataDisk(1)));
    user.thenAnswer(platform::IdCancel);
    Run();

    EXPECT_EQ(Prompts(), (QStringList{Prompt(1), Prompt(2)}));
    int prompts = 0;
    for (const UserEvent& e : user.events()) {
        if (e.kind == UserEvent::Box && e.text.endsWith(QStringLiteral("をセットしてください"))) {
            ++prompts;
            EXPECT_EQ(e.style, platform::MbOkOtherCancel);
            EXPECT_EQ(e.extras.otherButton, QStringLiteral("ディスクがない"));
            EXPECT_TRUE(e.extras.detail.contains(QStringLiteral(
                "最後のディスクがない場合は、「ディスクがない」のあとに回復ディスクを求めて")))
                << e.extras.detail.toStdString();
        }
    }
    EXPECT_EQ(prompts, 2);
    EXPECT_FALSE(Told(Question(2)));
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを中断しました"));
    ExpectOnlyTheOlderFile();
}

struct HintCase {
    const char* name;
    int chosen;  // the disk whose piece the user chose
    std::set<int> lost;
    // For each data disk prompt in order: whether it says what a lost last disk does, and the
    // count the progress window shows.
    std::vector<bool> sayLastDisk;
    std::vector<const char*> counts;
};

void PrintTo(const HintCase& row, std::ostream* out) {
    *out << row.name;
}

class MissingHint : public AssembleRecovery, public ::testing::WithParamInterface<HintCase> {};

// The line on a lost last disk is under the prompt only while the set's count is not known: the
// piece chosen, when it is the last, tells it from the start, and a recovery disk read for it
// from then on.
TEST_P(MissingHint, SaysWhatALostLastDiskDoesOnlyWhileTheCountIsNotKnown) {
    const HintCase& c = GetParam();
    const QByteArray source = SplitWithRecovery(100000, 1);
    ASSERT_EQ(Pieces, 3);
    const QByteArray chosen =
        TestDrives::readHostFile(drives.diskRoot(DataDisk(c.chosen)) / "REPORT.pkn");
    HeaderBytes head{};
    std::copy_n(chosen.constData(), kHeaderSize, head.begin());
    Chosen = DecodeHeader(head);
    PlayTheUser(c.lost);
    user.statusProbe = [] { return TheExecForm().DiskCountLabel->caption(); };
    Run();

    std::vector<bool> sayLastDisk;
    QStringList counts;
    for (const UserEvent& e : user.events()) {
        if (e.kind == UserEvent::Box && e.text.startsWith(QStringLiteral("ディスク #")) &&
            e.text.endsWith(QStringLiteral("をセットしてください"))) {
            EXPECT_TRUE(e.extras.detail.startsWith(
                QStringLiteral("手元にないディスクは「ディスクがない」で飛ばせます")));
            sayLastDisk.push_back(
                e.extras.detail.contains(QStringLiteral("最後のディスクがない場合は")));
            counts << e.status;
        }
    }
    EXPECT_EQ(sayLastDisk, c.sayLastDisk) << user.transcript().join('\n').toStdString();
    QStringList expectedCounts;
    for (const char* count : c.counts) {
        expectedCounts << QString::fromUtf8(count);
    }
    EXPECT_EQ(counts.join(QLatin1Char('|')).toStdString(),
              expectedCounts.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, MissingHint,
    ::testing::Values(
        // Nothing read before disk 2: the recovery disk's description gives the count.
        HintCase{"DiskOneChosenAndLost",
                 1,
                 {1},
                 {true, false, false},
                 {"", "ディスク #2 / 3", "ディスク #3 / 3"}},
        // The count is an estimate from disk 1's blocks until the recovery disk is read.
        HintCase{"DiskOneChosenTheLastLost",
                 1,
                 {3},
                 {true, true, true},
                 {"", "ディスク #2 / 3", "ディスク #3 / 3"}},
        HintCase{"TheLastChosenTheMiddleLost",
                 3,
                 {2},
                 {false, false, false},
                 {"ディスク #1 / 3", "ディスク #2 / 3", "ディスク #3 / 3"}}),
    [](const ::testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

TEST_F(AssembleRecovery, AStopDuringTheRebuildInterruptsAndLeavesTheOlderFile) {
    SplitWithRecovery(140000, 2);
    WriteOlderFile();
    PlayTheUser({1, 3});
    bool pressed = false;
    user.onYield = [&] {
        if (!pressed &&
            TheExecForm().MessageLabel->caption() == QStringLiteral("回復ディスク #2 組立中")) {
            pressed = true;
            PressStop();
        }
    };
    Run();

    EXPECT_TRUE(pressed);
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを中断しました"));
    ExpectOnlyTheOlderFile();  // the partial file and the slice kept for it gone
}

TEST_F(AssembleRecovery,
       AStopWhileTheRecoveryDiskGivesItsSliceSlowlyInterruptsAndLeavesTheOlderFile) {
    // Slices of a few stripes: the first is read at once, then the disk keeps its reads waiting.
    SplitWithRecovery(6 << 20, 1, 3 << 20);
    ASSERT_EQ(Pieces, 3);
    WriteOlderFile();
    PlayTheUser({2});
    const auto recovery = drives.a().disk(RecoveryDisk(1));
    bool slowed = false;
    user.onYield = [&] {
        if (!slowed &&
            TheExecForm().MessageLabel->caption() == QStringLiteral("回復ディスク #1 組立中")) {
            slowed = true;
            recovery->setReadRate(1);
        }
    };
    // Pressed only while the run waits for the recovery disk's own read, not for the rebuilt
    // file's bytes to reach its disk.
    int waits = 0;
    run.onWait = [&] {
        if (slowed && recovery->readsWaiting() > 0 && waits++ == 0) {
            PressStop();
        }
    };
    PressStart(2);
    const int descriptors = TestDrives::openDescriptors();
    const OperationResult result = RunAssemble(run, Chosen);
    recovery->setReadRate(0);

    EXPECT_TRUE(slowed);
    EXPECT_GT(waits, 0);
    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを中断しました"));
    ExpectOnlyTheOlderFile();
    // The read left behind holds its descriptor only until the disk has given its bytes.
    EXPECT_EQ(TestDrives::descriptorsOnceBackTo(descriptors), descriptors);
}

TEST_F(AssembleRecovery, ARecoveryDiskPulledDuringTheRebuildIsAskedForAgain) {
    // Slices of a few stripes, so that the disk goes before its slice has been read.
    const QByteArray source = SplitWithRecovery(6 << 20, 1, 3 << 20);
    ASSERT_EQ(Pieces, 3);
    PlayTheUser({2});
    bool pulled = false;
    user.onYield = [&] {
        if (!pulled &&
            TheExecForm().MessageLabel->caption() == QStringLiteral("回復ディスク #1 組立中")) {
            pulled = true;
            drives.a().eject();
        }
    };
    Run();

    EXPECT_TRUE(pulled);
    const QStringList prompts = Prompts();
    EXPECT_EQ(prompts.count(RecoveryPrompt(1)), 2) << prompts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
    ExpectOnlyTheRebuiltFile();
}

TEST_F(AssembleRecovery, ADamagedRecoveryDiskIsToldAndAskedForAgain) {
    const QByteArray source = SplitWithRecovery(100000, 1);
    // A good copy of recovery disk 1 on a disk of its own, then the slice of the first damaged.
    const int copy = drives.a().addDisk(kDisk);
    for (const auto& entry : fs::directory_iterator(drives.diskRoot(RecoveryDisk(1)))) {
        fs::copy_file(entry.path(), drives.diskRoot(copy) / entry.path().filename());
    }
    const fs::path volume = drives.diskRoot(RecoveryDisk(1)) / "REPORT.vol00+01.par2";
    QByteArray bytes = TestDrives::readHostFile(volume);
    bytes[2000] = char(bytes[2000] ^ 1);
    TestDrives::writeHostFile(volume, bytes);

    user.then(Insert(DataDisk(1)));
    user.thenAnswer(platform::IdOther);  // without disk 2
    user.then(Insert(DataDisk(3)));
    user.then(Insert(RecoveryDisk(1)));
    user.thenAnswer(platform::IdOk);  // the damage told
    user.then(Insert(copy));
    Run();

    EXPECT_EQ(Prompts(),
              (QStringList{Prompt(1), Prompt(2), Prompt(3), RecoveryPrompt(1), RecoveryPrompt(1)}));
    EXPECT_TRUE(Told(QStringLiteral("回復ディスク #1 のデータが壊れています")));
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
    ExpectOnlyTheRebuiltFile();
}

TEST_F(AssembleRecovery, ADataDiskGivenForTheRecoveryDiskIsRefusedWithItsReason) {
    const QByteArray source = SplitWithRecovery(100000, 1);
    PlayTheUser({2});
    // At the first recovery prompt the user gives disk 3 again.
    bool wrongGiven = false;
    user.then(Insert(DataDisk(1)));
    user.thenAnswer(platform::IdOther);
    user.then(Insert(DataDisk(3)));
    user.then([&](const QString&, int) {
        wrongGiven = true;
        drives.a().insert(DataDisk(3));
        return int(platform::IdOk);
    });
    Run();

    EXPECT_TRUE(wrongGiven);
    EXPECT_TRUE(Refusals().contains(QStringLiteral("このディスクには回復データがありません")))
        << Refusals().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
}

TEST_F(AssembleRecovery, MoreDisksMissingThanRecoveryDisksAreRefusedAsSoonAsItIsCertain) {
    // Five pieces, one recovery disk: disk 2 is gone without, disk 3 is read, and disk 4 is
    // missing too. Disk 4 is asked for after disk 3, which is not the last: both are certainly
    // lost, before any recovery disk is asked for.
    SplitWithRecovery(180000, 1);
    ASSERT_EQ(Pieces, 5);
    WriteOlderFile();
    PlayTheUser({2, 4});
    Run();

    EXPECT_EQ(Prompts(), (QStringList{Prompt(1), Prompt(2), Prompt(3), Prompt(4)}));
    ExpectFailureMessage(QStringLiteral(
        "ディスク #2、#4 がないか壊れています（回復ディスクで作り直せるのは 1 枚までです）"));
    ExpectOnlyTheOlderFile();
}

TEST_F(AssembleRecovery, TooManyMissingAtTheEndOfTheSetAreNamedWithoutAskingForTheRecoveryDisk) {
    // Disks 2 and 3 of three gone without: no piece is longer than disk 1's, so the blocks
    // after disk 1 need two more disks. Both are certainly lost once disk 3 is said to be
    // missing: the recovery disk, which could not make up for them, is not asked for.
    SplitWithRecovery(100000, 1);
    ASSERT_EQ(Pieces, 3);
    WriteOlderFile();
    PlayTheUser({2, 3});
    Run();

    EXPECT_EQ(Prompts(), (QStringList{Prompt(1), Prompt(2), Prompt(3)}));
    ExpectFailureMessage(QStringLiteral(
        "ディスク #2、#3 がないか壊れています（回復ディスクで作り直せるのは 1 枚までです）"));
    ExpectOnlyTheOlderFile();
}

TEST_F(AssembleRecovery, ASetWithoutRecoveryDisksStillStopsAtCancel) {
    SplitWithRecovery(100000, 0);
    user.then(Insert(DataDisk(1)));
    user.thenAnswer(platform::IdCancel);
    Run();

    EXPECT_EQ(Prompts(), (QStringList{Prompt(1), Prompt(2)}));
    EXPECT_FALSE(Told(Question(2)));
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを中断しました"));
}

}  // namespace
}  // namespace porukano::testing

namespace porukano::testing {
namespace {

// Every data disk gone without, and the recovery disk of an earlier split of the same name given
// first: it is refused for another split's, though no piece was read to compare it with (the
// piece the user chose tells the split), and the set's own recovery disk rebuilds its file.
TEST_F(AssembleRecovery, ARecoveryDiskOfAnEarlierSplitIsRefusedWithEveryDiskGoneWithout) {
    SplitWithRecovery(20000, 1);  // disk 0 its piece, disk 1 its recovery disk
    const QByteArray source = SplitWithRecovery(20004, 1);  // disks 2 and 3
    ASSERT_EQ(drives.a().diskCount(), 4);
    const QByteArray chosen = TestDrives::readHostFile(drives.diskRoot(2) / "REPORT.pkn");
    HeaderBytes head{};
    std::copy_n(chosen.constData(), kHeaderSize, head.begin());
    Chosen = DecodeHeader(head);
    int recoveryPrompts = 0;
    user.setFallback([&](const QString& text, int style) {
        if (text.endsWith(QStringLiteral("回復ディスク #1 をセットしてください"))) {
            drives.a().insert(recoveryPrompts++ == 0 ? 1 : 3);
            return int(platform::IdOk);
        }
        if (text.endsWith(QStringLiteral("をセットしてください"))) {
            EXPECT_EQ(style, platform::MbOkOtherCancel) << text.toStdString();
            return int(platform::IdOther);
        }
        return int(platform::IdOk);
    });
    Run();

    EXPECT_EQ(recoveryPrompts, 2) << Boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Boxes().last(), QStringLiteral("ファイルの組立てを終了しました"))
        << Boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size() << " bytes";
}

}  // namespace
}  // namespace porukano::testing
