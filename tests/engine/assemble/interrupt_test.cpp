// An assemble that the user ends, and one whose disk is taken out in the middle of its piece.

#include "platform/files/FileError.h"
#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/Globals.h"

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

TEST_F(AssembleTest, CancelAtThePromptForDiskOneDeletesTheEmptyFile) {
    AddSet(TestDrives::pattern(3000, 8), {6});
    bool createdBeforeThePrompt = false;
    user.then([&](const QString&, int) {
        // Built under its partial name; the real name is not touched before the end.
        createdBeforeThePrompt = fs::exists(PartialPath()) && fs::file_size(PartialPath()) == 0 &&
                                 !fs::exists(RebuiltPath());
        return int(platform::IdCancel);
    });
    Run();

    EXPECT_TRUE(createdBeforeThePrompt);
    EXPECT_EQ(user.transcript(),
              QStringList({
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 組立準備]"),
                  QStringLiteral("beep [ディスク #1 組立中断]"),
                  QStringLiteral("box 0 ファイルの組立てを中断しました [ディスク #1 組立中断]"),
              }));
    EXPECT_TRUE(fs::is_empty(OutDir()));
}

// How the user ends the assemble at disk 2.
enum class Ending { CancelAtPrompt, StopWhileCopying };

class AssembleInterrupted : public AssembleTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(AssembleInterrupted, AtDiskTwoDeletesThePartlyRebuiltFile) {
    const std::vector<int> set = AddSet(TestDrives::pattern(25 * 512, 6), {10, 10, 5});
    user.then(Insert(set[0]));
    if (GetParam() == Ending::CancelAtPrompt) {
        user.thenAnswer(platform::IdCancel);
    } else {
        user.then(Insert(set[1]));
        user.onYield = [this] {
            if (run.NextBlock() == 14) {
                PressStop();
                // Any block read after the stop would now fail, and say so.
                drives.a().failNext(platform::SimOp::Read, platform::ErrDeviceIO);
            }
        };
    }
    Run();

    const QStringList transcript = user.transcript();
    ASSERT_GE(transcript.size(), 2);
    EXPECT_EQ(transcript.mid(transcript.size() - 2),
              QStringList({
                  QStringLiteral("beep [ディスク #2 組立中断]"),
                  QStringLiteral("box 0 ファイルの組立てを中断しました [ディスク #2 組立中断]"),
              }));
    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(2)}));
    EXPECT_EQ(run.NextBlock(), GetParam() == Ending::CancelAtPrompt ? 11 : 14);
    EXPECT_TRUE(fs::is_empty(OutDir()));
}

INSTANTIATE_TEST_SUITE_P(Endings, AssembleInterrupted,
                         ::testing::Values(Ending::CancelAtPrompt, Ending::StopWhileCopying),
                         [](const auto& info) {
                             return info.param == Ending::CancelAtPrompt ? "CancelAtPrompt"
                                                                         : "StopWhileCopying";
                         });

// --- A disk taken out while its blocks are read: asked for again, and taken up where it was.

// What the user puts in first when the disk is asked for again.
enum class Back { TheSameDisk, TheOtherDisk, APieceOfAnotherSplit };

struct Removal {
    const char* name;
    int disk;       // 1 or 2: the disk taken out
    int nextBlock;  // taken out just before the run that starts with this block is read
    Back first;
};

void PrintTo(const Removal& row, std::ostream* out) {
    *out << row.name;
}

constexpr qint32 kSize = 2400 * 512 - 100;

class AssembleDiskRemoved : public AssembleTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(AssembleDiskRemoved, IsAskedForAgainAndNothingIsLostOrRepeated) {
    const Removal& c = GetParam();
    // Pieces of 1200 blocks: more than one run each, so a disk can go in the middle of a piece.
    const QByteArray source = SplitOnto(kSize, {Blocks(1200), Blocks(1200)});
    const int removed = c.disk - 1;
    // Same number, same blocks, same name and size: only its stamp tells it apart.
    const int foreign =
        c.disk == 1 ? AddPiece(Header(1, 1, 1200, false, kSize), QByteArray(1200 * 512, 'F'))
                    : AddPiece(Header(2, 1201, 2400, true, kSize), QByteArray(1200 * 512, 'F'));

