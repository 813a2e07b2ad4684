// Recovery files for a set in folders (DIR\1\REPORT.pkn, DIR\2\REPORT.pkn ... and the PAR 2.0
// files in DIR): written here, then a piece lost or damaged and the set repaired, by this
// program's own reader and by par2, the outside reader.

#include "engine/par2/Par2Folder.h"
#include "platform/files/FileSystem.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace porukano::par2 {
namespace {

namespace fs = std::filesystem;
using testing::TestDrives;

const QString kDir = QStringLiteral("C:\\SET\\");
const QString kPiece = QStringLiteral("REPORT.pkn");

enum class Harm { Missing, ByteChanged, Cut };
struct Hurt {
    int Piece;
    Harm How;
};

enum class Repairer { Ours, Par2 };

class FolderSet : public ::testing::Test {
  protected:
    fs::path SetRoot() const { return drives.cRoot() / "SET"; }
    fs::path PiecePath(int piece) const { return SetRoot() / std::to_string(piece) / "REPORT.pkn"; }

    void MakeSet(const std::vector<qint64>& sizes, int recoverySlices) {
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            pieces.push_back(TestDrives::pattern(sizes[i], unsigned(i) + 7));
            TestDrives::writeHostFile(PiecePath(int(i) + 1), pieces.back());
        }
        written = WriteFolderRecovery(kDir, kPiece, int(sizes.size()), recoverySlices);
    }

    void Injure(const Hurt& hurt) {
        const fs::path path = PiecePath(hurt.Piece);
        QByteArray bytes = TestDrives::readHostFile(path);
        switch (hurt.How) {
            case Harm::Missing:
                fs::remove(path);
                return;
            case Harm::ByteChanged:
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x40);
                break;
            case Harm::Cut:
                bytes.chop(100);
                break;
        }
        TestDrives::writeHostFile(path, bytes);
    }

    // Runs par2 in the set's folder; its exit code, its output kept for a failure's message.
    int RunPar2(const QStringList& arguments) {
        QProcess par2;
        par2.setWorkingDirectory(QString::fromStdString(SetRoot().string()));
        par2.setProcessChannelMode(QProcess::MergedChannels);
        par2.start(QStringLiteral("par2"), arguments);
        EXPECT_TRUE(par2.waitForFinished(60000));
        par2Output = QString::fromLocal8Bit(par2.readAll()).toStdString();
        return par2.exitStatus() == QProcess::NormalExit ? par2.exitCode() : -1;
    }

    void ExpectSetWhole() {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            ASSERT_TRUE(fs::exists(PiecePath(int(i) + 1))) << i + 1;
            EXPECT_TRUE(TestDrives::readHostFile(PiecePath(int(i) + 1)) == pieces[i]) << i + 1;
        }
    }

    // The piece numbers of the set's files that the folder has lost.
    std::set<int> LostPieces(const FoundRecovery& found) {
        std::set<int> lost;
        for (int index : LostInFolder(kDir, found)) {
            lost.insert(std::stoi(found.Set->Files[std::size_t(index)].Name.toStdString()));
        }
        return lost;
    }

    static bool HaveParTwo() { return !QStandardPaths::findExecutable("par2").isEmpty(); }

    TestDrives drives;
    std::vector<QByteArray> pieces;
    Description written;
    std::string par2Output;
};

struct Damage {
    const char* Name;
    std::vector<qint64> Sizes;
    int RecoverySlices;
    std::vector<Hurt> Hurts;
    Repairer By;
};

void PrintTo(const Damage& row, std::ostream* out) {
    *out << row.Name;
}

class Damaged : public FolderSet, public ::testing::WithParamInterface<Damage> {};

// Pieces of a header and a few blocks, none a multiple of 4 but one, so that slices are padded;
// and a set whose slices take several stripes.
const std::vector<qint64> kSmall = {1812, 2000, 1003, 1998};
const std::vector<qint64> kLarge = {2 * kStripeSize + 6, 1000, kStripeSize + 2};

