// The main window as the user first sees it: every control where the layout puts it, with its
// text, colours, picture, stacking, help topic and keyboard order.

#include "app/Startup.h"
#include "platform/WinHelp.h"
#include "platform/controls/Twips.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "tests/ui/layout/LayoutCheck.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/BACKUPFO/Pictures.h"
#include "ui/Globals.h"
#include "ui/ProgramEnd.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>

#include <optional>

namespace porukano {
namespace {

using namespace platform;
using testing::ControlRow;

// Builds the main window afresh for each test and compares it with tables of literal values:
// kControls for places, texts, colours and topics, kPictures for drawings. ExpectControl and
// ExpectStacking both walk kControls and find widgets by object name, while other tests go through
// the form's members or send it key events. The form behind TheBackupForm(), the globals and the
// exit hook outlive a test, so the fixture resets them on both sides of it. The window starts
// hidden; the tests of focus and keys show it first.
class BackupFormLayout : public ::testing::Test {
  protected:
    // Whatever an earlier test left is cleared here, so that the first TheBackupForm() in a test
    // makes a new window rather than handing back a used one.
    void SetUp() override {
        ResetGlobals();
        DestroyBackupForm();
        exits = 0;
        SetExitHook([] { ++exits; });
    }
    // The hook is taken out before the window is destroyed, so nothing that happens during the
    // destruction can add to the count.
    void TearDown() override {
        SetExitHook(nullptr);
        DestroyBackupForm();
        ResetGlobals();
    }

