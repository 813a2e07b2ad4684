// The engine on its own, with a front end that is no window: a split cut into folders of pieces
// of a given size, and an assemble that takes each disk's piece from its own folder.

#include "engine/AssembleFile.h"
#include "engine/SplitFile.h"
#include "engine/Texts.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <filesystem>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

// Says OK to every question and records what it was told; a run that keeps asking (one that
// refuses every disk) is cancelled after a while instead of hanging the test.
class PlainFrontEnd : public OperationFrontEnd {
  public:
    void Begin(OperationKind k) override {
        kind = k;
        log << QStringLiteral("begin");
    }
    void ShowFileName(const QString&) override {}
    void ShowFileSize(qint64) override {}
    void ShowFileTime(const QString&) override {}
    void ShowStage(qint16 disk, DiskStage stage) override {
        status = texts::DiskStatus(kind, disk, stage);
    }
    void ShowProgress(qint32 blocks, qint32) override { lastBlocks = blocks; }
    Answer AskForDisk(qint16 disk) override {
        const Answer answer = Ask(texts::DiskPrompt(disk));
        return answer == Answer::Ok ? diskAnswer : answer;
    }
    Answer AskRetryWrite() override { return Ask(texts::CannotWriteDisk()); }
    void DiskRefused(qint16 disk, DiskRefusal why) override {
        if (why == DiskRefusal::Damaged) {
            log << texts::DiskDamaged(disk);
        }
    }
    void Ended(const OperationResult& result) override {
        ++endings;
        log << texts::OutcomeText(kind, result).value_or(QString());
    }
    Answer Ask(const QString& text) {
        log << text;
        return ++questions < 50 ? Answer::Ok : Answer::Cancel;
    }
    void Beep() override {}
    bool Yield() override { return stopped; }
    bool StopAsked() override { return stopped; }
    void Stop() override { stopped = true; }

    Answer diskAnswer = Answer::Ok;
    bool stopped = false;
    int endings = 0;
    OperationKind kind = OperationKind::Split;
    QStringList log;
    int questions = 0;
    QString status;
    qint32 lastBlocks = 0;
};

QString FolderOf(qint16 disk) {
    return QStringLiteral("C:\\SET\\%1\\").arg(disk);
}

// Splits C:\REPORT.DOC into C:\SET\1\, \2\ ..., pieces of a header and `blocks` blocks.
OperationRequest SplitIntoFolders(int blocks, PlainFrontEnd& splitter, OperationResult* cut) {
    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    split.PieceDirectory = FolderOf;
    split.PieceCapacity = 512 + qint64(blocks) * 512;
    *cut = SplitFile(split, splitter);
    return split;
}

TEST(EngineOnItsOwn, SplitIntoFoldersBySizeAndAssembleFromThem) {
    TestDrives drives;
    const QByteArray source = TestDrives::pattern(5000, 4);  // 10 blocks
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);

    PlainFrontEnd splitter;
    OperationResult cut;
    const OperationRequest split = SplitIntoFolders(3, splitter, &cut);
    ASSERT_EQ(cut.Outcome, OperationOutcome::Finished) << splitter.log.join('|').toStdString();
    EXPECT_EQ(splitter.lastBlocks, 10);
    for (int disk = 1; disk <= 4; ++disk) {
        const fs::path piece = drives.cRoot() / "SET" / std::to_string(disk) / "REPORT.pkn";
        ASSERT_TRUE(fs::exists(piece)) << disk;
        EXPECT_LE(fs::file_size(piece), std::uintmax_t(split.PieceCapacity)) << disk;
    }
    EXPECT_FALSE(fs::exists(drives.cRoot() / "SET" / "5"));

    OperationRequest assemble;
    assemble.SourceFileName = QStringLiteral("REPORT.pkn");
    assemble.TargetPath = QStringLiteral("C:\\OUT\\");
    assemble.TargetFileName = QStringLiteral("REPORT.DOC");
    assemble.PieceDirectory = FolderOf;
    fs::create_directory(drives.cRoot() / "OUT");
    PlainFrontEnd assembler;
    const OperationResult back = AssembleFile(assemble, assembler);
    ASSERT_EQ(back.Outcome, OperationOutcome::Finished) << assembler.log.join('|').toStdString();
    EXPECT_EQ(back.TargetFileName, QStringLiteral("REPORT.DOC"));
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == source);
    EXPECT_EQ(assembler.status, QStringLiteral("ディスク #4 組立終了"));
}

