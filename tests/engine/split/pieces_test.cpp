// Several pieces on one disk: pieces of the size chosen in the window, or pieces a medium cuts at
// the longest file it takes, go on beside each other under names of their own; the disk is
// changed only when it is full.

#include "engine/run/PieceSet.h"
#include "platform/files/File.h"
#include "tests/engine/split/SplitRig.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"
#include "ui/PieceSizeSetting.h"

#include <QTemporaryDir>

#include <sys/resource.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

struct Expected {
    int disk;  // the index of the disk it lies on
    std::string name;
    int first, last;
};

class SeveralPiecesOnADisk : public SplitTest {
  protected:
    // Every piece where it is expected, with its blocks of `source`, the last one marked; and
    // nothing else on the disks.
    void ExpectPieces(const std::vector<Expected>& pieces, const QByteArray& source) {
        int files = 0;
        for (int disk = 0; disk < drives.a().diskCount(); ++disk) {
            for (const auto& entry : fs::directory_iterator(drives.diskRoot(disk))) {
                files += entry.is_regular_file() ? 1 : 0;
            }
        }
        EXPECT_EQ(files, int(pieces.size()));
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Expected& e = pieces[i];
            PieceRelative = e.name;
            SCOPED_TRACE(e.name);
            const auto piece = PieceOn(e.disk);
            ASSERT_TRUE(piece.has_value());
            EXPECT_EQ(piece->header.PieceNumber, int(i) + 1);
            EXPECT_EQ(piece->header.FirstBlock, e.first);
            EXPECT_EQ(piece->header.LastBlock, e.last);
            EXPECT_EQ(piece->header.LastPiece, i + 1 == pieces.size() ? 1 : 0);
            ASSERT_TRUE(piece->integrity.has_value());
            // A piece the medium cut may keep part of the next block behind its own.
            const QByteArray blocks = source.mid((e.first - 1) * 512, (e.last - e.first + 1) * 512);
            EXPECT_TRUE(piece->bytes.mid(kHeaderSize, blocks.size()) == blocks);
        }
    }
};

TEST(PieceNames, TheFirstOnADiskKeepsItsNameTheOthersSortAfterItInOrder) {
    EXPECT_EQ(PieceFileNameOnDisk(QStringLiteral("REPORT.pkn"), 2),
              QStringLiteral("REPORT_00002.pkn"));
    EXPECT_EQ(PieceFileNameOnDisk(QStringLiteral("報告書.pkn"), 32767),
              QStringLiteral("報告書_32767.pkn"));
    QStringList names{QStringLiteral("REPORT.pkn")};
    for (const qint16 n : {qint16(2), qint16(9), qint16(10), qint16(999), qint16(1000)}) {
        names << PieceFileNameOnDisk(QStringLiteral("REPORT.pkn"), n);
    }
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(sorted, names);
}

// Pieces of 10 blocks on one large disk: no prompt after disk 1's.
TEST_F(SeveralPiecesOnADisk, PiecesOfTheChosenSizeLieBesideEachOther) {
    const QByteArray source = MakeSource(25 * 512 + 100);
    PieceSize = Blocks(10);
    AddDisks({qint64(1) << 30});
    InsertInTurn(1);
    Run();

    EXPECT_EQ(Prompts(), QStringList{Prompt(1)});
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    ExpectPieces({{0, "REPORT.pkn", 1, 10},
                  {0, "REPORT_00002.pkn", 11, 20},
                  {0, "REPORT_00003.pkn", 21, 26}},
                 source);
}

// The disk runs full in the middle of piece 2: that piece ends there, and the next disk is asked
// for under the number of the piece it will begin with.
TEST_F(SeveralPiecesOnADisk, TheDiskIsChangedOnlyWhenItIsFull) {
    const QByteArray source = MakeSource(25 * 512 + 100);
    PieceSize = Blocks(10);
    AddDisks({Blocks(10) + Blocks(5) + 100, qint64(1) << 30});
    InsertInTurn(2);
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(3)}));
    ExpectPieces({{0, "REPORT.pkn", 1, 10},
                  {0, "REPORT_00002.pkn", 11, 15},
                  {1, "REPORT.pkn", 16, 25},
                  {1, "REPORT_00004.pkn", 26, 26}},
                 source);
}

// Room for piece 2's header but not for a block of it: the piece goes again, and the next disk
// takes it under its own number and the first piece's name.
TEST_F(SeveralPiecesOnADisk, ANextPieceWithoutRoomForABlockGoesToTheNextDisk) {
    const QByteArray source = MakeSource(15 * 512);
    PieceSize = Blocks(10);
    AddDisks({Blocks(10) + 512 + 300, qint64(1) << 30});
    InsertInTurn(2);
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(2)}));
    ExpectPieces({{0, "REPORT.pkn", 1, 10}, {1, "REPORT.pkn", 11, 15}}, source);
}

