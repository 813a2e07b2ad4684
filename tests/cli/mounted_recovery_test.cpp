// pkn assemble of a set with recovery disks on a mount point: the disk prompt takes s for a disk
// that is missing, the recovery disks are asked for after the last disk, and the file comes back
// byte for byte (exit code 0); more disks missing than recovery disks are refused, naming them.

#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"

#include <QRegularExpression>

#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

const QString kPrompted = QStringLiteral("をセットしてください [");

struct MissingCase {
    const char* name;
    int recovery;
    std::set<int> lost;
    int exitCode;
    const char* said;  // what pkn says at the end
    // The prompts in their order: a number for a data disk, R and a number for a recovery disk.
    // A disk past the set's end is never among them.
    const char* asked;
};

void PrintTo(const MissingCase& row, std::ostream* out) {
    *out << row.name;
}

class MountedRecovery : public CliTest, public ::testing::WithParamInterface<MissingCase> {
  protected:
    // REPORT.DOC cut by pkn into pieces of 64 KiB with `recovery` recovery files; each piece and
    // each recovery disk's files onto a disk of the rig of its own.
    void CutOntoDisks(int recovery) {
        source = TestDrives::pattern(150000, 29);
        Write(Dir() / "REPORT.DOC", source);
        const PknResult cut = Pkn({"split", "REPORT.DOC", "set", "--size", "64k", "--recovery",
                                   QString::number(recovery)});
        ASSERT_EQ(cut.exitCode, 0) << Said(cut);
        for (pieces = 0; fs::exists(Dir() / "set" / std::to_string(pieces + 1)); ++pieces) {
        }
        ASSERT_EQ(pieces, 3);
        rig = std::make_unique<DiskRig>(pieces + recovery, 128 * 1024);
        if (!rig->Failure().isEmpty()) {
            return;
        }
        for (int disk = 1; disk <= pieces; ++disk) {
            fs::copy_file(Dir() / "set" / std::to_string(disk) / "REPORT.pkn",
                          rig->Disk(disk) / "REPORT.pkn");
        }
        fs::copy_file(Dir() / "set" / "REPORT.par2", rig->Disk(pieces + 1) / "REPORT.par2");
        for (int e = 0; e < recovery; ++e) {
            const std::string volume = "REPORT.vol0" + std::to_string(e) + "+01.par2";
            fs::copy_file(Dir() / "set" / volume, rig->Disk(pieces + 1 + e) / volume);
            if (e > 0) {
                fs::copy_file(Dir() / "set" / "REPORT.par2",
                              rig->Disk(pieces + 1 + e) / "REPORT.par2");
            }
        }
    }

    // The prompt pkn shows last, as it reads on the terminal.
    static QString LastPrompt(const QString& said) {
        const qsizetype at = said.lastIndexOf(kPrompted);
        const qsizetype start = said.lastIndexOf(QLatin1Char('\a'), at);
        const qsizetype end = said.indexOf(QLatin1Char(']'), at);
        return said.mid(start + 1, end - start);
    }

    QByteArray source;
    int pieces = 0;
    std::unique_ptr<DiskRig> rig;
};