// Pieces copied off their disks into one folder cannot all keep the one name the set gives them.
TEST(EngineOnItsOwn, AssembleTakesEachDisksPieceUnderANameOfItsOwn) {
    TestDrives drives;
    const QByteArray source = TestDrives::pattern(2000, 7);  // 4 blocks
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);

    PlainFrontEnd splitter;
    OperationResult cut;
    SplitIntoFolders(2, splitter, &cut);
    ASSERT_EQ(cut.Outcome, OperationOutcome::Finished);
    fs::create_directory(drives.cRoot() / "ONE");
    for (int disk = 1; disk <= 2; ++disk) {
        fs::rename(drives.cRoot() / "SET" / std::to_string(disk) / "REPORT.pkn",
                   drives.cRoot() / "ONE" / ("DISK" + std::to_string(disk) + ".pkn"));
    }

    OperationRequest assemble;
    assemble.SourceFileName = QStringLiteral("REPORT.pkn");
    assemble.TargetPath = QStringLiteral("C:\\");
    assemble.TargetFileName = QStringLiteral("BACK.DOC");
    // Left over from the split, and not where the pieces now are: never read.
    assemble.PieceDirectory = FolderOf;
    assemble.PieceFile = [](qint16 disk) {
        return QStringLiteral("C:\\ONE\\DISK%1.pkn").arg(disk);
    };
    PlainFrontEnd assembler;
    ASSERT_EQ(AssembleFile(assemble, assembler).Outcome, OperationOutcome::Finished)
        << assembler.log.join('|').toStdString();
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "BACK.DOC") == source);
    EXPECT_EQ(assembler.log.count(QStringLiteral("ディスク #1 をセットしてください")), 1);
    EXPECT_EQ(assembler.log.count(QStringLiteral("ディスク #2 をセットしてください")), 1);
}

// The front end learns how a run ended once, as it ends, and the caller gets the same reason.
TEST(EngineOnItsOwn, TheResultSaysWhyTheRunEnded) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "EMPTY.DOC", {});
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(2000, 3));

    const struct {
        const char* file;
        Answer answer;
        OperationOutcome outcome;
        OperationReason reason;
        QString said;
    } rows[] = {
        {"EMPTY.DOC", Answer::Ok, OperationOutcome::Failed, OperationReason::EmptyFile,
         QStringLiteral("空のファイルは分割できません")},
        {"REPORT.DOC", Answer::Cancel, OperationOutcome::Interrupted, OperationReason::Stopped,
         QStringLiteral("ファイルの分割を中断しました")},
        {"REPORT.DOC", Answer::Unavailable, OperationOutcome::Interrupted,
         OperationReason::DiskUnavailable, QStringLiteral("ファイルの分割を中断しました")},
        {"REPORT.DOC", Answer::Ok, OperationOutcome::Finished, OperationReason::None,
         QStringLiteral("ファイルの分割を終了しました")},
    };
    for (const auto& row : rows) {
        OperationRequest split;
        split.SourcePath = QStringLiteral("C:\\");
        split.SourceFileName = QString::fromUtf8(row.file);
        split.TargetPath = QStringLiteral("C:\\OUT\\");
        split.TargetFileName = QStringLiteral("PIECE.pkn");
        PlainFrontEnd frontEnd;
        frontEnd.diskAnswer = row.answer;
        const OperationResult result = SplitFile(split, frontEnd);
        EXPECT_EQ(result.Outcome, row.outcome) << row.file;
        EXPECT_EQ(result.Reason, row.reason) << row.file;
        EXPECT_EQ(frontEnd.endings, 1) << row.file;
        EXPECT_EQ(frontEnd.log.last(), row.said) << frontEnd.log.join('|').toStdString();
        EXPECT_EQ(fs::exists(drives.cRoot() / "OUT" / "PIECE.pkn"),
                  row.outcome == OperationOutcome::Finished)
            << row.file;
    }
}

}  // namespace
}  // namespace porukano::testing
