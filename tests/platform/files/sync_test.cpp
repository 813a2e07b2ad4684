// Syncing files and directories, and the simulated disk's page cache: what was not synced is
// lost when the disk leaves the drive.

#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/files/ErrorOf.h"
#include "tests/support/SimulatedDrive.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::ErrorOf;
using porukano::testing::TestDrives;

namespace {

void WriteFile(const QString& dosPath, const QByteArray& bytes, bool sync) {
    File file = File::create(dosPath);
    file.write(bytes.constData(), bytes.size());
    if (sync) {
        file.sync();
    }
    file.close();
}

TEST(Sync, FilesAndDirectoriesOfAFixedDriveSync) {
    TestDrives drives;
    fs::create_directories(drives.cRoot() / "DIR");
    File file = File::create("C:\\DIR\\F");
    file.write("abc", 3);
    EXPECT_EQ(ErrorOf([&] { file.sync(); }), 0);
    file.close();
    EXPECT_EQ(ErrorOf([&] { file.sync(); }), 52);
    const struct {
        const char* dir;
        int number;
    } table[] = {
        {"C:\\DIR", 0},   {"C:\\", 0},           {"DIR", 0},
        {"C:\\NONE", 76}, {"C:\\NONE\\SUB", 76}, {"C:\\DIR\\F", 76},  // a file is no directory
        {"Q:\\", 68},
    };
    for (const auto& row : table) {
        EXPECT_EQ(ErrorOf([&] { SyncDir(row.dir); }), row.number) << row.dir;
    }
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "DIR" / "F"), QByteArray("abc"));
}

class SimulatedSync : public ::testing::Test {
  protected:
    void SetUp() override {
        drives.a().setVolatileCache(true);
        first = drives.a().addDisk(1 << 20);
        second = drives.a().addDisk(1 << 20);
        drives.a().insert(first);
    }
    // Disk 1 out, the other in, disk 1 back: what a swap at a disk prompt does to it.
    void swapAndBack() {
        drives.a().insert(second);
        drives.a().insert(first);
    }
    fs::path host(const char* name) const { return drives.diskRoot(first) / name; }
    TestDrives drives;
    int first = -1;
    int second = -1;
};

TEST_F(SimulatedSync, ASyncChecksTheSlotAndTakesItsFaultButNotTheWriteProtect) {
    File file = File::create("A:\\F");
    file.write("abc", 3);
    const struct {
        const char* what;
        std::function<void()> action;
    } table[] = {
        {"file", [&] { file.sync(); }},
        {"directory", [] { SyncDir("A:\\"); }},
    };
    for (const auto& row : table) {
        drives.a().setWriteProtected(first, true);
        EXPECT_EQ(ErrorOf(row.action), 0) << row.what;
        drives.a().setWriteProtected(first, false);
        drives.a().failNext(SimOp::Sync, 57, 1);
        EXPECT_EQ(ErrorOf(row.action), 0) << row.what;
        EXPECT_EQ(ErrorOf(row.action), 57) << row.what;
        EXPECT_EQ(ErrorOf(row.action), 0) << row.what;
        drives.a().eject();
        EXPECT_EQ(ErrorOf(row.action), 71) << row.what;
        drives.a().insert(first);
    }
}