    // Static, so that the captureless lambda given to SetExitHook can reach it. It therefore keeps
    // its value from test to test, and SetUp has to zero it.
    static inline int exits = 0;
    // Fixture members are built before SetUp and destroyed after TearDown, so the drives are there
    // for as long as the window is.
    testing::TestDrives drives;
    testing::ScriptedUser user;  // answers what the buttons' handlers ask
};

constexpr unsigned kGrey = 0xC0C0C0;
constexpr unsigned kYellow = 0xFFFFE0;

// Stands for a drawing in the table below. That table is filled before main runs, when a QPixmap
// can't be made yet because it needs the application object; PictureOf makes the pixmap when a
// test asks.
enum class Pic { None, Single, Stack, Start, Stop, Question, Cross };

QPixmap PictureOf(Pic pic) {
    switch (pic) {
        case Pic::Single:
            return SingleDiskPicture();
        case Pic::Stack:
            return DiskStackPicture();
        case Pic::Start:
            return StartPicture();
        case Pic::Stop:
            return StopPicture();
        case Pic::Question:
            return QuestionMarkPicture();
        case Pic::Cross:
            return CrossPicture();
        // None yields a null pixmap; no row of kPictures uses it.
        case Pic::None:
            break;
    }
    return {};
}

struct PictureRow {
    const char* name;
    Pic picture;
};

// The order of rows that share a parent is itself checked: RestoreDistnatePicture and
// BackupDistnatePicture fill the same rectangle, and the one listed first must lie in front. An
// empty back, fore or align skips that check, while a fore of 0 is a value to compare. Topic is
// compared for every row, so leaving it out means that 0 is expected. Fifteen twips make a pixel
// here: a left of 240 is pixel 16.
const ControlRow kControls[] = {
    // name, kind, parent, left, top, width, height, text, back, fore, align, topic
    {"HelpMsgPanel", "SSPanel", "BackupForm", 120, 5040, 7215, 375, "ヘルプメッセージ", kGrey},
    {"Panel3D2", "SSPanel", "BackupForm", 120, 840, 7215, 4095, "", kGrey, {}, {}, 1000},
    {"Panel3D1", "SSPanel", "BackupForm", 120, 120, 7215, 615, "", kGrey},

    {"RestoreDistnatePicture", "PictureBox", "Panel3D2", 3840, 2280, 300, 300, "", kGrey},
    {"RestoreSourcePicture", "PictureBox", "Panel3D2", 3120, 2280, 300, 300, "", kGrey},
    {"BackupDistnatePicture", "PictureBox", "Panel3D2", 3840, 2280, 300, 300, "", kGrey},
    {"BackupSourcePicture", "PictureBox", "Panel3D2", 3120, 2280, 300, 300, "", kGrey},
    {"ExitCommand", "CommandButton", "Panel3D2", 5880, 960, 1215, 615, "終了", {}, {}, {}, 9000},
    {"StartCommand", "CommandButton", "Panel3D2", 5880, 240, 1215, 615, "開始", {}, {}, {}, 8000},
    {"Panel3D3", "SSPanel", "Panel3D2", 3360, 120, 2295, 1695, "", kGrey},
    {"DistnateDrive", "DriveListBox", "Panel3D2", 4200, 3600, 2775, 390, "", kYellow, {}, {}, 4000},
    {"DistnateDir", "DirListBox", "Panel3D2", 4200, 1920, 2775, 1530, "", kYellow, {}, {}, 4000},
    {"SourceDrive", "DriveListBox", "Panel3D2", 240, 3600, 2775, 390, "", kYellow, {}, {}, 4000},
    {"SourceDir", "DirListBox", "Panel3D2", 240, 1920, 2775, 1530, "", kYellow, {}, {}, 4000},
    {"SourceFile", "FileListBox", "Panel3D2", 240, 120, 3015, 1650, "", kYellow, {}, {}, 4000},
    {"Label1", "Label", "Panel3D2", 3000, 3240, 1215, 255, "ファイル", {}, 0, Qt::AlignHCenter},
    {"BackupModeLabel", "Label", "Panel3D2", 3000, 3480, 1215, 255, "", {}, 0, Qt::AlignHCenter},

    {"DiskNumberLabel", "Label", "Panel3D3", 120, 1320, 1455, 375, "", {}, 0, Qt::AlignRight},
    {"FileTimeLabel", "Label", "Panel3D3", 1200, 960, 975, 375, "", {}, 0, Qt::AlignLeft},
    {"FileDateLabel", "Label", "Panel3D3", 240, 960, 975, 375, "", {}, 0, Qt::AlignLeft},
    {"Label3", "Label", "Panel3D3", 1680, 600, 495, 375, "byte", {}, 0, Qt::AlignLeft},
    {"FileSizeLabel", "Label", "Panel3D3", 120, 600, 1455, 375, "", {}, 0, Qt::AlignRight},
    {"FileNameLabel", "Label", "Panel3D3", 120, 240, 1455, 375, "", {}, 0, Qt::AlignRight},

    {"Frame3D2", "SSFrame", "Panel3D1", 1440, 120, 735, 375, ""},
    {"StopPush", "SSRibbon", "Frame3D2", 360, 0, 375, 375, "", kGrey, {}, {}, 5000},
    {"StartPush", "SSRibbon", "Frame3D2", 0, 0, 375, 375, "", kGrey, {}, {}, 8000},
    {"Frame3D1", "SSFrame", "Panel3D1", 600, 120, 735, 375, ""},
    {"RestorePush", "SSRibbon", "Frame3D1", 360, 0, 375, 375, "", kGrey, {}, {}, 7000},
    {"BackupPush", "SSRibbon", "Frame3D1", 0, 0, 375, 375, "", kGrey, {}, {}, 6000},
    {"HelpPush", "SSRibbon", "Panel3D1", 2640, 120, 375, 375, "", kGrey, {}, {}, 1000},
    {"ExitPush", "SSRibbon", "Panel3D1", 120, 120, 375, 375, "", kGrey, {}, {}, 9000},
};

// The two directions mirror each other: Backup goes from Single to Stack, Restore from Stack to
// Single. Each of the two switches carries the drawing of its destination, so BackupPush shows
// Stack and RestorePush shows Single.
const PictureRow kPictures[] = {
    {"RestoreDistnatePicture", Pic::Single},
    {"RestoreSourcePicture", Pic::Stack},
    {"BackupDistnatePicture", Pic::Stack},
    {"BackupSourcePicture", Pic::Single},
    {"StopPush", Pic::Stop},
    {"StartPush", Pic::Start},
    {"RestorePush", Pic::Single},
    {"BackupPush", Pic::Stack},
    {"HelpPush", Pic::Question},
    {"ExitPush", Pic::Cross},
};

// A missing control ends only its own ExpectControl call, since a fatal assertion returns from the
// function it stands in; the loop goes on to the remaining rows.
TEST_F(BackupFormLayout, EveryControlIsWhereTheLayoutPutsIt) {
    BackupForm& form = TheBackupForm();
    for (const ControlRow& row : kControls) {
        testing::ExpectControl(form, row);
    }
}

// Qt paints children in list order, so a higher index in children() lies nearer the front.
// ExpectStacking passes over names it can't find, and leaves their existence to the test above.
TEST_F(BackupFormLayout, SiblingsAreStackedFrontMostFirst) {
    BackupForm& form = TheBackupForm();
    testing::ExpectStacking(form, kControls);
    // The arrow lies behind everything else on the central panel.
    const auto siblings = form.Panel3D2->children();
    // BackupModeLabel is the last row for Panel3D2 and so the rearmost control in the table; a
    // line behind it is behind all the others too.
    EXPECT_LT(siblings.indexOf(form.BackupLine1), siblings.indexOf(form.BackupModeLabel));
    EXPECT_LT(siblings.indexOf(form.BackupLine7), siblings.indexOf(form.BackupModeLabel));
}

TEST_F(BackupFormLayout, EachPictureShowsItsDrawing) {
    BackupForm& form = TheBackupForm();
    for (const PictureRow& row : kPictures) {
        // The window need not be shown for this: grab() inside Shows renders a widget that is not
        // on the screen.
        auto* widget = form.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr) << row.name;
        EXPECT_TRUE(testing::Shows(widget, PictureOf(row.picture))) << row.name;
        // A wrong drawing must not pass for the right one.
        const Pic other = row.picture == Pic::Single ? Pic::Stack : Pic::Single;
        // Rows with Single are tried against Stack and the rest against Single, so a swap of the
        // two disk drawings is caught in both directions.
        EXPECT_FALSE(testing::Shows(widget, PictureOf(other))) << row.name;
    }
}

TEST_F(BackupFormLayout, TheArrowIsSevenEdgesOfOneOutline) {
    // Holds a pointer to member, so the table can be written before the form is at hand.
    struct Edge {
        Line* BackupForm::*line;
        QPoint from, to;
        unsigned color;
        int width;
    };
    const Edge edges[] = {
        {&BackupForm::BackupLine1, {3840, 2880}, {3720, 2520}, 0xFFFFFF, 1},
        {&BackupForm::BackupLine2, {3840, 2880}, {3720, 3240}, 0xFFFFFF, 1},
        {&BackupForm::BackupLine3, {3720, 2520}, {3720, 2640}, 0x808080, 2},
        {&BackupForm::BackupLine4, {3720, 3240}, {3720, 3120}, 0x808080, 2},
        {&BackupForm::BackupLine5, {3720, 2640}, {3480, 2640}, 0x808080, 2},
        {&BackupForm::BackupLine6, {3480, 3120}, {3720, 3120}, 0xFFFFFF, 2},
        {&BackupForm::BackupLine7, {3480, 2640}, {3480, 3120}, 0x808080, 2},
    };
    BackupForm& form = TheBackupForm();
    int n = 1;
    for (const Edge& edge : edges) {
        const Line* line = form.*edge.line;
        SCOPED_TRACE(n++);
        // n has already stepped on in the trace above, hence the n - 1: the first edge traces 1,
        // leaves n at 2 and must be named BackupLine1.
        EXPECT_EQ(line->objectName(), QStringLiteral("BackupLine%1").arg(n - 1));
        EXPECT_EQ(line->parentWidget(), form.Panel3D2);
        EXPECT_EQ(line->from(), edge.from);
        EXPECT_EQ(line->to(), edge.to);
        EXPECT_EQ(line->color(), edge.color);
        EXPECT_EQ(line->lineWidth(), edge.width);
    }
}

TEST_F(BackupFormLayout, TheWindowItself) {
    BackupForm& form = TheBackupForm();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ポルカノ"));
    // Qt measures in pixels and the layout in twips, 15 to a pixel: 7470 by 5535 twips is 498 by
    // 369 pixels.
    EXPECT_EQ(form.size(), QSize(7470 / 15, 5535 / 15));
    // Equal limits keep the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.pos(), QPoint(2565 / 15, 1845 / 15));
    EXPECT_EQ(BackColor(&form), kGrey);
    EXPECT_EQ(HelpTopic(&form), 1000);
    EXPECT_TRUE(form.windowIcon().availableSizes().contains(QSize(32, 32)));
    // Asking for the form only creates it; showing it is a separate step.
    EXPECT_TRUE(form.isHidden());
}

TEST_F(BackupFormLayout, EachSwitchPairIsAGroupAndTheOthersStandAlone) {
    BackupForm& form = TheBackupForm();
    // Group 0 marks a switch that stands alone, so being equal is not enough for a pair: two zeros
    // would be equal as well.
    EXPECT_NE(form.BackupPush->groupNumber(), 0);
    EXPECT_EQ(form.BackupPush->groupNumber(), form.RestorePush->groupNumber());
    EXPECT_NE(form.StartPush->groupNumber(), 0);
    EXPECT_EQ(form.StartPush->groupNumber(), form.StopPush->groupNumber());
    EXPECT_EQ(form.HelpPush->groupNumber(), 0);
    EXPECT_EQ(form.ExitPush->groupNumber(), 0);

    // Putting one of a pair down from code releases the other, as a click does.
    int backupClicks = 0;
    int restoreClicks = 0;
    QObject::connect(form.BackupPush, &SSRibbon::clicked, [&] { ++backupClicks; });
    QObject::connect(form.RestorePush, &SSRibbon::clicked, [&] { ++restoreClicks; });
    // Both counts must end at exactly one. setValue has to raise clicked as a press would, yet
    // BackupPush may click only once although it is put down and then released.
    form.BackupPush->setValue(true);
    form.RestorePush->setValue(true);
    EXPECT_TRUE(form.RestorePush->value());
    EXPECT_FALSE(form.BackupPush->value());
    EXPECT_EQ(backupClicks, 1);
    EXPECT_EQ(restoreClicks, 1);
}

TEST_F(BackupFormLayout, OnlyTheSevenListsAndButtonsTakeTheFocusInTheirOrder) {
    BackupForm& form = TheBackupForm();
    form.show();
    const QList<QWidget*> expected = {form.StartCommand, form.ExitCommand, form.SourceFile,
                                      form.SourceDir,    form.SourceDrive, form.DistnateDir,
                                      form.DistnateDrive};
    QList<QWidget*> chain;
    QWidget* w = form.StartCommand;
    // The focus chain is a ring through all the window's widgets, panels and labels included, so
    // the condition keeps those that Tab can stop at. The walk ends back at StartCommand, or once
    // it has gathered eight, which already can't equal the seven expected.
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&form) && w->isEnabled()) {
            chain << w;
        }
        w = w->nextInFocusChain();
    } while (w != form.StartCommand && chain.size() <= expected.size());
    EXPECT_EQ(chain, expected);
    // Besides heading the chain, StartCommand must hold the focus as soon as the window is shown.
    EXPECT_EQ(form.focusWidget(), form.StartCommand);
}

