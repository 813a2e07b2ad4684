// Disks that do not continue the set are refused with a beep and a line above the prompt that
// asks again saying why, and a name that would leave the target directory is never used.

#include "engine/header/FileTime.h"
#include "platform/files/DriveTable.h"
#include "tests/engine/assemble/AssembleRig.h"
#include "texts/Texts.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <QDateTime>

#include <functional>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// A box line gives the style number, the text and, in brackets, the status at that moment. The
// status names the last disk, so this constant fits only runs that end on disk 2.
const QString kFinishedBox =
    QStringLiteral("box 0 ファイルの組立てを終了しました [ディスク #2 組立終了]");
const QString kBadName = texts::Refusal(OperationReason::BadName);

QString PromptLine(int disk) {
    return QStringLiteral("box 1 ディスク #%1 をセットしてください [ディスク #%1 組立準備]")
        .arg(disk);
}

QString BeepLine(const QString& status) {
    return QStringLiteral("beep [%1]").arg(status);
}

// The prompt for `disk` again, the reason for the refusal above it.
QString PromptAgainLine(int disk, const QString& reason) {
    // arg fills the lowest number still open, so the disk must go in before the reason; swapped,
    // the reason would land in both %1 places.
    return QStringLiteral("box 1 %2\nディスク #%1 をセットしてください [ディスク #%1 組立準備]")
        .arg(disk)
        .arg(reason);
}

