// A header is anybody's bytes: a file that is no piece is refused by every command, and the texts
// of one that is reach the terminal with their control characters written out.

#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

class HeaderText : public CliTest {
  public:
    void SetUp() override {
        Write(Dir() / "REPORT.DOC", TestDrives::pattern(3000, 21));
        pieces =
            CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("2k"), QStringLiteral("set"));
        ASSERT_EQ(pieces.size(), 2u);
        fs::remove(Dir() / "REPORT.DOC");
    }
    std::vector<fs::path> pieces;
};

// The bytes of a text file, a picture … read as a header give numbers no split writes.
struct NotAPiece {
    const char* name;
    std::function<void(PieceHeader&)> change;
};

void PrintTo(const NotAPiece& row, std::ostream* out) {
    *out << row.name;
}

class NoPiece : public HeaderText, public ::testing::WithParamInterface<NotAPiece> {};

TEST_P(NoPiece, IsRefusedByEveryCommandWithExit2) {
    Patch(pieces[0], GetParam().change);
    for (const QString& command :
         {QStringLiteral("info"), QStringLiteral("verify"), QStringLiteral("assemble")}) {
        const QStringList before = Listing(Dir());
        const PknResult result = Pkn({command, QStringLiteral("set/1/REPORT.pkn")});
        EXPECT_EQ(result.exitCode, 2) << command.toStdString() << Said(result);
        EXPECT_TRUE(result.out.contains(QStringLiteral("分割ファイルではありません")) ||
                    result.err.contains(QStringLiteral("分割ファイルではありません")))
            << command.toStdString() << Said(result);
        EXPECT_FALSE(result.out.contains(QStringLiteral("ファイル名"))) << Said(result);
        EXPECT_EQ(Listing(Dir()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pkn, NoPiece,
    ::testing::Values(NotAPiece{"DiskZero", [](PieceHeader& h) { h.PieceNumber = 0; }},
                      NotAPiece{"NoSize", [](PieceHeader& h) { h.TotalSize = 0; }},
                      NotAPiece{"BlocksBeyondTheFile", [](PieceHeader& h) { h.LastBlock = 7; }},
                      NotAPiece{"FirstBlockBeyondTheFile",
                                [](PieceHeader& h) { h.FirstBlock = 9; }},
                      NotAPiece{"LastPieceNotAtTheEnd", [](PieceHeader& h) { h.LastPiece = 1; }},
                      NotAPiece{"LastPieceOfTwo", [](PieceHeader& h) { h.LastPiece = 2; }},
                      NotAPiece{"BlocksBackwards", [](PieceHeader& h) { h.LastBlock = -3; }},
                      NotAPiece{"Text",
                                [](PieceHeader& h) {
                                    h.FileName = QStringLiteral("Dear Alice,\nthe report is late.");
                                    h.TotalSize = 0x6c6c6548;
                                    h.PieceNumber = 0x6f20;
                                    h.FirstBlock = 0x6c726f77;
                                    h.LastBlock = 0x0a0d2164;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// ESC, BEL, CR, DEL and a C1 character in the name, the stamp and the time: info, verify and the
// assemble's own lines show them written out; JSON has its own escapes.
TEST_F(HeaderText, ControlCharactersAreShownEscaped) {
    const QString name = QStringLiteral(
        "A\x1b[2JB\aC\rD\x7f"
        "E\u009bF.DOC");
    for (const fs::path& piece : pieces) {
        Patch(piece, [&](PieceHeader& h) {
            h.FileName = name;
            h.SplitStamp = QStringLiteral("S\x1b]0;x\a");
            h.FileTime = QStringLiteral("\x1b[31m");
        });
    }
    const QString shown = QStringLiteral("A\\x1b[2JB\\x07C\\x0dD\\x7fE\\x9bF.DOC");
    const QString stamp = QStringLiteral("S\\x1b]0;x\\x07");
    const auto raw = [](const QString& text) {
        return text.contains(QChar(0x1b)) || text.contains(QChar(0x07)) ||
               text.contains(QChar(0x7f)) || text.contains(QChar(0x9b)) ||
               text.contains(QLatin1Char('\r'));
    };

    const PknResult info = Pkn({QStringLiteral("info"), QStringLiteral("set/1/REPORT.pkn")});
    EXPECT_EQ(info.exitCode, 0) << Said(info);
    EXPECT_TRUE(info.out.contains(QStringLiteral("  ファイル名    ") + shown)) << Said(info);
    EXPECT_TRUE(info.out.contains(QStringLiteral("  分割スタンプ  ") + stamp)) << Said(info);
    EXPECT_TRUE(info.out.contains(QStringLiteral("\\x1b[31m"))) << Said(info);
    EXPECT_FALSE(raw(info.out) || raw(info.err)) << Said(info);

    const PknResult verify = Pkn({QStringLiteral("verify"), QStringLiteral("set/1/REPORT.pkn"),
                                  QStringLiteral("set/2/REPORT.pkn")});
    EXPECT_TRUE(verify.out.startsWith(shown)) << Said(verify);
    EXPECT_FALSE(raw(verify.out) || raw(verify.err)) << Said(verify);

    // The assemble names its file on standard error; the name itself is refused for a file.
    const PknResult assemble = Pkn({QStringLiteral("assemble"), QStringLiteral("set/1/REPORT.pkn"),
                                    QStringLiteral("set/2/REPORT.pkn")});
    EXPECT_FALSE(raw(assemble.out) || raw(assemble.err)) << Said(assemble);

    const PknResult json =
        Pkn({QStringLiteral("info"), QStringLiteral("--json"), QStringLiteral("set/1/REPORT.pkn")});
    EXPECT_FALSE(raw(json.out)) << Said(json);
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).array()[0].toObject();
    EXPECT_EQ(object[QStringLiteral("fileName")].toString(), name);
}

}  // namespace
}  // namespace porukano::testing
