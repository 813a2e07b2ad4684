// Recovery files that are not the set's, given to pkn assemble and verify beside its pieces: an
// earlier split's of the same name, another file's, and files that describe nothing this program
// can place. They are never used for the set, the user is told why in words that name the file
// given, and a set whole without them assembles all the same.

#include "engine/par2/Par2Files.h"
#include "engine/par2/Par2Packets.h"
#include "engine/par2/Par2Stripes.h"
#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <filesystem>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;

// Lines of text the splits are made of: each version of REPORT.DOC says which it is on every
// line, so that a file rebuilt from the wrong split shows at once.
QByteArray Lines(const char* format, int count) {
    QByteArray text;
    for (int line = 1; line <= count; ++line) {
        text += QByteArray(format).replace("%", QByteArray::number(line)) + '\n';
    }
    return text;
}

// A description of the PAR 2.0 format with these file names and no data behind them.
QByteArray DescriptionNaming(const std::vector<QByteArray>& names) {
    par2::Description set;
    set.SliceSize = 4;
    for (const QByteArray& name : names) {
        par2::InputFile file;
        file.Name = name;
        file.Length = 4;
        file.Md5 = file.Md5Of16k = file.SliceMd5 = QByteArray(16, 'x');
        set.Files.push_back(file);
    }
    par2::SortById(set.Files);
    return par2::CriticalPackets(set) + par2::CreatorPacket(set.SetId(), {});
}

// NAME.par2 and NAME.vol00+01.par2 over `files` under the names given, as a program that knows
// nothing of stamps writes them.
void WriteRecoveryOver(const std::vector<std::pair<QByteArray, fs::path>>& files,
                       const fs::path& index, const fs::path& volume) {
    std::vector<QByteArray> bytes;
    std::vector<par2::InputName> inputs;
    for (const auto& [name, path] : files) {
        bytes.push_back(CliTest::Read(path));
        inputs.push_back({name, quint64(bytes.back().size())});
    }
    QByteArray slice;
    const par2::Description set = par2::Encode(
        inputs, {0},
        [&](int file, qint64 offset, char* into, qint64 n) {
            const QByteArray& data = bytes[std::size_t(file)];
            for (qint64 i = 0; i < n; ++i) {
                into[i] = offset + i < data.size() ? data[qsizetype(offset + i)] : '\0';
            }
        },
        [&](int, qint64, const char* data, qint64 n) { slice.append(data, qsizetype(n)); });
    par2::RecoveryPacketHash hash(set.SetId(), 0);
    hash.Add(slice.constData(), slice.size());
    CliTest::Write(index, par2::IndexBytes(set));
    CliTest::Write(volume, hash.RecoveryHead(set.SliceSize) + slice + par2::IndexBytes(set));
}

enum class Given {
    EarlierSplit,  // the recovery files of the split made before this one, under the same name
    AnotherFile,   // the recovery files of another file's set
    NoFile,        // a description of no file at all
    NamesOfNoSet,  // a description whose names give no disk numbers
};

struct Foreign {
    const char* Name;
    Given Recovery;
    bool PieceTwoLost;
    int ExitCode;
    const char* Said;  // what standard error must say, after the recovery files' names
};

void PrintTo(const Foreign& row, std::ostream* out) {
    *out << row.Name;
}