// The odd disk goes in twice: at the prompt for disk 1 it is refused, though its header already
// reaches the labels; at the prompt for disk 2 it is taken. Answers queued with then are used in
// order, one per prompt.
TEST_F(AssembleTest, DiskTwoAtThePromptForDiskOneShowsItsParticularsAndIsRefused) {
    const QByteArray source = TestDrives::pattern(1300, 3);
    // 1300 bytes are three blocks of 512, the last with 276 bytes: blocks 1 and 2 go on disk 1,
    // block 3 on disk 2.
    const std::vector<int> set = AddSet(source, {2, 1});
    // Disk 2 of this set, but with particulars of its own, so that what the labels show tells
    // which header they came from.
    PieceHeader odd = Header(2, 3, 3, true, 777);
    odd.FileName = QStringLiteral("OTHER.TXT");
    odd.FileTime = FileTimeText(QDateTime(QDate(2001, 12, 24), QTime(23, 59, 58)));
    // Block 3 starts at byte 2 * 512 = 1024, so this disk carries the same data as set[1], which
    // is not inserted here, and the rebuilt file can still match.
    const int oddDisk = AddPiece(odd, source.mid(1024));

    QStringList labelsAtSecondPrompt;
    user.then(Insert(oddDisk));
    // The labels are read while the second prompt is open, because accepting disk 1 replaces them.
    user.then([&](const QString& text, int style) {
        auto& form = TheExecForm();
        labelsAtSecondPrompt << form.FileNameLabel->caption() << form.FileSizeLabel->caption()
                             << form.FileTimeLabel->caption();
        return Insert(set[0])(text, style);
    });
    user.then(Insert(oddDisk));
    Run();

    // The refusal and the end of disk 1 beep with the same status; the prompt that follows, with a
    // reason or without, tells them apart.
    EXPECT_EQ(
        user.transcript(),
        QStringList({PromptLine(1), BeepLine(QStringLiteral("ディスク #1 組立中")),
                     PromptAgainLine(1, QStringLiteral("このディスクは別の番号のディスクです")),
                     BeepLine(QStringLiteral("ディスク #1 組立中")), PromptLine(2),
                     BeepLine(QStringLiteral("ディスク #2 組立中")),
                     BeepLine(QStringLiteral("ディスク #2 組立終了")), kFinishedBox}));
    EXPECT_EQ(labelsAtSecondPrompt, QStringList({QStringLiteral("OTHER.TXT"), QStringLiteral("777"),
                                                 QStringLiteral("01/12/24    23:59:58")}));
    // From disk 1 on, its header alone counts: its name, its size, its time.
    auto& form = TheExecForm();
    EXPECT_EQ(form.FileNameLabel->caption(), QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(form.FileSizeLabel->caption(), QStringLiteral("1300"));
    EXPECT_EQ(form.FileTimeLabel->caption(), QStringLiteral("96/03/07    09:05:02"));
    EXPECT_EQ(TargetFileName, QStringLiteral("REPORT.DOC"));
    EXPECT_TRUE(Rebuilt() == source);
}

// What lies in the drive when disk 2 is asked for the first time, and what the user is told.
struct WrongDisk {
    const char* name;
    // Returns the index of the disk in drive A:. It gets the fixture as an argument because the
    // drives do not exist yet when the table of rows is built.
    std::function<int(AssembleTest&, const QByteArray& source)> make;
    const char* reason;
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of WrongDisk;
// without it a failing row is printed as raw bytes.
void PrintTo(const WrongDisk& row, std::ostream* out) {
    *out << row.name;
}

class AssembleRefuses : public AssembleTest, public ::testing::WithParamInterface<WrongDisk> {};

// Disk 1 brings blocks 1 and 2, so the run then wants disk 2 starting at block 3, and the wrong
// disk takes its turn there. The right disk must still complete the file: a refusal may leave
// neither data nor a changed block count behind.
TEST_P(AssembleRefuses, AtThePromptForDiskTwoAndAsksAgain) {
    const QByteArray source = TestDrives::pattern(1300, 5);
    const std::vector<int> set = AddSet(source, {2, 1});
    // Must come after AddSet: the row DiskOneAgain returns index 0 and counts on disk 1 of the set
    // being there.
    const int wrong = GetParam().make(*this, source);
    InsertInTurn({set[0], wrong, set[1]});
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({PromptLine(1), BeepLine(QStringLiteral("ディスク #1 組立中")),
                           PromptLine(2), BeepLine(QStringLiteral("ディスク #2 組立中")),
                           PromptAgainLine(2, QString::fromUtf8(GetParam().reason)),
                           BeepLine(QStringLiteral("ディスク #2 組立中")),
                           BeepLine(QStringLiteral("ディスク #2 組立終了")), kFinishedBox}));
    // The prompt comes again at once: one yield per block, none for the refusal.
    EXPECT_EQ(user.yields(), 3);
    EXPECT_TRUE(Rebuilt() == source);
}

// The piece that would be accepted is Header(2, 3, 3, true, 1300) with the data from byte 1024;
// the rows with a full header depart from it in as little as their refusal needs. Row names become
// part of the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Disks, AssembleRefuses,
    ::testing::Values(
        WrongDisk{"DiskOneAgain", [](AssembleTest&, const QByteArray&) { return 0; },
                  "このディスクは別の番号のディスクです"},
        WrongDisk{"WrongNumber",
                  [](AssembleTest& t, const QByteArray& source) {
                      return t.AddPiece(AssembleTest::Header(3, 3, 3, true, 1300),
                                        source.mid(1024));
                  },
                  "このディスクは別の番号のディスクです"},
        WrongDisk{"ForeignStamp",
                  [](AssembleTest& t, const QByteArray& source) {
                      PieceHeader h = AssembleTest::Header(2, 3, 3, true, 1300);
                      // Number, blocks and data all fit, so the stamp alone keeps a piece of
                      // another split from being joined in.
                      h.SplitStamp = QStringLiteral("STAMP-2");
                      return t.AddPiece(h, source.mid(1024));
                  },
                  "このディスクは別の分割のディスクです"},
        WrongDisk{"UnfinishedPiece",
                  [](AssembleTest& t, const QByteArray& source) {
                      // The data is all there, but the header has no last block and is not marked
                      // as finished: the header decides, not the size of the file.
                      return t.AddPiece(AssembleTest::Header(2, 3, 0, false, 1300),
                                        source.mid(1024));
                  },
                  "このディスクの分割ファイルは書込みが終わっていません"},
        WrongDisk{"WrongFirstBlock",
                  [](AssembleTest& t, const QByteArray& source) {
                      // Consistent in itself, blocks 2 and 3 with the data from byte 512, but disk
                      // 1 already delivered block 2; taking it would put those 512 bytes in twice.
                      return t.AddPiece(AssembleTest::Header(2, 2, 3, true, 1300), source.mid(512));
                  },
                  "このディスクは前のディスクの続きではありません"},
        WrongDisk{"NoPieceFile",
                  [](AssembleTest& t, const QByteArray&) { return t.drives.a().addDisk(4096); },
                  "このディスクには分割ファイルがありません"},
        WrongDisk{"ShorterThanAHeader",
                  [](AssembleTest& t, const QByteArray&) {
                      // The name is right, but 300 bytes cannot hold a header, so the answer is
                      // the same as for a disk with no piece file.
                      const int disk = t.drives.a().addDisk(4096);
                      TestDrives::writeHostFile(t.drives.diskRoot(disk) / "REPORT.pkn",
                                                QByteArray(300, 'x'));
                      return disk;
                  },
                  "このディスクには分割ファイルがありません"}),
    [](const auto& info) { return std::string(info.param.name); });