TEST_P(Damaged, IsRepairedByteForByte) {
    const Damage& damage = GetParam();
    if (damage.By == Repairer::Par2 && !HaveParTwo()) {
        GTEST_SKIP() << "par2 is not installed (the Debian package par2, scripts/setup installs "
                        "it): the outside reader cannot be run";
    }
    MakeSet(damage.Sizes, damage.RecoverySlices);
    std::set<int> hurtPieces;
    for (const Hurt& hurt : damage.Hurts) {
        Injure(hurt);
        hurtPieces.insert(hurt.Piece);
    }

    const FoundRecovery found = ReadRecoveryFiles(FolderRecoveryFiles(kDir, kPiece));
    ASSERT_TRUE(found.Set);
    EXPECT_EQ(*found.Set, written);
    EXPECT_EQ(found.Slices.size(), std::size_t(damage.RecoverySlices));
    EXPECT_EQ(LostPieces(found), hurtPieces);

    if (damage.By == Repairer::Ours) {
        EXPECT_EQ(RepairFolder(kDir, found, LostInFolder(kDir, found)), RebuildOutcome::Rebuilt);
    } else {
        EXPECT_EQ(RunPar2({"repair", "REPORT.par2"}), 0) << par2Output;
    }
    ExpectSetWhole();
    EXPECT_TRUE(LostInFolder(kDir, found).empty());
    for (const Hurt& hurt : damage.Hurts) {
        EXPECT_FALSE(fs::exists(PiecePath(hurt.Piece).parent_path() / "~REBUILT.TMP"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Damaged,
    ::testing::Values(
        Damage{"FirstMissing", kSmall, 1, {{1, Harm::Missing}}, Repairer::Ours},
        Damage{"LastMissing", kSmall, 1, {{4, Harm::Missing}}, Repairer::Ours},
        Damage{"OneByteChanged", kSmall, 1, {{2, Harm::ByteChanged}}, Repairer::Ours},
        Damage{"OneCut", kSmall, 2, {{3, Harm::Cut}}, Repairer::Ours},
        Damage{"TwoMissing", kSmall, 2, {{1, Harm::Missing}, {3, Harm::Missing}}, Repairer::Ours},
        Damage{"MissingAndChanged",
               kSmall,
               2,
               {{4, Harm::Missing}, {2, Harm::ByteChanged}},
               Repairer::Ours},
        Damage{
            "LargeTwoMissing", kLarge, 2, {{1, Harm::Missing}, {3, Harm::Missing}}, Repairer::Ours},
        Damage{"Par2FirstMissing", kSmall, 1, {{1, Harm::Missing}}, Repairer::Par2},
        Damage{"Par2OneByteChanged", kSmall, 2, {{3, Harm::ByteChanged}}, Repairer::Par2},
        Damage{
            "Par2TwoMissing", kSmall, 2, {{2, Harm::Missing}, {4, Harm::Missing}}, Repairer::Par2},
        Damage{"Par2LargeTwoMissing",
               kLarge,
               2,
               {{1, Harm::Missing}, {2, Harm::Cut}},
               Repairer::Par2}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.Name); });

// The process's soft limit of open descriptors, for as long as it lives, lowered so that no more
// than `headroom` files can be opened beside those open now.
class FewDescriptors {
  public:
    explicit FewDescriptors(rlim_t headroom) {
        getrlimit(RLIMIT_NOFILE, &before_);
        rlimit lowered = before_;
        lowered.rlim_cur = std::min(before_.rlim_cur, LimitLeaving(headroom));
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &before_); }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;

  private:
    // A new descriptor takes a free number below the limit: the limit under which exactly
    // `free` numbers are not taken by the descriptors open now.
    static rlim_t LimitLeaving(rlim_t free) {
        std::vector<rlim_t> open;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            open.push_back(std::stoul(entry.path().filename().string()));
        }
        std::sort(open.begin(), open.end());
        rlim_t limit = free;
        for (const rlim_t fd : open) {
            if (fd < limit) {
                ++limit;
            }
        }
        return limit;
    }

    rlimit before_{};
};

struct ManyPieces {
    const char* Name;
    int Count;
    qint64 Size;  // of the first; the others a few bytes apart
    std::vector<int> Lost;
};

void PrintTo(const ManyPieces& row, std::ostream* out) {
    *out << row.Name;
}

class Many : public FolderSet, public ::testing::WithParamInterface<ManyPieces> {};

// A set of many more pieces than descriptors left: its recovery files are written and two lost
// pieces rebuilt all the same (each pass keeps only a few of the pieces open).
TEST_P(Many, AreWrittenAndRepairedWithFewDescriptorsLeft) {
    const ManyPieces& row = GetParam();
    constexpr rlim_t kHeadroom = 24;
    ASSERT_GT(row.Count, int(kHeadroom) * 2);
    std::vector<qint64> sizes;
    for (int i = 0; i < row.Count; ++i) {
        sizes.push_back(row.Size - i % 5);
    }
    const FewDescriptors few(kHeadroom);
    MakeSet(sizes, 2);
    for (int piece : row.Lost) {
        Injure({piece, Harm::Missing});
    }
    const FoundRecovery found = ReadRecoveryFiles(FolderRecoveryFiles(kDir, kPiece));
    ASSERT_TRUE(found.Set);
    EXPECT_EQ(LostPieces(found), std::set<int>(row.Lost.begin(), row.Lost.end()));
    EXPECT_EQ(RepairFolder(kDir, found, LostInFolder(kDir, found)), RebuildOutcome::Rebuilt);
    ExpectSetWhole();
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Many,
    ::testing::Values(ManyPieces{"SmallPieces", 300, 1812, {1, 150}},
                      ManyPieces{"PiecesOverTwoStripes", 60, kStripeSize + 300, {2, 60}}),
    [](const ::testing::TestParamInfo<ManyPieces>& info) { return std::string(info.param.Name); });

