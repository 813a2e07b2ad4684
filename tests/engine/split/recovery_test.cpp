// Recovery disks after the last data disk: their prompts, a recovery disk too small asked for
// again, a Cancel there, the room each data piece leaves, and the set rebuilt from them.

#include "engine/medium/WriteBehind.h"
#include "engine/par2/Par2Folder.h"
#include "engine/par2/Par2Packets.h"
#include "engine/run/RecoveryDisks.h"
#include "tests/engine/split/SplitRig.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/Globals.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

constexpr qint64 kDisk = Blocks(100);  // 51712 bytes, data and recovery disks alike

QString RecoveryPrompt(int disk) {
    return QStringLiteral("回復ディスク #%1 をセットしてください").arg(disk);
}

class SplitRecovery : public SplitTest {
  protected:
    // The set as a folder: the pieces of disks 0 .. pieces - 1 and the recovery files of the
    // disks `recovery`, copied into C:\SET as 1\REPORT.pkn ... and the PAR 2.0 files.
    void CopyToFolder(int pieces, const std::vector<int>& recovery) {
        const fs::path set = drives.cRoot() / "SET";
        for (int i = 0; i < pieces; ++i) {
            fs::create_directories(set / std::to_string(i + 1));
            fs::copy_file(drives.diskRoot(i) / "REPORT.pkn",
                          set / std::to_string(i + 1) / "REPORT.pkn");
        }
        for (int disk : recovery) {
            for (const auto& entry : fs::directory_iterator(drives.diskRoot(disk))) {
                fs::copy_file(entry.path(), set / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            }
        }
    }
};

TEST_F(SplitRecovery, TwoRecoveryDisksFollowAndATooSmallOneIsAskedForAgain) {
    const QByteArray source = MakeSource(120000);  // 235 blocks
    RecoveryDiskCount = 2;
    AddDisks({kDisk, kDisk, kDisk, 20000, kDisk, kDisk});
    InsertInTurn(4);                  // data disks 1 to 3, then the small one for recovery disk 1
    user.thenAnswer(platform::IdOk);  // it has no room
    user.then(Insert(4)).then(Insert(5));
    Run();

    EXPECT_EQ(Prompts(), (QStringList{Prompt(1), Prompt(2), Prompt(3), RecoveryPrompt(1),
                                      RecoveryPrompt(1), RecoveryPrompt(2)}));
    bool toldTooSmall = false;
    for (const UserEvent& e : user.events()) {
        toldTooSmall |=
            e.kind == UserEvent::Box &&
            e.text.startsWith(QStringLiteral("回復ディスク #1 に回復データが入りきりません"));
    }
    EXPECT_TRUE(toldTooSmall);
    EXPECT_TRUE(user.events().back().text == QStringLiteral("ファイルの分割を終了しました"));
    ExpectSet({0, 1, 2}, source);
    for (int disk = 0; disk < 3; ++disk) {
        const std::optional<PieceOnDisk> piece = PieceOn(disk);
        ASSERT_TRUE(piece && piece->integrity);
        EXPECT_EQ(piece->integrity->Version, kLargeIntegrityVersion) << disk;
        EXPECT_EQ(piece->integrity->RecoveryDisks, 2) << disk;
        // The piece ends at its blocks, and leaves its disk the room a recovery disk needs.
        const PieceHeader& h = piece->header;
        const qint64 data = std::min<qint64>(qint64(h.LastBlock) * 512, source.size()) -
                            qint64(h.FirstBlock - 1) * 512;
        EXPECT_EQ(piece->bytes.size(), kHeaderSize + data) << disk;
        EXPECT_LE(piece->bytes.size() + RecoveryRoom(QStringLiteral("REPORT.pkn"), 3), kDisk);
    }
    // The small disk gave its files back; each recovery disk holds NAME.par2 and its volume.
    EXPECT_TRUE(fs::is_empty(drives.diskRoot(3)));
    EXPECT_TRUE(fs::exists(drives.diskRoot(4) / "REPORT.vol00+01.par2"));
    EXPECT_TRUE(fs::exists(drives.diskRoot(5) / "REPORT.vol01+01.par2"));
    for (int disk : {4, 5}) {
        EXPECT_TRUE(fs::exists(drives.diskRoot(disk) / "REPORT.par2")) << disk;
    }
    // And a note that says which recovery disk of the set it is, in both languages.
    for (const auto& [disk, n] : {std::pair{4, 1}, std::pair{5, 2}}) {
        const QString note = QString::fromUtf8(TestDrives::readHostFile(
            drives.diskRoot(disk) / QStringLiteral("REPORT.recovery-%1.txt").arg(n).toStdString()));
        EXPECT_TRUE(note.startsWith(
            QStringLiteral("ポルカノの回復ディスク #%1（回復ディスクは全 2 枚）").arg(n)))
            << note.toStdString();
        EXPECT_TRUE(note.contains(
            QStringLiteral("Porukano recovery disk #%1 (2 recovery disks in all)").arg(n)))
            << note.toStdString();
        EXPECT_TRUE(note.contains(QStringLiteral("REPORT.vol0%1+01.par2").arg(n - 1)))
            << note.toStdString();
    }

    // Disks 1 and 3 lost: the other and the two recovery disks give them back byte for byte.
    CopyToFolder(3, {4, 5});
    const QByteArray first = TestDrives::readHostFile(drives.diskRoot(0) / "REPORT.pkn");
    const QByteArray third = TestDrives::readHostFile(drives.diskRoot(2) / "REPORT.pkn");
    fs::remove(drives.cRoot() / "SET" / "1" / "REPORT.pkn");
    fs::remove(drives.cRoot() / "SET" / "3" / "REPORT.pkn");
    const QString dir = QStringLiteral("C:\\SET\\");
    const par2::FoundRecovery found =
        par2::ReadRecoveryFiles(par2::FolderRecoveryFiles(dir, QStringLiteral("REPORT.pkn")));
    ASSERT_TRUE(found.Set);
    ASSERT_EQ(found.Slices.size(), 2u);
    EXPECT_EQ(par2::RepairFolder(dir, found, par2::LostInFolder(dir, found)),
              par2::RebuildOutcome::Rebuilt);
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "SET" / "1" / "REPORT.pkn") == first);
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "SET" / "3" / "REPORT.pkn") == third);
}

