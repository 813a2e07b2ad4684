// The rebuilt file takes its real name only when it is whole: until then an older file of that
// name stays exactly as it was, and whatever ends the assemble early leaves nothing partial.

#include "platform/files/FileError.h"
#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/SimulatedDrive.h"
#include "ui/BACKUPFO/BackupForm.h"

#include <functional>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

struct Early {
    const char* name;
    // Scripts the user and the disks for a set on disks set[0..2] (10, 10 and 5 blocks).
    std::function<void(AssembleTest&, const std::vector<int>& set)> script;
};

void PrintTo(const Early& row, std::ostream* out) {
    *out << row.name;
}

class AssembleEndsEarly : public AssembleTest, public ::testing::WithParamInterface<Early> {};

TEST_P(AssembleEndsEarly, LeavesTheOlderFileOfTheSameNameAsItWas) {
    WriteOlderFile();
    const std::vector<int> set = AddSet(TestDrives::pattern(25 * 512, 9), {10, 10, 5});
    GetParam().script(*this, set);
    Run();

    EXPECT_NE(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    ExpectOnlyTheOlderFile();
}

INSTANTIATE_TEST_SUITE_P(
    Endings, AssembleEndsEarly,
    ::testing::Values(Early{"CancelAtThePromptForDiskOne",
                            [](AssembleTest& t, const std::vector<int>&) {
                                t.user.then([&t](const QString&, int) {
                                    // The prompt shows: the older file is
                                    // untouched so far.
                                    EXPECT_TRUE(t.Rebuilt() == AssembleTest::OlderContents());
                                    return int(platform::IdCancel);
                                });
                            }},
                      Early{"CancelAtThePromptForDiskTwo",
                            [](AssembleTest& t, const std::vector<int>& set) {
                                t.user.then(t.Insert(set[0]));
                                t.user.thenAnswer(platform::IdCancel);
                            }},
                      Early{"StopWhileCopyingDiskTwo",
                            [](AssembleTest& t, const std::vector<int>& set) {
                                t.InsertInTurn({set[0], set[1]});
                                t.user.onYield = [&t] {
                                    if (t.run.NextBlock() == 15) {
                                        t.PressStop();
                                    }
                                };
                            }},
                      Early{"ReadFailureOnDiskTwo",
                            [](AssembleTest& t, const std::vector<int>& set) {
                                t.user.then(t.Insert(set[0]));
                                t.user.then([&t, set](const QString&, int) {
                                    t.drives.a().insert(set[1]);
                                    // After its header, disk 2's run cannot be read.
                                    t.drives.a().failNext(platform::SimOp::Read,
                                                          platform::ErrDeviceIO, 1);
                                    return int(platform::IdOk);
                                });
                            }},
                      Early{"ShortPieceOnDiskTwo",
                            [](AssembleTest& t, const std::vector<int>& set) {
                                fs::resize_file(t.drives.diskRoot(set[1]) / "REPORT.pkn",
                                                512 + 5 * 512 + 100);
                                t.InsertInTurn({set[0], set[1]});
                                // A damaged disk is asked for again; the
                                // user gives up there.
                                t.user.thenAnswer(platform::IdOk);
                                t.user.thenAnswer(platform::IdCancel);
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssembleTest, AWholeFileReplacesTheOlderOneAndNothingElseIsLeft) {
    WriteOlderFile();
    const QByteArray source = SplitOnto(1300, {Blocks(2), Blocks(2)});
    InsertInTurn({0, 1});
    Run();

    EXPECT_TRUE(Rebuilt() == source);
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_FALSE(fs::exists(PartialPath()));
}

// Start read the chosen piece's header; a disk 1 of another split is not its file, even though
// it would start a set of its own.
TEST_F(AssembleTest, DiskOneOfAnotherSetIsRefusedAsAnotherFilesPiece) {
    const QByteArray source = TestDrives::pattern(3 * 512, 5);
    const std::vector<int> ours = AddSet(source, {2, 1});
    PieceHeader stranger = Header(1, 1, 1, true, 100);
    stranger.FileName = QStringLiteral("OTHER.TXT");
    stranger.SplitStamp = QStringLiteral("ANOTHER-SPLIT");
    PieceHeader sameNameOtherSplit = Header(1, 1, 1, true, 100);
    sameNameOtherSplit.SplitStamp = QStringLiteral("ANOTHER-SPLIT");
    PieceHeader sameSplitOtherName = Header(1, 1, 1, true, 100);
    sameSplitOtherName.FileName = QStringLiteral("OTHER.TXT");
    const int other = AddPiece(stranger, QByteArray(100, 'o'));
    const int otherSplit = AddPiece(sameNameOtherSplit, QByteArray(100, 'o'));
    const int otherName = AddPiece(sameSplitOtherName, QByteArray(100, 'o'));
    Chosen = Header(2, 3, 3, true, qint32(source.size()));
    InsertInTurn({other, otherSplit, otherName, ours[0], ours[1]});
    Run();

    EXPECT_EQ(Prompts(), QStringList({Prompt(1), Prompt(1), Prompt(1), Prompt(1), Prompt(2)}));
    EXPECT_EQ(
        Refusals(),
        QStringList(3, QStringLiteral("このディスクは選んだファイルの分割ファイルではありません")));
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_TRUE(Rebuilt() == source);
    EXPECT_FALSE(fs::exists(OutDir() / "OTHER.TXT"));
}

}  // namespace
}  // namespace porukano::testing
