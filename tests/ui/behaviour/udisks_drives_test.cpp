// The window's drive lists over the desktop's disk service (a UDisks2 stand-in on a private bus):
// the volume's own label, both sides read again at every change, and nothing left on show of a
// stick that was taken out.

#include "platform/files/DriveTable.h"
#include "platform/files/RemovableMedia.h"
#include "tests/support/UDisksStandIn.h"
#include "tests/ui/behaviour/MainWindowFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace porukano::testing {
namespace {

// Where a look at the window goes: build/grabs when scripts/grab asks, else a temporary folder.
void SaveGrab(QWidget& window, const QString& name) {
    static QTemporaryDir tmp;
    const QString dir = qEnvironmentVariable("PORUKANO_GRAB_DIR", tmp.path());
    EXPECT_TRUE(window.grab().toImage().save(QDir(dir).filePath(name)));
}

class UDisksWindow : public MainWindow {
  protected:
    void SetUp() override {
        MainWindow::SetUp();
        ASSERT_TRUE(tmp_.isValid());
        standIn_ = std::make_unique<UDisksStandIn>(Base());
        ASSERT_EQ(standIn_->Failure(), QString());
        before_ = platform::SetMedia(standIn_->Connect());
        // A: follows the stick put in, as the program's own A: does.
        platform::DriveTable::instance().addDrive(
            {'A', platform::DriveKind::Removable, {}, "\\", nullptr});
    }
    void TearDown() override {
        MainWindow::TearDown();
        platform::SetMedia(std::move(before_));
    }
    fs::path Base() const { return fs::path(tmp_.path().toStdString()) / "media"; }
    void Plug(const QString& name, const QString& label, const QString& file) {
        const fs::path point = Base() / label.toStdString();
        fs::create_directories(point);
        TestDrives::writeHostFileOf1996(point / file.toStdString(), "data");
        standIn_->AddStick(name, label, {}, point);
    }
    // Lets the window's event loop run until `seen` holds; the change it waits for is told by
    // the media's descriptor, never by a delay. False when it never comes.
    static bool Until(const std::function<bool()>& seen) {
        const QDeadlineTimer giveUp(60000);
        while (!seen()) {
            if (giveUp.hasExpired()) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        return true;
    }
    static QString Shown(platform::DriveListBox* list, char letter) {
        const int index = list->findData(QChar(letter));
        return index < 0 ? QString() : list->itemText(index);
    }

    QTemporaryDir tmp_;
    std::unique_ptr<UDisksStandIn> standIn_;
    std::unique_ptr<platform::RemovableMedia> before_;
};

TEST_F(UDisksWindow, BothDriveListsShowTheStickInWithItsLabelAndForgetOneTakenOut) {
    Plug("sdb", "STICK_A", "A.TXT");
    ASSERT_TRUE(UDisksStandIn::WaitFor(platform::Media(), [](const auto& volumes) {
        return !volumes.empty() && !volumes.front().mountPoint.empty();
    }));
    BackupForm& form = Open();
    form.SourceDrive->setDrive("a:");
    form.DistnateDrive->setDrive("a:");
    EXPECT_EQ(Shown(form.SourceDrive, 'A'), QStringLiteral("a: [STICK_A]"));
    EXPECT_EQ(Shown(form.DistnateDrive, 'A'), QStringLiteral("a: [STICK_A]"));
    EXPECT_EQ(Listed(), QStringList{"A.TXT"});
    SaveGrab(form, QStringLiteral("drive-list-STICK_A.png"));

    standIn_->RemoveStick("sdb");
    ASSERT_TRUE(Until([&] { return Shown(form.SourceDrive, 'A') == QStringLiteral("a:"); }));
    EXPECT_EQ(Shown(form.DistnateDrive, 'A'), QStringLiteral("a:"));
    // The tree and the files of the stick that went away are gone from both sides.
    EXPECT_EQ(form.SourceDir->count(), 0);
    EXPECT_EQ(form.DistnateDir->count(), 0);
    EXPECT_EQ(Listed(), QStringList());

    Plug("sdc", "STICK_B", "B.TXT");
    ASSERT_TRUE(
        Until([&] { return Shown(form.SourceDrive, 'A') == QStringLiteral("a: [STICK_B]"); }));
    EXPECT_EQ(Shown(form.DistnateDrive, 'A'), QStringLiteral("a: [STICK_B]"));
    EXPECT_EQ(form.SourceDir->path(), QStringLiteral("A:\\"));
    EXPECT_EQ(form.DistnateDir->path(), QStringLiteral("A:\\"));
    EXPECT_EQ(Listed(), QStringList{"B.TXT"});
    SaveGrab(form, QStringLiteral("drive-list-STICK_B.png"));
}

}  // namespace
}  // namespace porukano::testing