class ForeignRecovery : public CliTest, public ::testing::WithParamInterface<Foreign> {
  protected:
    // The set of the second version, cut by size, and the recovery files of the kind asked for
    // in OTHER/: whose they are must come from them, not from their place.
    void SetUp() override {
        fs::create_directories(Dir() / "OTHER");
        Write(Dir() / "REPORT.DOC", Lines("version one %", 3000));
        ASSERT_EQ(
            Pkn({"split", "REPORT.DOC", "FIRST", "--size", "40k", "--recovery", "2"}).exitCode, 0);
        Write(Dir() / "OTHER.DOC", Lines("other file %", 3000));
        ASSERT_EQ(Pkn({"split", "OTHER.DOC", "ELSE", "--size", "40k", "--recovery", "1"}).exitCode,
                  0);
        second = Lines("VERSION TWO %", 3000);
        Write(Dir() / "REPORT.DOC", second);
        pieces = CutBySize("REPORT.DOC", "20k", "SET");
        ASSERT_EQ(pieces.size(), 3u);

        switch (GetParam().Recovery) {
            case Given::EarlierSplit:
                for (const char* name :
                     {"REPORT.par2", "REPORT.vol00+01.par2", "REPORT.vol01+01.par2"}) {
                    fs::copy_file(Dir() / "FIRST" / name, Dir() / "OTHER" / name);
                    recovery << QStringLiteral("OTHER/") + QLatin1String(name);
                }
                break;
            case Given::AnotherFile:
                for (const char* name : {"OTHER.par2", "OTHER.vol00+01.par2"}) {
                    fs::copy_file(Dir() / "ELSE" / name, Dir() / "OTHER" / name);
                    recovery << QStringLiteral("OTHER/") + QLatin1String(name);
                }
                break;
            case Given::NoFile:
                Write(Dir() / "OTHER" / "REPORT.par2", DescriptionNaming({}));
                recovery << QStringLiteral("OTHER/REPORT.par2");
                break;
            case Given::NamesOfNoSet:
                Write(Dir() / "OTHER" / "REPORT.par2",
                      DescriptionNaming({"REPORT.pkn", "NOTES.TXT"}));
                recovery << QStringLiteral("OTHER/REPORT.par2");
                break;
        }
    }

    QStringList GivenPieces() const {
        QStringList given;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (!(GetParam().PieceTwoLost && i == 1)) {
                given << Arg(fs::relative(pieces[i], Dir()));
            }
        }
        return given;
    }

    QByteArray second;
    std::vector<fs::path> pieces;
    QStringList recovery;
};

TEST_P(ForeignRecovery, IsNeverUsedForTheSetAndIsNamed) {
    const Foreign& row = GetParam();
    const PknResult back =
        Pkn(QStringList{"assemble"} + GivenPieces() + recovery + QStringList{"-o", "OUT/"});
    EXPECT_EQ(back.exitCode, row.ExitCode) << Said(back);
    EXPECT_TRUE(back.err.contains(recovery.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                                  QString::fromUtf8(row.Said)) ||
                back.err.contains(QString::fromUtf8(row.Said) + QStringLiteral(": ") +
                                  recovery.join(QLatin1Char(' '))))
        << Said(back);
    EXPECT_FALSE(back.err.contains(QStringLiteral("作り直しました"))) << Said(back);
    EXPECT_FALSE(back.err.contains(QStringLiteral("ディスク #0"))) << Said(back);
    if (row.ExitCode == 0) {
        EXPECT_TRUE(Read(Dir() / "OUT" / "REPORT.DOC") == second);
    } else {
        EXPECT_TRUE(back.err.contains(QStringLiteral("ディスク #2 がありません"))) << Said(back);
        EXPECT_FALSE(fs::exists(Dir() / "OUT" / "REPORT.DOC"));
    }

    // verify says the same of them, and never that they give a disk back.
    const PknResult verify = Pkn(QStringList{"verify"} + GivenPieces() + recovery);
    EXPECT_EQ(verify.exitCode, row.PieceTwoLost ? 2 : 0) << Said(verify);
    EXPECT_FALSE(verify.out.contains(QStringLiteral("を戻せます"))) << Said(verify);
    EXPECT_FALSE(verify.out.contains(QStringLiteral("どのディスクも回復データと合っています")))
        << Said(verify);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignRecovery,
    ::testing::Values(
        Foreign{"EarlierSplitBesideAWholeSet", Given::EarlierSplit, false, 0,
                "回復データは別の分割のものです"},
        Foreign{"EarlierSplitWithAPieceLost", Given::EarlierSplit, true, 2,
                "回復データは別の分割のものです"},
        Foreign{"AnotherFilesBesideAWholeSet", Given::AnotherFile, false, 0,
                "回復データは別の分割のものです"},
        Foreign{"AnotherFilesWithAPieceLost", Given::AnotherFile, true, 2,
                "回復データは別の分割のものです"},
        Foreign{"NoFileBesideAWholeSet", Given::NoFile, false, 0, "回復データの説明がありません"},
        Foreign{"NoFileWithAPieceLost", Given::NoFile, true, 2, "回復データの説明がありません"},
        Foreign{"NamesOfNoSetBesideAWholeSet", Given::NamesOfNoSet, false, 0,
                "回復データの分割ファイル名からディスクの番号がわかりません"},
        Foreign{"NamesOfNoSetWithAPieceLost", Given::NamesOfNoSet, true, 2,
                "回復データの分割ファイル名からディスクの番号がわかりません"}),
    [](const ::testing::TestParamInfo<Foreign>& info) { return std::string(info.param.Name); });