// Each row acts on disk 1 (which holds OLD, "old bytes", on the medium), then the disk is
// swapped out and back; `after` is what each name holds then (nothing: the name is gone).
TEST_F(SimulatedSync, ASwapKeepsExactlyWhatWasSynced) {
    const QByteArray old("old bytes");
    const struct {
        const char* what;
        std::function<void()> steps;
        const char* name;
        std::optional<QByteArray> after;
    } table[] = {
        {"a new file never synced", [] { WriteFile("A:\\P", "data", false); }, "P", std::nullopt},
        {"a new file synced, not its directory", [] { WriteFile("A:\\P", "data", true); }, "P",
         std::nullopt},
        {"a new file and its directory synced",
         [] {
             WriteFile("A:\\P", "data", true);
             SyncDir("A:\\");
         },
         "P", QByteArray("data")},
        {"a new name synced, not its bytes",
         [] {
             WriteFile("A:\\P", "data", false);
             SyncDir("A:\\");
         },
         "P", QByteArray()},
        {"bytes written after the sync",
         [] {
             File file = File::create("A:\\P");
             file.write("one", 3);
             file.sync();
             SyncDir("A:\\");
             file.write("two", 3);
             file.close();
         },
         "P", QByteArray("one")},
        {"a rewrite in place not synced",
         [] {
             File file = File::openReadWrite("A:\\OLD");
             file.write("new", 3);
             file.close();
         },
         "OLD", old},
        {"a rewrite in place synced",
         [] {
             File file = File::openReadWrite("A:\\OLD");
             file.write("new", 3);
             file.sync();
             file.close();
         },
         "OLD", QByteArray("new bytes")},
        {"a file emptied by create, not synced", [] { WriteFile("A:\\OLD", "x", false); }, "OLD",
         old},
        {"a file emptied by create, synced", [] { WriteFile("A:\\OLD", "x", true); }, "OLD",
         QByteArray("x")},
        {"a failed sync",
         [this] {
             File file = File::create("A:\\P");
             file.write("data", 4);
             drives.a().failNext(SimOp::Sync, 57);
             EXPECT_EQ(ErrorOf([&] { file.sync(); }), 57);
             SyncDir("A:\\");
         },
         "P", QByteArray()},
        {"a delete reaches the disk at once", [] { DeleteFile("A:\\OLD"); }, "OLD", std::nullopt},
        {"a new file deleted again",
         [] {
             WriteFile("A:\\P", "data", false);
             DeleteFile("A:\\P");
         },
         "P", std::nullopt},
        {"a directory whose own name was not synced",
         [] {
             MakeDir("A:\\SUB");
             WriteFile("A:\\SUB\\P", "data", true);
             SyncDir("A:\\SUB");
         },
         "SUB", std::nullopt},
        {"a directory synced all the way",
         [] {
             MakeDir("A:\\SUB");
             WriteFile("A:\\SUB\\P", "data", true);
             SyncDir("A:\\SUB");
             SyncDir("A:\\");
         },
         "SUB/P", QByteArray("data")},
        {"a directory's name synced, not the file in it",
         [] {
             MakeDir("A:\\SUB");
             SyncDir("A:\\");
             WriteFile("A:\\SUB\\P", "data", true);
         },
         "SUB/P", std::nullopt},
    };
    for (const auto& row : table) {
        fs::remove_all(host("SUB"));
        fs::remove_all(host("P"));
        TestDrives::writeHostFile(host("OLD"), old);
        row.steps();
        swapAndBack();
        EXPECT_EQ(fs::exists(host(row.name)), row.after.has_value()) << row.what;
        if (row.after) {
            EXPECT_EQ(TestDrives::readHostFile(host(row.name)), *row.after) << row.what;
        }
        if (row.name != QByteArray("OLD")) {
            EXPECT_EQ(TestDrives::readHostFile(host("OLD")), old) << row.what;
        }
    }
}

TEST_F(SimulatedSync, UntilTheDiskLeavesTheUnsyncedBytesAreThereAndOnlyItsOwnAreLost) {
    WriteFile("A:\\P", "data", false);
    EXPECT_EQ(TestDrives::readHostFile(host("P")), QByteArray("data"));
    EXPECT_EQ(FileLength("A:\\P"), 4);
    drives.a().insert(second);
    WriteFile("A:\\Q", "kept", true);
    SyncDir("A:\\");
    EXPECT_FALSE(fs::exists(host("P")));  // gone the moment disk 1 left

    // However the disk leaves: ejected, replaced, or taken out and put back at once.
    const std::function<void()> leaves[] = {
        [this] { drives.a().eject(); },
        [this] { drives.a().insert(first); },
        [this] { drives.a().insert(second); },
    };
    for (const auto& leave : leaves) {
        drives.a().insert(second);
        WriteFile("A:\\R", "lost", false);
        leave();
        EXPECT_FALSE(fs::exists(drives.diskRoot(second) / "R"));
        EXPECT_EQ(TestDrives::readHostFile(drives.diskRoot(second) / "Q"), QByteArray("kept"));
    }
}

