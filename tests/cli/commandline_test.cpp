// The help explains every command, option and exit code; a bad command line is refused with a
// reason and exit code 3, before anything is read or written.

#include "cli/TerminalTexts.h"
#include "tests/cli/CliTest.h"
#include "tests/support/RowName.h"

namespace porukano::testing {
namespace {

struct HelpCase {
    QStringList arguments;
    QStringList mentions;
};

class Help : public CliTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(Help, GoesToStandardOutputAndExplainsItsCommand) {
    const PknResult result = Pkn(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 0) << Said(result);
    EXPECT_TRUE(result.err.isEmpty()) << Said(result);
    for (const QString& mention : GetParam().mentions) {
        EXPECT_TRUE(result.out.contains(mention)) << mention.toStdString() << "\n" << Said(result);
    }
}

const QStringList kExitCodes = {QStringLiteral("0  終了した"), QStringLiteral("1  中断した"),
                                QStringLiteral("2  拒否した、または失敗した"),
                                QStringLiteral("3  コマンドラインが正しくない"),
                                QStringLiteral("4  verify: そろっていないか壊れているが")};

INSTANTIATE_TEST_SUITE_P(
    Pkn, Help,
    ::testing::Values(
        HelpCase{
            {QStringLiteral("--help")},
            kExitCodes +
                QStringList{QStringLiteral("split FILE DIR"), QStringLiteral("--size SIZE"),
                            QStringLiteral("assemble PIECE… [-o OUT] [--force]"),
                            QStringLiteral("info PIECE… [--json]"), QStringLiteral("verify PIECE…"),
                            QStringLiteral("help [COMMAND]"), QStringLiteral("Ctrl-C")}},
        HelpCase{{QStringLiteral("help")}, kExitCodes},
        HelpCase{{QStringLiteral("help"), QStringLiteral("split")},
                 {QStringLiteral("ディスク #2 をセットしてください [Enter: OK / q: 中断]"),
                  QStringLiteral("--size SIZE"), QStringLiteral("DIR/1/NAME.pkn"),
                  QStringLiteral("1440k"), QStringLiteral("A:"),
                  QStringLiteral("floppy、1.44M、1.44MB"), QStringLiteral("1457664 byte")}},
        HelpCase{{QStringLiteral("split"), QStringLiteral("--help")},
                 {QStringLiteral("--size SIZE")}},
        HelpCase{{QStringLiteral("help"), QStringLiteral("assemble")},
                 {QStringLiteral("-o OUT"), QStringLiteral("--force"),
                  QStringLiteral("ディスク番号の順"), QStringLiteral("「~名前.pkn-part」"),
                  QStringLiteral("-o -"), QStringLiteral("途中で切れた出力"),
                  QStringLiteral("入れ替えるディスクの上には組み立てません")}},
        HelpCase{{QStringLiteral("help"), QStringLiteral("info")},
                 {QStringLiteral("--json"), QStringLiteral("整合性ブロック")}},
        HelpCase{{QStringLiteral("help"), QStringLiteral("verify")},
                 {QStringLiteral("何も書かずに"), QStringLiteral("全部正常なときは 0"),
                  QStringLiteral("回復ファイルで戻せるときは 4")}}),
    [](const auto& info) {
        return RowName(QStringList{QStringLiteral("pkn")} + info.param.arguments);
    });

struct BadCase {
    QStringList arguments;
    QString reason;
};

class BadCommandLine : public CliTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadCommandLine, IsRefusedWithItsReasonAndExitCode3) {
    Write(Dir() / "REPORT.DOC", QByteArray(5000, 'x'));
    const QStringList before = Listing(Dir());
    const PknResult result = Pkn(GetParam().arguments);
    EXPECT_EQ(result.exitCode, 3) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn: ") + GetParam().reason)) << Said(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pkn --help"))) << Said(result);
    EXPECT_TRUE(result.out.isEmpty()) << Said(result);
    EXPECT_EQ(Listing(Dir()), before);
}

const QString kFile = QStringLiteral("REPORT.DOC");
const QString kDir = QStringLiteral(".");

INSTANTIATE_TEST_SUITE_P(
    Pkn, BadCommandLine,
    ::testing::Values(
        BadCase{{}, QStringLiteral("コマンドを指定してください")},
        BadCase{{QStringLiteral("cut"), kFile},
                QStringLiteral("そのようなコマンドはありません: cut")},
        BadCase{{QStringLiteral("help"), QStringLiteral("cut")},
                texts::NoSuchCommand(QStringLiteral("cut"))},
        BadCase{{QStringLiteral("split"), kFile}, QStringLiteral("split には FILE と DIR")},
        BadCase{{QStringLiteral("split"), kFile, kDir, kDir}, texts::SplitOperandsWanted()},
        BadCase{{QStringLiteral("split"), kFile, kDir, QStringLiteral("--size")},
                QStringLiteral("--size には値を指定してください")},
        BadCase{
            {QStringLiteral("split"), kFile, kDir, QStringLiteral("--size"), QStringLiteral("12x")},
            texts::SizeNotReadable(QStringLiteral("12x"))},
        BadCase{{QStringLiteral("split"), kFile, kDir, QStringLiteral("--size=-2k")},
                QStringLiteral("--size の値が正しくありません: -2k")},
        BadCase{{QStringLiteral("split"), kFile, kDir, QStringLiteral("--size"),
                 QStringLiteral("1023")},
                QStringLiteral(
                    "--size は 1024 byte 以上にしてください（ヘッダー 512 byte とブロック 1 つ）")},
        BadCase{{QStringLiteral("split"), kFile, kDir, QStringLiteral("-o"), QStringLiteral("X")},
                QStringLiteral("split では使えないオプションです: -o")},
        BadCase{{QStringLiteral("assemble")},
                QStringLiteral("assemble には分割ファイルを指定してください")},
        BadCase{{QStringLiteral("assemble"), QStringLiteral("X.pkn"), QStringLiteral("-o")},
                texts::OptionNeedsValue(QStringLiteral("-o"))},
        BadCase{
            {QStringLiteral("assemble"), QStringLiteral("X.pkn"), QStringLiteral("--force=yes")},
            QStringLiteral("--force は値をとりません")},
        BadCase{{QStringLiteral("assemble"), QStringLiteral("X.pkn"), QStringLiteral("--size"),
                 QStringLiteral("1k")},
                texts::OptionNotForCommand(QStringLiteral("assemble"), QStringLiteral("--size"))},
        BadCase{{QStringLiteral("info")}, texts::NoPiecesGiven(QStringLiteral("info"))},
        BadCase{{QStringLiteral("info"), QStringLiteral("--force"), QStringLiteral("X.pkn")},
                QStringLiteral("info では使えないオプションです: --force")}),
    [](const auto& info) {
        return RowName(QStringList{QStringLiteral("pkn")} + info.param.arguments);
    });

}  // namespace
}  // namespace porukano::testing
