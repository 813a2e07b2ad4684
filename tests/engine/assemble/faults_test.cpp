// Failures while an assemble runs: unreadable pieces, a target disk that refuses the writes, and
// pieces that carry less (or more) than their headers say.

#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/Globals.h"

#include <functional>
#include <memory>

namespace fs = std::filesystem;
using porukano::platform::SimOp;

namespace porukano::testing {
namespace {

const QString kCannotRead = QStringLiteral("ファイルを読込むことができません");

bool AnyClosingMessage(const ScriptedUser& user) {
    for (const auto& e : user.events()) {
        if (e.kind == UserEvent::Box && e.style == platform::MbOkOnly) {
            return true;
        }
    }
    return false;
}

// --- The piece cannot be read: the message names why, and nothing partial is left; an older
// file of the same name stays as it was.

struct ReadFault {
    const char* name;
    SimOp op;
    int number;
    int skip;          // operations of that kind that go through first
    const char* text;  // nullptr: the standard text of the number
};

void PrintTo(const ReadFault& row, std::ostream* out) {
    *out << row.name;
}

class AssembleReadFault : public AssembleTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(AssembleReadFault, EndsWithItsMessageAndLeavesTheOlderFileAsItWas) {
    const ReadFault& c = GetParam();
    WriteOlderFile();
    // One piece of three runs: the header is read first, then each run at once.
    const QByteArray source = TestDrives::pattern(1100 * 512, 12);
    const std::vector<int> set = AddSet(source, {1100});
    user.then([&](const QString&, int) {
        drives.a().insert(set[0]);
        drives.a().failNext(c.op, c.number, c.skip);
        return int(platform::IdOk);
    });
    Run();

