// The integrity block: damage inside a piece is noticed before the next disk is asked for, the
// disk is asked for again, and a good copy finishes the file byte for byte; a whole file that is
// not the one split is never called finished. A header that claims its block and fails it is a
// damaged disk; only pieces with zeros for their block assemble without a check, as before.

#include "engine/header/Crc32.h"
#include "tests/engine/assemble/AssembleRig.h"

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

QString Damaged(int disk) {
    return QStringLiteral(
               "ディスク #%1 のデータが壊れています\n"
               "別のコピーか、同じディスクをもう一度セットしてください")
        .arg(disk);
}

// Changes one byte of a piece file on its disk, `at` bytes behind its header.
void Flip(const fs::path& piece, qint64 at) {
    QByteArray bytes = TestDrives::readHostFile(piece);
    bytes[kHeaderSize + at] = char(bytes[kHeaderSize + at] ^ 0x20);
    TestDrives::writeHostFile(piece, bytes);
}

// Runs in which one disk of a set is damaged and its good copy is given when it is asked for again.
class DamagedDiskTest : public AssembleTest {
  protected:
    // Gives the disks of `set` in turn; at disk `damaged`, OK to the damage message and then its
    // copy from `copy`.
    void GiveWithCopyOf(const std::vector<int>& set, const std::vector<int>& copy, int damaged) {
        for (int disk = 1; disk <= int(set.size()); ++disk) {
            user.then(Insert(set[std::size_t(disk - 1)]));
            if (disk == damaged) {
                user.thenAnswer(platform::IdOk);  // the damage message
                user.then(Insert(copy[std::size_t(disk - 1)]));
            }
        }
    }

    // The prompts of such a run: each disk once, the damaged one twice.
    QStringList PromptsAskingAgainFor(int disks, int damaged) {
        QStringList prompts;
        for (int disk = 1; disk <= disks; ++disk) {
            prompts << Prompt(disk);
            if (disk == damaged) {
                prompts << Prompt(disk);
            }
        }
        return prompts;
    }
};

// A damaged disk, then a good copy of it given at the prompt that asks for it again.
struct Damage {
    const char* name;
    int disk;     // 1 .. 3, of a set of 10, 10 and 5 blocks
    qint64 at;    // the byte changed, behind the piece's header
    bool short_;  // the piece is cut there instead
};

void PrintTo(const Damage& row, std::ostream* out) {
    *out << row.name;
}

class AssembleDamaged : public DamagedDiskTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(AssembleDamaged, IsNoticedAndAGoodCopyFinishesTheFile) {
    const Damage& c = GetParam();
    const QByteArray source = TestDrives::pattern(25 * 512 - 77, 21);
    const std::vector<int> set = AddCheckedSet(source, {10, 10, 5});
    const std::vector<int> copy = AddCheckedSet(source, {10, 10, 5});
    const fs::path piece = drives.diskRoot(set[std::size_t(c.disk - 1)]) / "REPORT.pkn";
    if (c.short_) {
        fs::resize_file(piece, std::uintmax_t(kHeaderSize + c.at));
    } else {
        Flip(piece, c.at);
    }
    GiveWithCopyOf(set, copy, c.disk);
    Run();

