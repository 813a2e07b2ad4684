// pkn split --recovery N: the PAR 2.0 files of a set cut by size, checked and repaired by par2,
// the outside reader, and the set still assembled by pkn.

#include "engine/header/PieceHeader.h"
#include "engine/run/RecoveryDisks.h"
#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <QProcess>
#include <QStandardPaths>

#include <filesystem>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

// Splits a file with recovery disks, takes pieces away or damages them, and checks that the set
// can be made whole again or is refused. One group of tests lets the external par2 program verify
// and repair the set through the Par2 helper. The other gives the recovery files to pkn itself,
// whose assemble must rebuild lost disks and whose verify must say which ones can be rebuilt.
// Throughout, the number of recovery disks is the limit on how many pieces may be lost. Tests that
// need par2 make their pkn checks first and skip the rest where it is not installed.
class SplitWithRecovery : public CliTest {
  protected:
    // Runs par2 inside `in`, so file names in the arguments are relative to that folder, and
    // returns its exit code, or -1 if it crashed. Running past 60 seconds is recorded as a failure
    // but does not end the test, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    int Par2(const QStringList& arguments, const fs::path& in) {
        QProcess par2;
        par2.setWorkingDirectory(Arg(in));
        par2.setProcessChannelMode(QProcess::MergedChannels);
        par2.start(QStringLiteral("par2"), arguments);
        EXPECT_TRUE(par2.waitForFinished(60000));
        par2Said = par2.readAll().toStdString();
        return par2.exitStatus() == QProcess::NormalExit ? par2.exitCode() : -1;
    }
    // Both output streams of the latest Par2 call, overwritten by the next one. An assertion can
    // stream it after calling Par2 in its condition, because the message is built after the
    // comparison.
    std::string par2Said;
};