TEST_P(MountedRecovery, AsksForTheRecoveryDisksAndRebuildsWhatIsMissing) {
    const MissingCase& c = GetParam();
    CutOntoDisks(c.recovery);
    if (!rig->Failure().isEmpty()) {
        GTEST_SKIP() << rig->Failure().toStdString();
    }
    // The user starts from the first disk at hand.
    int first = 1;
    while (c.lost.count(first)) {
        ++first;
    }
    rig->Insert(first);
    PknProcess pkn({QStringLiteral("assemble"), Arg(rig->Drive() / "REPORT.pkn"),
                    QStringLiteral("-o"), Arg(Dir() / "out.bin")},
                   InDir());
    static const QRegularExpression prompt(
        QStringLiteral("^(回復)?ディスク #(\\d+) をセットしてください \\[(.*)\\]$"));
    QStringList prompts;  // as a row gives them
    for (int asked = 1; pkn.WaitForError(kPrompted, asked); ++asked) {
        const QString text = LastPrompt(pkn.ErrorSoFar());
        prompts << text;
        const QRegularExpressionMatch match = prompt.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const int disk = match.captured(2).toInt();
        prompts.back() =
            (match.captured(1).isEmpty() ? QString() : QStringLiteral("R")) + QString::number(disk);
        if (!match.captured(1).isEmpty()) {
            EXPECT_EQ(match.captured(3), QStringLiteral("Enter: OK / q: 中断"));
            rig->Insert(pieces + disk);
            pkn.Type({});
            continue;
        }
        // Every data disk's prompt knows the set has recovery disks, disk 1's too.
        EXPECT_EQ(match.captured(3), QStringLiteral("Enter: OK / s: ない / q: 中断"));
        if (c.lost.count(disk)) {
            pkn.Type(QStringLiteral("s"));
        } else {
            rig->Insert(disk);
            pkn.Type({});
        }
        ASSERT_LT(asked, 20) << prompts.join(QLatin1Char('|')).toStdString();
    }
    const PknResult result = pkn.Finish();
    rig->Eject();

    EXPECT_EQ(prompts.join(QLatin1Char(' ')).toStdString(), c.asked) << Said(result);
    // Each recovery disk given is under way once, the one read for the count too.
    EXPECT_EQ(result.err.count(QStringLiteral("回復ディスク #1 組立中\n")),
              prompts.count(QStringLiteral("R1")))
        << Said(result);
    EXPECT_EQ(result.exitCode, c.exitCode) << Said(result);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.said))) << Said(result);
    if (c.exitCode == 0) {
        EXPECT_TRUE(Read(Dir() / "out.bin") == source);
        for (int disk : c.lost) {
            EXPECT_TRUE(result.err.contains(
                QStringLiteral("ディスク #%1 を回復データから作り直しました").arg(disk)))
                << Said(result);
        }
    } else {
        EXPECT_FALSE(fs::exists(Dir() / "out.bin"));
    }
    // Nothing is left beside the rebuilt file's place: no partial file, no recovery slice.
    QStringList left = Listing(Dir());
    left.removeIf([](const QString& name) {
        return name.startsWith(QStringLiteral("set")) || name == QStringLiteral("REPORT.DOC") ||
               name == QStringLiteral("out.bin") || name.startsWith(QStringLiteral("config"));
    });
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sets, MountedRecovery,
    ::testing::Values(
        // The closing line counts the disks and names those rebuilt.
        MissingCase{
            "DiskOneMissing",
            1,
            {1},
            0,
            "ファイルの組立てを終了しました（ディスク 3 枚、#1 は回復データから作り直しました）\n",
            // The piece given, disk 2's, says that disk 2 follows.
            "1 2 3 R1"},
        MissingCase{
            "TheMiddleDiskMissing",
            1,
            {2},
            0,
            "ファイルの組立てを終了しました（ディスク 3 枚、#2 は回復データから作り直しました）\n",
            // Disk 1, given, is read at once; its blocks say that disk 3 follows.
            "2 3 R1"},
        MissingCase{
            "TheLastDiskMissing",
            1,
            {3},
            0,
            "ファイルの組立てを終了しました（ディスク 3 枚、#3 は回復データから作り直しました）\n",
            // The recovery disk says the set ends at disk 3, and is read from where it is.
            "2 3 R1"},
        MissingCase{"TwoMissingWithTwoRecoveryDisks",
                    2,
                    {1, 3},
                    0,
                    "ファイルの組立てを終了しました（ディスク 3 枚、#1、#3 "
                    "は回復データから作り直しました）\n",
                    "1 2 3 R1 R2"},
        MissingCase{"TwoMissingWithOneRecoveryDisk",
                    1,
                    {2, 3},
                    2,
                    "pkn: ディスク #2、#3 がないか壊れています（回復ディスクで作り直せるのは 1 "
                    "枚までです）",
                    "2 3"}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
