// pkn info and pkn verify on good, unfinished, foreign and damaged sets: listings on standard
// output, nothing written, and verify's exit code 0 only for a complete sound set.

#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// Where a line of a verify listing says a piece is sound.
const QString kSound = QStringLiteral("{sound}");

// REPORT.DOC of 10 000 bytes, last changed 7 March 1996 09:05:02, cut into four pieces.
class SetOfFour : public CliTest {
  public:
    void SetUp() override {
        TestDrives::writeHostFileOf1996(Dir() / "REPORT.DOC", TestDrives::pattern(10000, 9));
        pieces =
            CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("3k"), QStringLiteral("set"));
        ASSERT_EQ(pieces.size(), 4u);
        stamp = HeaderOf(pieces[0]).SplitStamp;
    }
    QString Piece(int disk) const { return QStringLiteral("set/%1/REPORT.pkn").arg(disk); }

    std::vector<fs::path> pieces;
    QString stamp;
};

TEST_F(SetOfFour, InfoShowsEachHeader) {
    const PknResult result = Pkn({QStringLiteral("info"), Piece(1), Piece(4)});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.isEmpty()) << Said(result);
    const QString expected = QStringLiteral(
                                 "set/1/REPORT.pkn\n"
                                 "  ファイル名    REPORT.DOC\n"
                                 "  サイズ        10000 byte\n"
                                 "  日付          96/03/07 09:05:02\n"
                                 "  属性          0x0020 (A)\n"
                                 "  ディスク      #1\n"
                                 "  ブロック      1 - 5（5 ブロック、ファイルは 20 ブロック）\n"
                                 "  最終ディスク  いいえ\n"
                                 "  分割スタンプ  %1\n"
                                 "  整合性        %2\n"
                                 "\n"
                                 "set/4/REPORT.pkn\n"
                                 "  ファイル名    REPORT.DOC\n"
                                 "  サイズ        10000 byte\n"
                                 "  日付          96/03/07 09:05:02\n"
                                 "  属性          0x0020 (A)\n"
                                 "  ディスク      #4\n"
                                 "  ブロック      16 - 20（5 ブロック、ファイルは 20 ブロック）\n"
                                 "  最終ディスク  はい\n"
                                 "  分割スタンプ  %1\n"
                                 "  整合性        %2\n")
                                 .arg(stamp, SoundIntegrity(pieces[0]));
    EXPECT_EQ(result.out, expected);
}