// Follows one set all the way: the split's progress, the integrity block and size of each piece,
// then loss, repair by par2 and assembly by pkn.
TEST_F(SplitWithRecovery, BySizeWritesPar2FilesThatRepairTheSet) {
    const QByteArray source = TestDrives::pattern(300000, 5);
    Write(Dir() / "REPORT.DOC", source);
    fs::create_directories(Dir() / "SET");
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--size", "64k", "--recovery", "2"});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    // Its progress says which recovery disk it writes, after the data disks.
    const qsizetype firstRecovery = cut.err.indexOf(QStringLiteral("\n回復ディスク #1 分割中\n"));
    // The leading newline ties the match to the start of a line. It matters because the text for a
    // recovery disk contains the text for a data disk.
    const qsizetype secondRecovery = cut.err.indexOf(QStringLiteral("\n回復ディスク #2 分割中\n"));
    // indexOf gives -1 for a text that is absent, so a missing recovery line fails these
    // comparisons as well as one in the wrong place.
    EXPECT_GT(firstRecovery, cut.err.indexOf(QStringLiteral("ディスク #5 分割中\n"))) << Said(cut);
    EXPECT_GT(secondRecovery, firstRecovery) << Said(cut);
    EXPECT_FALSE(cut.err.mid(firstRecovery).contains(QStringLiteral("\nディスク #"))) << Said(cut);

    const fs::path set = Dir() / "SET";
    std::vector<fs::path> pieces;
    // Each piece lies in a folder named by its disk number, so counting up from 1 until a folder
    // is absent finds the whole set.
    for (int disk = 1; fs::exists(set / std::to_string(disk)); ++disk) {
        pieces.push_back(set / std::to_string(disk) / "REPORT.pkn");
    }
    // Also guards the indexing further down, which takes the second and the last piece as two
    // different ones.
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
    // The first recovery disk carries the index file as well as its own volume, so the two sizes
    // together must fit in the 64 KiB of a data disk.
    const std::uintmax_t recoveryDisk =
        fs::file_size(set / "REPORT.par2") + fs::file_size(set / "REPORT.vol00+01.par2");
    EXPECT_LE(recoveryDisk, 64u * 1024u);
    EXPECT_TRUE(fs::exists(set / "REPORT.vol01+01.par2"));

    // Skipping leaves the test here, so the final assemble is not run either. A check that failed
    // above still makes the test fail.
    if (QStandardPaths::findExecutable("par2").isEmpty()) {
        GTEST_SKIP() << "par2 is not installed (the Debian package par2, scripts/setup installs "
                        "it): the outside reader cannot be run";
    }
    EXPECT_EQ(Par2({"verify", "REPORT.par2"}, set), 0) << par2Said;
    // Both pieces are read while still intact, so that the repaired files can be compared byte for
    // byte.
    const QByteArray second = Read(pieces[1]);
    const QByteArray last = Read(pieces.back());
    fs::remove(pieces[1]);
    // With the piece just removed this makes two losses, one missing and one damaged, which is as
    // many as two recovery disks can make good.
    Damage(pieces.back(), 10);
    // Shows that par2 notices the loss. Without this, a repair that had nothing to do would pass
    // as well.
    EXPECT_NE(Par2({"verify", "REPORT.par2"}, set), 0) << par2Said;
    ASSERT_EQ(Par2({"repair", "REPORT.par2"}, set), 0) << par2Said;
    EXPECT_TRUE(Read(pieces[1]) == second);
    EXPECT_TRUE(Read(pieces.back()) == last);

    // Only the repaired pieces are given, without the recovery files, so pkn has to accept par2's
    // work as it stands.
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

// A folder of this machine has no recovery disk to set: the recovery files go beside the piece
// without a prompt (standard input says nothing), and par2 finds the piece by its name there.
TEST_F(SplitWithRecovery, IntoAFolderWritesTheRecoveryFilesBesideWithoutAPrompt) {
    const QByteArray source = TestDrives::pattern(300000, 6);
    Write(Dir() / "REPORT.DOC", source);
    fs::create_directories(Dir() / "SET");
    // Without --size the whole file becomes a single piece that lies directly in SET, not in a
    // numbered folder.
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--recovery", "1"});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);
    EXPECT_FALSE(cut.err.contains(QStringLiteral("をセットしてください"))) << Said(cut);
    // The list must match exactly, so a stray temporary file or a second volume would fail here.
    EXPECT_EQ(Listing(Dir() / "SET"),
              (QStringList{"REPORT.par2", "REPORT.pkn", "REPORT.recovery-1.txt",
                           "REPORT.vol00+01.par2"}));
    // Beside the recovery files, a note that says in both languages what they are, whose they
    // are and how to use them.
    const QString note = QString::fromUtf8(Read(Dir() / "SET" / "REPORT.recovery-1.txt"));
    // The note must name this very set, so the expected stamp comes from the header of the piece
    // beside it.
    const QString stamp = HeaderOf(Dir() / "SET" / "REPORT.pkn").SplitStamp;
    // The last text includes its line end, which requires CR LF in the note.
    for (const QString& said :
         {QStringLiteral("ポルカノの回復ディスク #1（回復ディスクは全 1 枚）"),
          QStringLiteral("ファイル「REPORT.DOC」（300000 byte）を 1 枚のディスクに分割した組"),
          QStringLiteral("分割スタンプは %1 です").arg(stamp),
          QStringLiteral("REPORT.par2（組の説明）と REPORT.vol00+01.par2（回復データ）"),
          QStringLiteral("「ディスクがない」を押します"), QStringLiteral("par2 repair REPORT.par2"),
          QStringLiteral("Porukano recovery disk #1 (1 recovery disks in all)"),
          QStringLiteral("the file \"REPORT.DOC\" (300000 bytes) was split onto"),
          QStringLiteral("The split stamp is %1.").arg(stamp),
          QStringLiteral("give REPORT.par2 and REPORT.vol00+01.par2 to pkn assemble"),
          QStringLiteral("run par2 repair REPORT.par2.\r\n")}) {
        EXPECT_TRUE(note.contains(said)) << said.toStdString() << "\n" << note.toStdString();
    }
    if (QStandardPaths::findExecutable("par2").isEmpty()) {
        GTEST_SKIP() << "par2 is not installed (the Debian package par2, scripts/setup installs "
                        "it): the outside reader cannot be run";
    }
    EXPECT_EQ(Par2({"verify", "REPORT.par2"}, Dir() / "SET"), 0) << par2Said;
    const QByteArray piece = Read(Dir() / "SET" / "REPORT.pkn");
    // This is the set's only piece. After it is gone the folder holds just the recovery files and
    // the note, so all of the piece's bytes must come out of the recovery data.
    fs::remove(Dir() / "SET" / "REPORT.pkn");
    ASSERT_EQ(Par2({"repair", "REPORT.par2"}, Dir() / "SET"), 0) << par2Said;
    EXPECT_TRUE(Read(Dir() / "SET" / "REPORT.pkn") == piece);
}

TEST_F(SplitWithRecovery, RefusesPiecesTooSmallToLeaveTheRoom) {
    // Every piece more adds to the room each must leave: 20 KiB pieces never get there.
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(100000, 5));
    fs::create_directories(Dir() / "SET");
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--size", "20k", "--recovery", "1"});
    EXPECT_EQ(cut.exitCode, 2) << Said(cut);
    EXPECT_TRUE(cut.err.contains(QStringLiteral("ディスクが小さすぎて回復ディスクを作れません")))
        << Said(cut);
    // The first piece is absent, so the refusal came before any piece was written and not partway
    // through the split.
    EXPECT_FALSE(fs::exists(Dir() / "SET" / "1" / "REPORT.pkn"));
}

