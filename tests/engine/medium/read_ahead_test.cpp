// Reading ahead: every run of the range comes in order, whole, with the CRC-32 of its bytes; a
// file that ends early gives a short run and nothing after it; a failed read is thrown with the
// run it failed in; a file the system cannot read from another thread is left to its reader.

#include "engine/header/Crc32.h"
#include "engine/header/PieceHeader.h"
#include "engine/medium/ReadAhead.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <memory>
#include <vector>

namespace porukano::testing {
namespace {

constexpr qint64 kRun = qint64(RunBlocks) * BlockSize;

class QuietWaiter final : public MediumWaiter {
  public:
    bool AnswerWhileWaiting() override { return false; }
    bool StopAsked() override { return false; }
};

struct RangeRow {
    const char* name;
    qint64 fileSize;
    qint64 from;
    qint64 end;  // what is asked for: past the file's end when it shrank
};

void PrintTo(const RangeRow& row, std::ostream* out) {
    *out << row.name;
}

class ReadAheadRange : public ::testing::TestWithParam<RangeRow> {};

TEST_P(ReadAheadRange, GivesEachRunInOrderWithItsCrc) {
    const RangeRow& row = GetParam();
    TestDrives drives;
    const QByteArray bytes = TestDrives::pattern(row.fileSize, 11);
    TestDrives::writeHostFile(drives.cRoot() / "AHEAD.BIN", bytes);
    platform::File file = platform::File::openRead(QStringLiteral("C:\\AHEAD.BIN"));

    QuietWaiter waiter;
    ReadAhead ahead(waiter);
    ASSERT_TRUE(ahead.Start(file, row.from, row.end, kRun));
    std::vector<char> into(std::size_t(kRun), 0);
    const qint64 there = std::min(row.end, row.fileSize);
    for (qint64 at = row.from; at < row.end; at += kRun) {
        const std::optional<ReadAhead::Run> run = ahead.Take(into);
        ASSERT_TRUE(run.has_value());
        const qint64 expected = std::clamp<qint64>(there - at, 0, std::min(kRun, row.end - at));
        ASSERT_EQ(run->bytes, expected) << "the run at " << at;
        EXPECT_EQ(QByteArray(into.data(), int(run->bytes)), bytes.mid(at, run->bytes));
        EXPECT_EQ(run->crc, Crc32(0, bytes.constData() + at, run->bytes));
        if (run->bytes < kRun) {
            break;
        }
    }
    // Past the range (or a file that ended early): nothing more comes, and nothing waits.
    const std::optional<ReadAhead::Run> after = ahead.Take(into);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->bytes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ReadAheadRange,
    ::testing::Values(
        // More runs than are read ahead at once, so the reader rests and is woken again.
        RangeRow{"ManyWholeRuns", (ReadAhead::kRunsAhead * 3 + 1) * kRun, 0,
                 (ReadAhead::kRunsAhead * 3 + 1) * kRun},
        RangeRow{"AShortLastRun", 3 * kRun + 700, 0, 3 * kRun + 700},
        RangeRow{"LessThanARun", 1000, 0, 1000},
        RangeRow{"FromTheMiddle", 4 * kRun, kRun + 512, 4 * kRun},
        RangeRow{"AFileThatShrank", 2 * kRun + 100, 0, 5 * kRun},
        RangeRow{"NothingAskedFor", kRun, kRun, kRun}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadAhead, AFailedReadIsThrownWithTheRunItFailedIn) {
    TestDrives drives;
    // A folder opened as a file: every read of it fails (EISDIR).
    platform::File folder = platform::File::adopt(
        ::open(drives.cRoot().c_str(), O_RDONLY | O_CLOEXEC), QStringLiteral("C:\\"));
    QuietWaiter waiter;
    ReadAhead ahead(waiter);
    ASSERT_TRUE(ahead.Start(folder, 0, 2 * kRun, kRun));
    std::vector<char> into(std::size_t(kRun), 0);
    EXPECT_THROW(ahead.Take(into), platform::FileError);
    const std::optional<ReadAhead::Run> after = ahead.Take(into);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->bytes, 0) << "nothing is read after a failure";
}

TEST(ReadAhead, ForgettingLetsGoOfTheFileAndAFreshStartReadsFromItsPlace) {
    TestDrives drives;
    const QByteArray bytes = TestDrives::pattern(20 * kRun, 12);
    TestDrives::writeHostFile(drives.cRoot() / "AHEAD.BIN", bytes);
    platform::File file = platform::File::openRead(QStringLiteral("C:\\AHEAD.BIN"));
    QuietWaiter waiter;
    ReadAhead ahead(waiter);
    std::vector<char> into(std::size_t(kRun), 0);
    const int before = TestDrives::openDescriptors();
    ASSERT_TRUE(ahead.Start(file, 0, 20 * kRun, kRun));
    ASSERT_TRUE(ahead.Take(into).has_value());
    ahead.Forget();
    EXPECT_FALSE(ahead.Started());
    EXPECT_EQ(TestDrives::openDescriptors(), before) << "the reader's own descriptor is closed";

    ASSERT_TRUE(ahead.Start(file, 7 * kRun, 20 * kRun, kRun));
    const std::optional<ReadAhead::Run> run = ahead.Take(into);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(QByteArray(into.data(), int(run->bytes)), bytes.mid(7 * kRun, kRun));
}

TEST(ReadAhead, AFileOnASimulatedDriveIsLeftToItsOwnReads) {
    TestDrives drives;
    const std::filesystem::path root = drives.cRoot().parent_path() / "b";
    std::filesystem::create_directories(root);
    auto b = std::make_shared<platform::SimulatedDrive>(root);
    b->insert(b->addDisk(1 << 20));
    platform::DriveTable::instance().addDrive(
        {QChar('B'), platform::DriveKind::Simulated, {}, QStringLiteral("\\"), b});
    TestDrives::writeHostFile(b->disk(0)->root() / "AHEAD.BIN", TestDrives::pattern(kRun, 13));
    platform::File file = platform::File::openRead(QStringLiteral("B:\\AHEAD.BIN"));
    QuietWaiter waiter;
    ReadAhead ahead(waiter);
    EXPECT_FALSE(ahead.Start(file, 0, kRun, kRun));
    EXPECT_FALSE(ahead.Started());
}

}  // namespace
}  // namespace porukano::testing