TEST_F(FolderSet, Par2VerifiesTheSetAsWritten) {
    if (!HaveParTwo()) {
        GTEST_SKIP() << "par2 is not installed (the Debian package par2, scripts/setup installs "
                        "it): the outside reader cannot be run";
    }
    MakeSet(kSmall, 2);
    EXPECT_TRUE(fs::exists(SetRoot() / "REPORT.par2"));
    EXPECT_TRUE(fs::exists(SetRoot() / "REPORT.vol00+01.par2"));
    EXPECT_TRUE(fs::exists(SetRoot() / "REPORT.vol01+01.par2"));
    EXPECT_EQ(RunPar2({"verify", "REPORT.par2"}), 0) << par2Output;
    // Each volume carries the description too, so either alone checks the set.
    fs::remove(SetRoot() / "REPORT.par2");
    EXPECT_EQ(RunPar2({"verify", "REPORT.vol01+01.par2"}), 0) << par2Output;
    Injure({2, Harm::ByteChanged});
    EXPECT_NE(RunPar2({"verify", "REPORT.vol01+01.par2"}), 0) << par2Output;
}

TEST_F(FolderSet, TooManyLostIsRefusedAndTheFolderLeftAsItWas) {
    MakeSet(kSmall, 1);
    Injure({1, Harm::Missing});
    Injure({3, Harm::ByteChanged});
    const QByteArray changed = TestDrives::readHostFile(PiecePath(3));
    const FoundRecovery found = ReadRecoveryFiles(FolderRecoveryFiles(kDir, kPiece));
    ASSERT_TRUE(found.Set);
    EXPECT_EQ(RepairFolder(kDir, found, LostInFolder(kDir, found)), RebuildOutcome::TooFew);
    EXPECT_FALSE(fs::exists(PiecePath(1)));
    EXPECT_TRUE(TestDrives::readHostFile(PiecePath(3)) == changed);
    EXPECT_FALSE(fs::exists(SetRoot() / "1" / "~REBUILT.TMP"));
    EXPECT_FALSE(fs::exists(SetRoot() / "3" / "~REBUILT.TMP"));
}

TEST_F(FolderSet, ADamagedVolumeIsPassedOverAndTheOtherStillServes) {
    MakeSet(kSmall, 2);
    const fs::path volume = SetRoot() / "REPORT.vol00+01.par2";
    QByteArray bytes = TestDrives::readHostFile(volume);
    bytes[kRecoveryHeadSize + 10] = char(bytes[kRecoveryHeadSize + 10] ^ 1);  // in its slice
    TestDrives::writeHostFile(volume, bytes);
    // The index damaged too: the description comes from the volumes.
    TestDrives::writeHostFile(SetRoot() / "REPORT.par2", QByteArray(324, '\0'));
    Injure({2, Harm::Missing});

    const FoundRecovery found = ReadRecoveryFiles(FolderRecoveryFiles(kDir, kPiece));
    ASSERT_TRUE(found.Set);
    EXPECT_EQ(*found.Set, written);
    ASSERT_EQ(found.Slices.size(), 1u);
    EXPECT_EQ(found.Slices.front().Exponent, 1u);
    EXPECT_EQ(RepairFolder(kDir, found, LostInFolder(kDir, found)), RebuildOutcome::Rebuilt);
    ExpectSetWhole();
}

TEST_F(FolderSet, ARecoverySliceOfOtherDataIsFoundOutByTheRebuiltSlicesMd5) {
    MakeSet(kSmall, 1);
    const FoundRecovery found = ReadRecoveryFiles(FolderRecoveryFiles(kDir, kPiece));
    ASSERT_TRUE(found.Set);
    // Another set of the same names and lengths: its recovery slice holds, but not for these.
    const std::vector<QByteArray> original = pieces;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        TestDrives::writeHostFile(PiecePath(int(i) + 1),
                                  TestDrives::pattern(kSmall[i], unsigned(i) + 70));
    }
    WriteFolderRecovery(kDir, kPiece, 4, 1);
    FoundRecovery mixed = found;
    mixed.Slices = ReadRecoveryFiles(FolderRecoveryFiles(kDir, kPiece)).Slices;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        TestDrives::writeHostFile(PiecePath(int(i) + 1), original[i]);
    }
    Injure({2, Harm::Missing});
    EXPECT_EQ(RepairFolder(kDir, mixed, LostInFolder(kDir, found)), RebuildOutcome::WrongData);
    EXPECT_FALSE(fs::exists(PiecePath(2)));
}

}  // namespace
}  // namespace porukano::par2
