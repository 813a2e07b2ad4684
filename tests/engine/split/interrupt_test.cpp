// A split that the user ends: Cancel at a disk prompt, or Stop while a disk is written.

#include "tests/engine/split/SplitRig.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

TEST_F(SplitTest, CancelAtTheFirstPromptCreatesNothing) {
    TargetPath = QStringLiteral("A:\\DATA\\");
    MakeSource(3000);
    AddDisks({Blocks(10)});
    user.then([this](const QString&, int) {
        drives.a().insert(0);
        return int(platform::IdCancel);
    });
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 分割準備]"),
                  QStringLiteral("beep [ディスク #1 分割中断]"),
                  QStringLiteral("box 0 ファイルの分割を中断しました [ディスク #1 分割中断]"),
              }));
    EXPECT_TRUE(fs::is_empty(drives.diskRoot(0)));
}

// How the user ends the split during the third disk.
enum class Ending { CancelAtPrompt, StopWhileWriting };

class SplitInterrupted : public SplitTest, public ::testing::WithParamInterface<Ending> {};

// Disks of 700 blocks, so that disk 3 takes more than one run.
TEST_P(SplitInterrupted, OnDiskThreeKeepsTheFinishedPiecesOfDisksOneAndTwo) {
    constexpr int kDisk = kRun + kRun / 2 - 68;
    const QByteArray source = MakeSource(qint64(3 * kDisk) * 512);
    AddDisks({Blocks(kDisk), Blocks(kDisk), Blocks(kDisk)});
    InsertInTurn(2);
    if (GetParam() == Ending::CancelAtPrompt) {
        user.then([this](const QString&, int) {
            drives.a().insert(2);
            return int(platform::IdCancel);
        });
    } else {
        user.then(Insert(2));
        int onDiskThree = 0;
        user.onYield = [this, onDiskThree]() mutable {
            // Disk 3 is put in at a prompt and its first pass goes on from there: the first
            // yield on it follows one run, the second two.
            if (drives.a().inserted() == 2 && ++onDiskThree == 2) {
                PressStop();
            }
        };
    }
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(2), Prompt(3)}));
    ExpectFinishedPiece(0, 1, 1, kDisk, source);
    ExpectFinishedPiece(1, 2, kDisk + 1, 2 * kDisk, source);
    EXPECT_FALSE(PieceOn(2).has_value());
    const QStringList transcript = user.transcript();
    ASSERT_GE(transcript.size(), 2);
    EXPECT_EQ(transcript.mid(transcript.size() - 2),
              QStringList({
                  QStringLiteral("beep [ディスク #3 分割中断]"),
                  QStringLiteral("box 0 ファイルの分割を中断しました [ディスク #3 分割中断]"),
              }));
}

INSTANTIATE_TEST_SUITE_P(Ways, SplitInterrupted,
                         ::testing::Values(Ending::CancelAtPrompt, Ending::StopWhileWriting),
                         [](const auto& info) {
                             return info.param == Ending::CancelAtPrompt ? "CancelAtPrompt"
                                                                         : "StopWhileWriting";
                         });

}  // namespace
}  // namespace porukano::testing
