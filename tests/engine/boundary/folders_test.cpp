// The engine on its own, with a front end that is no window: a split cut into folders of pieces
// of a given size, and an assemble that takes each disk's piece from its own folder.

#include "engine/header/PieceHeader.h"
#include "engine/run/AssembleFile.h"
#include "engine/run/PieceSet.h"
#include "engine/run/SplitFile.h"
#include "platform/files/File.h"
#include "tests/support/ScriptedFrontEnd.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"
#include "texts/Texts.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

QString FolderOf(qint16 disk) {
    return QStringLiteral("C:\\SET\\%1\\").arg(disk);
}

// Splits C:\REPORT.DOC into C:\SET\1\, \2\ ..., pieces of a header and `blocks` blocks.
OperationRequest SplitIntoFolders(int blocks, ScriptedFrontEnd& splitter, OperationResult* cut) {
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

    ScriptedFrontEnd splitter;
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
    ScriptedFrontEnd assembler;
    const OperationResult back = AssembleFile(assemble, assembler);
    ASSERT_EQ(back.Outcome, OperationOutcome::Finished) << assembler.log.join('|').toStdString();
    EXPECT_EQ(back.TargetFileName, QStringLiteral("REPORT.DOC"));
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC") == source);
    EXPECT_EQ(assembler.status, QStringLiteral("ディスク #4 組立終了"));
}

// With no prompt between the pieces, each piece is synced once before the closing message, with
// every folder the run made a name in, and never a folder where it made none.
TEST(EngineOnItsOwn, ASplitIntoFoldersWithoutPromptsSyncsWhatItMadeOnceAtTheEnd) {
    TestDrives drives;
    const QByteArray source = TestDrives::pattern(5000, 5);  // 10 blocks
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    drives.a().setVolatileCache(true);
    const int disk = drives.a().addDisk(1 << 20);
    drives.a().insert(disk);
    fs::create_directories(drives.diskRoot(disk) / "SET");

    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    split.PieceDirectory = [](qint16 n) { return QStringLiteral("A:\\SET\\%1\\").arg(n); };
    split.PieceCapacity = 512 + 3 * 512;
    split.SyncAtEnd = true;
    ScriptedFrontEnd splitter;
    ASSERT_EQ(SplitFile(split, splitter).Outcome, OperationOutcome::Finished)
        << splitter.log.join('|').toStdString();

    std::vector<fs::path> synced = drives.a().disk(disk)->syncedDirs;
    std::sort(synced.begin(), synced.end());
    EXPECT_EQ(synced, (std::vector<fs::path>{"SET", "SET/1", "SET/2", "SET/3", "SET/4"}));
    // Pulled now, the disk keeps every piece whole.
    drives.a().insert(disk);
    for (int n = 1; n <= 4; ++n) {
        const QByteArray piece = TestDrives::readHostFile(drives.diskRoot(disk) / "SET" /
                                                          std::to_string(n) / "REPORT.pkn");
        EXPECT_EQ(piece.size(), n < 4 ? 4 * 512 : 512 + 5000 - 9 * 512) << n;
    }
}

// Pieces copied off their disks into one folder cannot all keep the one name the set gives them.
TEST(EngineOnItsOwn, AssembleTakesEachDisksPieceUnderANameOfItsOwn) {
    TestDrives drives;
    const QByteArray source = TestDrives::pattern(2000, 7);  // 4 blocks
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);

    ScriptedFrontEnd splitter;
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
    ScriptedFrontEnd assembler;
    ASSERT_EQ(AssembleFile(assemble, assembler).Outcome, OperationOutcome::Finished)
        << assembler.log.join('|').toStdString();
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "BACK.DOC") == source);
    EXPECT_EQ(assembler.log.count(QStringLiteral("ディスク #1 をセットしてください")), 1);
    EXPECT_EQ(assembler.log.count(QStringLiteral("ディスク #2 をセットしてください")), 1);
}