// With a directory in SourcePath the piece is looked for there. A disk that lacks the directory
// must lead to the ordinary refusal and a new prompt, not end the run.
TEST_F(AssembleTest, ADiskWithoutTheDirectoryOfThePieceIsRefused) {
    SourcePath = QStringLiteral("A:\\DATA\\");
    const QByteArray source = TestDrives::pattern(700, 9);
    const int empty = drives.a().addDisk(4096);
    const int disk = drives.a().addDisk(4096);
    fs::create_directories(drives.diskRoot(disk) / "DATA");
    // AddPiece puts the piece at the root of a disk of its own, so the file is moved from there;
    // rename creates no directories, hence DATA is made first.
    fs::rename(drives.diskRoot(AddPiece(Header(1, 1, 2, true, 700), source)) / "REPORT.pkn",
               drives.diskRoot(disk) / "DATA" / "REPORT.pkn");
    InsertInTurn({empty, disk});
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(1)}));
    EXPECT_EQ(Refusals(), QStringList{QStringLiteral("このディスクには分割ファイルがありません")});
    // The refusal, the piece, the closing message.
    EXPECT_EQ(user.beeps(), 3);
    EXPECT_TRUE(Rebuilt() == source);
}

// An empty drive is not treated as a wrong disk: there is a beep, but the prompt comes back
// without a reason above it.
TEST_F(AssembleTest, NoDiskAtOkCostsABeepAndTheSamePrompt) {
    const QByteArray source = TestDrives::pattern(900, 4);
    const std::vector<int> set = AddSet(source, {2});
    user.then([this](const QString&, int) {
        drives.a().eject();
        return int(platform::IdOk);
    });
    user.then(Insert(set[0]));
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList(
                  {PromptLine(1), BeepLine(QStringLiteral("ディスク #1 組立中")), PromptLine(1),
                   BeepLine(QStringLiteral("ディスク #1 組立中")),
                   BeepLine(QStringLiteral("ディスク #1 組立終了")),
                   QStringLiteral("box 0 ファイルの組立てを終了しました [ディスク #1 組立終了]")}));
    // 900 bytes are two blocks, 512 and 388; the attempt without a disk adds no yield.
    EXPECT_EQ(user.yields(), 2);
    EXPECT_TRUE(Rebuilt() == source);
}

// --- Names that would put the rebuilt file somewhere else than the target directory.

struct BadName {
    const char* name;
    const char* text;
};

void PrintTo(const BadName& row, std::ostream* out) {
    *out << row.name;
}

// The rows mix DOS and host notation: a climb with backslashes, an absolute path of the host, a
// drive letter with no separator at all. A check for one kind of separator would miss some of
// them.
const BadName kBadNames[] = {
    {"ClimbsUp", "..\\..\\x"}, {"HostRoot", "/etc/x"}, {"OtherDrive", "C:x"}, {"Empty", ""},
    {"DotDot", ".."},
};

class AssembleBadName : public AssembleTest, public ::testing::WithParamInterface<BadName> {};

// The name is known before the run starts, so no prompt appears and the status is still empty.
TEST_P(AssembleBadName, FromTheStartHandlerIsRefusedBeforeAnythingIsCreated) {
    AddSet(TestDrives::pattern(700, 2), {2});
    TargetFileName = QString::fromUtf8(GetParam().text);
    Run();

    EXPECT_EQ(user.transcript(), QStringList({QStringLiteral("beep []"),
                                              QStringLiteral("box 48 %1 []").arg(kBadName)}));
    EXPECT_TRUE(FilesBesidesPieces().empty());
}

