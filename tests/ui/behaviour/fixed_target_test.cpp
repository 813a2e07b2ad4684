// A split onto a fixed drive has no disk to set: Start goes straight to writing disk 1. Onto a
// removable drive disk 1 is asked for as ever.

#include "platform/files/DriveTable.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

namespace porukano::testing {
namespace {

using platform::IdOk;

const QString kFinished = QStringLiteral("ファイルの分割を終了しました");
const QString kDiskOne = QStringLiteral("ディスク #1 をセットしてください");

struct Target {
    const char* name;
    const char* drive;  // chosen in the target drive list
    bool asksForDiskOne;
};

void PrintTo(const Target& row, std::ostream* out) {
    *out << row.name;
}

class SplitTarget : public MainWindow, public ::testing::WithParamInterface<Target> {};

TEST_P(SplitTarget, AsksForDiskOneOnlyWhenThereIsADiskToSet) {
    const QByteArray original = TestDrives::pattern(1500, 3);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    fs::create_directories(drives.cRoot() / "OUT");
    drives.a().insert(drives.a().addDisk(1 << 20));
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QString::fromLatin1(GetParam().drive));
    user.thenAnswer(IdOk).thenAnswer(IdOk);
    form.StartPush->setValue(true);

    const QStringList expected =
        GetParam().asksForDiskOne ? QStringList{kDiskOne, kFinished} : QStringList{kFinished};
    EXPECT_EQ(user.boxTexts(), expected);
    const fs::path piece = GetParam().asksForDiskOne ? drives.diskRoot(0) / "REPORT.pkn"
                                                     : drives.cRoot() / "REPORT.pkn";
    EXPECT_TRUE(TestDrives::readHostFile(piece).mid(kHeaderSize) == original);
    EXPECT_EQ(ProcessMode, 0);
}

INSTANTIATE_TEST_SUITE_P(Drives, SplitTarget,
                         ::testing::Values(Target{"Fixed", "c:", false},
                                           Target{"Removable", "a:", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixed drive's folder is gone by Start (a stick mounted there as a "fixed" drive, pulled
// out): disk 1 could not be written, so it is asked for after all, and OK once the folder is
// back writes it there.
TEST_F(MainWindow, AFixedTargetThatIsNotReadyAsksForDiskOneAfterAll) {
    const QByteArray original = TestDrives::pattern(700, 4);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    const fs::path d = drives.cRoot() / "DEE";
    fs::create_directories(d);
    platform::DriveTable::instance().addDrive({QChar('D'),
                                               platform::DriveKind::Fixed,
                                               QString::fromStdString(d.string()),
                                               QStringLiteral("\\"),
                                               {}});
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("d:"));
    ASSERT_EQ(TargetPath, QStringLiteral("D:\\"));
    fs::remove(d);
    user.then([&](const QString&, int) {
            fs::create_directories(d);
            return int(IdOk);
        })
        .thenAnswer(IdOk);
    form.StartPush->setValue(true);

    EXPECT_EQ(user.boxTexts(), (QStringList{kDiskOne, kFinished}))
        << user.transcript().join('\n').toStdString();
    EXPECT_TRUE(TestDrives::readHostFile(d / "REPORT.pkn").mid(kHeaderSize) == original);
}

}  // namespace
}  // namespace porukano::testing
