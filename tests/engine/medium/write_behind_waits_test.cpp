// The write-behind hands a wait for the medium to its worker once in a while, not once a run:
// on a disk that keeps up the copy goes on while the worker waits, and still never shows more
// than a window beyond what the medium has. Waits are counted where the file layer makes them,
// on the simulated disk.

#include "engine/medium/WriteBehind.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "tests/support/FakeClock.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace porukano::testing {
namespace {

constexpr qint64 MiB = qint64(1) << 20;
constexpr qint64 kPage = 4096;

// Each answer while a wait goes on lets `step` pass on the clock the disk shares.
class ClockMovingWaiter final : public MediumWaiter {
  public:
    ClockMovingWaiter(FakeClock& clock, std::chrono::milliseconds step)
        : clock_(clock), step_(step) {}
    bool AnswerWhileWaiting() override {
        clock_.Advance(step_);
        return false;
    }
    bool StopAsked() override { return false; }

  private:
    FakeClock& clock_;
    std::chrono::milliseconds step_;
};

struct WaitsRow {
    const char* name;
    qint64 bytesPerSecond;  // 0: the medium takes everything at once
    qint64 window;
    qint64 size;
};

void PrintTo(const WaitsRow& row, std::ostream* out) {
    *out << row.name;
}

class WriteBehindWaits : public ::testing::TestWithParam<WaitsRow> {};

TEST_P(WriteBehindWaits, OneWaitInAQuarterWindowAndNeverAWindowAhead) {
    const WaitsRow& row = GetParam();
    FakeClock clock;
    TestDrives drives;
    const std::filesystem::path root = drives.cRoot().parent_path() / "b";
    std::filesystem::create_directories(root);
    auto b = std::make_shared<platform::SimulatedDrive>(root, clock);
    b->insert(b->addDisk(row.size + 4 * MiB));
    b->setMediumRate(row.bytesPerSecond);
    platform::DriveTable::instance().addDrive(
        {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
    const std::shared_ptr<platform::SimulatedDisk> disk = b->disk(0);

    ClockMovingWaiter waiter(clock, std::chrono::milliseconds(50));
    WriteBehind behind(waiter, row.window, clock);
    behind.Start();
    platform::File file = platform::File::create(QStringLiteral("B:\\WAITS.BIN"));
    const QByteArray run = TestDrives::pattern(qint64(RunBlocks) * BlockSize, 5);
    qint64 mostAhead = 0;
    for (qint64 written = 0; written < row.size; written += run.size()) {
        file.write(run.constData(), run.size());
        ASSERT_TRUE(behind.Written(file, written, written + run.size()));
        // What would be shown now: never more than the window beyond the medium's own count.
        mostAhead = std::max(mostAhead, disk->bytesWritten() - disk->bytesOnMedium());
        EXPECT_LE(written + run.size() - behind.OnMedium(), row.window + kPage);
    }
    ASSERT_TRUE(behind.Sync(file));

    EXPECT_LE(mostAhead, row.window + kPage);
    // A wait run by run would be one for each run past the first window.
    const qint64 runs = row.size / run.size();
    const qint64 quarterWindows = row.size / (row.window / 4);
    EXPECT_LE(disk->waitsMade(), quarterWindows + 1) << "of " << runs << " runs";
    EXPECT_EQ(disk->bytesOnMedium(), disk->bytesWritten());
}

INSTANTIATE_TEST_SUITE_P(
    Media, WriteBehindWaits,
    ::testing::Values(WaitsRow{"ADiskThatKeepsUp", 0, 4 * MiB, 32 * MiB},
                      WaitsRow{"TenMiBASecond", 10 * MiB, 2 * MiB, 16 * MiB},
                      // A window of two runs: the wait begun after one is seen after the next.
                      WaitsRow{"TheLeastWindowButOne", 10 * MiB, 2 * LeastWriteBehind, 4 * MiB}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