TEST_F(SimulatedSync, AHandleOpenedBeforeTheDiskLeftStaysOutAfterItComesBack) {
    TestDrives::writeHostFile(host("OLD"), "old");
    File file = File::openReadWrite("A:\\OLD");
    const int open = TestDrives::openDescriptors();
    swapAndBack();
    char byte;
    EXPECT_EQ(ErrorOf([&] { file.read(&byte, 1); }), 71);
    EXPECT_EQ(ErrorOf([&] { file.write("x", 1); }), 71);
    EXPECT_EQ(ErrorOf([&] { file.sync(); }), 71);
    EXPECT_EQ(ErrorOf([&] { file.close(); }), 71);
    EXPECT_EQ(TestDrives::openDescriptors(), open - 1);
    EXPECT_EQ(TestDrives::readHostFile(host("OLD")), QByteArray("old"));
    File again = File::openReadWrite("A:\\OLD");
    EXPECT_EQ(ErrorOf([&] { again.write("new", 3); }), 0);
}

// Without the cache (the default, or turned off with writes pending) every write lands at once.
TEST(SimulatedCacheOff, EveryWriteSurvivesASwap) {
    for (const bool turnedOff : {false, true}) {
        TestDrives drives;
        EXPECT_FALSE(drives.a().volatileCache());
        const int first = drives.a().addDisk(1 << 20);
        const int second = drives.a().addDisk(1 << 20);
        drives.a().insert(first);
        drives.a().setVolatileCache(turnedOff);
        EXPECT_EQ(drives.a().volatileCache(), turnedOff);
        MakeDir("A:\\SUB");
        File file = File::create("A:\\SUB\\P");
        file.write("data", 4);
        drives.a().setVolatileCache(false);
        drives.a().insert(second);
        drives.a().insert(first);
        EXPECT_EQ(ErrorOf([&] { file.write("more", 4); }), 0) << turnedOff;
        file.close();
        EXPECT_EQ(TestDrives::readHostFile(drives.diskRoot(first) / "SUB" / "P"),
                  QByteArray("datamore"))
            << turnedOff;
    }
}

// A medium slower than the host: bytes reach it at its rate, a wait for a range or a sync lasts
// until they are there, and a disk pulled before the sync still loses what was not synced.
TEST_F(SimulatedSync, ASlowMediumTakesTheBytesAtItsRateAndTheCacheStillLosesTheUnsynced) {
    drives.a().setMediumRate(qint64(4) << 20);
    const auto disk = drives.a().disk(first);
    const QByteArray bytes = TestDrives::pattern(qint64(1) << 20, 3);
    {
        File file = File::create("A:\\P");
        file.write(bytes.constData(), bytes.size());
        EXPECT_EQ(disk->bytesWritten(), bytes.size());
        EXPECT_LT(disk->bytesOnMedium(), bytes.size());
        file.rangeWait(bytes.size() / 2).run();
        EXPECT_GE(disk->bytesOnMedium(), bytes.size() / 2);
        file.close();
    }
    swapAndBack();
    EXPECT_FALSE(fs::exists(host("P")));

    WriteFile("A:\\P", bytes, true);
    SyncDir("A:\\");
    EXPECT_EQ(disk->bytesOnMedium(), disk->bytesWritten());
    swapAndBack();
    EXPECT_TRUE(TestDrives::readHostFile(host("P")) == bytes);
}

}  // namespace
