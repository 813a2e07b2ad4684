// pkn info and pkn verify on good, unfinished, foreign and damaged sets: listings on standard
// output, nothing written, and verify's exit code 0 only for a complete sound set.

#include "platform/files/FileError.h"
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
    // The time is the wall clock where the split ran, with the offset from UTC there and then.
    PknOptions tokyo = InDir();
    tokyo.environment["TZ"] = "Asia/Tokyo";
    const PknResult result = PknProcess::Run({QStringLiteral("info"), QStringLiteral("--json"),
                                              Piece(2), Piece(4), QStringLiteral("GONE.pkn")},
                                             {}, tokyo);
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
              QStringLiteral("1996-03-07T09:05:02+09:00"));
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
    // A stable code for scripts, beside the text in the user's language.
    EXPECT_EQ(array[2].toObject()[QStringLiteral("reason")].toString().toStdString(), "not-found");
    EXPECT_EQ(array[2].toObject()[QStringLiteral("message")].toString().toStdString(),
              "ファイルが見つかりません");
}

// info --json gives the integrity block's fields as they lie in the header, CRCs in hex, and
// says whether the header's own check holds.
TEST_F(SetOfFour, InfoInJsonGivesTheIntegrityFields) {
    Seal(pieces);
    Patch(pieces[0], [](PieceHeader& h) { h.Reserved = {}; });  // as an older writer leaves it
    QByteArray bytes = Read(pieces[2]);
    bytes[0] = bytes[0] ^ 0x01;  // the name changed after the header's check was taken
    Write(pieces[2], bytes);
    const PknResult result =
        Pkn({QStringLiteral("info"), QStringLiteral("--json"), Piece(1), Piece(3), Piece(4)});
    const QJsonArray array = QJsonDocument::fromJson(result.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 3) << Said(result);

    const QJsonObject older = array[0].toObject();
    EXPECT_TRUE(older[QStringLiteral("integrityMark")].isNull()) << Said(result);
    EXPECT_TRUE(older[QStringLiteral("headerCrc")].isNull()) << Said(result);

    const auto crcAt = [](const QByteArray& header, int at) {
        quint32 value = 0;
        for (int i = 3; i >= 0; --i) {
            value = value << 8 | quint8(header[at + i]);
        }
        return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
    };
    const QByteArray last = Read(pieces[3]);
    const QJsonObject sound = array[2].toObject();
    EXPECT_EQ(sound[QStringLiteral("integrityMark")].toString(), QStringLiteral("PKNi"));
    EXPECT_EQ(sound[QStringLiteral("integrityVersion")].toInt(), 1);
    EXPECT_EQ(sound[QStringLiteral("dataCrc")].toString(), crcAt(last, 312));
    EXPECT_EQ(sound[QStringLiteral("fileCrc")].toString(), crcAt(last, 316));
    EXPECT_NE(sound[QStringLiteral("fileCrc")].toString(), QStringLiteral("00000000"));
    EXPECT_EQ(sound[QStringLiteral("headerCrc")].toString(), crcAt(last, 320));
    EXPECT_TRUE(sound[QStringLiteral("headerCrcMatches")].toBool());

    const QJsonObject changed = array[1].toObject();
    EXPECT_EQ(changed[QStringLiteral("integrityMark")].toString(), QStringLiteral("PKNi"));
    EXPECT_EQ(changed[QStringLiteral("headerCrc")].toString(), crcAt(bytes, 320));
    EXPECT_FALSE(changed[QStringLiteral("headerCrcMatches")].toBool());
}