TEST_F(BackupFormLayout, EnterPressesStartCommandAndEscExitCommand) {
    BackupForm& form = TheBackupForm();
    form.show();
    int starts = 0;
    int cancels = 0;
    QObject::connect(form.StartCommand, &QPushButton::clicked, [&] { ++starts; });
    QObject::connect(form.ExitCommand, &QPushButton::clicked, [&] { ++cancels; });
    // Wherever the focus is: the file list holds it here.
    user.thenAnswer(IdOk);  // Start, with no file chosen, asks for one
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.SourceFile, &enter);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(user.boxes(), 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form.SourceFile, &escape);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(cancels, 1);
    // Escape leads through the button's handler to the end of the program, which the fixture's
    // hook counts.
    EXPECT_EQ(exits, 1);
}

TEST_F(BackupFormLayout, F1OpensTheHelpAtTheFocusedControlsTopic) {
    const QString helpFile = testing::WriteHelpFixture(drives.cRoot());
    SetHelpFile(helpFile);
    BackupForm& form = TheBackupForm();
    form.show();
    struct Case {
        QWidget* focus;
        int topic;
    };
    // HelpMsgPanel has topic 0 in kControls, so the 1000 expected for it is the window's own
    // topic; the other four controls carry theirs themselves.
    const Case cases[] = {
        {form.SourceDir, 4000},   {form.DistnateDrive, 4000}, {form.StartCommand, 8000},
        {form.ExitCommand, 9000}, {form.HelpMsgPanel, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString());
        // Closes the viewer of the previous case, so that a visible one afterwards was opened by
        // this key press.
        WinHelp(&form, helpFile, HelpQuit, 0);
        c.focus->setFocus();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(c.focus, &f1);
        EXPECT_TRUE(HelpViewerVisible());
        EXPECT_EQ(HelpViewerTopic(), c.topic);
    }
    // The last case leaves its viewer open, and it must not outlive the test.
    WinHelp(&form, helpFile, HelpQuit, 0);
}

}  // namespace
}  // namespace porukano