// A file past 4 GiB, sparse but for marks where a size or an offset held in 32 bits would wrap or
// turn negative: split into pieces of 4 GiB - 1 as on a FAT32 stick, and assembled back. Every
// mark must land at its own offset in the pieces and in the rebuilt file, and the whole file,
// holes and all, must match the CRC the split took of the source.
TEST(EngineOnItsOwn, AFilePast4GiBGoesThroughPiecesOf4GiBLessOne) {
    TestDrives drives;
    const qint64 size = (qint64(1) << 32) + 3 * 512 + 100;
    const std::vector<qint64> marksAt = {0,
                                         (qint64(1) << 31) - 8,
                                         (qint64(1) << 32) - 1024 - 8,
                                         (qint64(1) << 32) - 8,
                                         (qint64(1) << 32) + 512,
                                         size - 16};
    const auto markOf = [](qint64 at) {
        return QByteArray::number(at, 16).rightJustified(16, '#');
    };
    const fs::path source = drives.cRoot() / "REPORT.DOC";
    {
        std::ofstream out(source, std::ios::binary);
        for (const qint64 at : marksAt) {
            out.seekp(at);
            out.write(markOf(at).constData(), 16);
        }
    }
    ASSERT_EQ(fs::file_size(source), std::uintmax_t(size));

    ScriptedFrontEnd splitter;
    OperationResult cut;
    const int blocksOnAStick = int(((qint64(1) << 32) - 1 - 512) / 512);
    SplitIntoFolders(blocksOnAStick, splitter, &cut);
    ASSERT_EQ(cut.Outcome, OperationOutcome::Finished) << splitter.log.join('|').toStdString();
    EXPECT_EQ(splitter.lastBlocks, BlocksOf(size));

    const auto readAt = [](const fs::path& path, qint64 at, int n) {
        std::ifstream in(path, std::ios::binary);
        in.seekg(at);
        QByteArray bytes(n, 0);
        in.read(bytes.data(), n);
        return bytes;
    };
    const fs::path one = drives.cRoot() / "SET" / "1" / "REPORT.pkn";
    const fs::path two = drives.cRoot() / "SET" / "2" / "REPORT.pkn";
    EXPECT_EQ(fs::file_size(one), std::uintmax_t(512 + qint64(blocksOnAStick) * 512));
    EXPECT_EQ(fs::file_size(two), std::uintmax_t(512 + size - qint64(blocksOnAStick) * 512));
    EXPECT_FALSE(fs::exists(drives.cRoot() / "SET" / "3"));
    for (const auto& [piece, number] : {std::pair{one, 1}, std::pair{two, 2}}) {
        const QByteArray raw = readAt(piece, 0, 512);
        HeaderBytes bytes{};
        std::copy(raw.begin(), raw.end(), bytes.begin());
        const PieceHeader header = DecodeHeader(bytes);
        const std::optional<Integrity> block = ReadIntegrity(bytes);
        ASSERT_TRUE(block) << number;
        EXPECT_EQ(block->Version, 2) << number;
        EXPECT_EQ(block->FileSize, quint64(size)) << number;
        EXPECT_EQ(header.TotalSize, -1) << number;
        EXPECT_EQ(header.PieceNumber, number);
        EXPECT_EQ(header.FirstBlock, number == 1 ? 1 : blocksOnAStick + 1);
        EXPECT_EQ(header.LastBlock, number == 1 ? blocksOnAStick : BlocksOf(size));
        EXPECT_EQ(header.LastPiece, number == 2 ? 1 : 0);
    }
    // The file's bytes as the two pieces carry them; a mark may straddle the two.
    const qint64 firstPieceData = qint64(blocksOnAStick) * 512;
    const auto readSet = [&](qint64 at, int n) {
        QByteArray bytes;
        for (qint64 i = at; i < at + n; ++i) {
            bytes += i < firstPieceData ? readAt(one, 512 + i, 1)
                                        : readAt(two, 512 + i - firstPieceData, 1);
        }
        return bytes;
    };
    for (const qint64 at : marksAt) {
        EXPECT_EQ(readSet(at, 16), markOf(at)) << at;
    }

    OperationRequest assemble;
    assemble.SourceFileName = QStringLiteral("REPORT.pkn");
    assemble.TargetPath = QStringLiteral("C:\\OUT\\");
    assemble.TargetFileName = QStringLiteral("REPORT.DOC");
    assemble.PieceDirectory = FolderOf;
    fs::create_directory(drives.cRoot() / "OUT");
    // The pieces are no longer needed once read: the disk holds the rebuilt file in their place.
    fs::remove(source);
    ScriptedFrontEnd assembler;
    ASSERT_EQ(AssembleFile(assemble, assembler).Outcome, OperationOutcome::Finished)
        << assembler.log.join('|').toStdString();
    const fs::path rebuilt = drives.cRoot() / "OUT" / "REPORT.DOC";
    EXPECT_EQ(fs::file_size(rebuilt), std::uintmax_t(size));
    for (const qint64 at : marksAt) {
        EXPECT_EQ(readAt(rebuilt, at, 16), markOf(at)) << at;
    }
    EXPECT_EQ(assembler.lastBlocks, BlocksOf(size));
}