// verify --json: the set, every disk with its state in order, and the files that are no disk.
TEST_F(SetOfFour, VerifyInJsonForScripts) {
    Seal(pieces);
    Damage(pieces[2], 10);
    Write(Dir() / "NOTES.TXT", QByteArray(600, 'n'));
    const QStringList before = Listing(Dir());
    const PknResult result = Pkn({QStringLiteral("verify"), QStringLiteral("--json"), Piece(4),
                                  Piece(3), Piece(1), QStringLiteral("NOTES.TXT")});
    EXPECT_EQ(result.exitCode, 2) << Said(result);
    EXPECT_EQ(Listing(Dir()), before);
    QJsonParseError error;
    const QJsonObject set = QJsonDocument::fromJson(result.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    EXPECT_EQ(set[QStringLiteral("fileName")].toString(), QStringLiteral("REPORT.DOC"));
    EXPECT_EQ(set[QStringLiteral("totalSize")].toInt(), 10000);
    EXPECT_EQ(set[QStringLiteral("splitStamp")].toString(), stamp);
    EXPECT_EQ(set[QStringLiteral("count")].toInt(), 4);
    EXPECT_FALSE(set[QStringLiteral("complete")].toBool());
    const QJsonArray disks = set[QStringLiteral("disks")].toArray();
    ASSERT_EQ(disks.size(), 4);
    const QStringList states = {QStringLiteral("sound"), QStringLiteral("missing"),
                                QStringLiteral("refused"), QStringLiteral("sound")};
    for (int disk = 1; disk <= 4; ++disk) {
        const QJsonObject entry = disks[disk - 1].toObject();
        EXPECT_EQ(entry[QStringLiteral("disk")].toInt(), disk);
        EXPECT_EQ(entry[QStringLiteral("state")].toString(), states[disk - 1]) << disk;
    }
    EXPECT_EQ(disks[0].toObject()[QStringLiteral("file")].toString(), Piece(1));
    EXPECT_EQ(disks[0].toObject()[QStringLiteral("integrity")].toString(), QStringLiteral("valid"));
    EXPECT_EQ(disks[2].toObject()[QStringLiteral("reason")].toString().toStdString(),
              "data-damaged");
    EXPECT_EQ(disks[2].toObject()[QStringLiteral("message")].toString().toStdString(),
              "データが壊れています（検査値が合いません）");
    const QJsonArray others = set[QStringLiteral("others")].toArray();
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(others[0].toObject()[QStringLiteral("file")].toString(), QStringLiteral("NOTES.TXT"));

    Damage(pieces[2], 10);  // back as it was
    const PknResult whole = Pkn({QStringLiteral("verify"), QStringLiteral("--json"), Piece(1),
                                 Piece(2), Piece(3), Piece(4)});
    EXPECT_EQ(whole.exitCode, 0) << Said(whole);
    EXPECT_TRUE(
        QJsonDocument::fromJson(whole.out.toUtf8()).object()[QStringLiteral("complete")].toBool());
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

void PrintTo(const VerifyCase& row, std::ostream* out) {
    *out << row.name;
}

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
                    QStringLiteral(
                        "この組に入れません  set/2/REPORT.pkn  他の分割のディスクです（REPORT.DOC "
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
        VerifyCase{
            "NotAPiece",
            [](SetOfFour& t) {
                t.Write(t.Dir() / "NOTES.TXT", "hello");
                return AllOf(t) << QStringLiteral("NOTES.TXT");
            },
            2,
            {QStringLiteral(
                 "分割ファイルとして読めません  NOTES.TXT  分割ファイルではありません（512 byte "
                 "のヘッダーがありません）"),
             QStringLiteral("そろっていません")}},
        // A piece named that is not there (a typing slip, a disk not in): it cannot be read,
        // and so is no disk at all.
        VerifyCase{"APieceNamedThatIsNotThere",
                   [](SetOfFour& t) { return AllOf(t) << QStringLiteral("set/1/GONE.pkn"); },
                   2,
                   {QStringLiteral("分割ファイルとして読めません  set/1/GONE.pkn  ") +
                        platform::ErrorText(platform::ErrFileNotFound),
                    QStringLiteral("そろっていません")}},
        VerifyCase{
            "Duplicate",
            [](SetOfFour& t) { return AllOf(t) << t.Piece(3); },
            2,
            {QStringLiteral(
                 "この組に入れません  set/3/REPORT.pkn  set/3/REPORT.pkn と同じディスク #3 です"),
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
