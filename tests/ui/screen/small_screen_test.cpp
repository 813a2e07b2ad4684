// Windows placed on a small screen: where a stored position would leave part of a window beyond
// the screen's edge, the window is moved inside; where it fits, it stays.

#include "ui/Globals.h"
#include "app/Startup.h"
#include "platform/HelpViewer.h"
#include "platform/WinHelp.h"
#include "platform/WindowPlacement.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace porukano {
namespace {

// Before main() makes the application: the offscreen platform with one 800×600 screen, whatever
// the test runner asked for.
const bool kSmallScreen = [] {
    // The source directory macro must expand to a string literal, since it is joined to its
    // neighbours at compile time. Qt picks its platform while the application object is built, so
    // setting the variable in SetUp would come too late.
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" PORUKANO_SOURCE_DIR "/tests/ui/screen/800x600.json");
    return true;
}();

using platform::PlaceInside;

TEST(PlaceInside, MovesAFrameBackInsideOnlyWhenPartOfItIsOutside) {
    const QRect screen(0, 0, 800, 600);
    const QRect wide(0, 0, 1024, 768);
    const QRect belowAPanel(0, 28, 800, 572);     // a panel along the top
    const QRect secondScreen(800, 0, 1024, 768);  // right of an 800×600 one
    // The expected corners follow from the far edge less the frame's size. The progress window
    // would end at 511 + 225 = 736, below 600, so its top becomes 600 - 225 = 375 while x stays
    // 326. On the second screen the right edge is 800 + 1024 = 1824, giving 1824 - 200 = 1624. For
    // the frame larger than the screen 800 - 900 is negative, and the near edge wins: the corner
    // goes to 0, 0.
    const struct {
        const char* name;
        QRect frame;
        QRect available;
        QPoint placed;
    } table[] = {
        {"fits", {171, 123, 498, 369}, screen, {171, 123}},
        {"fits exactly", {0, 0, 800, 600}, screen, {0, 0}},
        {"the progress window below the edge", {326, 511, 330, 225}, screen, {326, 375}},
        {"the help window past the right edge", {677, 123, 560, 460}, screen, {240, 123}},
        {"past the right edge at 1024x768", {677, 123, 560, 460}, wide, {464, 123}},
        {"past both edges", {700, 500, 200, 200}, screen, {600, 400}},
        {"above and left of the screen", {-50, -20, 100, 100}, screen, {0, 0}},
        {"under the panel", {10, 5, 100, 100}, belowAPanel, {10, 28}},
        {"larger than the screen", {300, 200, 900, 700}, screen, {0, 0}},
        {"on the second screen", {1700, 100, 200, 100}, secondScreen, {1624, 100}},
        {"left of the second screen", {700, 100, 200, 100}, secondScreen, {800, 100}},
    };
    for (const auto& row : table) {
        const QRect placed = PlaceInside(row.frame, row.available);
        EXPECT_EQ(placed.topLeft(), row.placed) << row.name;
        // A frame is only ever moved, not shrunk, even when it is too large for the screen.
        EXPECT_EQ(placed.size(), row.frame.size()) << row.name;
        // A frame larger than the area cannot be contained in it, so the 900 by 700 row is judged
        // by its corner and size alone.
        if (row.frame.width() <= row.available.width() &&
            row.frame.height() <= row.available.height()) {
            EXPECT_TRUE(row.available.contains(placed)) << row.name;
        }
    }
}

// Fixture for tests with real windows. SetUp first makes sure that the small screen is in force,
// because the positions expected below mean nothing on another one; a failed assertion there keeps
// the test body from running. Forms and globals are cleared on both sides of a test, so no window
// position carries over.
class SmallScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        available = screen->availableGeometry();
        ASSERT_EQ(available, QRect(0, 0, 800, 600)) << "the screen of 800x600.json";
        ResetGlobals();
        DestroyExecForm();
        DestroyBackupForm();
    }
    void TearDown() override {
        // Runs after every test of the fixture, including the one that opens no help.
        platform::WinHelp(nullptr, platform::HelpFile(), platform::HelpQuit, 0);
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
    }
    static QRect Frame(const QWidget* window) { return window->frameGeometry(); }
    static QRect OnScreen(const QWidget* widget) {
        // A child's own position is relative to its parent, so its origin is mapped to screen
        // coordinates before it is compared with the screen.
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }

    QRect available;
    testing::TestDrives drives;
    testing::ScriptedUser user;
};

TEST_F(SmallScreen, TheProgressWindowIsMovedInsideAndItsStopButtonWithIt) {
    Startup();
    ExecForm& progress = TheExecForm();
    const QPoint stored = progress.pos();
    ASSERT_FALSE(available.contains(QRect(stored, progress.size())))
        << "the stored position must leave part of the window outside for this test";

    ProgressReset();
    // Lets the pending show and move events be handled before the geometry is read.
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(Frame(&progress))) << Frame(&progress).y();
    EXPECT_TRUE(available.contains(OnScreen(progress.StopCommand)));
    EXPECT_EQ(progress.x(), stored.x()) << "moved no further than it takes";
    // QRect::bottom() is the last row inside, 599 for this screen, so equality means the frame
    // sits flush with the edge.
    EXPECT_EQ(Frame(&progress).bottom(), available.bottom());

    // The main window fits where it is stored, and stays there.
    EXPECT_EQ(TheBackupForm().pos(), QPoint(2565 / 15, 1845 / 15));
    // From the corner 171, 123 there are 629 by 477 pixels left to the right and below, which the
    // whole frame must not exceed.
    EXPECT_TRUE(available.contains(Frame(&TheBackupForm())));

    // A place the user gave the window that fits is kept the next time it shows.
    progress.hide();
    // This place differs from both the stored and the corrected one, so going back to either would
    // be noticed.
    progress.move(20, 30);
    ProgressReset();
    QApplication::processEvents();
    EXPECT_EQ(progress.pos(), QPoint(20, 30));
}

TEST_F(SmallScreen, TheHelpWindowOpensBesideTheMainWindowButInsideTheScreen) {
    testing::TestDrives::writeHostFile(
        drives.cRoot() / "Porukano.hlp",
        "<html><body><a name=\"contents\"></a><p>contents</p></body></html>");
    Startup();
    HelpFilePath = QString::fromStdString((drives.cRoot() / "Porukano.hlp").string());
    ASSERT_TRUE(platform::WinHelp(&TheBackupForm(), HelpFilePath, platform::HelpContents, 0));
    ASSERT_TRUE(platform::HelpViewerVisible());
    QApplication::processEvents();

    const platform::HelpViewer* viewer = nullptr;
    // The viewer is looked up among the application's top-level windows, as the call above reports
    // only success; the cast gives null for windows of other types.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (const auto* help = qobject_cast<const platform::HelpViewer*>(window)) {
            viewer = help;
        }
    }
    ASSERT_NE(viewer, nullptr);
    // Guards the test's premise: if the viewer fitted beside the main window, the checks below
    // would not show that it was moved. With the table's sizes, 171 + 498 - 1 + 560 = 1228 lies
    // well past 799.
    ASSERT_GT(Frame(&TheBackupForm()).right() + viewer->frameGeometry().width(), available.right())
        << "right of the main window it would reach past the edge";
    EXPECT_TRUE(available.contains(Frame(viewer))) << Frame(viewer).x();
    EXPECT_EQ(Frame(viewer).right(), available.right()) << "as far right as it can go";
    EXPECT_EQ(Frame(viewer).top(), Frame(&TheBackupForm()).top()) << "level with the main window";
}

}  // namespace
}  // namespace porukano
