// The progress bar is drawn only on a terminal; anywhere else each disk gets one line.

#include "tests/cli/CliTest.h"
#include "tests/support/TestDrives.h"

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// Splits the same file with standard error on a terminal and again without one, and checks what
// pkn writes there. The bool parameter sets errorTerminal, the one thing that differs between the
// two runs, and then picks the branch of checks that applies. The opening line about the file must
// appear either way, so it is checked after the branches.
class Progress : public CliTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Progress, IsABarOnlyOnATerminal) {
    const bool terminal = GetParam();
    // The size makes three disks: 100k is 102400 bytes, of which a 512-byte header leaves 101888,
    // so two full pieces take 203776 bytes and the third the remaining 96224.
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(300000, 8));
    fs::create_directories(Dir() / "set");
    PknOptions options = InDir();
    options.errorTerminal = terminal;
    const PknResult result =
        PknProcess::Run({QStringLiteral("split"), QStringLiteral("REPORT.DOC"),
                         QStringLiteral("set"), QStringLiteral("--size"), QStringLiteral("100k")},
                        {}, options);
    ASSERT_EQ(result.exitCode, 0) << Said(result);
    const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (terminal) {
        // One line per disk, redrawn in place; it ends full, at nothing left.
        for (int disk = 1; disk <= 3; ++disk) {
            EXPECT_TRUE(result.err.contains(QStringLiteral("\rディスク #%1 分割中 [").arg(disk)))
                << Said(result);
        }
        EXPECT_TRUE(result.err.contains(QStringLiteral("] 100 ％  "))) << Said(result);
        EXPECT_TRUE(result.err.contains(QStringLiteral(" MB/s  残り 0:00"))) << Said(result);
        EXPECT_TRUE(result.err.contains(
            QStringLiteral("ディスク #3 分割中 [########################################] 100 ％")))
            << Said(result);
        // The bell calls the user to a question; this run asks none.
        EXPECT_FALSE(result.err.contains(QLatin1Char('\a'))) << Said(result);
    } else {
        // mid(1) drops the line about the file. The rest must match as a whole, so a repeated,
        // extra or misplaced line fails too.
        EXPECT_EQ(lines.mid(1), (QStringList{QStringLiteral("ディスク #1 分割中"),
                                             QStringLiteral("ディスク #2 分割中"),
                                             QStringLiteral("ディスク #3 分割中"),
                                             QStringLiteral("ファイルの分割を終了しました"
                                                            "（ディスク 3 枚）")}))
            << Said(result);
        // Searches the whole output, because the list above leaves out the first line and that one
        // is compared only by its beginning.
        EXPECT_FALSE(result.err.contains(QLatin1Char('\r')));
        EXPECT_FALSE(result.err.contains(QLatin1Char('\a')));
    }
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("REPORT.DOC  300000 byte  ")))
        << Said(result);
}

INSTANTIATE_TEST_SUITE_P(Pkn, Progress, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Terminal" : "Pipe"; });

}  // namespace
}  // namespace porukano::testing
