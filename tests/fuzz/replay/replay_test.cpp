// Replays the fuzz seed corpus through the same checks the fuzz targets make, on every run of
// the suite, so a change that breaks a rule for one of the stored inputs shows at once.

#include "fuzz/AssembleCheck.h"
#include "fuzz/FuzzDrives.h"
#include "fuzz/HeaderCheck.h"
#include "fuzz/RecoveryCheck.h"

#include "engine/header/PieceHeader.h"
#include "engine/run/RecoveryNames.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace porukano {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Seeds(const char* target) {
    std::vector<fs::path> seeds;
    for (const auto& entry :
         fs::directory_iterator(fs::path(PORUKANO_SOURCE_DIR) / "fuzz" / "corpus" / target)) {
        seeds.push_back(entry.path());
    }
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

QByteArray Read(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const std::uint8_t* Bytes(const QByteArray& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

TEST(SeedCorpus, EveryHeaderSeedKeepsTheRules) {
    fuzzcheck::FuzzDrives drives;
    ASSERT_TRUE(drives.valid());
    const auto seeds = Seeds("header");
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        const QByteArray bytes = Read(seed);
        EXPECT_EQ(fuzzcheck::CheckHeaderInput(Bytes(bytes), std::size_t(bytes.size()), drives), "")
            << seed.filename();
    }
}

TEST(SeedCorpus, EveryAssembleSeedKeepsTheRules) {
    fuzzcheck::FuzzDrives drives;
    ASSERT_TRUE(drives.valid());
    const auto seeds = Seeds("assemble");
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        const QByteArray bytes = Read(seed);
        EXPECT_EQ(fuzzcheck::CheckAssembleInput(Bytes(bytes), std::size_t(bytes.size()), drives),
                  "")
            << seed.filename();
    }
}

TEST(SeedCorpus, EveryRecoverySeedKeepsTheRules) {
    fuzzcheck::FuzzDrives drives;
    ASSERT_TRUE(drives.valid());
    const auto seeds = Seeds("recovery");
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        const QByteArray bytes = Read(seed);
        EXPECT_EQ(fuzzcheck::CheckRecoveryInput(Bytes(bytes), std::size_t(bytes.size()), drives),
                  "")
            << seed.filename();
    }
}

// The recovery seeds are files our own split wrote (fuzz/make-recovery-seeds): the reader finds
// their set in each, and in a volume its slice, so the target starts from files that go deep.
TEST(SeedCorpus, TheRecoverySeedsAreSoundFilesOfTheirSets) {
    fuzzcheck::FuzzDrives drives;
    const struct {
        const char* seed;
        std::size_t files;
        std::size_t slices;
    } table[] = {
        {"several-index", 2, 0}, {"several-volume-1", 2, 1}, {"several-volume-2", 2, 1},
        {"one-index", 1, 0},     {"one-volume", 1, 1},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.seed);
        const QByteArray bytes =
            Read(fs::path(PORUKANO_SOURCE_DIR) / "fuzz" / "corpus" / "recovery" / row.seed);
        ASSERT_FALSE(bytes.isEmpty());
        QString path;
        const par2::FoundRecovery found =
            fuzzcheck::ReadAsRecoveryFile(Bytes(bytes), std::size_t(bytes.size()), drives, path);
        ASSERT_TRUE(found.Set);
        EXPECT_EQ(found.Set->Files.size(), row.files);
        EXPECT_EQ(found.Slices.size(), row.slices);
    }
}

// The seeds that are not a set of pieces as they claim: one describes no file, one names files no
// split lays out; beside them, the names and stamp of a set written beside its pieces.
TEST(SeedCorpus, TheRecoverySeedsOfNamesAndStampsAreReadAsTheySay) {
    fuzzcheck::FuzzDrives drives;
    const auto read = [&](const char* seed) {
        const QByteArray bytes =
            Read(fs::path(PORUKANO_SOURCE_DIR) / "fuzz" / "corpus" / "recovery" / seed);
        EXPECT_FALSE(bytes.isEmpty()) << seed;
        QString path;
        return fuzzcheck::ReadAsRecoveryFile(Bytes(bytes), std::size_t(bytes.size()), drives, path);
    };
    const auto disks = [](const par2::Description& set) {
        std::vector<QByteArray> names;
        for (const par2::InputFile& file : set.Files) {
            names.push_back(file.Name);
        }
        return DisksOfPieceNames(names);
    };
    EXPECT_FALSE(read("hostile-described-no-file").Set);
    const par2::FoundRecovery noLayout = read("hostile-names-of-no-layout");
    ASSERT_TRUE(noLayout.Set);
    EXPECT_FALSE(disks(*noLayout.Set));
    const par2::FoundRecovery beside = read("stamped-pieces-beside");
    ASSERT_TRUE(beside.Set);
    EXPECT_EQ(beside.Set->SplitStamp, QStringLiteral("0MYFT1L4A00D59"));
    std::optional<std::vector<qint16>> numbers = disks(*beside.Set);
    ASSERT_TRUE(numbers);
    std::sort(numbers->begin(), numbers->end());
    EXPECT_EQ(*numbers, (std::vector<qint16>{1, 2, 3}));
}

// The seeds written with an integrity block exercise both ways the reader can take it.
TEST(SeedCorpus, TheIntegritySeedsCarryTheBlockTheirNamesSay) {
    const struct {
        const char* seed;
        bool present;
    } table[] = {
        {"header/integrity-first-of-two", true},
        {"header/integrity-last-of-two", true},
        {"header/integrity-bytes-after-block", true},
        {"header/integrity-wrong-header-crc", false},
        {"header/integrity-version-2", false},
        {"header/integrity-mark-case", false},
        {"assemble/checked-three-blocks", true},
        {"assemble/checked-mark-with-wrong-header-crc", false},
        {"assemble/checked-piece-with-a-changed-byte", true},
        {"assemble/checked-file-time-flipped", false},
        {"assemble/checked-first-of-two", true},
    };
    for (const auto& row : table) {
        const QByteArray bytes = Read(fs::path(PORUKANO_SOURCE_DIR) / "fuzz/corpus" / row.seed);
        ASSERT_GE(bytes.size(), kHeaderSize) << row.seed;
        HeaderBytes header{};
        std::copy_n(bytes.constData(), kHeaderSize, header.begin());
        EXPECT_EQ(ReadIntegrity(header).has_value(), row.present) << row.seed;
    }
}

// What the check expects of a rebuilt file follows the headers: a whole one-disk set promises
// its blocks with the last one cut to TotalSize, and a piece cut short promises nothing.
TEST(SeedCorpus, ThePromiseOfASetFollowsItsHeaders) {
    fuzzcheck::FuzzDrives drives;
    ASSERT_TRUE(drives.valid());
    const QByteArray whole =
        Read(fs::path(PORUKANO_SOURCE_DIR) / "fuzz/corpus/assemble/three-blocks");
    ASSERT_EQ(whole.size(), 512 + 1300);
    const auto promise = fuzzcheck::assemble_detail::PromiseOf({whole, whole});
    EXPECT_TRUE(promise.complete);
    EXPECT_EQ(promise.whole, whole.mid(512, 1024));
    EXPECT_EQ(promise.lastWanted, 1300 - 1024);

    QByteArray cut = whole;
    cut.chop(300);
    EXPECT_FALSE(fuzzcheck::assemble_detail::PromiseOf({cut, cut}).complete);
}

}  // namespace
}  // namespace porukano
