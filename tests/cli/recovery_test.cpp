// pkn split --recovery N: the PAR 2.0 files of a set cut by size, checked and repaired by par2,
// the outside reader, and the set still assembled by pkn.

#include "engine/PieceHeader.h"
#include "engine/RecoveryDisks.h"
#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

class SplitWithRecovery : public CliTest {
  protected:
    int Par2(const QStringList& arguments, const fs::path& in) {
        QProcess par2;
        par2.setWorkingDirectory(Arg(in));
        par2.setProcessChannelMode(QProcess::MergedChannels);
        par2.start(QStringLiteral("par2"), arguments);
        EXPECT_TRUE(par2.waitForFinished(60000));
        par2Said = par2.readAll().toStdString();
        return par2.exitStatus() == QProcess::NormalExit ? par2.exitCode() : -1;
    }
    std::string par2Said;
};

TEST_F(SplitWithRecovery, BySizeWritesPar2FilesThatRepairTheSet) {
    const QByteArray source = TestDrives::pattern(300000, 5);
    Write(Dir() / "REPORT.DOC", source);
    fs::create_directories(Dir() / "SET");
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--size", "64k", "--recovery", "2"});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);

    const fs::path set = Dir() / "SET";
    std::vector<fs::path> pieces;
    for (int disk = 1; fs::exists(set / std::to_string(disk)); ++disk) {
        pieces.push_back(set / std::to_string(disk) / "REPORT.pkn");
    }
    ASSERT_GE(pieces.size(), 5u);
    for (const fs::path& piece : pieces) {
        const QByteArray bytes = Read(piece);
        HeaderBytes head{};
        std::copy_n(bytes.constData(), kHeaderSize, head.begin());
        const std::optional<Integrity> block = ReadIntegrity(head);
        ASSERT_TRUE(block) << piece;
        EXPECT_EQ(block->Version, kLargeIntegrityVersion) << piece;
        EXPECT_EQ(block->RecoveryDisks, 2) << piece;
        // The room it leaves: a recovery disk of the same 64 KiB holds its slice and packets.
        EXPECT_LE(bytes.size() + RecoveryRoom(QStringLiteral("REPORT.pkn"), int(pieces.size())),
                  64 * 1024)
            << piece;
    }
    const std::uintmax_t recoveryDisk =
        fs::file_size(set / "REPORT.par2") + fs::file_size(set / "REPORT.vol00+01.par2");
    EXPECT_LE(recoveryDisk, 64u * 1024u);
    EXPECT_TRUE(fs::exists(set / "REPORT.vol01+01.par2"));

    if (QStandardPaths::findExecutable("par2").isEmpty()) {
        GTEST_SKIP() << "par2 is not installed (the Debian package par2, scripts/setup installs "
                        "it): the outside reader cannot be run";
    }
    EXPECT_EQ(Par2({"verify", "REPORT.par2"}, set), 0) << par2Said;
    const QByteArray second = Read(pieces[1]);
    const QByteArray last = Read(pieces.back());
    fs::remove(pieces[1]);
    Damage(pieces.back(), 10);
    EXPECT_NE(Par2({"verify", "REPORT.par2"}, set), 0) << par2Said;
    ASSERT_EQ(Par2({"repair", "REPORT.par2"}, set), 0) << par2Said;
    EXPECT_TRUE(Read(pieces[1]) == second);
    EXPECT_TRUE(Read(pieces.back()) == last);

    QStringList arguments = {"assemble"};
    for (const fs::path& piece : pieces) {
        arguments << Arg(piece);
    }
    arguments << "-o"
              << "OUT.DOC";
    const PknResult back = Pkn(arguments);
    ASSERT_EQ(back.exitCode, 0) << Said(back);
    EXPECT_TRUE(Read(Dir() / "OUT.DOC") == source);
}

TEST_F(SplitWithRecovery, RefusesPiecesTooSmallToLeaveTheRoom) {
    // Every piece more adds to the room each must leave: 20 KiB pieces never get there.
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(100000, 5));
    fs::create_directories(Dir() / "SET");
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--size", "20k", "--recovery", "1"});
    EXPECT_EQ(cut.exitCode, 2) << Said(cut);
    EXPECT_TRUE(cut.err.contains(QStringLiteral("ディスクが小さすぎて回復ディスクを作れません")))
        << Said(cut);
    EXPECT_FALSE(fs::exists(Dir() / "SET" / "1" / "REPORT.pkn"));
}

TEST_F(SplitWithRecovery, RefusesACountOtherThanZeroToTwo) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(3000, 5));
    fs::create_directories(Dir() / "SET");
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--size", "20k", "--recovery", "3"});
    EXPECT_EQ(cut.exitCode, 3) << Said(cut);
    EXPECT_TRUE(cut.err.contains(QStringLiteral("--recovery は 0、1、2 のどれかにしてください: 3")))
        << Said(cut);
    EXPECT_TRUE(Listing(Dir() / "SET").isEmpty());
}

}  // namespace
}  // namespace porukano::testing