// 3 is the first count above the range. The exit code is 3 as well, unlike the 2 of the test
// above, where the options are well formed but the pieces turn out too small.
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

namespace porukano::testing {
namespace {

// One case of loss. Disks are numbered from 1, and a missing and a damaged disk count the same:
// Rebuilt holds when Missing and Damaged together are no more than RecoveryDisks.
struct Loss {
    const char* Name;
    int RecoveryDisks;
    std::vector<int> Missing;  // disks whose piece is not given
    std::vector<int> Damaged;  // disks whose piece has a byte changed
    bool Rebuilt;              // whether the assemble can make the file
};

// gtest finds this function by its name and signature and prints the row's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const Loss& row, std::ostream* out) {
    *out << row.Name;
}

// Built on CliTest rather than on SplitWithRecovery because par2 is not used here, so these cases
// run without it.
class AssembleWithRecovery : public CliTest, public ::testing::WithParamInterface<Loss> {};

TEST_P(AssembleWithRecovery, RebuildsWhatIsLostOrRefusesBeforeWriting) {
    const Loss& loss = GetParam();
    const QByteArray source = TestDrives::pattern(300000, 9);
    Write(Dir() / "REPORT.DOC", source);
    fs::create_directories(Dir() / "SET");
    const PknResult cut = Pkn({"split", "REPORT.DOC", "SET", "--size", "64k", "--recovery",
                               QString::number(loss.RecoveryDisks)});
    ASSERT_EQ(cut.exitCode, 0) << Said(cut);

    QStringList arguments = {"assemble"};
    // The loop goes by the folders, which all stay, so every disk is visited. A missing piece is
    // merely left out of the arguments and remains on the disk, while a damaged one is still
    // handed to pkn.
    for (int disk = 1; fs::exists(Dir() / "SET" / std::to_string(disk)); ++disk) {
        const fs::path piece = Dir() / "SET" / std::to_string(disk) / "REPORT.pkn";
        if (std::count(loss.Damaged.begin(), loss.Damaged.end(), disk)) {
            Damage(piece, 5000);
        }
        if (!std::count(loss.Missing.begin(), loss.Missing.end(), disk)) {
            arguments << Arg(piece);
        }
    }
    arguments << "SET/REPORT.par2"
              << "SET/REPORT.vol00+01.par2";
    if (loss.RecoveryDisks == 2) {
        arguments << "SET/REPORT.vol01+01.par2";
    }
    arguments << "-o"
              << "OUT.DOC";
    const PknResult back = Pkn(arguments);
    if (loss.Rebuilt) {
        ASSERT_EQ(back.exitCode, 0) << Said(back);
        EXPECT_TRUE(Read(Dir() / "OUT.DOC") == source);
        // Only a missing disk is required to have a message of its own. Damaged ones are checked
        // through the closing line below.
        for (int disk : loss.Missing) {
            EXPECT_TRUE(back.err.contains(
                QStringLiteral("ディスク #%1 を回復データから作り直しました").arg(disk)))
                << Said(back);
        }
        // The closing line names every disk made again, missing or damaged.
        std::vector<qint16> remade(loss.Missing.begin(), loss.Missing.end());
        remade.insert(remade.end(), loss.Damaged.begin(), loss.Damaged.end());
        // pkn names the disks in ascending order, whichever way they were lost: disk 1 missing and
        // disk 3 damaged must read "#1、#3".
        std::sort(remade.begin(), remade.end());
        QStringList names;
        for (qint16 disk : remade) {
            names << QStringLiteral("#%1").arg(disk);
        }
        // The count is of the whole set, six disks, with the rebuilt ones included.
        EXPECT_TRUE(back.err.endsWith(
            QStringLiteral("（ディスク 6 枚、%1 は回復データから作り直しました）\n")
                .arg(names.join(QStringLiteral("、")))))
            << Said(back);
    } else {
        EXPECT_EQ(back.exitCode, 2) << Said(back);
        EXPECT_TRUE(
            back.err.contains(QStringLiteral("がないか壊れています（回復ディスクで作り直せるのは")))
            << Said(back);
        // A refusal must leave no output file, not even an incomplete one.
        EXPECT_FALSE(fs::exists(Dir() / "OUT.DOC"));
    }
}

TEST_F(SplitWithRecovery, VerifySaysWhichDisksTheRecoveryFilesCanRebuild) {
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(300000, 4));
    fs::create_directories(Dir() / "SET");
    ASSERT_EQ(Pkn({"split", "REPORT.DOC", "SET", "--size", "64k", "--recovery", "1"}).exitCode, 0);
    // Five pieces of 65024 data bytes, 64 KiB less the 512-byte header, would hold 300000 bytes.
    // The room kept for recovery data makes a sixth necessary, and the disk numbers below rely on
    // that.
    ASSERT_EQ(HeaderOf(Dir() / "SET" / "6" / "REPORT.pkn").LastPiece, 1)
        << "the set is expected to have six disks";
    const QStringList recovery = {"SET/REPORT.par2", "SET/REPORT.vol00+01.par2"};
    // Verifies the pieces of the listed disks together with both recovery files. A disk left out
    // of the list counts as lost, though its file stays where it is.
    const auto verify = [&](const std::vector<int>& disks) {
        QStringList arguments = {"verify"};
        for (int disk : disks) {
            arguments << QStringLiteral("SET/%1/REPORT.pkn").arg(disk);
        }
        return Pkn(arguments + recovery);
    };
    const PknResult whole = verify({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(whole.exitCode, 0) << Said(whole);
    EXPECT_TRUE(whole.out.contains(
        QStringLiteral("回復データ: 回復スライス 1 個、どのディスクも回復データと合っています")))
        << Said(whole);

    // Not whole, but the recovery files make it whole: an exit code of its own.
    const PknResult oneLost = verify({1, 2, 4, 5, 6});
    EXPECT_EQ(oneLost.exitCode, 4) << Said(oneLost);
    EXPECT_TRUE(oneLost.out.contains(QStringLiteral("ディスク #3  ありません"))) << Said(oneLost);
    EXPECT_TRUE(oneLost.out.contains(
        QStringLiteral("回復データ: 回復スライス 1 個、ディスク #3 を戻せます")))
        << Said(oneLost);
    // Disks 2 and 3 are left out, one more than the single recovery slice can restore, so the exit
    // code falls back to 2 and both are named as beyond recovery.
    const PknResult twoLost = verify({1, 4, 5, 6});
    EXPECT_EQ(twoLost.exitCode, 2) << Said(twoLost);
    EXPECT_TRUE(twoLost.out.contains(QStringLiteral(
        "回復データ: 回復スライス 1 個、ディスク #2、#3 は戻せません（戻せるのは 1 枚までです）")))
        << Said(twoLost);

    // Quiet, the repairable set still names what is missing and what the recovery files can do,
    // and a whole one says nothing.
    const PknResult quietLost =
        Pkn(QStringList{"verify", "-q", "SET/1/REPORT.pkn", "SET/2/REPORT.pkn", "SET/4/REPORT.pkn",
                        "SET/5/REPORT.pkn", "SET/6/REPORT.pkn"} +
            recovery);
    EXPECT_EQ(quietLost.exitCode, 4) << Said(quietLost);
    EXPECT_TRUE(quietLost.out.contains(QStringLiteral("ディスク #3  ありません")))
        << Said(quietLost);
    // Under -q a sound disk is not mentioned; only the missing one is.
    EXPECT_FALSE(quietLost.out.contains(QStringLiteral("ディスク #1"))) << Said(quietLost);
    EXPECT_TRUE(quietLost.out.contains(QStringLiteral("ディスク #3 を戻せます")))
        << Said(quietLost);
    const PknResult quietWhole =
        Pkn(QStringList{"verify", "-q", "SET/1/REPORT.pkn", "SET/2/REPORT.pkn", "SET/3/REPORT.pkn",
                        "SET/4/REPORT.pkn", "SET/5/REPORT.pkn", "SET/6/REPORT.pkn"} +
            recovery);
    EXPECT_EQ(quietWhole.exitCode, 0) << Said(quietWhole);
    // Both streams must be empty, so even the summary of the recovery data is left out for a whole
    // set.
    EXPECT_TRUE(quietWhole.out.isEmpty() && quietWhole.err.isEmpty()) << Said(quietWhole);
}

// The rows sit on both sides of the limit: one loss with one recovery disk and two with two are
// rebuilt, while two with one and three with two are refused. Missing and damaged disks are mixed
// to show that the kind of loss does not matter.
INSTANTIATE_TEST_SUITE_P(Losses, AssembleWithRecovery,
                         ::testing::Values(Loss{"DiskOneMissing", 1, {1}, {}, true},
                                           Loss{"LastDamaged", 1, {}, {5}, true},
                                           Loss{"TwoMissing", 2, {2, 4}, {}, true},
                                           Loss{"OneMissingOneDamaged", 2, {1}, {3}, true},
                                           Loss{"TwoLostWithOneRecoveryDisk", 1, {2}, {3}, false},
                                           Loss{"ThreeLostWithTwo", 2, {1, 2}, {5}, false}),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                             // Becomes part of the test's name, so a row's Name must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace porukano::testing