TEST_F(SplitRecovery, ACancelAtTheRecoveryPromptInterruptsWithTheDataDisksWhole) {
    const QByteArray source = MakeSource(60000);
    RecoveryDiskCount = 1;
    AddDisks({kDisk, kDisk, kDisk});
    InsertInTurn(2);
    user.thenAnswer(platform::IdCancel);
    Run();

    EXPECT_EQ(Prompts(), (QStringList{Prompt(1), Prompt(2), RecoveryPrompt(1)}));
    EXPECT_TRUE(user.events().back().text.contains(QStringLiteral("中断")))
        << user.events().back().text.toStdString();
    ExpectSet({0, 1}, source);
    EXPECT_TRUE(fs::is_empty(drives.diskRoot(2)));
}

// A piece ended by the chosen piece size, side by side with the next on one large disk, leaves
// the room too: a recovery disk that holds a piece size's worth takes its files.
TEST_F(SplitRecovery, PiecesOfTheChosenSizeLeaveTheRoomARecoveryDiskOfThatSizeNeeds) {
    const QByteArray source = MakeSource(300000);
    PieceSize = kDisk;
    RecoveryDiskCount = 1;
    AddDisks({qint64(1) << 20, kDisk});
    InsertInTurn(2);
    Run();

    EXPECT_EQ(Prompts(), (QStringList{Prompt(1), RecoveryPrompt(1)}));
    EXPECT_EQ(user.events().back().text, QStringLiteral("ファイルの分割を終了しました"));
    std::vector<fs::path> pieces;
    for (const auto& entry : fs::directory_iterator(drives.diskRoot(0))) {
        pieces.push_back(entry.path());
    }
    ASSERT_GE(pieces.size(), 5u);
    for (const fs::path& piece : pieces) {
        EXPECT_LE(qint64(fs::file_size(piece)) +
                      RecoveryRoom(QStringLiteral("REPORT.pkn"), int(pieces.size())),
                  kDisk)
            << piece;
    }
    const fs::path recovery = drives.diskRoot(1);
    EXPECT_LE(qint64(fs::file_size(recovery / "REPORT.par2") +
                     fs::file_size(recovery / "REPORT.vol00+01.par2")),
              kDisk);
}

