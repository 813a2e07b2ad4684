// A split that meets a write-protected disk, a missing disk, an unreadable source, a failure
// while a piece is finished, or a source it must not split.

#include "engine/header/PieceHeader.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "tests/engine/split/SplitRig.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <QTemporaryDir>

namespace fs = std::filesystem;
using porukano::platform::SimOp;

namespace porukano::testing {
namespace {

const QString kCannotWrite = QStringLiteral("ディスクの書込みができません");
constexpr const char* kCannotRead = "ファイルを読込むことができません";
constexpr const char* kHeldElsewhere = "他のアプリケーションでファイルが占有されています";

bool AnyBoxSaysFinished(const ScriptedUser& user) {
    return user.boxTexts().contains(QStringLiteral("ファイルの分割を終了しました"));
}

// --- A write-protected disk: OK once the tab is off carries on where the write failed.

struct Protection {
    const char* name;
    const char* targetPath;
    const char* pieceRelative;
    bool tabOnWhenPutIn;  // otherwise one write is refused, after `skip` writes went through:
                          // the header is write 0, the first run of blocks write 1
    int skip;
};

void PrintTo(const Protection& c, std::ostream* os) {
    *os << c.name;
}

class SplitProtected : public SplitTest, public ::testing::WithParamInterface<Protection> {};

TEST_P(SplitProtected, OkAfterTheTabIsRemovedCarriesOn) {
    const Protection& c = GetParam();
    TargetPath = QString::fromLatin1(c.targetPath);
    PieceRelative = c.pieceRelative;
    // Three runs, two of them on disk 1.
    const QByteArray source = MakeSource(qint64(3 * kRun) * 512);
    AddDisks({Blocks(2 * kRun), Blocks(2 * kRun)});
    user.then([&](const QString&, int) {
        drives.a().insert(0);
        if (c.tabOnWhenPutIn) {
            drives.a().setWriteProtected(0, true);
        } else {
            drives.a().failNext(SimOp::Write, platform::ErrPermissionDenied, c.skip);
        }
        return int(platform::IdOk);
    });
    user.then([&](const QString&, int) {
        drives.a().setWriteProtected(0, false);
        return int(platform::IdOk);
    });
    user.then(Insert(1));
    Run();

    EXPECT_EQ(user.boxTexts(), QStringList({Prompt(1), kCannotWrite, Prompt(2),
                                            QStringLiteral("ファイルの分割を終了しました")}));
    const QStringList transcript = user.transcript();
    ASSERT_GE(transcript.size(), 3);
    EXPECT_EQ(transcript.mid(1, 2), QStringList({
                                        QStringLiteral("beep [ディスク #1 分割中]"),
                                        QStringLiteral("box 1 ディスクの書込みができません "
                                                       "[ディスク #1 分割中]"),
                                    }));
    ExpectSet({0, 1}, source);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SplitProtected,
    ::testing::Values(Protection{"FileCreation", "A:\\", "REPORT.pkn", true, 0},
                      Protection{"DirectoryCreation", "A:\\DATA\\", "DATA/REPORT.pkn", true, 0},
                      Protection{"HeaderWrite", "A:\\", "REPORT.pkn", false, 0},
                      Protection{"FirstRunWrite", "A:\\", "REPORT.pkn", false, 1},
                      Protection{"SecondRunWrite", "A:\\", "REPORT.pkn", false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitTest, CancelAtTheWriteProtectMessageEndsWithNoFurtherMessage) {
    MakeSource(3000);
    AddDisks({Blocks(10)});
    user.then([this](const QString&, int) {
        drives.a().insert(0);
        drives.a().setWriteProtected(0, true);
        return int(platform::IdOk);
    });
    user.thenAnswer(platform::IdCancel);
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 分割準備]"),
                  QStringLiteral("beep [ディスク #1 分割中]"),
                  QStringLiteral("box 1 ディスクの書込みができません [ディスク #1 分割中]"),
              }));
    EXPECT_FALSE(PieceOn(0).has_value());
}

// --- A disk that is not ready while its piece is started: the same prompt again.

struct NotReady {
    const char* name;
    bool diskPutIn;  // false: OK with the drive empty
    int skip;        // writes that go through before the disk stops answering
};

void PrintTo(const NotReady& c, std::ostream* os) {
    *os << c.name;
}

