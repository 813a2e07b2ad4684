// The toolbar's recovery-disk choice, picked as the user picks it: a press on the button opens
// the list, a click on an entry chooses. The split from the window then asks for that many
// recovery disks after the data disks and writes the PAR 2.0 files on them, and the choice is
// there again when the program starts the next time. The progress window names the recovery disk
// under way, and its bar goes over that disk's recovery data.

#include "engine/par2/Par2Files.h"
#include "tests/support/EnvironmentValue.h"
#include "tests/ui/behaviour/MainWindowFixture.h"
#include "ui/WindowTexts.h"

#include <QMenu>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>
#include <vector>

namespace porukano::testing {
namespace {

constexpr qint64 kDisk = 100 * 512 + 512;  // a header and 100 blocks, data and recovery alike

class RecoveryDiskChoice : public MainWindow, public ::testing::WithParamInterface<int> {
  protected:
    // The press that opens the list, then a click on entry `count`.
    void Pick(int count) {
        RecoveryDiskButton& button = *Form().RecoveryDiskPush;
        Click(&button);
        QMenu* list = button.choices();
        ASSERT_TRUE(list->isVisible());
        QAction* entry = list->actions().at(count);
        EXPECT_EQ(entry->text(), texts::RecoveryDiskChoice(qint16(count)));
        const QPoint at = list->actionGeometry(entry).center();
        Mouse(list, QEvent::MouseMove, at);
        Mouse(list, QEvent::MouseButtonPress, at);
        Mouse(list, QEvent::MouseButtonRelease, at);
        EXPECT_FALSE(list->isVisible());
    }
};

TEST_P(RecoveryDiskChoice, AsksForThatManyRecoveryDisksShowsEachUnderWayAndIsKept) {
    QTemporaryDir config;
    EnvironmentValue home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const int count = GetParam();
    const QByteArray original = TestDrives::pattern(120000, 3);
    TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", original);
    for (int i = 0; i < 8; ++i) {
        drives.a().addDisk(kDisk);
    }
    drives.a().insert(0);
    BackupForm& form = Open();
    EXPECT_EQ(RecoveryDiskCount, 0);
    Pick(count);
    ASSERT_EQ(RecoveryDiskCount, count);
    EXPECT_EQ(form.RecoveryDiskPush->toolTip(), texts::RecoveryDiskChoice(qint16(count)));

    ASSERT_TRUE(Choose(QStringLiteral("REPORT.DOC")));
    form.DistnateDrive->setDrive(QStringLiteral("a:"));
    // Every prompt gets the next blank disk, disk 1 the one in the drive already.
    int next = 0;
    user.setFallback([this, &next](const QString&, int style) {
        if (style == platform::MbOkCancel) {
            drives.a().insert(next++);
        }
        return int(platform::IdOk);
    });
    // The status line and the percentage at every box and every yield.
    user.statusProbe = [] { return TheExecForm().MessageLabel->caption(); };
    std::vector<std::pair<QString, int>> seen;
    user.onYield = [&seen] {
        seen.emplace_back(TheExecForm().MessageLabel->caption(), TheExecForm().LastPercent);
    };
    Click(form.StartPush);

    const QStringList boxes = user.boxTexts();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.back(), QStringLiteral("ファイルの分割を終了しました"))
        << user.transcript().join('\n').toStdString();
    const int dataDisks = next - count;
    ASSERT_GE(dataDisks, 3) << user.transcript().join(QLatin1Char(10)).toStdString();
    QStringList prompts;
    for (int disk = 1; disk <= dataDisks; ++disk) {
        prompts << QStringLiteral("ディスク #%1 をセットしてください").arg(disk);
    }
    for (int disk = 1; disk <= count; ++disk) {
        prompts << QStringLiteral("回復ディスク #%1 をセットしてください").arg(disk);
    }
    EXPECT_EQ(boxes.mid(0, boxes.size() - 1), prompts);

    // Each recovery disk is asked for under its own status line, and the bar goes over its
    // recovery data from the start to the end; the run ends on the last one.
    const std::vector<UserEvent>& events = user.events();
    for (int disk = 1; disk <= count; ++disk) {
        SCOPED_TRACE(disk);
        const QString name = QStringLiteral("回復ディスク #%1").arg(disk);
        const auto prompt = std::find_if(events.begin(), events.end(), [&](const UserEvent& e) {
            return e.text == name + QStringLiteral(" をセットしてください");
        });
        ASSERT_NE(prompt, events.end());
        EXPECT_EQ(prompt->status, name + QStringLiteral(" 分割準備"));
        std::vector<int> percents;
        for (const auto& [status, percent] : seen) {
            if (status == name + QStringLiteral(" 分割中")) {
                percents.push_back(percent);
            }
        }
        ASSERT_GE(percents.size(), 3u);
        EXPECT_LT(percents.front(), 50);
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    }
    EXPECT_EQ(events.back().status, QStringLiteral("回復ディスク #%1 分割終了").arg(count));

    for (int disk = 1; disk <= count; ++disk) {
        SCOPED_TRACE(disk);
        drives.a().insert(dataDisks + disk - 1);
        const QString volume = QStringLiteral("A:\\REPORT.vol0%1+01.par2").arg(disk - 1);
        const par2::FoundRecovery found =
            par2::ReadRecoveryFiles({QStringLiteral("A:\\REPORT.par2"), volume});
        ASSERT_TRUE(found.Set);
        EXPECT_EQ(int(found.Set->Files.size()), dataDisks);
        ASSERT_EQ(found.Slices.size(), 1u);
        EXPECT_EQ(found.Slices.front().Exponent, quint32(disk - 1));
        EXPECT_EQ(found.Slices.front().Path, volume);
    }

    // The next start of the program finds the choice as it was left.
    DestroyExecForm();
    DestroyBackupForm();
    ResetGlobals();
    BackupForm& again = Open();
    EXPECT_EQ(RecoveryDiskCount, count);
    EXPECT_EQ(again.RecoveryDiskPush->choice(), count);
    Pick(0);
    EXPECT_EQ(RecoveryDiskCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, RecoveryDiskChoice, ::testing::Values(1, 2), [](const auto& info) {
    return (info.param == 1 ? std::string("One") : std::string("Two")) + "RecoveryDisk" +
           (info.param == 1 ? "" : "s");
});

}  // namespace
}  // namespace porukano::testing