// Disks that fill: the last piece, which no full disk ends, is no longer than the pieces that left
// the room, so a recovery disk of the same capacity takes the set's recovery files. Sizes whose
// last piece would otherwise have filled most of its disk, and a file that alone nearly fills
// disk 1.
class LastPieceRoom : public SplitRecovery, public ::testing::WithParamInterface<int> {};

TEST_P(LastPieceRoom, LeavesTheRoomOnItsDiskToo) {
    const QByteArray source = MakeSource(GetParam());
    RecoveryDiskCount = 1;
    AddDisks({kDisk, kDisk, kDisk, kDisk, kDisk});
    user.setFallback([](const QString&, int) { return int(platform::IdOk); });
    InsertInTurn(5);
    Run();

    for (const UserEvent& e : user.events()) {
        EXPECT_FALSE(e.text.contains(QStringLiteral("入りきりません"))) << e.text.toStdString();
    }
    EXPECT_EQ(user.events().back().text, QStringLiteral("ファイルの分割を終了しました"));
    const QStringList prompts = Prompts();
    ASSERT_EQ(prompts.back(), RecoveryPrompt(1));
    const int pieces = int(prompts.size()) - 1;
    std::vector<int> disks;
    for (int disk = 0; disk < pieces; ++disk) {
        disks.push_back(disk);
        EXPECT_LE(PieceOn(disk)->bytes.size() + RecoveryRoom(QStringLiteral("REPORT.pkn"), pieces),
                  kDisk)
            << disk;
    }
    ExpectSet(disks, source);
    EXPECT_TRUE(fs::exists(drives.diskRoot(pieces) / "REPORT.vol00+01.par2"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LastPieceRoom, ::testing::Values(90000, 130000, int(kDisk) - 1000),
                         [](const auto& info) {
                             return "Of" + std::to_string(info.param) + "Bytes";
                         });

}  // namespace
}  // namespace porukano::testing

namespace porukano::testing {
namespace {

// Into a folder on a fixed drive there is no disk to set: both recovery disks' files go beside
// the pieces without a prompt. A Stop while the second one's volume is being made takes that
// volume away, and leaves what the first one wrote, NAME.par2 among it, whole.
TEST_F(SplitRecovery, AStopOnTheSecondRecoveryDiskInAFolderKeepsWhatTheFirstWrote) {
    const QByteArray source = MakeSource(150000);
    fs::create_directories(drives.cRoot() / "SET");
    TargetPath = QStringLiteral("C:\\SET\\");
    PieceSize = 64 * 1024;
    RecoveryDiskCount = 2;
    const fs::path set = drives.cRoot() / "SET";
    // Were a recovery disk asked for all the same, the folder is the disk.
    user.setFallback([](const QString&, int) { return int(platform::IdOk); });
    user.onYield = [this, &set] {
        if (fs::exists(set / "REPORT.vol01+01.par2")) {
            PressStop();
        }
    };
    Run();

    EXPECT_TRUE(Prompts().isEmpty()) << user.transcript().join('\n').toStdString();
    EXPECT_TRUE(user.events().back().text.contains(QStringLiteral("中断")))
        << user.transcript().join('\n').toStdString();
    EXPECT_FALSE(fs::exists(set / "REPORT.vol01+01.par2"));
    ASSERT_TRUE(fs::exists(set / "REPORT.par2"));
    // The first disk's note stays with its files; the second disk's never came.
    EXPECT_TRUE(fs::exists(set / "REPORT.recovery-1.txt"));
    EXPECT_FALSE(fs::exists(set / "REPORT.recovery-2.txt"));
    const par2::FoundRecovery found = par2::ReadRecoveryFiles(
        {QStringLiteral("C:\\SET\\REPORT.par2"), QStringLiteral("C:\\SET\\REPORT.vol00+01.par2")});
    ASSERT_TRUE(found.Set);
    EXPECT_EQ(found.Set->Files.size(), 3u);
    ASSERT_EQ(found.Slices.size(), 1u);
    EXPECT_EQ(found.Slices.front().Exponent, 0u);
    // They name the pieces as they lie beside them, and the split they are of.
    EXPECT_GE(par2::SliceIndexOf(*found.Set, "REPORT_00002.pkn"), 0);
    HeaderBytes first{};
    const QByteArray piece = TestDrives::readHostFile(set / "REPORT.pkn");
    std::copy_n(piece.constData(), kHeaderSize, first.begin());
    EXPECT_EQ(found.Set->SplitStamp, DecodeHeader(first).SplitStamp);
}

}  // namespace
}  // namespace porukano::testing

