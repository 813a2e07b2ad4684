// The window says where the user is: how many disks the file to split needs before Start, which
// disk of how many during the run, and what the run did at its end. The choices that only a split
// has are greyed out in assemble mode, and the recovery choice is said in words.

#include "engine/run/PieceCount.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdint>
#include <filesystem>

namespace porukano::testing {
namespace {

namespace fs = std::filesystem;
using platform::IdOk;

// The choices made here are remembered in a settings file of the test's own.
class DiskCount : public MainWindow {
  protected:
    QTemporaryDir config;
    EnvironmentValue home{"XDG_CONFIG_HOME", config.path().toLocal8Bit()};
};

TEST_F(DiskCount, TheDisksAFileNeedsAreShownBeforeStartAndFollowTheChoices) {
    // 10 blocks; an empty disk of 2048 bytes takes a header and three blocks.
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", TestDrives::pattern(5000, 7));
    drives.a().insert(drives.a().addDisk(2048));
    BackupForm& form = Open();
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    EXPECT_EQ(form.DiskNumberLabel->caption(), QStringLiteral("全 4 枚"));

    // A floppy's worth a piece: one piece.
    emit form.PieceSizeCombo->activated(1);
    EXPECT_EQ(form.DiskNumberLabel->caption(), QStringLiteral("全 1 枚"));
    EXPECT_EQ(form.RecoveryDiskPush->caption(), QStringLiteral("回復 0"));
    form.RecoveryDiskPush->choices()->actions().at(2)->trigger();
    EXPECT_EQ(RecoveryDiskCount, 2);
    EXPECT_EQ(form.RecoveryDiskPush->caption(), QStringLiteral("回復 2"));
    EXPECT_EQ(form.DiskNumberLabel->caption(), QStringLiteral("全 1 枚"));

    // As much as the disk takes, with two recovery disks: a disk this small leaves no room for
    // their data (the split refuses it), so no count is shown; with one, each disk keeps fewer
    // blocks than without.
    emit form.PieceSizeCombo->activated(0);
    EXPECT_EQ(form.DiskNumberLabel->caption(), QString());
    // 500000 bytes (977 blocks) on disks of 64 KiB: 127 blocks a disk without recovery disks,
    // fewer with the room one needs.
    TestDrives::writeHostFile(drives.cRoot() / "LARGER.DOC", TestDrives::pattern(500000, 8));
    form.SourceFile->refresh();
    drives.a().eject();
    drives.a().insert(drives.a().addDisk(64 * 1024));
    form.RecoveryDiskPush->choices()->actions().at(0)->trigger();
    ASSERT_TRUE(Choose(QStringLiteral("LARGER.DOC")));
    EXPECT_EQ(form.DiskNumberLabel->caption(), QStringLiteral("全 8 枚"));
    form.RecoveryDiskPush->choices()->actions().at(1)->trigger();
    const QString withRoom = form.DiskNumberLabel->caption();
    ASSERT_TRUE(withRoom.startsWith(QStringLiteral("全 "))) << withRoom.toStdString();
    EXPECT_GT(withRoom.mid(2).section(QLatin1Char(' '), 0, 0).toInt(), 8) << withRoom.toStdString();

    // A drive with no disk in it tells nothing.
    form.RecoveryDiskPush->choices()->actions().at(0)->trigger();
    drives.a().eject();
    form.DistnateDir_Change();
    EXPECT_EQ(form.DiskNumberLabel->caption(), QString());
}

// Disks that take one block each: a file of as many blocks as a header numbers disks shows that
// count; one block more is more disks than a set can have, which the count must not pretend to
// be (Start refuses it), nor show a number too wide for its place.
TEST_F(DiskCount, MoreDisksThanASetNumbersAreSaidSoAndNotCounted) {
    for (const char* name : {"MOST.DOC", "PAST.DOC"}) {
        TestDrives::writeHostFile(drives.cRoot() / name, "x");
    }
    fs::resize_file(drives.cRoot() / "MOST.DOC", std::uintmax_t(kMostPieces) * 512);
    fs::resize_file(drives.cRoot() / "PAST.DOC", std::uintmax_t(kMostPieces) * 512 + 1);
    drives.a().insert(drives.a().addDisk(1024));
    BackupForm& form = Open();
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    ASSERT_TRUE(Choose(QStringLiteral("MOST.DOC")));
    EXPECT_EQ(form.DiskNumberLabel->caption(), QStringLiteral("全 32767 枚"));
    ASSERT_TRUE(Choose(QStringLiteral("PAST.DOC")));
    EXPECT_EQ(form.DiskNumberLabel->caption(), QStringLiteral("32767 枚超"));
}

TEST_F(DiskCount, TheChoicesOfASplitAreGreyedOutInAssembleMode) {
    BackupForm& form = Open();
    EXPECT_TRUE(form.PieceSizeCombo->isEnabled());
    EXPECT_TRUE(form.RecoveryDiskPush->isEnabled());
    form.RestorePush->setValue(true);
    EXPECT_FALSE(form.PieceSizeCombo->isEnabled());
    EXPECT_FALSE(form.RecoveryDiskPush->isEnabled());
    // Greyed out, the recovery button opens no list on a press.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.RecoveryDiskPush, &press);
    EXPECT_FALSE(form.RecoveryDiskPush->choices()->isVisible());
    form.BackupPush->setValue(true);
    EXPECT_TRUE(form.PieceSizeCombo->isEnabled());
    EXPECT_TRUE(form.RecoveryDiskPush->isEnabled());
}

TEST_F(DiskCount, TheProgressWindowSaysWhichDiskOfHowManyAndTheEndCountsThem) {
    const QByteArray original = TestDrives::pattern(5000, 7);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    TestDrives::writeHostFile(drives.cRoot() / "OUT" / "keep", "k");
    for (int i = 0; i < 4; ++i) {
        drives.a().addDisk(2048);
    }
    drives.a().insert(0);
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    user.statusProbe = [] { return TheExecForm().DiskCountLabel->caption(); };

    user.thenAnswer(IdOk)
        .then(InsertAndOk(1))
        .then(InsertAndOk(2))
        .then(InsertAndOk(3))
        .thenAnswer(IdOk);
    Click(form.StartPush);
    // Disk 1 tells how many blocks a disk takes; from disk 2 on the count is known.
    const QString prompt = QStringLiteral("ディスク #%1 をセットしてください");
    QStringList seen;
    for (const UserEvent& e : user.events()) {
        if (e.kind == UserEvent::Box) {
            seen << e.text + QStringLiteral(" [") + e.status + QStringLiteral("]");
        }
    }
    EXPECT_EQ(seen,
              (QStringList{prompt.arg(1) + QStringLiteral(" []"),
                           prompt.arg(2) + QStringLiteral(" [ディスク #2 / 4]"),
                           prompt.arg(3) + QStringLiteral(" [ディスク #3 / 4]"),
                           prompt.arg(4) + QStringLiteral(" [ディスク #4 / 4]"),
                           QStringLiteral("ファイルの分割を終了しました [ディスク #4 / 4]")}));
    EXPECT_EQ(user.boxDetails().last(), QStringLiteral("ディスク 4 枚"));

    // Back from disk 4, the last: its header tells the count from the first prompt on.
    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    ASSERT_EQ(Captions().last(), QStringLiteral("DISK 4(最終)"));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    const int before = user.boxes();
    user.then(InsertAndOk(0))
        .then(InsertAndOk(1))
        .then(InsertAndOk(2))
        .then(InsertAndOk(3))
        .thenAnswer(IdOk);
    Click(form.StartPush);
    QStringList statuses;
    for (const UserEvent& e : user.events()) {
        if (e.kind == UserEvent::Box) {
            statuses << e.status;
        }
    }
    EXPECT_EQ(statuses.mid(before),
              (QStringList{"ディスク #1 / 4", "ディスク #2 / 4", "ディスク #3 / 4",
                           "ディスク #4 / 4", "ディスク #4 / 4"}))
        << user.transcript().mid(before).join('\n').toStdString();
    EXPECT_EQ(user.boxTexts().last(), QStringLiteral("ファイルの組立てを終了しました"));
    EXPECT_EQ(user.boxDetails().last(), QStringLiteral("ディスク 4 枚"));
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC"), original);
}

// Disk 1 holds 3 blocks, disk 2 holds 15: the count made from disk 1 (4) is an estimate, and
// the last piece's header puts the real one (2) in its place, in the split as in the assemble.
TEST_F(DiskCount, TheEstimateFromDiskOneGivesWayToTheCountTheLastPieceTells) {
    const QByteArray original = TestDrives::pattern(5000, 11);  // 10 blocks
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    TestDrives::writeHostFile(drives.cRoot() / "OUT" / "keep", "k");
    drives.a().addDisk(2048);
    drives.a().addDisk(8192);
    drives.a().insert(0);
    BackupForm& form = Open();
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    user.statusProbe = [] { return TheExecForm().DiskCountLabel->caption(); };
    const auto statusesFrom = [this](int before) {
        QStringList statuses;
        for (const UserEvent& e : user.events()) {
            if (e.kind == UserEvent::Box) {
                statuses << e.text + QStringLiteral(" [") + e.status + QStringLiteral("]");
            }
        }
        return statuses.mid(before).join(QLatin1Char('|')).toStdString();
    };
    const QString prompt = QStringLiteral("ディスク #%1 をセットしてください [%2]");

    user.thenAnswer(IdOk).then(InsertAndOk(1)).thenAnswer(IdOk);
    Click(form.StartPush);
    EXPECT_EQ(statusesFrom(0),
              (QStringList{prompt.arg(1).arg(QString()),
                           prompt.arg(2).arg(QStringLiteral("ディスク #2 / 4")),
                           QStringLiteral("ファイルの分割を終了しました [ディスク #2 / 2]")})
                  .join(QLatin1Char('|'))
                  .toStdString());
    EXPECT_EQ(user.boxDetails().last(), QStringLiteral("ディスク 2 枚"));

    // Back from disk 1, which does not say how many follow.
    form.RestorePush->setValue(true);
    form.SourceDrive->setDrive(QStringLiteral("a:"));
    drives.a().insert(0);
    ASSERT_TRUE(Choose(QStringLiteral("REPORT.pkn")));
    ASSERT_EQ(Captions().last(), QStringLiteral("DISK 1"));
    form.DistnateDrive->setDrive(QStringLiteral("c:"));
    form.DistnateDir->setPath(QStringLiteral("C:\\OUT"));
    const int before = user.boxes();
    user.then(InsertAndOk(0)).then(InsertAndOk(1)).thenAnswer(IdOk);
    Click(form.StartPush);
    EXPECT_EQ(statusesFrom(before),
              (QStringList{prompt.arg(1).arg(QString()),
                           prompt.arg(2).arg(QStringLiteral("ディスク #2 / 4")),
                           QStringLiteral("ファイルの組立てを終了しました [ディスク #2 / 2]")})
                  .join(QLatin1Char('|'))
                  .toStdString());
    EXPECT_EQ(TestDrives::readHostFile(drives.cRoot() / "OUT" / "REPORT.DOC"), original);
}

}  // namespace
}  // namespace porukano::testing
