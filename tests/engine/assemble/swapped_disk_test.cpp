// The rebuilt file never goes onto the disk that is swapped at the prompts: it would hold that
// disk in the drive (a mounted disk cannot be unmounted while a file on it is open) and leave
// with it. Refused before anything is written, unless the disk in hand is the whole set.

#include "tests/engine/assemble/AssembleRig.h"
#include "texts/Texts.h"
#include "ui/Globals.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

TEST_F(AssembleTest, OntoTheDriveOfItsDisksIsRefusedBeforeAnythingIsWritten) {
    const QByteArray source = TestDrives::pattern(4 * 512, 41);
    const std::vector<int> set = AddSet(source, {2, 2});
    drives.a().insert(set[0]);
    TargetPath = QStringLiteral("A:\\");
    Run();

    EXPECT_TRUE(Prompts().isEmpty()) << user.boxTexts().join(QLatin1Char('|')).toStdString();
    ExpectFailureMessage(texts::Refusal(OperationReason::OntoSwappedDisk));
    EXPECT_TRUE(FilesBesidesPieces().empty()) << FilesBesidesPieces().front();
}

// A one-piece set chosen on the disk in the drive asks for no other disk: it may be rebuilt
// beside its piece, as before.
TEST_F(AssembleTest, OntoTheDriveOfAOnePieceSetIsRebuilt) {
    const QByteArray source = TestDrives::pattern(3 * 512 + 7, 42);
    const std::vector<int> set = AddSet(source, {4});
    Chosen = Header(1, 1, 4, true, qint32(source.size()));
    drives.a().insert(set[0]);
    TargetPath = QStringLiteral("A:\\");
    user.then(Insert(set[0]));
    Run();

    EXPECT_EQ(Prompts(), QStringList{Prompt(1)});
    EXPECT_TRUE(user.boxTexts().endsWith(QStringLiteral("ファイルの組立てを終了しました")));
    EXPECT_TRUE(TestDrives::readHostFile(drives.diskRoot(set[0]) / "REPORT.DOC") == source);
}

}  // namespace
}  // namespace porukano::testing
