// A claim on a folder stands on a lock file in the user's runtime folder: one claim at a time,
// the file gone once the claim is let go (however it is let go), and the file a run that was
// killed left behind held by no one, taken by the next claim on its folder and removed with it.

#include "platform/files/Claim.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace porukano::platform;
using porukano::testing::EnvironmentValue;
using porukano::testing::TestDrives;

namespace {

class FolderClaim : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        fs::create_directories(drives.cRoot() / "SET");
        fs::create_directories(drives.cRoot() / "OTHER");
    }
    fs::path Runtime() const { return fs::path(runtime.path().toStdString()); }
    std::vector<std::string> LockFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Runtime())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // A lock file of this user's as a run leaves it when it is killed: there, and locked by none.
    fs::path LeftBehind(const std::string& device, const std::string& inode) const {
        const fs::path left = Runtime() / ("porukano-" + std::to_string(::getuid()) + "-" + device +
                                           "-" + inode + ".lock");
        TestDrives::writeHostFile(left, "");
        return left;
    }

    QTemporaryDir runtime;
    EnvironmentValue runtimeDir{"XDG_RUNTIME_DIR", runtime.path().toLocal8Bit()};
    TestDrives drives;
};

struct LettingGo {
    const char* name;
    std::function<void(std::optional<Claim>&)> letGo;
};

void PrintTo(const LettingGo& row, std::ostream* out) {
    *out << row.name;
}

class LetGo : public FolderClaim, public ::testing::WithParamInterface<LettingGo> {};

TEST_P(LetGo, TheLockFileGoesWithTheClaim) {
    std::optional<Claim> claim = Claim::OnFolder(QStringLiteral("C:\\SET"));
    ASSERT_TRUE(claim.has_value());
    EXPECT_EQ(LockFiles().size(), 1u);
    EXPECT_FALSE(Claim::OnFolder(QStringLiteral("C:\\SET")).has_value()) << "claimed twice";
    // A refused claim leaves the holder's file, and no file of its own.
    EXPECT_EQ(LockFiles().size(), 1u);

    GetParam().letGo(claim);

    EXPECT_TRUE(LockFiles().empty()) << LockFiles().front();
    std::optional<Claim> again = Claim::OnFolder(QStringLiteral("C:\\SET"));
    EXPECT_TRUE(again.has_value()) << "the folder stays claimed once let go";
}

INSTANTIATE_TEST_SUITE_P(
    Claims, LetGo,
    ::testing::Values(LettingGo{"Released", [](std::optional<Claim>& claim) { claim->release(); }},
                      LettingGo{"Destroyed", [](std::optional<Claim>& claim) { claim.reset(); }},
                      LettingGo{"MovedAndTheNewHolderDestroyed",
                                [](std::optional<Claim>& claim) {
                                    {
                                        Claim moved(std::move(*claim));
                                        EXPECT_TRUE(moved.isHeld());
                                    }
                                    claim.reset();
                                }},
                      LettingGo{"ReplacedByAnEmptyClaim",
                                [](std::optional<Claim>& claim) { *claim = Claim(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A run killed while it held its claim left its lock file: the next claim on that folder takes
// it, and removes it when it is let go.
TEST_F(FolderClaim, AFileAKilledRunLeftAtTheSameNameNeitherBlocksNorStays) {
    {
        std::optional<Claim> probe = Claim::OnFolder(QStringLiteral("C:\\SET"));
        ASSERT_TRUE(probe.has_value());
    }
    struct stat folder {};
    ASSERT_EQ(::stat((drives.cRoot() / "SET").c_str(), &folder), 0);
    const fs::path left = LeftBehind(std::to_string(folder.st_dev), std::to_string(folder.st_ino));

    std::optional<Claim> claim = Claim::OnFolder(QStringLiteral("C:\\SET"));
    ASSERT_TRUE(claim.has_value());
    EXPECT_EQ(LockFiles(), std::vector<std::string>{left.filename().string()});
    claim.reset();
    EXPECT_TRUE(LockFiles().empty());
}

// A claim leaves the lock files of other folders alone, whether or not a run holds them.
TEST_F(FolderClaim, AClaimLeavesTheFilesOfOtherFoldersAlone) {
    std::optional<Claim> other = Claim::OnFolder(QStringLiteral("C:\\OTHER"));
    ASSERT_TRUE(other.has_value());
    LeftBehind("1", "2");
    const std::vector<std::string> before = LockFiles();
    ASSERT_EQ(before.size(), 2u);

    std::optional<Claim> claim = Claim::OnFolder(QStringLiteral("C:\\SET"));
    ASSERT_TRUE(claim.has_value());
    EXPECT_EQ(LockFiles().size(), 3u);
    claim.reset();
    EXPECT_EQ(LockFiles(), before);
    EXPECT_FALSE(Claim::OnFolder(QStringLiteral("C:\\OTHER")).has_value())
        << "the claim held was lost";
}

}  // namespace
