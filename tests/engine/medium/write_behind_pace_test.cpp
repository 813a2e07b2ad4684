// The write-behind's window follows the medium: what it takes in a fifth of a second, measured
// on the clock the write-behind is given. Here the disk and the write-behind share a clock that
// moves only while a wait answers its user, so the pace measured is the disk's exactly, whatever
// the machine's load.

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

// Whoever answers while a wait goes on: each answer lets `step` pass on the shared clock.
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

struct PaceRow {
    const char* name;
    qint64 bytesPerSecond;
    qint64 window;  // what the medium takes in a fifth of a second, held between the bounds
    qint64 size;    // written
    std::chrono::milliseconds step;  // of the clock at each answer while a wait goes on
};

void PrintTo(const PaceRow& row, std::ostream* out) {
    *out << row.name;
}

class WriteBehindPace : public ::testing::TestWithParam<PaceRow> {};

TEST_P(WriteBehindPace, TheWindowIsAFifthOfASecondOfTheMedium) {
    const PaceRow& row = GetParam();
    FakeClock clock;
    TestDrives drives;
    const std::filesystem::path root = drives.cRoot().parent_path() / "b";
    std::filesystem::create_directories(root);
    auto b = std::make_shared<platform::SimulatedDrive>(root, clock);
    b->insert(b->addDisk(64 * MiB));
    b->setMediumRate(row.bytesPerSecond);
    platform::DriveTable::instance().addDrive(
        {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});

    ClockMovingWaiter waiter(clock, row.step);
    WriteBehind behind(waiter, 0, clock);
    behind.Start();
    EXPECT_EQ(behind.Window(), LeastWriteBehind) << "a new medium starts at the least";
    platform::File file = platform::File::create(QStringLiteral("B:\\PACE.BIN"));
    const QByteArray run = TestDrives::pattern(qint64(RunBlocks) * BlockSize, 3);
    const std::chrono::nanoseconds start = clock.Now();
    for (qint64 written = 0; written < row.size; written += run.size()) {
        file.write(run.constData(), run.size());
        ASSERT_TRUE(behind.Written(file, written, written + run.size()));
    }
    // The copy waited for the disk: it had all but a window of the bytes by now.
    const double seconds = std::chrono::duration<double>(clock.Now() - start).count();
    EXPECT_GE(seconds * double(row.bytesPerSecond),
              double(row.size - behind.Window() - run.size()));
    EXPECT_NEAR(double(behind.Window()), double(row.window), double(row.window) / 10);
    EXPECT_LE(b->disk(0)->bytesWritten() - b->disk(0)->bytesOnMedium(),
              behind.Window() + run.size())
        << "the medium is a window behind at most";
    ASSERT_TRUE(behind.Sync(file));
    EXPECT_EQ(b->disk(0)->bytesOnMedium(), b->disk(0)->bytesWritten());
}

INSTANTIATE_TEST_SUITE_P(
    Rates, WriteBehindPace,
    ::testing::Values(
        PaceRow{"TenMiBASecond", 10 * MiB, 2 * MiB, 24 * MiB, std::chrono::milliseconds(50)},
        PaceRow{"FortyMiBASecond", 40 * MiB, 8 * MiB, 48 * MiB, std::chrono::milliseconds(10)},
        // A floppy's pace would be a window of a dozen KiB: it is held at the least.
        PaceRow{"AFloppysPace", 60 * 1024, LeastWriteBehind, 2 * MiB,
                std::chrono::milliseconds(500)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
