// A piece the user may not read: the assemble ends saying so, not that another program holds it.

#include "platform/files/FileError.h"
#include "tests/engine/assemble/AssembleRig.h"
#include "tests/support/PermissionsApply.h"

namespace porukano::testing {
namespace {

TEST_F(AssembleTest, APieceThePermissionsRefuseSaysSo) {
    const QByteArray source = TestDrives::pattern(3 * 512, 21);
    const std::vector<int> set = AddSet(source, {3});
    const std::filesystem::path piece = drives.diskRoot(set[0]) / "REPORT.pkn";
    MakeUnreadable(piece);
    PermissionsApply asAUser;
    ASSERT_TRUE(OpenIsRefused(piece));
    user.then(Insert(set[0]));
    Run();

    EXPECT_EQ(Prompts(), QStringList{Prompt(1)});
    ExpectFailureMessage(platform::AccessRefusedText());
    EXPECT_FALSE(user.boxTexts().contains(QStringLiteral("ファイルの組立てを終了しました")));
}

}  // namespace
}  // namespace porukano::testing