    EXPECT_EQ(Prompts(), PromptsAskingAgainFor(3, c.disk));
    const QStringList texts = user.boxTexts();
    EXPECT_TRUE(texts.contains(Damaged(c.disk))) << texts.join('|').toStdString();
    EXPECT_EQ(texts.last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size() << " bytes";
    EXPECT_FALSE(fs::exists(PartialPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, AssembleDamaged,
    ::testing::Values(Damage{"AByteInAMiddlePiece", 2, 3 * 512 + 17, false},
                      Damage{"TheFirstByteOfTheFirstPiece", 1, 0, false},
                      Damage{"TheLastByteOfTheLastBlockOfTheLastPiece", 3, 5 * 512 - 78, false},
                      Damage{"AMiddlePieceCutShort", 2, 7 * 512 + 3, true},
                      Damage{"TheLastPieceCutInItsShortBlock", 3, 4 * 512 + 10, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssembleTest, ADiskDamagedAgainAtTheSecondTryCanBeCancelled) {
    WriteOlderFile();
    const QByteArray source = TestDrives::pattern(20 * 512, 22);
    const std::vector<int> set = AddCheckedSet(source, {10, 10});
    Flip(drives.diskRoot(set[1]) / "REPORT.pkn", 100);
    InsertInTurn({set[0], set[1]});
    user.thenAnswer(platform::IdOk);
    user.then(Insert(set[1]));  // the same damaged disk again
    user.thenAnswer(platform::IdOk);
    user.thenAnswer(platform::IdCancel);
    Run();

    EXPECT_EQ(user.boxTexts().count(Damaged(2)), 2);
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを中断しました"));
    ExpectOnlyTheOlderFile();
}

// At the prompt for a damaged disk, only the same piece is taken: not the next disk, and not a
// piece of the same number with other blocks.
TEST_F(AssembleTest, ADamagedDiskIsReplacedOnlyByTheSamePiece) {
    const QByteArray source = TestDrives::pattern(20 * 512, 23);
    const std::vector<int> set = AddCheckedSet(source, {10, 10});
    const std::vector<int> copy = AddCheckedSet(source, {10, 10});
    const int otherCut = AddPiece(Header(1, 1, 9, false, 20 * 512), source.left(9 * 512));
    Flip(drives.diskRoot(set[0]) / "REPORT.pkn", 5000);
    user.then(Insert(set[0]));
    user.thenAnswer(platform::IdOk);
    InsertInTurn({set[1], otherCut, copy[0], set[1]});
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(1), Prompt(1), Prompt(1), Prompt(2)}));
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
}

TEST_F(AssembleTest, AFileCrcThatDoesNotMatchFailsTheRunAndLeavesNoFile) {
    WriteOlderFile();
    const QByteArray source = TestDrives::pattern(15 * 512, 24);
    std::vector<int> set = AddCheckedSet(source, {10, 5});
    // The last piece's own data check holds; only the whole file's does not.
    PieceHeader last = Header(2, 11, 15, true, qint32(source.size()));
    const QByteArray data = source.mid(10 * 512);
    SetIntegrity(last, Crc32(0, data.constData(), data.size()), 0x12345678);
    set[1] = AddPiece(last, data);
    InsertInTurn(set);
    Run();

    ExpectFailureMessage(QStringLiteral("組立てたファイルが元のファイルと一致しません"));
    ExpectOnlyTheOlderFile();
}

// Pieces whose reserved bytes are zeros (older writers) are read as pieces without a check: a
// change inside them goes by as it always did.
TEST_F(AssembleTest, PiecesWithZerosForTheirBlockAssembleAsBefore) {
    const QByteArray source = TestDrives::pattern(12 * 512, 25);
    const std::vector<int> plain = AddSet(source, {6, 6});
    InsertInTurn(plain);
    Run();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
}

// A header that claims its block (mark and version there) and fails its own check is a damaged
// disk, whatever field the damage is in: the user is told and the same disk asked for again, and
// a good copy finishes the file. The same for a piece of the set that lacks the block disk 1 has.
struct HeaderDamage {
    const char* name;
    int disk;        // 1 or 2, of a set of 6 and 6 blocks
    int at;          // the header byte changed, or -1: the piece's block replaced by zeros
    bool flipsData;  // a data byte of that piece changed as well
};

void PrintTo(const HeaderDamage& row, std::ostream* out) {
    *out << row.name;
}

class AssembleDamagedHeader : public DamagedDiskTest,
                              public ::testing::WithParamInterface<HeaderDamage> {};

TEST_P(AssembleDamagedHeader, IsADamagedDiskAskedForAgain) {
    const HeaderDamage& c = GetParam();
    const QByteArray source = TestDrives::pattern(12 * 512 - 30, 26);
    const std::vector<int> set = AddCheckedSet(source, {6, 6});
    const std::vector<int> copy = AddCheckedSet(source, {6, 6});
    const fs::path piece = drives.diskRoot(set[std::size_t(c.disk - 1)]) / "REPORT.pkn";
    QByteArray bytes = TestDrives::readHostFile(piece);
    if (c.at >= 0) {
        bytes[c.at] = char(bytes[c.at] ^ 0x01);
    } else {
        bytes.replace(306, 206, QByteArray(206, '\0'));
    }
    if (c.flipsData) {
        bytes[kHeaderSize + 100] = char(bytes[kHeaderSize + 100] ^ 0x01);
    }
    TestDrives::writeHostFile(piece, bytes);
    GiveWithCopyOf(set, copy, c.disk);
    Run();

    EXPECT_EQ(Prompts(), PromptsAskingAgainFor(2, c.disk));
    EXPECT_TRUE(user.boxTexts().contains(Damaged(c.disk)));
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, AssembleDamagedHeader,
    ::testing::Values(HeaderDamage{"FileTimeOfTheLastPieceAndADataByte", 2, 262, true},
                      HeaderDamage{"TheStampOfTheLastPiece", 2, 283, false},
                      HeaderDamage{"TheSizeOnDiskOne", 1, 257, false},
                      HeaderDamage{"TheDataCrcOfDiskOne", 1, 313, true},
                      HeaderDamage{"TheHeaderCrcItself", 2, 321, false},
                      HeaderDamage{"TheBlockOfTheLastPieceZeroedAndADataByte", 2, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A set written in version 2 (as a file of 2 GiB or more is) takes its size from the block, not
// from TotalSize; a disk whose TotalSize is -1 without a sound version 2 block is damaged, and a
// good copy of it finishes the file.
TEST_F(AssembleTest, AVersion2SetTakesItsSizeFromTheBlockAndATotalSizeOfMinusOneAloneIsDamage) {
    const QByteArray source = TestDrives::pattern(12 * 512 - 30, 26);
    const auto piece = [&](int number, int first, int last, bool sound) {
        PieceHeader header = Header(number, first, last, number == 2, -1);
        const QByteArray data = source.mid((first - 1) * 512, (last - first + 1) * 512);
        Integrity block = IntegrityFor(qint64(1) << 31, 0);
        block.FileSize = quint64(source.size());
        block.DataCrc = Crc32(0, data.constData(), data.size());
        block.FileCrc = number == 2 ? Crc32(0, source.constData(), source.size()) : 0;
        SetIntegrity(header, block);
        if (!sound) {
            header.Reserved[20] = char(header.Reserved[20] ^ 1);  // FileSize, under the HeaderCrc
        }
        return AddPiece(header, data);
    };
    const int broken = piece(1, 1, 6, false);
    const int one = piece(1, 1, 6, true);
    const int two = piece(2, 7, 12, true);
    user.then(Insert(broken));
    user.thenAnswer(platform::IdOk);  // the damage message
    InsertInTurn({one, two});
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(1), Prompt(2)}));
    EXPECT_TRUE(user.boxTexts().contains(Damaged(1)));
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_EQ(run.FileSize, QString::number(source.size()));
    EXPECT_TRUE(Rebuilt() == source);
}

}  // namespace
}  // namespace porukano::testing