class RecoveryGiven : public CliTest {};

// Recovery files alone that describe nothing are a refusal that names them, not a call for
// pieces as if none had been given.
TEST_F(RecoveryGiven, AloneDescribingNoFileIsRefusedByName) {
    Write(Dir() / "EMPTY.par2", DescriptionNaming({}));
    const PknResult back = Pkn({"assemble", "EMPTY.par2", "-o", "OUT/"});
    EXPECT_EQ(back.exitCode, 2) << Said(back);
    EXPECT_TRUE(back.err.contains(QStringLiteral("EMPTY.par2"))) << Said(back);
    EXPECT_FALSE(back.err.contains(QStringLiteral("分割ファイルを指定してください"))) << Said(back);
}

// A slice packet whose data were changed and its MD5 made to hold again, given before the
// split's own volume of the same exponent: the rebuild is not shadowed by it, and it is named.
TEST_F(RecoveryGiven, AJunkSliceGivenFirstDoesNotShadowTheSound) {
    const QByteArray source = TestDrives::pattern(150000, 3);
    Write(Dir() / "REPORT.DOC", source);
    ASSERT_EQ(Pkn({"split", "REPORT.DOC", "SET", "--size", "64k", "--recovery", "1"}).exitCode, 0);
    QByteArray junk = Read(Dir() / "SET" / "REPORT.vol00+01.par2");
    const quint64 length = qFromLittleEndian<quint64>(junk.constData() + 8);
    junk[qsizetype(par2::kRecoveryHeadSize) + 100] ^= 0x5A;
    const QByteArray md5 = QCryptographicHash::hash(
        QByteArrayView(junk).sliced(32, qsizetype(length) - 32), QCryptographicHash::Md5);
    junk.replace(16, 16, md5);
    Write(Dir() / "JUNK.par2", junk);

    const PknResult back = Pkn({"assemble", "SET/1/REPORT.pkn", "SET/3/REPORT.pkn", "JUNK.par2",
                                "SET/REPORT.par2", "SET/REPORT.vol00+01.par2", "-o", "OUT.DOC"});
    ASSERT_EQ(back.exitCode, 0) << Said(back);
    EXPECT_TRUE(Read(Dir() / "OUT.DOC") == source);
    EXPECT_TRUE(back.err.contains(QStringLiteral("JUNK.par2: "))) << Said(back);
    EXPECT_TRUE(back.err.contains(QStringLiteral("ディスク #2 を回復データから作り直しました")))
        << Said(back);
}

// Recovery files that pair this split's first piece with an earlier split's second: the piece
// rebuilt from them is refused by the set's own check, and the refusal names it by its disk and
// the files it came from, not by a scratch file gone when pkn ends.
TEST_F(RecoveryGiven, APieceRebuiltIsNamedByWhatTheUserGave) {
    Write(Dir() / "REPORT.DOC", Lines("version one %", 3000));
    const std::vector<fs::path> first = CutBySize("REPORT.DOC", "40k", "FIRST");
    Write(Dir() / "REPORT.DOC", Lines("VERSION TWO %", 3000));
    const std::vector<fs::path> second = CutBySize("REPORT.DOC", "40k", "SET");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    WriteRecoveryOver({{"1/REPORT.pkn", second[0]}, {"2/REPORT.pkn", first[1]}}, Dir() / "MIX.par2",
                      Dir() / "MIX.vol00+01.par2");

    const PknResult back =
        Pkn({"assemble", "SET/1/REPORT.pkn", "MIX.par2", "MIX.vol00+01.par2", "-o", "OUT.DOC"});
    EXPECT_EQ(back.exitCode, 2) << Said(back);
    EXPECT_TRUE(back.err.contains(
        QStringLiteral("ディスク #2（MIX.par2 MIX.vol00+01.par2 から作り直したもの）: ")))
        << Said(back);
    EXPECT_FALSE(back.err.contains(QStringLiteral("pkn-rebuilt"))) << Said(back);
    EXPECT_FALSE(fs::exists(Dir() / "OUT.DOC"));
}

}  // namespace
}  // namespace porukano::testing