// The name arrives with disk 1, so the prompt and the status of disk 1 come first. Unlike a wrong
// disk, it ends the run without asking again.
TEST_P(AssembleBadName, FromDiskOnesHeaderEndsTheAssembleAndLeavesNothing) {
    const QByteArray source = TestDrives::pattern(700, 2);
    PieceHeader h = Header(1, 1, 2, true, 700);
    h.FileName = QString::fromUtf8(GetParam().text);
    user.then(Insert(AddPiece(h, source)));
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({PromptLine(1), BeepLine(QStringLiteral("ディスク #1 組立中")),
                           QStringLiteral("box 48 %1 [ディスク #1 組立中]").arg(kBadName)}));
    // The bad name must not be left in the global, where the next run would read it.
    EXPECT_EQ(TargetFileName, QStringLiteral("REPORT.DOC"));
    EXPECT_TRUE(FilesBesidesPieces().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, AssembleBadName, ::testing::ValuesIn(kBadNames),
                         [](const auto& info) { return std::string(info.param.name); });

// A header that names the piece file itself, rebuilt beside the piece: creating the rebuilt file
// would empty piece 1 before a block of it was read.
TEST_F(AssembleTest, ARebuiltFileThatWouldBeThePieceItselfIsRefusedAndThePieceKept) {
    const QByteArray source = TestDrives::pattern(700, 2);
    const int disk = AddSet(source, {2}).front();
    drives.a().insert(disk);
    const QByteArray piece = TestDrives::readHostFile(drives.diskRoot(disk) / "REPORT.pkn");
    TargetPath = QStringLiteral("A:\\");
    // Differs from the piece's name in case alone, which must count as the same name even where
    // the host tells the two apart.
    TargetFileName = QStringLiteral("report.PKN");
    Run();

    EXPECT_EQ(
        user.transcript(),
        QStringList(
            {QStringLiteral("beep []"),
             QStringLiteral(
                 "box 48 組立てるファイルが分割ファイルと同じ名前のため組立てできません []")}));
    EXPECT_EQ(TestDrives::readHostFile(drives.diskRoot(disk) / "REPORT.pkn"), piece);
    // On a host that tells case apart, a wrongly created file would stand beside the piece and
    // leave it unchanged, so comparing the piece is not enough.
    EXPECT_FALSE(std::filesystem::exists(drives.diskRoot(disk) / "report.PKN"));
}

// The refusal is this run's own: the status the run before closed with is gone from the window.
TEST_F(AssembleTest, ARunRefusedAtOnceShowsNoStatusOfTheRunBefore) {
    const QByteArray source = TestDrives::pattern(1300, 6);
    InsertInTurn(AddSet(source, {2, 1}));
    Run();
    // Fatal, because the second half proves nothing unless the first run closed with a status.
    ASSERT_EQ(user.transcript().last(), kFinishedBox);

    // Disk 2 is still in A: from the first run, and its piece file is named REPORT.pkn as well.
    TargetPath = QStringLiteral("A:\\");
    TargetFileName = QStringLiteral("REPORT.pkn");
    Run();
    EXPECT_EQ(
        user.transcript().last(),
        QStringLiteral("box 48 組立てるファイルが分割ファイルと同じ名前のため組立てできません []"));
}

// The same piece file seen under a second letter: E: is a fixed drive over the very folder that
// is disk 1 in A:.
TEST_F(AssembleTest, ARebuiltFileThatWouldBeThePieceUnderAnotherLetterIsRefused) {
    const QByteArray source = TestDrives::pattern(700, 2);
    const int disk = AddSet(source, {2}).front();
    drives.a().insert(disk);
    const QByteArray piece = TestDrives::readHostFile(drives.diskRoot(disk) / "REPORT.pkn");
    // The paths on A: and E: differ as text, so the clash shows only when both are traced to the
    // host file behind them.
    platform::DriveTable::instance().addDrive(
        {QChar('E'), platform::DriveKind::Fixed,
         QString::fromStdString(drives.diskRoot(disk).string()), QStringLiteral("\\"), nullptr});
    TargetPath = QStringLiteral("E:\\");
    TargetFileName = QStringLiteral("REPORT.pkn");
    Run();

    user.expectFailureMessage(
        QStringLiteral("組立てるファイルが分割ファイルと同じ名前のため組立てできません"));
    EXPECT_EQ(TestDrives::readHostFile(drives.diskRoot(disk) / "REPORT.pkn"), piece);
}

}  // namespace
}  // namespace porukano::testing