    user.then(Insert(0));
    if (c.disk == 2) {
        user.then(Insert(1));
    }
    switch (c.first) {
        case Back::TheSameDisk:
            break;
        case Back::TheOtherDisk:
            user.then(Insert(1 - removed));
            break;
        case Back::APieceOfAnotherSplit:
            user.then(Insert(foreign));
            break;
    }
    user.then(Insert(removed));
    if (c.disk == 1) {
        user.then(Insert(1));
    }
    bool out = false;
    user.onYield = [&] {
        if (!out && run.NextBlock() == c.nextBlock) {
            drives.a().eject();
            out = true;
        }
    };
    Run();

    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size() << " bytes";
    QStringList prompts{Prompt(1)};
    if (c.disk == 2) {
        prompts << Prompt(2);
    }
    prompts << Prompt(c.disk);
    if (c.first != Back::TheSameDisk) {
        prompts << Prompt(c.disk);
    }
    if (c.disk == 1) {
        prompts << Prompt(2);
    }
    EXPECT_EQ(Prompts(), prompts);
    // The beep for the disk that went away comes with its status still showing the copy.
    const QString asked =
        QStringLiteral("box 1 %1 [ディスク #%2 組立準備]").arg(Prompt(c.disk)).arg(c.disk);
    const QStringList transcript = user.transcript();
    const qsizetype again = transcript.indexOf(asked, transcript.indexOf(asked) + 1);
    ASSERT_GE(again, 1);
    EXPECT_EQ(transcript[again - 1], QStringLiteral("beep [ディスク #%1 組立中]").arg(c.disk));
    // Two pieces, the disk gone, the closing message; and the wrong disk tried, when one was.
    const bool refused = c.first != Back::TheSameDisk;
    EXPECT_EQ(Refusals().size(), refused ? 1 : 0);
    EXPECT_EQ(user.beeps(), refused ? 5 : 4);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, AssembleDiskRemoved,
    ::testing::Values(Removal{"DiskOneBackAtOnce", 1, 513, Back::TheSameDisk},
                      Removal{"DiskOneAfterDiskTwoWasTried", 1, 513, Back::TheOtherDisk},
                      Removal{"DiskOneAfterAForeignDiskOne", 1, 1025, Back::APieceOfAnotherSplit},
                      Removal{"DiskTwoBeforeItsLastRun", 2, 2225, Back::APieceOfAnotherSplit},
                      Removal{"DiskTwoAfterDiskOneWasTried", 2, 1713, Back::TheOtherDisk}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk asked for again goes away once more while its piece is found again: the same prompt,
// not a failure.
TEST_F(AssembleTest, ADiskGoneAgainWhileItsPieceIsTakenUpIsAskedForOnceMore) {
    // Pieces of 1200 blocks: more than one run each, so a disk can go in the middle of a piece.
    const QByteArray source = SplitOnto(kSize, {Blocks(1200), Blocks(1200)});
    user.then(Insert(0));
    user.then([this](const QString&, int) {
        drives.a().insert(0);
        // The header is read from byte 0; the next seek goes to the block to take up.
        drives.a().failNext(platform::SimOp::Seek, platform::ErrDiskNotReady, 1);
        return int(platform::IdOk);
    });
    user.then(Insert(0));
    user.then(Insert(1));
    bool out = false;
    user.onYield = [&] {
        if (!out && run.NextBlock() == 513) {
            drives.a().eject();
            out = true;
        }
    };
    Run();

    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size() << " bytes";
    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(1), Prompt(1), Prompt(2)}));
    EXPECT_EQ(user.beeps(), 5);
}

}  // namespace
}  // namespace porukano::testing
