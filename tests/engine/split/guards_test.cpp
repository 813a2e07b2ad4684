// What the split never writes over or through: a link or a special file at a piece's name, the
// finished piece of the disk still in the drive, and a set of a source that changed under it.

#include "engine/run/OperationSteps.h"
#include "platform/files/FileError.h"
#include "tests/engine/split/SplitRig.h"
#include "tests/support/NonRegularFiles.h"

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

const QString kSourceChanged =
    QStringLiteral("分割中に元のファイルが変更されたため、分割を中止しました");

class SplitOntoASpecialName : public SplitTest, public ::testing::WithParamInterface<Special> {};

// A link at the piece's name is replaced by the piece, and whatever it pointed to keeps its
// bytes; a FIFO or a device there is refused with a message at once, and stays as it was.
TEST_P(SplitOntoASpecialName, NeverWritesThroughIt) {
    const QByteArray source = MakeSource(3000);
    AddDisks({Blocks(100)});
    const fs::path at = drives.diskRoot(0) / "REPORT.pkn";
    const fs::path outside = drives.cRoot() / "elsewhere";
    const std::string whyNot = MakeSpecial(GetParam(), at, outside);
    if (!whyNot.empty()) {
        GTEST_SKIP() << whyNot;
    }
    InsertInTurn(1);
    Run();

    const bool link = GetParam() == Special::LinkToAFile || GetParam() == Special::DanglingLink;
    if (link) {
        EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの分割を終了しました"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
        ExpectSet({0}, source);
    } else {
        user.expectFailureMessage(platform::ErrorText(platform::ErrNotRegularFile));
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(at)));
    }
    if (GetParam() == Special::LinkToAFile) {
        EXPECT_EQ(TestDrives::readHostFile(outside), QByteArray(kOutsideBytes));
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SplitOntoASpecialName,
                         ::testing::Values(Special::LinkToAFile, Special::DanglingLink,
                                           Special::Fifo, Special::Device),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// OK at the prompt for disk 2 with disk 1 still in: its piece stays, the user hears a beep and
// is told, and the prompt comes again.
TEST_F(SplitTest, OkWithTheFinishedDiskStillInIsRefused) {
    const QByteArray source = MakeSource(150 * 512);
    AddDisks({Blocks(100), Blocks(100)});
    user.then(Insert(0));
    user.then(Insert(0));  // the same disk again
    user.thenAnswer(platform::IdOk);
    user.then(Insert(1));
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(2), Prompt(2)}));
    const QStringList texts = user.boxTexts();
    EXPECT_TRUE(
        texts.contains(QStringLiteral("ディスクが替わっていません（ディスク #1 のままです）")))
        << texts.join('|').toStdString();
    EXPECT_EQ(texts.last(), QStringLiteral("ファイルの分割を終了しました"));
    ExpectSet({0, 1}, source);
}

// How the source changes under the split, and what stays on the disks.
struct Change {
    const char* name;
    bool atPromptTwo;  // at the prompt for disk 2; else while disk 1 is written
    bool cut;          // cut short; else two bytes rewritten in place
    bool diskOneKept;  // disk 1 keeps its finished piece
};

void PrintTo(const Change& row, std::ostream* out) {
    *out << row.name;
}

class SplitOfAChangingSource : public SplitTest, public ::testing::WithParamInterface<Change> {};

TEST_P(SplitOfAChangingSource, FailsWithItsMessageAndLeavesNoPieceUnderWay) {
    const Change& c = GetParam();
    const QByteArray source = MakeSource(qint64(3 * kRun) * 512);
    AddDisks({Blocks(2 * kRun + 10), Blocks(2 * kRun)});
    const auto change = [this, &c, source] {
        QByteArray changed = c.cut ? source.left(kRun * 512) : source;
        if (!c.cut) {
            changed[1000] = char(changed[1000] ^ 1);
            changed[1001] = char(changed[1001] ^ 1);
        }
        TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", changed);
    };
    user.then(Insert(0));
    if (c.atPromptTwo) {
        user.then([this, change](const QString&, int) {
            change();
            drives.a().insert(1);
            return int(platform::IdOk);
        });
    } else {
        user.onYield = [this, change]() mutable {
            if (run.NextBlock() == kRun + 1) {
                change();
                user.onYield = nullptr;
            }
        };
    }
    Run();

    user.expectFailureMessage(kSourceChanged);
    if (c.diskOneKept) {
        ExpectFinishedPiece(0, 1, 1, 2 * kRun + 10, source);
    } else {
        EXPECT_FALSE(PieceOn(0).has_value());
    }
    EXPECT_FALSE(PieceOn(1).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SplitOfAChangingSource,
    ::testing::Values(Change{"RewrittenAtThePromptForDiskTwo", true, false, true},
                      Change{"RewrittenWhileDiskOneIsWritten", false, false, false},
                      Change{"CutShortWhileDiskOneIsWritten", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