    ExpectFailureMessage(c.text ? QString::fromUtf8(c.text) : platform::ErrorText(c.number));
    EXPECT_EQ(user.events().back().status, QStringLiteral("ディスク #1 組立中"));
    EXPECT_FALSE(AnyClosingMessage(user));
    ExpectOnlyTheOlderFile();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AssembleReadFault,
    ::testing::Values(
        ReadFault{"HeaderDeviceError", SimOp::Read, platform::ErrDeviceIO, 0,
                  "ファイルを読込むことができません"},
        ReadFault{"PieceHeldElsewhere", SimOp::Open, platform::ErrPermissionDenied, 0,
                  "他のアプリケーションでファイルが占有されています"},
        ReadFault{"HeaderOtherError", SimOp::Read, platform::ErrPathFileAccess, 0, nullptr},
        ReadFault{"FirstRunDeviceError", SimOp::Read, platform::ErrDeviceIO, 1,
                  "ファイルを読込むことができません"},
        ReadFault{"LastRunHeldElsewhere", SimOp::Read, platform::ErrPermissionDenied, 3,
                  "他のアプリケーションでファイルが占有されています"},
        ReadFault{"SecondRunOtherError", SimOp::Read, platform::ErrPathFileAccess, 2, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The target disk refuses the writes: the message names why, and no half file is left.

struct WriteFault {
    const char* name;
    qint64 capacity;  // of the target disk
    std::function<void(platform::SimulatedDrive&)> arm;
    const char* text;  // nullptr: the standard text of the number
    int number;
};

void PrintTo(const WriteFault& row, std::ostream* out) {
    *out << row.name;
}

// B: a second simulated drive holding the target directory.
class TargetOnDriveB : public AssembleTest {
  protected:
    void PutTargetOnDriveB(qint64 capacity) {
        const fs::path root = drives.cRoot().parent_path() / "b";
        fs::create_directories(root);
        b = std::make_shared<platform::SimulatedDrive>(root);
        b->insert(b->addDisk(capacity));
        platform::DriveTable::instance().addDrive(
            {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
        TargetPath = QStringLiteral("B:\\");
    }
    fs::path TargetOnB() const { return b->disk(0)->root() / "REPORT.DOC"; }

    std::shared_ptr<platform::SimulatedDrive> b;
};

class AssembleWriteFault : public TargetOnDriveB,
                           public ::testing::WithParamInterface<WriteFault> {};

TEST_P(AssembleWriteFault, DuringTheCopyEndsWithItsMessageAndDeletesThePartialFile) {
    const WriteFault& c = GetParam();
    PutTargetOnDriveB(c.capacity);
    // Three runs, each written at once.
    const QByteArray source = TestDrives::pattern(1100 * 512, 13);
    const std::vector<int> set = AddSet(source, {1100});
    user.then([&](const QString&, int) {
        drives.a().insert(set[0]);
        c.arm(*b);
        return int(platform::IdOk);
    });
    Run();

    ExpectFailureMessage(c.text ? QString::fromUtf8(c.text) : platform::ErrorText(c.number));
    EXPECT_EQ(user.events().back().status, QStringLiteral("ディスク #1 組立中"));
    EXPECT_FALSE(AnyClosingMessage(user));
    EXPECT_FALSE(fs::exists(TargetOnB()));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AssembleWriteFault,
    ::testing::Values(WriteFault{"DiskFull", 3 * 512, [](platform::SimulatedDrive&) {},
                                 "ディスクの容量不足です", 0},
                      WriteFault{"WriteProtected", 1 << 20,
                                 [](platform::SimulatedDrive& d) {
                                     d.failNext(SimOp::Write, platform::ErrPermissionDenied, 2);
                                 },
                                 "ディスクの書込みができません", 0},
                      WriteFault{"OtherError", 1 << 20,
                                 [](platform::SimulatedDrive& d) {
                                     d.failNext(SimOp::Write, platform::ErrDeviceIO, 1);
                                 },
                                 nullptr, platform::ErrDeviceIO},
                      WriteFault{"FailedClose", 1 << 20,
                                 [](platform::SimulatedDrive& d) {
                                     d.failNext(SimOp::Close, platform::ErrDeviceIO);
                                 },
                                 nullptr, platform::ErrDeviceIO}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargetOnDriveB, ATargetThatCannotBeCreatedLeavesTheOldFileAlone) {
    PutTargetOnDriveB(1 << 20);
    TestDrives::writeHostFile(TargetOnB(), "old contents");
    // Refused to be replaced, though it could still be deleted: it is not ours to delete.
    b->failNext(SimOp::Create, platform::ErrPermissionDenied);
    AddSet(TestDrives::pattern(700, 1), {2});
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({QStringLiteral("beep []"),
                           QStringLiteral("box 48 ディスクの書込みができません []")}));
    EXPECT_EQ(TestDrives::readHostFile(TargetOnB()), QByteArray("old contents"));
}

// The target disk keeps unsynced writes in its cache. When the closing message shows, the user
// takes the disk out: the rebuilt file, and its name, are on it all the same.
TEST_F(TargetOnDriveB, TheRebuiltFileIsOnTheMediumWhenTheClosingMessageShows) {
    PutTargetOnDriveB(1 << 20);
    b->setVolatileCache(true);
    TestDrives::writeHostFile(TargetOnB(), "older");
    b->setVolatileCache(false);  // the older file has long been on the disk
    b->setVolatileCache(true);
    const QByteArray source = TestDrives::pattern(3000, 31);
    InsertInTurn(AddSet(source, {3, 3}));
    QByteArray atTheMessage;
    user.then([&](const QString& text, int) {
        EXPECT_EQ(text, QStringLiteral("ファイルの組立てを終了しました"));
        b->eject();
        b->insert(0);
        atTheMessage = TestDrives::readHostFile(TargetOnB());
        return int(platform::IdOk);
    });
    Run();

    EXPECT_TRUE(atTheMessage == source) << "the disk holds " << atTheMessage.size() << " bytes";
}

TEST_F(TargetOnDriveB, ATargetDiskGoneWhenCancelClosesTheFileIsAFailureNotAnInterruption) {
    PutTargetOnDriveB(1 << 20);
    AddSet(TestDrives::pattern(700, 1), {2});
    // Refused for want of a piece, so the prompt that is cancelled comes after a header read.
    const int empty = drives.a().addDisk(4096);
    user.then(Insert(empty));
    user.then([this](const QString&, int) {
        b->eject();
        return int(platform::IdCancel);
    });
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 組立準備]"),
                  QStringLiteral("beep [ディスク #1 組立中]"),
                  QStringLiteral("box 1 このディスクには分割ファイルがありません\n"
                                 "ディスク #1 をセットしてください [ディスク #1 組立準備]"),
                  QStringLiteral("beep [ディスク #1 組立準備]"),
                  QStringLiteral("box 48 %1 [ディスク #1 組立準備]")
                      .arg(platform::ErrorText(platform::ErrDiskNotReady)),
              }));
}

// --- Pieces whose data do not match their headers.

struct Mismatch {
    const char* name;
    qint32 totalSize;
    int lastBlock;     // of the one piece, which is the last
    qint64 dataBytes;  // what the piece carries behind its header
};

void PrintTo(const Mismatch& row, std::ostream* out) {
    *out << row.name;
}

class AssembleMismatch : public AssembleTest, public ::testing::WithParamInterface<Mismatch> {};

TEST_P(AssembleMismatch, IsAReadFailureNeverAFinishedFile) {
    const Mismatch& c = GetParam();
    const QByteArray data = TestDrives::pattern(c.dataBytes, 14);
    WriteOlderFile();
    user.then(Insert(AddPiece(Header(1, 1, c.lastBlock, true, c.totalSize), data)));
    Run();

    ExpectFailureMessage(kCannotRead);
    EXPECT_FALSE(AnyClosingMessage(user));
    ExpectOnlyTheOlderFile();
}

INSTANTIATE_TEST_SUITE_P(Pieces, AssembleMismatch,
                         ::testing::Values(Mismatch{"LastPieceEndsBeforeTheFile", 1300, 2, 1024},
                                           Mismatch{"CarriesBlocksPastTheFile", 1300, 4, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssembleTest, BytesBehindAPiecesBlocksAndBeyondTheFileAreLeftOut) {
    const QByteArray source = TestDrives::pattern(1300, 15);
    // Disk 1 ran full in the middle of block 3; the last piece carries junk behind the file.
    user.then(
        Insert(AddPiece(Header(1, 1, 2, false, 1300), source.left(1024) + QByteArray(300, 'J'))));
    user.then(
        Insert(AddPiece(Header(2, 3, 3, true, 1300), source.mid(1024) + QByteArray(236, 'J'))));
    Run();

    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size();
    EXPECT_EQ(user.boxTexts().back(), QStringLiteral("ファイルの組立てを終了しました"));
}

TEST_F(AssembleTest, AHeaderWithoutASizeEndsOnTheDivisionAndLeavesNoFile) {
    user.then(Insert(AddPiece(Header(1, 1, 1, true, 0), QByteArray(100, 'x'))));
    Run();

    ExpectFailureMessage(platform::ErrorText(platform::ErrDivisionByZero));
    EXPECT_FALSE(fs::exists(RebuiltPath()));
}

}  // namespace
}  // namespace porukano::testing
