// A disk the user takes out at the prompt for the next one keeps its finished piece: the split
// syncs the piece and the directories that name it before it asks, and before it says it has
// finished. The simulated drive here loses whatever was not synced when its disk leaves the slot.

#include "tests/engine/split/SplitRig.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/Globals.h"

namespace porukano::testing {
namespace {

struct Swap {
    const char* name;
    const char* targetPath;
    const char* pieceRelative;
};

void PrintTo(const Swap& c, std::ostream* os) {
    *os << c.name;
}

class SplitSwappedAtEachPrompt : public SplitTest, public ::testing::WithParamInterface<Swap> {};

TEST_P(SplitSwappedAtEachPrompt, LosesNothing) {
    const Swap& c = GetParam();
    TargetPath = QString::fromLatin1(c.targetPath);
    PieceRelative = c.pieceRelative;
    drives.a().setVolatileCache(true);
    // Disk 1 runs full in the middle of a run, disk 2 at the end of one.
    const QByteArray source = MakeSource(qint64(2 * kRun + 300) * 512 + 99);
    AddDisks({Blocks(kRun / 2 + 10), Blocks(kRun + kRun / 2 - 10), Blocks(2 * kRun)});
    // Each disk put in takes the one before it out of the slot.
    InsertInTurn(3);
    Run();

    ASSERT_FALSE(user.boxTexts().isEmpty());
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
    // Taken out after the closing message.
    drives.a().eject();
    ExpectSet({0, 1, 2}, source);
}

INSTANTIATE_TEST_SUITE_P(Targets, SplitSwappedAtEachPrompt,
                         ::testing::Values(Swap{"Root", "A:\\", "REPORT.pkn"},
                                           Swap{"MadeDirectories", "A:\\DATA\\SUB\\",
                                                "DATA/SUB/REPORT.pkn"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The disk pulled in the middle of its piece and put back: what was not synced of the piece is
// gone, and the piece is written again from its first block.
TEST_F(SplitTest, ADiskPulledMidPieceAndPutBackGetsItsWholePiece) {
    drives.a().setVolatileCache(true);
    const QByteArray source = MakeSource(qint64(3 * kRun) * 512 + 1);
    AddDisks({Blocks(2 * kRun), Blocks(2 * kRun)});
    user.then(Insert(0)).then(Insert(0)).then(Insert(1));
    int yieldsOnDiskOne = 0;
    user.onYield = [&] {
        if (drives.a().inserted() == 0 && ++yieldsOnDiskOne == 2) {
            drives.a().eject();
        }
    };
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(1), Prompt(2)}));
    drives.a().eject();
    ExpectSet({0, 1}, source);
}

}  // namespace
}  // namespace porukano::testing