namespace porukano::testing {
namespace {

struct NoteRoom {
    const char* name;
    qint64 spare;  // bytes the recovery disk has beyond its recovery files
};

void PrintTo(const NoteRoom& row, std::ostream* out) {
    *out << row.name;
}

class NoteWithoutRoom : public SplitRecovery, public ::testing::WithParamInterface<NoteRoom> {};

// The note beside the recovery files is the disk's label, not its purpose: a recovery disk with
// room for the recovery files but not for the note keeps the files, whole, and the begun note
// goes. Nothing is said of it, and the split ends as any other.
TEST_P(NoteWithoutRoom, IsLeftOutAndTheRecoveryFilesStayWhole) {
    const NoteRoom& c = GetParam();
    const QByteArray source = MakeSource(60000);
    RecoveryDiskCount = 1;
    // First a recovery disk with room enough, to learn what its files and its note take.
    AddDisks({kDisk, kDisk, kDisk});
    InsertInTurn(3);
    Run();
    ASSERT_EQ(Prompts(), (QStringList{Prompt(1), Prompt(2), RecoveryPrompt(1)}));
    const fs::path roomyNote = drives.diskRoot(2) / "REPORT.recovery-1.txt";
    ASSERT_TRUE(fs::exists(roomyNote));
    const qint64 noteClusters = (qint64(fs::file_size(roomyNote)) + 511) / 512 * 512;
    ASSERT_GT(noteClusters, c.spare) << "the note would fit";
    const qint64 files = drives.a().disk(2)->used() - noteClusters;

    // The same split again onto new disks, the recovery disk short of the note's room.
    AddDisks({kDisk, kDisk, files + c.spare});
    user.then(Insert(3)).then(Insert(4)).then(Insert(5));
    const int before = user.boxes();
    Run();

    const QStringList boxes = user.boxTexts().mid(before);
    EXPECT_EQ(boxes, (QStringList{Prompt(1), Prompt(2), RecoveryPrompt(1),
                                  QStringLiteral("ファイルの分割を終了しました")}))
        << user.transcript().join('\n').toStdString();
    EXPECT_EQ(user.boxDetails().last(), QStringLiteral("ディスク 2 枚、回復ディスク 1 枚"));
    ExpectSet({3, 4}, source);
    const fs::path recovery = drives.diskRoot(5);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(recovery)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"REPORT.par2", "REPORT.vol00+01.par2"}));
    EXPECT_EQ(drives.a().disk(5)->used(), files);

    // The recovery files hold their checks and give a lost piece back byte for byte.
    const fs::path set = drives.cRoot() / "SET";
    for (int disk = 1; disk <= 2; ++disk) {
        fs::create_directories(set / std::to_string(disk));
        fs::copy_file(drives.diskRoot(2 + disk) / "REPORT.pkn",
                      set / std::to_string(disk) / "REPORT.pkn");
    }
    for (const std::string& name : names) {
        fs::copy_file(recovery / name, set / name);
    }
    const QByteArray second = TestDrives::readHostFile(set / "2" / "REPORT.pkn");
    fs::remove(set / "2" / "REPORT.pkn");
    const QString dir = QStringLiteral("C:\\SET\\");
    const par2::FoundRecovery found =
        par2::ReadRecoveryFiles(par2::FolderRecoveryFiles(dir, QStringLiteral("REPORT.pkn")));
    ASSERT_TRUE(found.Set);
    ASSERT_EQ(found.Slices.size(), 1u);
    EXPECT_EQ(par2::RepairFolder(dir, found, par2::LostInFolder(dir, found)),
              par2::RebuildOutcome::Rebuilt);
    EXPECT_TRUE(TestDrives::readHostFile(set / "2" / "REPORT.pkn") == second);
}

INSTANTIATE_TEST_SUITE_P(Disks, NoteWithoutRoom,
                         ::testing::Values(NoteRoom{"NoRoomLeftForIt", 0},
                                           NoteRoom{"RoomForItsFirstCluster", 512}),
                         [](const ::testing::TestParamInfo<NoteRoom>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace porukano::testing