TEST_F(SetOfFour, InfoInJsonForScripts) {
    Patch(pieces[1], [](PieceHeader& h) { h.LastBlock = 0; });
    const PknResult result = Pkn({QStringLiteral("info"), QStringLiteral("--json"), Piece(2),
                                  Piece(4), QStringLiteral("GONE.pkn")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: GONE.pkn: ファイルが見つかりません")))
        << Said(result);
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(result.out.toUtf8(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    ASSERT_EQ(array.size(), 3);
    const QJsonObject unfinished = array[0].toObject();
    EXPECT_EQ(unfinished[QStringLiteral("file")].toString(), Piece(2));
    EXPECT_EQ(unfinished[QStringLiteral("fileName")].toString(), QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(unfinished[QStringLiteral("totalSize")].toInt(), 10000);
    EXPECT_EQ(unfinished[QStringLiteral("modified")].toString(),
              QStringLiteral("1996-03-07T09:05:02"));
    EXPECT_EQ(unfinished[QStringLiteral("pieceNumber")].toInt(), 2);
    EXPECT_EQ(unfinished[QStringLiteral("firstBlock")].toInt(), 6);
    EXPECT_EQ(unfinished[QStringLiteral("lastBlock")].toInt(), 0);
    EXPECT_FALSE(unfinished[QStringLiteral("finished")].toBool());
    EXPECT_FALSE(unfinished[QStringLiteral("lastPiece")].toBool());
    EXPECT_EQ(unfinished[QStringLiteral("splitStamp")].toString(), stamp);
    const QJsonObject last = array[1].toObject();
    EXPECT_TRUE(last[QStringLiteral("finished")].toBool());
    EXPECT_TRUE(last[QStringLiteral("lastPiece")].toBool());
    EXPECT_EQ(last[QStringLiteral("attributes")].toInt(), 0x20);
    EXPECT_EQ(last[QStringLiteral("integrity")].toString(),
              SoundIntegrity(pieces[3]) == QStringLiteral("なし") ? QStringLiteral("absent")
                                                                  : QStringLiteral("valid"));
    EXPECT_EQ(array[2].toObject()[QStringLiteral("error")].toString(),
              QStringLiteral("ファイルが見つかりません"));
}

// The integrity block is read and the data checked against it.
TEST_F(SetOfFour, InfoChecksTheIntegrityBlock) {
    Seal(pieces);
    Damage(pieces[2], 0);
    const PknResult result = Pkn({QStringLiteral("info"), Piece(1), Piece(3)});
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.count(QStringLiteral("  整合性        あり、正常")), 1) << Said(result);
    EXPECT_EQ(lines.count(QStringLiteral("  整合性        あり、データと合いません")), 1)
        << Said(result);
    EXPECT_LT(lines.indexOf(QStringLiteral("  整合性        あり、正常")),
              lines.indexOf(QStringLiteral("  整合性        あり、データと合いません")));
}

struct VerifyCase {
    const char* name;
    // Changes the set (as SetOfFour made it) and gives the files to verify.
    std::function<QStringList(SetOfFour&)> make;
    int exitCode;
    QStringList lines;  // lines of the listing, in this order among others
};

class Verify : public SetOfFour, public ::testing::WithParamInterface<VerifyCase> {};

TEST_P(Verify, ListsEveryDiskAndWritesNothing) {
    const QStringList files = GetParam().make(*this);
    const QStringList before = Listing(Dir());
    const PknResult result = Pkn(QStringList{QStringLiteral("verify")} + files);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << Said(result);
    EXPECT_TRUE(result.err.isEmpty()) << Said(result);
    const QStringList out = result.out.split(QLatin1Char('\n'));
    // A sound piece is only "正常" when its integrity block was checked.
    const QString sound = SoundIntegrity(pieces[0]) == QStringLiteral("なし")
                              ? QStringLiteral("正常（整合性ブロックなし）")
                              : QStringLiteral("正常");
    qsizetype at = 0;
    for (QString line : GetParam().lines) {
        line.replace(kSound, sound);
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing in order: " << line.toStdString() << "\n" << Said(result);
        at = found < 0 ? at : found + 1;
    }
    EXPECT_EQ(Listing(Dir()), before);
    EXPECT_TRUE(out.front().startsWith(
        QStringLiteral("REPORT.DOC  10000 byte  96/03/07 09:05:02  分割スタンプ ")))
        << Said(result);
}

QString Sound() {
    return kSound;
}

QStringList AllOf(SetOfFour& t) {
    return {t.Piece(3), t.Piece(1), t.Piece(4), t.Piece(2)};
}

INSTANTIATE_TEST_SUITE_P(
    Pkn, Verify,
    ::testing::Values(
        VerifyCase{"Good",
                   AllOf,
                   0,
                   {QStringLiteral("ディスク #1  set/1/REPORT.pkn  ") + Sound(),
                    QStringLiteral("ディスク #2  set/2/REPORT.pkn  ") + Sound(),
                    QStringLiteral("ディスク #3  set/3/REPORT.pkn  ") + Sound(),
                    QStringLiteral("ディスク #4  set/4/REPORT.pkn  ") + Sound(),
                    QStringLiteral("全部で 4 枚のディスクです"), QStringLiteral("そろっています")}},
        VerifyCase{
            "DisksMissing",
            [](SetOfFour& t) {
                return QStringList{t.Piece(4), t.Piece(2)};
            },
            2,
            {QStringLiteral("ディスク #1  ありません"),
             QStringLiteral("ディスク #2  set/2/REPORT.pkn  ") + Sound(),
             QStringLiteral("ディスク #3  ありません"),
             QStringLiteral("ディスク #4  set/4/REPORT.pkn  ") + Sound(),
             QStringLiteral("全部で 4 枚のディスクです"), QStringLiteral("そろっていません")}},
        VerifyCase{"CountUnknownWithoutTheLast",
                   [](SetOfFour& t) {
                       return QStringList{t.Piece(1), t.Piece(2)};
                   },
                   2,
                   {QStringLiteral("ディスク #1  set/1/REPORT.pkn  ") + Sound(),
                    QStringLiteral("ディスク #2  set/2/REPORT.pkn  ") + Sound(),
                    QStringLiteral("最終ディスクがないため、全部で何枚かわかりません"),
                    QStringLiteral("そろっていません")}},
        VerifyCase{
            "Unfinished",
            [](SetOfFour& t) {
                t.Patch(t.pieces[2], [](PieceHeader& h) { h.LastBlock = 0; });
                return AllOf(t);
            },
            2,
            {QStringLiteral("ディスク #3  set/3/REPORT.pkn  分割が終わっていないディスクです"),
             QStringLiteral("そろっていません")}},
        VerifyCase{"Foreign",
                   [](SetOfFour& t) {
                       t.Patch(t.pieces[1],
                               [](PieceHeader& h) { h.SplitStamp = QStringLiteral("OTHER"); });
                       return AllOf(t);
                   },
                   2,
                   {QStringLiteral("ディスク #2  ありません"),
                    QStringLiteral("その他  set/2/REPORT.pkn  他の分割のディスクです（REPORT.DOC "
                                   "の分割、スタンプ OTHER）"),
                    QStringLiteral("そろっていません")}},
        VerifyCase{
            "DataCutShort",
            [](SetOfFour& t) {
                fs::resize_file(t.pieces[0], 1000);
                return AllOf(t);
            },
            2,
            {QStringLiteral(
                 "ディスク #1  set/1/REPORT.pkn  データが足りません（2560 byte のうち 488 byte）"),
             QStringLiteral("そろっていません")}},
        VerifyCase{"NotAPiece",
                   [](SetOfFour& t) {
                       t.Write(t.Dir() / "NOTES.TXT", "hello");
                       return AllOf(t) << QStringLiteral("NOTES.TXT");
                   },
                   2,
                   {QStringLiteral("その他  NOTES.TXT  分割ファイルではありません（512 byte "
                                   "のヘッダーがありません）"),
                    QStringLiteral("そろっていません")}},
        VerifyCase{
            "Duplicate",
            [](SetOfFour& t) { return AllOf(t) << t.Piece(3); },
            2,
            {QStringLiteral("その他  set/3/REPORT.pkn  set/3/REPORT.pkn と同じディスク #3 です"),
             QStringLiteral("そろっていません")}},
        // A bit of a sealed header flipped (FileTime here) and a data byte changed: the header's
        // own check tells, where the data's check can no longer be believed.
        VerifyCase{"ASealedHeaderChanged",
                   [](SetOfFour& t) {
                       t.Seal(t.pieces);
                       QByteArray bytes = t.Read(t.pieces[3]);
                       bytes[262] = char(bytes[262] ^ 0x01);
                       bytes[600] = char(bytes[600] ^ 0x01);
                       t.Write(t.pieces[3], bytes);
                       return AllOf(t);
                   },
                   2,
                   {QStringLiteral("ディスク #4  set/4/REPORT.pkn  "
                                   "ヘッダーが壊れています（ヘッダーの検査値が合いません）"),
                    QStringLiteral("そろっていません")}},
        // Disk 1 sealed, and a piece of the same split without its block.
        VerifyCase{"ABlockLostWhereDiskOneHasOne",
                   [](SetOfFour& t) {
                       t.Seal(t.pieces);
                       QByteArray bytes = t.Read(t.pieces[2]);
                       bytes.replace(306, 206, QByteArray(206, '\0'));
                       t.Write(t.pieces[2], bytes);
                       return AllOf(t);
                   },
                   2,
                   {QStringLiteral("ディスク #3  set/3/REPORT.pkn  "
                                   "検査値がありません（ディスク #1 にはあります）"),
                    QStringLiteral("そろっていません")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
