// An assemble onto a disk that takes its bytes slower than the copy makes them: the progress
// stays within the write-behind window of what is on the medium, and a Stop while the last of
// the rebuilt file goes onto the disk keeps the older file and leaves nothing partial.

#include "engine/medium/WriteBehind.h"
#include "platform/files/DriveTable.h"
#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/OperationCall.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/Globals.h"
#include "ui/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

constexpr qint64 MiB = qint64(1) << 20;

// The pieces on A:, the rebuilt file on B:, a slow disk with an older REPORT.DOC on it.
class SlowTarget : public AssembleTest {
  protected:
    void Prepare(qint64 size, qint64 rate) {
        blocks = int(size / 512);
        const fs::path root = drives.cRoot().parent_path() / "b";
        fs::create_directories(root);
        b = std::make_shared<platform::SimulatedDrive>(root);
        b->insert(b->addDisk(2 * size));
        platform::DriveTable::instance().addDrive(
            {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
        TestDrives::writeHostFile(Older(), OlderContents());
        b->setMediumRate(rate);
        TargetPath = QStringLiteral("B:\\");
        source = TestDrives::pattern(size, 21);
        InsertInTurn(AddSet(source, {blocks / 2, blocks / 2}));
    }
    fs::path Older() const { return b->disk(0)->root() / "REPORT.DOC"; }
    std::shared_ptr<platform::SimulatedDisk> Disk() const { return b->disk(0); }

    std::shared_ptr<platform::SimulatedDrive> b;
    QByteArray source;
    int blocks = 0;
};

// Sizes and rates as in the split's tests of the same names.
TEST_F(SlowTarget, TheProgressNeverLeadsTheMediumByMoreThanTheWindow) {
    Prepare(12 * MiB, 1);
    const auto lead = [&] { return qint64(run.BlocksDone()) * 512 - Disk()->bytesOnMedium(); };
    qint64 most = 0;
    qint64 leadWhenHeld = -1;
    user.onYield = [&] { most = std::max(most, lead()); };
    run.onWait = [&] {
        most = std::max(most, lead());
        if (leadWhenHeld < 0) {
            leadWhenHeld = lead();
            b->setMediumRate(40 * MiB);
        }
    };
    Run();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(TestDrives::readHostFile(Older()) == source);
    EXPECT_LE(most, WriteBehindWindow);
    EXPECT_GT(leadWhenHeld, LeastWriteBehind - qint64(RunBlocks) * 512);
}

// As in the split's test of the same name.
TEST_F(SlowTarget, AStopWhileARunWaitsForTheMediumShowsNoneOfItsBlocks) {
    Prepare(12 * MiB, 1);
    qint32 shownAtPress = -1;
    run.onWait = [&] {
        if (shownAtPress < 0) {
            shownAtPress = run.BlocksDone();
            PressStop();
        }
    };
    PressStart(2);
    const OperationResult result = RunAssemble(run);
    b->setMediumRate(40 * MiB);

    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_GT(shownAtPress, 0);
    EXPECT_EQ(run.BlocksDone(), shownAtPress);
    EXPECT_TRUE(TestDrives::readHostFile(Older()) == OlderContents());
}

TEST_F(SlowTarget, AStopWhileTheLastOfTheFileGoesOntoTheDiskKeepsTheOlderFile) {
    // Within the least window: the last sync waits.
    Prepare(192 << 10, 1);
    bool pressed = false;
    run.onWait = [&] {
        if (!pressed && run.BlocksDone() == blocks) {
            PressStop();
            pressed = true;
        }
    };
    PressStart(2);
    const OperationResult result = RunAssemble(run, std::nullopt);
    b->setMediumRate(40 * MiB);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを中断しました"));
    EXPECT_TRUE(TestDrives::readHostFile(Older()) == OlderContents());
    EXPECT_FALSE(fs::exists(Disk()->root() / "~REPORT.DOC.pkn-part"));
}

}  // namespace
}  // namespace porukano::testing