// Pieces of a chosen size in one folder, assembled from the first: each next piece is found
// beside the one before by its header, whatever its name, and no disk is asked for after the
// first.
TEST(EngineOnItsOwn, PiecesOfAChosenSizeInOneFolderAssembleWithoutAPrompt) {
    TestDrives drives;
    const QByteArray source = TestDrives::pattern(9 * 512 + 7, 11);  // 10 blocks
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetPath = QStringLiteral("C:\\STICK\\");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    split.PieceCapacity = 512 + 3 * 512;
    ScriptedFrontEnd splitter;
    ASSERT_EQ(SplitFile(split, splitter).Outcome, OperationOutcome::Finished)
        << splitter.log.join('|').toStdString();
    EXPECT_EQ(splitter.log.count(texts::DiskPrompt(1)), 1);
    EXPECT_EQ(splitter.log.filter(QStringLiteral("をセットしてください")).size(), 1);
    const fs::path stick = drives.cRoot() / "STICK";
    for (const char* name :
         {"REPORT.pkn", "REPORT_00002.pkn", "REPORT_00003.pkn", "REPORT_00004.pkn"}) {
        EXPECT_TRUE(fs::exists(stick / name)) << name;
    }
    // Renamed, piece 3 is still found by what its header says.
    fs::rename(stick / "REPORT_00003.pkn", stick / "COPY.pkn");

    OperationRequest assemble;
    assemble.SourcePath = QStringLiteral("C:\\STICK\\");
    assemble.SourceFileName = QStringLiteral("REPORT.pkn");
    assemble.TargetPath = QStringLiteral("C:\\");
    assemble.TargetFileName = QStringLiteral("BACK.DOC");
    ScriptedFrontEnd assembler;
    ASSERT_EQ(AssembleFile(assemble, assembler).Outcome, OperationOutcome::Finished)
        << assembler.log.join('|').toStdString();
    EXPECT_EQ(assembler.log.filter(QStringLiteral("をセットしてください")),
              QStringList{texts::DiskPrompt(1)});
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "BACK.DOC") == source);
    EXPECT_EQ(assembler.status, QStringLiteral("ディスク #4 組立終了"));
}

// A folder of hundreds of pieces, every one but the first renamed so that their names sort in
// no order of theirs: each is still found by its header, and one prompt serves the whole set.
TEST(EngineOnItsOwn, AFolderOfManyRenamedPiecesAssemblesInTheOrderOfTheirHeaders) {
    TestDrives drives;
    constexpr int kPieces = 400;
    const QByteArray source = TestDrives::pattern(kPieces * 512 - 100, 12);  // a block a piece
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", source);
    OperationRequest split;
    split.SourcePath = QStringLiteral("C:\\");
    split.SourceFileName = QStringLiteral("REPORT.DOC");
    split.TargetPath = QStringLiteral("C:\\STICK\\");
    split.TargetFileName = QStringLiteral("REPORT.pkn");
    split.PieceCapacity = 512 + 512;
    ScriptedFrontEnd splitter;
    ASSERT_EQ(SplitFile(split, splitter).Outcome, OperationOutcome::Finished)
        << splitter.log.join('|').toStdString();
    const fs::path stick = drives.cRoot() / "STICK";
    // Piece n becomes COPY-m.pkn with m counting down, so that the names sort backwards.
    for (int n = 2; n <= kPieces; ++n) {
        const std::string from =
            PieceFileNameOnDisk(QStringLiteral("REPORT.pkn"), qint16(n)).toStdString();
        fs::rename(stick / from, stick / ("COPY-" + std::to_string(100000 - n) + ".pkn"));
    }

    OperationRequest assemble;
    assemble.SourcePath = QStringLiteral("C:\\STICK\\");
    assemble.SourceFileName = QStringLiteral("REPORT.pkn");
    assemble.TargetPath = QStringLiteral("C:\\");
    assemble.TargetFileName = QStringLiteral("BACK.DOC");
    ScriptedFrontEnd assembler;
    ASSERT_EQ(AssembleFile(assemble, assembler).Outcome, OperationOutcome::Finished)
        << assembler.log.join('|').left(2000).toStdString();
    EXPECT_EQ(assembler.log.filter(QStringLiteral("をセットしてください")),
              QStringList{texts::DiskPrompt(1)});
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "BACK.DOC") == source);
    EXPECT_EQ(assembler.status, QStringLiteral("ディスク #%1 組立終了").arg(kPieces));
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
        ScriptedFrontEnd frontEnd;
        frontEnd.diskAnswer = [answer = row.answer](qint16) { return answer; };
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
