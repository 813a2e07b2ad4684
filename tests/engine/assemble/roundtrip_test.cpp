// Files split with SplitFile come back byte for byte, over one disk or several.

#include "tests/engine/assemble/AssembleRig.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"

#include <QFileInfo>

#include <filesystem>
#include <numeric>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

struct Trip {
    const char* name;
    qint64 size;
    std::vector<qint64> capacities;  // the split fills exactly these disks
};

void PrintTo(const Trip& row, std::ostream* out) {
    *out << row.name;
}

class AssembleRoundTrip : public AssembleTest, public ::testing::WithParamInterface<Trip> {};

TEST_P(AssembleRoundTrip, RebuildsTheFileThatWasSplit) {
    const Trip& c = GetParam();
    const QByteArray source = SplitOnto(c.size, c.capacities);
    std::vector<int> disks(c.capacities.size());
    std::iota(disks.begin(), disks.end(), 0);
    InsertInTurn(disks);
    Run();

    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size() << " of " << c.size;
    QStringList prompts;
    for (std::size_t i = 0; i < disks.size(); ++i) {
        prompts << Prompt(int(i) + 1);
    }
    EXPECT_EQ(user.boxTexts(),
              prompts + QStringList{QStringLiteral("ファイルの組立てを終了しました")});
    // One beep at the end of each piece, one before the closing message.
    EXPECT_EQ(user.beeps(), int(disks.size()) + 1);
    EXPECT_EQ(user.events().back().status,
              QStringLiteral("ディスク #%1 組立終了").arg(disks.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AssembleRoundTrip,
    ::testing::Values(Trip{"OneByte", 1, {Blocks(1)}}, Trip{"OneShortBlock", 511, {Blocks(8)}},
                      Trip{"OneBlock", 512, {Blocks(1)}},
                      Trip{"OneBlockAndAByte", 513, {Blocks(1), Blocks(1)}},
                      Trip{"WholeBlocksOnOneFullDisk", 5 * 512, {Blocks(5)}},
                      Trip{"WholeBlocksOverThreeDisks", 5 * 512, {Blocks(2), Blocks(2), Blocks(2)}},
                      Trip{"ShortLastBlockOverThreeDisks", 2000, {Blocks(1), Blocks(2), Blocks(9)}},
                      Trip{"MillionBytesOnOneDisk", 1000000, {Blocks(2000)}},
                      Trip{"MillionBytesOverFourDisks",
                           1000000,
                           {Blocks(500), Blocks(500), Blocks(500), Blocks(500)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The rebuilt file is the file that was split, its time included: the header's, not the
// assemble's.
TEST_F(AssembleTest, TheRebuiltFileGetsTheTimeOfItsHeader) {
    SplitOnto(3000, {Blocks(3), Blocks(3)});
    InsertInTurn({0, 1});
    Run();
    ASSERT_TRUE(fs::exists(RebuiltPath()));
    EXPECT_EQ(QDateTime(QFileInfo(QString::fromStdString(RebuiltPath().string())).lastModified()),
              QDateTime(QDate(1996, 3, 7), QTime(9, 5, 2)));
}

TEST_F(AssembleTest, MillionBytesOverTwoDisksAsTheUserSeesIt) {
    const QByteArray source = SplitOnto(1000000, {Blocks(1400), Blocks(600)});
    InsertInTurn({0, 1});
    int updates = 0;
    int lastBlocks = 0;
    user.onYield = [&] {
        // Each pass of the loop shows the block it moved.
        lastBlocks = run.BlocksDone();
        ++updates;
    };
    Run();

    EXPECT_EQ(user.transcript(),
              QStringList({
                  QStringLiteral("box 1 ディスク #1 をセットしてください [ディスク #1 組立準備]"),
                  QStringLiteral("beep [ディスク #1 組立中]"),
                  QStringLiteral("box 1 ディスク #2 をセットしてください [ディスク #2 組立準備]"),
                  QStringLiteral("beep [ディスク #2 組立中]"),
                  QStringLiteral("beep [ディスク #2 組立終了]"),
                  QStringLiteral("box 0 ファイルの組立てを終了しました [ディスク #2 組立終了]"),
              }));
    EXPECT_TRUE(Rebuilt() == source);
    EXPECT_EQ(run.NextBlock(), 1955);
    EXPECT_EQ(run.Total(), 1000000);
    EXPECT_EQ(run.FileSize, QStringLiteral("1000000"));
    EXPECT_EQ(run.Disk(), 2);
    const std::map<int, std::pair<qint64, qint64>> byDisk{{1, {1, 1400}}, {2, {1401, 1954}}};
    EXPECT_EQ(run.BlocksByDisk(), byDisk);
    // One yield per block, none more: 1954 blocks, the last pass leaves right after its block.
    EXPECT_EQ(updates, 1954);
    EXPECT_EQ(lastBlocks, 1953);
    auto& form = TheExecForm();
    EXPECT_EQ(form.FileNameLabel->caption(), QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(form.FileSizeLabel->caption(), QStringLiteral("1000000"));
    EXPECT_EQ(form.FileTimeLabel->caption(), QStringLiteral("96/03/07    09:05:02"));
    EXPECT_EQ(form.ProcessLabel->caption(), QStringLiteral(" 100 ％"));
}

TEST_F(AssembleTest, ALongerOldFileOfTheSameNameIsReplacedExactly) {
    TestDrives::writeHostFile(RebuiltPath(), QByteArray(9000, '\xEE'));
    const QByteArray source = SplitOnto(1300, {Blocks(2), Blocks(2)});
    InsertInTurn({0, 1});
    Run();

    EXPECT_TRUE(Rebuilt() == source) << "rebuilt " << Rebuilt().size() << " bytes";
}

}  // namespace
}  // namespace porukano::testing
