// An assemble onto a disk that takes its bytes slower than the copy makes them: the progress
// stays within the write-behind window of what is on the medium, and a Stop while the last of
// the rebuilt file goes onto the disk keeps the older file and leaves nothing partial.

#include "engine/WriteBehind.h"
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

// 40 MiB a second for a 12 MiB file: see the split's test of the same name.
constexpr qint64 kRate = qint64(40) << 20;
constexpr qint64 kFile = qint64(12) << 20;
constexpr int kBlocks = int(kFile / 512);

// The pieces on A:, the rebuilt file on B:, a slow disk with an older REPORT.DOC on it.
class SlowTarget : public AssembleTest {
  protected:
    SlowTarget() {
        const fs::path root = drives.cRoot().parent_path() / "b";
        fs::create_directories(root);
        b = std::make_shared<platform::SimulatedDrive>(root);
        b->insert(b->addDisk(2 * kFile));
        platform::DriveTable::instance().addDrive(
            {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
        TestDrives::writeHostFile(Older(), OlderContents());
        b->setMediumRate(kRate);
        TargetPath = QStringLiteral("B:\\");
        source = TestDrives::pattern(kFile, 21);
        InsertInTurn(AddSet(source, {kBlocks / 2, kBlocks / 2}));
    }
    fs::path Older() const { return b->disk(0)->root() / "REPORT.DOC"; }
    std::shared_ptr<platform::SimulatedDisk> Disk() const { return b->disk(0); }

    std::shared_ptr<platform::SimulatedDrive> b;
    QByteArray source;
};

TEST_F(SlowTarget, TheProgressNeverLeadsTheMediumByMoreThanTheWindow) {
    qint64 lead = 0;
    user.onYield = [&] {
        lead = std::max(lead, qint64(run.BlocksDone()) * 512 - Disk()->bytesOnMedium());
    };
    Run();

    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(TestDrives::readHostFile(Older()) == source);
    EXPECT_LE(lead, WriteBehindWindow);
    EXPECT_GT(lead, qint64(RunBlocks) * 512);
}

TEST_F(SlowTarget, AStopWhileTheLastOfTheFileGoesOntoTheDiskKeepsTheOlderFile) {
    bool pressed = false;
    run.onWait = [&] {
        if (!pressed && run.BlocksDone() == kBlocks) {
            PressStop();
            pressed = true;
        }
    };
    PressStart(2);
    const OperationResult result = RunAssemble(run, std::nullopt);

    EXPECT_TRUE(pressed);
    EXPECT_EQ(result.Outcome, OperationOutcome::Interrupted);
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを中断しました"));
    EXPECT_TRUE(TestDrives::readHostFile(Older()) == OlderContents());
    EXPECT_FALSE(fs::exists(Disk()->root() / "~REPORT.DOC.pkn-part"));
}

}  // namespace
}  // namespace porukano::testing
