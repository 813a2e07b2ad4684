// pkn's command line read in process: what each well-formed line asks for, and the reason a
// malformed one is refused with (the program itself adds "pkn: " and the pointer to --help).

#include "cli/CommandLine.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <variant>

namespace porukano::testing {
namespace {

struct ParseRow {
    QStringList arguments;
    QString command;
    QStringList operands;
    std::optional<QString> size;
    std::optional<QString> output;
    bool force;
};

class CommandLineRead : public ::testing::TestWithParam<ParseRow> {};

TEST_P(CommandLineRead, TakesTheCommandItsOperandsAndOptions) {
    const ParseRow& row = GetParam();
    const auto parsed = cli::ParseCommandLine(row.arguments);
    const auto* line = std::get_if<cli::CommandLine>(&parsed);
    ASSERT_NE(line, nullptr) << std::get<QString>(parsed).toStdString();
    EXPECT_EQ(line->command, row.command);
    EXPECT_EQ(line->operands, row.operands);
    EXPECT_EQ(line->size, row.size);
    EXPECT_EQ(line->output, row.output);
    EXPECT_EQ(line->force, row.force);
}

const QString kSplit = QStringLiteral("split");
const QString kAssemble = QStringLiteral("assemble");
const QString kFile = QStringLiteral("REPORT.DOC");
const QString kDir = QStringLiteral("OUT");

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRead,
    ::testing::Values(
        ParseRow{{kSplit, kFile, kDir}, kSplit, {kFile, kDir}, std::nullopt, std::nullopt, false},
        ParseRow{{kSplit, kFile, kDir, QStringLiteral("--size"), QStringLiteral("1440k")},
                 kSplit,
                 {kFile, kDir},
                 QStringLiteral("1440k"),
                 std::nullopt,
                 false},
        ParseRow{{kSplit, QStringLiteral("--size=100m"), kFile, kDir},
                 kSplit,
                 {kFile, kDir},
                 QStringLiteral("100m"),
                 std::nullopt,
                 false},
        ParseRow{{kAssemble, QStringLiteral("A.pkn"), QStringLiteral("-o"), kDir,
                  QStringLiteral("--force")},
                 kAssemble,
                 {QStringLiteral("A.pkn")},
                 std::nullopt,
                 kDir,
                 true}),
    [](const auto& info) { return RowName(info.param.arguments); });

struct RefusedRow {
    QStringList arguments;
    QString reason;
};

class CommandLineRefused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(CommandLineRefused, SaysWhy) {
    const auto parsed = cli::ParseCommandLine(GetParam().arguments);
    const auto* reason = std::get_if<QString>(&parsed);
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(*reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRefused,
    ::testing::Values(RefusedRow{{}, QStringLiteral("コマンドを指定してください")},
                      RefusedRow{{QStringLiteral("cut"), kFile},
                                 QStringLiteral("そのようなコマンドはありません: cut")},
                      RefusedRow{{kSplit, kFile, kDir, QStringLiteral("--size")},
                                 QStringLiteral("--size には値を指定してください")},
                      RefusedRow{{kSplit, kFile, kDir, QStringLiteral("-o"), kDir},
                                 QStringLiteral("split では使えないオプションです: -o")},
                      RefusedRow{
                          {kAssemble, QStringLiteral("A.pkn"), QStringLiteral("--force=yes")},
                          QStringLiteral("--force は値をとりません")}),
    [](const auto& info) { return RowName(info.param.arguments); });

}  // namespace
}  // namespace porukano::testing