class SplitNotReady : public SplitTest, public ::testing::WithParamInterface<NotReady> {};

TEST_P(SplitNotReady, BeepsAndAsksForTheSameDiskAgain) {
    const NotReady& c = GetParam();
    const QByteArray source = MakeSource(3000);
    AddDisks({Blocks(10)});
    user.then([&](const QString&, int) {
        if (c.diskPutIn) {
            drives.a().insert(0);
            drives.a().failNext(SimOp::Write, platform::ErrDiskNotReady, c.skip);
        }
        return int(platform::IdOk);
    });
    user.then(Insert(0));
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 分割準備]"),
                  QStringLiteral("beep [ディスク #1 分割中]"),
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 分割準備]"),
                  QStringLiteral("beep [ディスク #1 分割終了]"),
                  QStringLiteral("box 0 ファイルの分割を終了しました [ディスク #1 分割終了]"),
              }));
    ExpectSet({0}, source);
}

INSTANTIATE_TEST_SUITE_P(Moments, SplitNotReady,
                         ::testing::Values(NotReady{"NoDiskAtOk", false, 0},
                                           NotReady{"AtTheHeader", true, 0},
                                           NotReady{"AtTheFirstBlock", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A disk taken out in the middle of its piece: that piece is written afresh.

struct Removal {
    const char* name;
    qint64 size;
    std::vector<qint64> disks;
    std::vector<int> answers;  // the disk put in at each prompt
    int ejected;               // the disk taken out ...
    int afterYields;           // ... at this yield while it is in the drive
    std::vector<int> prompts;
    std::vector<int> setDisks;
};

void PrintTo(const Removal& c, std::ostream* os) {
    *os << c.name;
}

class SplitDiskRemoved : public SplitTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(SplitDiskRemoved, AsksForTheSameDiskAndWritesItsPieceAgain) {
    const Removal& c = GetParam();
    const QByteArray source = MakeSource(c.size);
    for (const qint64 capacity : c.disks) {
        drives.a().addDisk(capacity);
    }
    for (const int disk : c.answers) {
        user.then(Insert(disk));
    }
    int yieldsOnIt = 0;
    user.onYield = [&] {
        if (drives.a().inserted() == c.ejected && ++yieldsOnIt == c.afterYields) {
            drives.a().eject();
        }
    };
    Run();

    QStringList prompts;
    for (const int n : c.prompts) {
        prompts << Prompt(n);
    }
    EXPECT_EQ(Prompts(), prompts);
    EXPECT_EQ(user.beeps(), int(c.prompts.size()));
    ExpectSet(c.setDisks, source);
    for (int disk = 0; disk < int(c.disks.size()); ++disk) {
        if (std::find(c.setDisks.begin(), c.setDisks.end(), disk) == c.setDisks.end()) {
            ExpectNoFinishedPiece(disk);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Where, SplitDiskRemoved,
    // A yield comes after each run: the disk is pulled before a run that is not its first.
    ::testing::Values(Removal{"SameDiskBackIn",
                              qint64(3 * kRun) * 512,
                              {Blocks(4 * kRun)},
                              {0, 0},
                              0,
                              2,
                              {1, 1},
                              {0}},
                      Removal{"FreshDiskForDiskTwo",
                              qint64(4 * kRun) * 512,
                              {Blocks(kRun + kRun / 2), Blocks(4 * kRun), Blocks(4 * kRun)},
                              {0, 1, 2},
                              1,
                              2,
                              {1, 2, 2},
                              {0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A source that cannot be read: the split ends with the reason and no closing message.

struct ReadFault {
    const char* name;
    bool present;
    SimOp op;
    int number;  // 0: no fault
    int skip;
    const char* message;  // nullptr: the standard text of error `textOf`
    int textOf;
    bool asksForDisk;
};

void PrintTo(const ReadFault& c, std::ostream* os) {
    *os << c.name;
}

class SplitSourceFault : public SplitTest, public ::testing::WithParamInterface<ReadFault> {
  protected:
    // The source lies on a second simulated drive B:, where its reads can be made to fail.
    void PutSourceOnDriveB(const QByteArray& bytes) {
        ASSERT_TRUE(bDir.isValid());
        b = std::make_shared<platform::SimulatedDrive>(bDir.path().toStdString());
        b->insert(b->addDisk(1 << 20));
        platform::DriveTable::instance().addDrive(
            {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
        if (!bytes.isNull()) {
            TestDrives::writeHostFile(b->disk(0)->root() / "REPORT.DOC", bytes);
        }
        SourcePath = QStringLiteral("B:\\");
    }

    QTemporaryDir bDir;
    std::shared_ptr<platform::SimulatedDrive> b;
};

TEST_P(SplitSourceFault, EndsWithTheReasonAndLeavesNoFinishedPiece) {
    const ReadFault& c = GetParam();
    // Four runs: each is one read.
    PutSourceOnDriveB(c.present ? TestDrives::pattern(qint64(4 * kRun) * 512) : QByteArray());
    if (c.number != 0) {
        b->failNext(c.op, c.number, c.skip);
    }
    AddDisks({Blocks(8 * kRun)});
    if (c.asksForDisk) {
        user.then(Insert(0));
    }
    Run();

    EXPECT_EQ(Prompts(), c.asksForDisk ? QStringList({Prompt(1)}) : QStringList());
    user.expectFailureMessage(c.message != nullptr ? QString::fromUtf8(c.message)
                                                   : platform::ErrorText(c.textOf));
    EXPECT_EQ(user.boxes(), c.asksForDisk ? 2 : 1);
    ExpectNoFinishedPiece(0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SplitSourceFault,
    ::testing::Values(
        ReadFault{"HeldByAnotherProgram", true, SimOp::Open, 70, 0, kHeldElsewhere, 0, false},
        ReadFault{"DeviceErrorAtOpen", true, SimOp::Open, 57, 0, kCannotRead, 0, false},
        ReadFault{"Missing", false, SimOp::Open, 0, 0, nullptr, platform::ErrFileNotFound, false},
        ReadFault{"DeviceErrorInARun", true, SimOp::Read, 57, 3, kCannotRead, 0, true},
        ReadFault{"HeldWhileReading", true, SimOp::Read, 70, 1, kHeldElsewhere, 0, true},
        ReadFault{"OtherErrorInARun", true, SimOp::Read, 71, 2, nullptr, platform::ErrDiskNotReady,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Failures while a piece is started, finished or dropped: the split ends in order, and a
// piece whose header could not be finished is never reported as finished.

struct EndingFault {
    const char* name;
    int blocks;
    std::vector<qint64> disks;
    SimOp op;
    int number;
    int skip;  // operations of that kind on A: that go through first
    bool pieceStaysUnfinished;
};

void PrintTo(const EndingFault& c, std::ostream* os) {
    *os << c.name;
}

class SplitEndingFault : public SplitTest, public ::testing::WithParamInterface<EndingFault> {};

TEST_P(SplitEndingFault, EndsWithTheErrorsTextAndNoClosingMessage) {
    const EndingFault& c = GetParam();
    MakeSource(qint64(c.blocks) * 512);
    for (const qint64 capacity : c.disks) {
        drives.a().addDisk(capacity);
    }
    user.then([&](const QString&, int) {
        drives.a().insert(0);
        drives.a().failNext(c.op, c.number, c.skip);
        return int(platform::IdOk);
    });
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1)}));
    user.expectFailureMessage(platform::ErrorText(c.number));
    EXPECT_FALSE(AnyBoxSaysFinished(user));
    if (c.pieceStaysUnfinished) {
        ExpectNoFinishedPiece(0);
    }
    for (int disk = 1; disk < int(c.disks.size()); ++disk) {
        EXPECT_TRUE(fs::is_empty(drives.diskRoot(disk)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SplitEndingFault,
    ::testing::Values(
        EndingFault{"OtherErrorAtCreation", 6, {Blocks(10)}, SimOp::Create, 57, 0, true},
        EndingFault{"CloseAtADiskChange", 10, {Blocks(4), Blocks(10)}, SimOp::Close, 57, 0, true},
        EndingFault{"ReopenAtADiskChange", 10, {Blocks(4), Blocks(10)}, SimOp::Open, 57, 0, true},
        // The header, the run of which four blocks fit, then the rewrite.
        EndingFault{
            "HeaderRewriteAtADiskChange", 10, {Blocks(4), Blocks(10)}, SimOp::Write, 57, 2, true},
        EndingFault{"DeleteAtADiskChange", 4, {512, Blocks(10)}, SimOp::Delete, 57, 0, true},
        // The header and the run of three blocks, then the final header.
        EndingFault{"FinalHeaderWrite", 3, {Blocks(10)}, SimOp::Write, 57, 2, true},
        EndingFault{"FinalHeaderWriteProtected", 3, {Blocks(10)}, SimOp::Write, 70, 2, true},
        EndingFault{"FinalClose", 3, {Blocks(10)}, SimOp::Close, 57, 0, false},
        // A sync that fails is a write that failed: the piece may not be on the medium, so
        // neither the next prompt nor the closing message may follow. The piece first, then its
        // directory A:\.
        EndingFault{"SyncAtADiskChange", 10, {Blocks(4), Blocks(10)}, SimOp::Sync, 57, 0, false},
        EndingFault{
            "DirectorySyncAtADiskChange", 10, {Blocks(4), Blocks(10)}, SimOp::Sync, 57, 1, false},
        EndingFault{"FinalSync", 3, {Blocks(10)}, SimOp::Sync, 57, 0, false},
        EndingFault{"FinalSyncDiskFull", 3, {Blocks(10)}, SimOp::Sync, 61, 0, false},
        EndingFault{"FinalDirectorySync", 3, {Blocks(10)}, SimOp::Sync, 57, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitTest, StopWhenThePieceCannotBeDeletedEndsWithTheErrorsText) {
    MakeSource(qint64(4 * kRun) * 512);
    AddDisks({Blocks(8 * kRun)});
    user.then([this](const QString&, int) {
        drives.a().insert(0);
        drives.a().failNext(SimOp::Delete, platform::ErrDeviceIO);
        return int(platform::IdOk);
    });
    user.onYield = [this] {
        if (user.yields() == 3) {
            PressStop();
        }
    };
    Run();

    user.expectFailureMessage(platform::ErrorText(platform::ErrDeviceIO));
    EXPECT_FALSE(user.boxTexts().contains(QStringLiteral("ファイルの分割を中断しました")));
    ExpectNoFinishedPiece(0);
}

// --- A piece that would be the source itself: creating it would empty the source. It is the
// file that counts, not the text of its name: D: is a second letter over C:'s folder, and
// C:\LINK a link to that folder.

struct OntoItself {
    const char* name;
    const char* fileName;
    const char* targetPath;
};

void PrintTo(const OntoItself& c, std::ostream* os) {
    *os << c.name;
}

class SplitOntoItself : public SplitTest, public ::testing::WithParamInterface<OntoItself> {
  protected:
    void SetUp() override {
        AddSecondLetter(QChar('D'), drives.cRoot());
        fs::create_directory_symlink(drives.cRoot(), drives.cRoot() / "LINK");
    }
    // Another fixed drive over the host folder `root`.
    static void AddSecondLetter(QChar letter, const fs::path& root) {
        platform::DriveTable::instance().addDrive({letter,
                                                   platform::DriveKind::Fixed,
                                                   QString::fromStdString(root.string()),
                                                   QStringLiteral("\\"),
                                                   {}});
    }
};

TEST_P(SplitOntoItself, IsRefusedBeforeAnyDiskAndTheSourceKept) {
    const OntoItself& c = GetParam();
    SourceFileName = QString::fromLatin1(c.fileName);
    TargetPath = QString::fromLatin1(c.targetPath);
    const fs::path path = drives.cRoot() / c.fileName;
    const QByteArray source = TestDrives::pattern(3000);
    TestDrives::writeHostFile(path, source);
    user.thenAnswer(platform::IdOk);
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({QStringLiteral("beep []"),
                           QStringLiteral("box 48 分割ファイルが元のファイルと同じ名前のため"
                                          "分割できません []")}));
    EXPECT_TRUE(TestDrives::readHostFile(path) == source);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SplitOntoItself,
    // On a FAT disk the two names are one file, whatever their case.
    ::testing::Values(OntoItself{"SameCase", "REPORT.pkn", "C:\\"},
                      OntoItself{"OtherCase", "REPORT.PKN", "C:\\"},
                      OntoItself{"SecondLetterOverTheFolder", "REPORT.pkn", "D:\\"},
                      OntoItself{"LinkToTheFolder", "REPORT.pkn", "C:\\LINK\\"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplitTest, ASecondLetterOverAnotherFolderIsNoSameFile) {
    fs::create_directories(drives.cRoot() / "ELSE");
    platform::DriveTable::instance().addDrive(
        {QChar('D'),
         platform::DriveKind::Fixed,
         QString::fromStdString((drives.cRoot() / "ELSE").string()),
         QStringLiteral("\\"),
         {}});
    SourceFileName = QStringLiteral("REPORT.pkn");
    TargetPath = QStringLiteral("D:\\");
    const QByteArray source = TestDrives::pattern(3000);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.pkn", source);
    user.thenAnswer(platform::IdOk);
    Run();

    // D: is a fixed drive: no disk to set, so no prompt.
    EXPECT_EQ(user.boxTexts(), QStringList({QStringLiteral("ファイルの分割を終了しました")}));
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "REPORT.pkn") == source);
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "ELSE" / "REPORT.pkn").mid(kHeaderSize) ==
                source);
}

// Pieces cut into a folder per disk: disk 2's folder is where the source lies. Disk 1 is
// written; disk 2's piece is refused before it is made, and the source is kept.
TEST_F(SplitTest, APieceInADisksFolderThatIsTheSourceIsRefusedAtThatDisk) {
    const QByteArray source = TestDrives::pattern(6 * 512, 5);
    TestDrives::writeHostFile(drives.cRoot() / "SET" / "2" / "REPORT.pkn", source);
    OperationRequest request;
    request.SourcePath = QStringLiteral("C:\\SET\\2\\");
    request.SourceFileName = QStringLiteral("REPORT.pkn");
    request.TargetFileName = QStringLiteral("REPORT.pkn");
    request.PieceDirectory = [](qint16 disk) { return QStringLiteral("C:\\SET\\%1\\").arg(disk); };
    request.PieceCapacity = 512 + 3 * 512;
    user.thenAnswer(platform::IdOk, 2);
    const int descriptors = TestDrives::openDescriptors();
    EXPECT_EQ(SplitFile(request, run).Outcome, OperationOutcome::Failed);
    EXPECT_EQ(TestDrives::openDescriptors(), descriptors);

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(2)}));
    user.expectFailureMessage(
        QStringLiteral("分割ファイルが元のファイルと同じ名前のため分割できません"));
    EXPECT_TRUE(TestDrives::readHostFile(drives.cRoot() / "SET" / "2" / "REPORT.pkn") == source);
    const QByteArray piece1 = TestDrives::readHostFile(drives.cRoot() / "SET" / "1" / "REPORT.pkn");
    EXPECT_TRUE(piece1.mid(kHeaderSize) == source.left(3 * 512));
}

// --- Sources that cannot make a set: refused before any disk is asked for.

struct Size {
    const char* name;
    qint64 size;
    QString refusal;  // empty: accepted
};

void PrintTo(const Size& c, std::ostream* os) {
    *os << c.name;
}

class SplitSourceSize : public SplitTest, public ::testing::WithParamInterface<Size> {};

TEST_P(SplitSourceSize, IsRefusedBeforeAnyDiskUnlessItFits) {
    const Size& c = GetParam();
    const fs::path path = drives.cRoot() / "REPORT.DOC";
    TestDrives::writeHostFile(path, QByteArray());
    fs::resize_file(path, std::uintmax_t(c.size));  // sparse: nothing is read before the prompt
    AddDisks({Blocks(10)});
    if (c.refusal.isEmpty()) {
        user.thenAnswer(platform::IdCancel);
    }
    Run();

    EXPECT_EQ(TheExecForm().FileSizeLabel->caption(), QString::number(c.size));
    EXPECT_TRUE(fs::is_empty(drives.diskRoot(0)));
    if (c.refusal.isEmpty()) {
        EXPECT_EQ(user.boxTexts(),
                  QStringList({Prompt(1), QStringLiteral("ファイルの分割を中断しました")}));
    } else {
        EXPECT_EQ(user.transcript(), QStringList({QStringLiteral("beep []"),
                                                  QStringLiteral("box 48 %1 []").arg(c.refusal)}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SplitSourceSize,
    ::testing::Values(Size{"Empty", 0, QStringLiteral("空のファイルは分割できません")},
                      Size{"LargestForVersion1", 2147483647, QString()},
                      Size{"TwoGiB", qint64(1) << 31, QString()},
                      Size{"LargestThatFits", kMaxFileSize, QString()},
                      Size{"PastWhatBlockNumbersReach", kMaxFileSize + 1,
                           QStringLiteral("1TB以上のファイルは分割できません")}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