// The medium takes no file longer than 20 000 bytes (the process's file-size limit standing in
// for FAT32's 4 GiB - 1): each piece ends at the last whole block under it, without a prompt.
TEST_F(SeveralPiecesOnADisk, AMediumThatRefusesALongerFileGetsTheNextPieceBesideIt) {
    const QByteArray source = MakeSource(100 * 512);
    AddDisks({qint64(1) << 30});
    InsertInTurn(1);
    platform::LetTooLargeWritesFail();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const rlimit limited{20000, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Run();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);

    EXPECT_EQ(Prompts(), QStringList{Prompt(1)});
    // 38 blocks and the header make 19 968 bytes.
    ExpectPieces({{0, "REPORT.pkn", 1, 38},
                  {0, "REPORT_00002.pkn", 39, 76},
                  {0, "REPORT_00003.pkn", 77, 100}},
                 source);
}

// The window's choice, as the user picks it from the toolbar: a floppy's worth gives pieces of
// 1 457 664 bytes side by side, and the choice is kept for the next run of the program.
TEST_F(SeveralPiecesOnADisk, TheWindowsFloppySizeWritesPiecesOfThatSizeAndIsKept) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    PieceSizeBox& box = *TheBackupForm().PieceSizeCombo;
    emit box.activated(1);
    EXPECT_EQ(PieceSize, PieceSizeBox::kFloppy);
    EXPECT_EQ(RememberedPieceSize(), PieceSizeBox::kFloppy);
    const QByteArray source = MakeSource(3 * 1457152 + 1000);  // 2846 blocks to a piece
    AddDisks({qint64(1) << 30});
    InsertInTurn(1);
    Run();

    EXPECT_EQ(Prompts(), QStringList{Prompt(1)});
    ExpectPieces({{0, "REPORT.pkn", 1, 2846},
                  {0, "REPORT_00002.pkn", 2847, 5692},
                  {0, "REPORT_00003.pkn", 5693, 8538},
                  {0, "REPORT_00004.pkn", 8539, 8540}},
                 source);
    PieceRelative = "REPORT.pkn";
    EXPECT_EQ(PieceOn(0)->bytes.size(), PieceSizeBox::kFloppy);

    emit box.activated(2);
    EXPECT_EQ(PieceSize, PieceSizeBox::kFat32);
    emit box.activated(0);
    EXPECT_EQ(PieceSize, 0);
    EXPECT_EQ(RememberedPieceSize(), 0);
    qunsetenv("XDG_CONFIG_HOME");
}

// The window's own size of 1024 bytes gives one block a piece: a file of 32 768 blocks would need
// a piece numbered past the last a header holds. The split says so, with the size that fits,
// before it writes a byte or asks for a disk.
TEST_F(SeveralPiecesOnADisk, MorePiecesThanAHeaderNumbersAreRefusedBeforeAnythingIsWritten) {
    MakeSource(qint64(32768) * 512);
    AddDisks({qint64(1) << 30});
    InsertInTurn(1);
    PieceSize = 1024;
    Run();
    PieceSize = 0;

    EXPECT_TRUE(Prompts().isEmpty()) << Prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(user.boxTexts().value(user.boxes() - 1),
              QStringLiteral(
                  "分割ファイルが 32767 個を超えます（分割サイズを 1.6 KB 以上にしてください）"));
    EXPECT_TRUE(fs::is_empty(drives.diskRoot(0)));
}

TEST(PieceSizeBoxOwn, TakesSizesAsPeopleWriteThemAndShowsAnyChoice) {
    EXPECT_EQ(PieceSizeBox::ParseOwnSize(QStringLiteral("1440k")), 1474560);
    EXPECT_EQ(PieceSizeBox::ParseOwnSize(QStringLiteral(" 100M ")), 104857600);
    EXPECT_EQ(PieceSizeBox::ParseOwnSize(QStringLiteral("2g")), qint64(2) << 30);
    EXPECT_EQ(PieceSizeBox::ParseOwnSize(QStringLiteral("1024")), 1024);
    for (const char* no : {"1023", "0", "-5", "+5k", "abc", "", "5x"}) {
        EXPECT_EQ(PieceSizeBox::ParseOwnSize(QString::fromLatin1(no)), 0) << no;
    }
    PieceSizeBox box;
    box.setChoice(1474560);
    EXPECT_EQ(box.choice(), 1474560);
    EXPECT_EQ(box.currentText(), QStringLiteral("分割サイズ：1474560 byte"));
    box.setChoice(PieceSizeBox::kFat32);
    EXPECT_EQ(box.choice(), PieceSizeBox::kFat32);
}

}  // namespace
}  // namespace porukano::testing
