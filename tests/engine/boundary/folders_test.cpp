// The engine on its own, with a front end that is no window: a split cut into folders of pieces
// of a given size, and an assemble that takes each disk's piece from its own folder.

#include "engine/AssembleFile.h"
#include "engine/SplitFile.h"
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
    void Begin() override { log << QStringLiteral("begin"); }
    void ShowParticular(Particular, const QString&) override {}
    void ShowStatus(const QString& text, bool) override { status = text; }
    void ShowProgress(qint32 blocks, qint32) override { lastBlocks = blocks; }
    bool Ask(const QString& text) override {
        log << text;
        return ++questions < 50;
    }
    void Message(const QString& text, MessageStyle) override { log << text; }
    void Beep() override {}
    bool Yield() override { return false; }
    bool StopAsked() override { return false; }
    void Stop() override {}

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

}  // namespace
}  // namespace porukano::testing
