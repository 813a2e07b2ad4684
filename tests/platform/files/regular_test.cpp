// The file layer writes only regular files it made itself and reads only regular files: a link
// where a file is created is replaced, never written through; a FIFO or a device is refused at
// once, never waited on; a rename that may not replace keeps whatever came to the new name.

#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/files/ErrorOf.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::ErrorOf;
using porukano::testing::kOutsideBytes;
using porukano::testing::MakeSpecial;
using porukano::testing::NameOf;
using porukano::testing::Special;
using porukano::testing::TestDrives;

namespace {

bool IsRegular(const fs::path& path) {
    return fs::is_regular_file(fs::symlink_status(path));
}

class SpecialAtAName : public ::testing::TestWithParam<Special> {
  protected:
    void SetUp() override {
        const std::string whyNot = MakeSpecial(GetParam(), at(), outside());
        if (!whyNot.empty()) {
            GTEST_SKIP() << whyNot;
        }
    }
    fs::path at() const { return drives.cRoot() / "P.pkn"; }
    fs::path outside() const { return drives.cRoot() / "elsewhere"; }
    bool isLink() const {
        return GetParam() == Special::LinkToAFile || GetParam() == Special::DanglingLink;
    }
    // What a link pointed to is as it was: the file's bytes, or still nothing.
    void expectOutsideUntouched() const {
        if (GetParam() == Special::LinkToAFile) {
            EXPECT_EQ(TestDrives::readHostFile(outside()), QByteArray(kOutsideBytes));
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside())));
        }
    }
    TestDrives drives;
};

TEST_P(SpecialAtAName, CreatingReplacesALinkAndRefusesTheRest) {
    const int error = ErrorOf([&] {
        File file = File::create(QStringLiteral("C:\\P.pkn"));
        file.write("new", 3);
        file.close();
    });
    if (isLink()) {
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(IsRegular(at()));
        EXPECT_EQ(TestDrives::readHostFile(at()), QByteArray("new"));
    } else {
        EXPECT_EQ(error, ErrNotRegularFile);
        EXPECT_FALSE(IsRegular(at()));
    }
    expectOutsideUntouched();
}

TEST_P(SpecialAtAName, OpeningForWritingRefusesAnythingButARegularFile) {
    const int descriptors = TestDrives::openDescriptors();
    EXPECT_NE(ErrorOf([&] { File::openReadWrite(QStringLiteral("C:\\P.pkn")); }), 0);
    expectOutsideUntouched();
    // What was opened to be looked at is given back with the refusal.
    EXPECT_EQ(TestDrives::openDescriptors(), descriptors);
}

TEST_P(SpecialAtAName, OpeningForReadingTakesOnlyARegularFileAndNeverWaits) {
    const int descriptors = TestDrives::openDescriptors();
    const int error = ErrorOf([&] { File::openRead(QStringLiteral("C:\\P.pkn")).close(); });
    EXPECT_EQ(TestDrives::openDescriptors(), descriptors);
    // A link is followed for reading: to a file it reads that file, dangling it finds nothing.
    const int expected = GetParam() == Special::LinkToAFile    ? 0
                         : GetParam() == Special::DanglingLink ? int(ErrFileNotFound)
                                                               : int(ErrNotRegularFile);
    EXPECT_EQ(error, expected);
}

TEST_P(SpecialAtAName, ARenameThatMayReplaceTakesTheNameOnlyFromARegularFile) {
    TestDrives::writeHostFile(drives.cRoot() / "part", "whole");
    const int error = ErrorOf([&] {
        RenameFile(QStringLiteral("C:\\part"), QStringLiteral("C:\\P.pkn"), Replace::RegularFile);
    });
    EXPECT_EQ(error, ErrNotRegularFile);
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "part"), QByteArray("whole"));
    EXPECT_FALSE(IsRegular(at()));
    expectOutsideUntouched();
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialAtAName,
                         ::testing::Values(Special::LinkToAFile, Special::DanglingLink,
                                           Special::Fifo, Special::Device),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST(CreatedFiles, ANewFileDoesNotWriteIntoAnotherNameOfTheOldOne) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "P.pkn", "old bytes");
    fs::create_hard_link(drives.cRoot() / "P.pkn", drives.cRoot() / "other name");
    File file = File::create(QStringLiteral("C:\\P.pkn"));
    file.write("new", 3);
    file.close();
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "P.pkn"), QByteArray("new"));
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "other name"), QByteArray("old bytes"));
}

TEST(Renames, ARenameThatMayNotReplaceKeepsWhatCameToTheName) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "part", "whole");
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", "came meanwhile");
    EXPECT_EQ(ErrorOf([] {
                  RenameFile(QStringLiteral("C:\\part"), QStringLiteral("C:\\REPORT.DOC"),
                             Replace::Nothing);
              }),
              ErrFileAlreadyExists);
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "REPORT.DOC"),
              QByteArray("came meanwhile"));
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "part"), QByteArray("whole"));

    fs::remove(drives.cRoot() / "REPORT.DOC");
    EXPECT_EQ(ErrorOf([] {
                  RenameFile(QStringLiteral("C:\\part"), QStringLiteral("C:\\REPORT.DOC"),
                             Replace::Nothing);
              }),
              0);
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "REPORT.DOC"), QByteArray("whole"));
    EXPECT_FALSE(fs::exists(drives.cRoot() / "part"));
}

TEST(Renames, ARenameThatMayReplaceReplacesARegularFile) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "part", "whole");
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", "older");
    RenameFile(QStringLiteral("C:\\part"), QStringLiteral("C:\\REPORT.DOC"), Replace::RegularFile);
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "REPORT.DOC"), QByteArray("whole"));
}

// A file's state changes with every change of its contents, also one that keeps its length.
TEST(FileStates, ARewriteInPlaceChangesTheState) {
    TestDrives drives;
    TestDrives::writeHostFile(drives.cRoot() / "SRC", "0123456789");
    const FileState before = StateOf(QStringLiteral("C:\\SRC"));
    EXPECT_EQ(before.length, 10);
    EXPECT_EQ(StateOf(QStringLiteral("C:\\SRC")), before);
    // File times come from the kernel's coarse clock: a rewrite within its tick would look alike.
    // Waits for: the next tick of the kernel's coarse clock (a few milliseconds).
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    TestDrives::writeHostFile(drives.cRoot() / "SRC", "0123456789");
    EXPECT_NE(StateOf(QStringLiteral("C:\\SRC")), before);
}

}  // namespace
