// The progress window as it is created, before any operation has written to it.

#include "platform/WinHelp.h"
#include "platform/controls/Twips.h"
#include "tests/ui/layout/LayoutCheck.h"
#include "ui/EXECFORM/ExecForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>

namespace porukano {
namespace {

using namespace platform;
using testing::ControlRow;

// Compares a newly made progress window with its table of controls and with literal values for
// fills, size and focus. ExpectControl and ExpectStacking read the same rows, so their order
// counts as well as their contents. TheExecForm() hands out one shared window, which the fixture
// destroys before and after each test so that none sees another's captions.
class ExecFormLayout : public ::testing::Test {
  protected:
    void SetUp() override { DestroyExecForm(); }
    void TearDown() override { DestroyExecForm(); }
};

// ProcessShape and Shape1 share left, top and height. The first starts 15 twips wide, a single
// pixel, against 3975 twips or 265 pixels for the second.
const ControlRow kControls[] = {
    // name, kind, parent, left, top, width, height, text, back, fore, align, topic
    {"Panel3D1", "SSPanel", "ExecForm", 120, 120, 4695, 3135, "", 0xC0C0C0, {}, {}, 1000},
    {"StopCommand", "CommandButton", "Panel3D1", 1680, 2400, 1335, 375, "中断", {}, {}, {}, 5000},
    {"FileTimeLabel",
     "Label",
     "Panel3D1",
     1080,
     1440,
     2655,
     375,
     "00/00/00    00:00:00",
     {},
     0,
     Qt::AlignRight},
    {"MessageLabel", "Label", "Panel3D1", 360, 1920, 3975, 375, "", {}, 0xFF0000, Qt::AlignHCenter},
    {"Label1", "Label", "Panel3D1", 3840, 1080, 615, 375, "byte", {}, 0, Qt::AlignLeft},
    {"FileSizeLabel", "Label", "Panel3D1", 2640, 1080, 1095, 375, "0000", {}, 0, Qt::AlignRight},
    {"FileNameLabel", "Label", "Panel3D1", 360, 1080, 2175, 375, "--------", {}, 0, Qt::AlignRight},
    {"ProcessLabel", "Label", "Panel3D1", 1800, 480, 1095, 255, "0 ％", {}, 0, Qt::AlignHCenter},
    {"ProcessShape", "Shape", "Panel3D1", 360, 360, 15, 495, ""},
    {"Shape1", "Shape", "Panel3D1", 360, 360, 3975, 495, ""},
};

TEST_F(ExecFormLayout, EveryControlIsWhereTheLayoutPutsIt) {
    ExecForm& form = TheExecForm();
    for (const ControlRow& row : kControls) {
        testing::ExpectControl(form, row);
    }
    EXPECT_EQ(form.ProcessShape->fillColor(), 0x00FFFFu);
    EXPECT_EQ(form.Shape1->fillColor(), 0xFFFFE0u);
}

// All three overlap: ProcessLabel's rectangle lies wholly inside Shape1's, so only the stacking
// keeps it readable.
TEST_F(ExecFormLayout, ThePercentageLiesInFrontOfTheBarAndTheBarOfItsTrack) {
    testing::ExpectStacking(TheExecForm(), kControls);
}

TEST_F(ExecFormLayout, TheWindowItself) {
    ExecForm& form = TheExecForm();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ポルカノ"));
    // Twips again, 15 to a pixel: 330 by 225 pixels.
    EXPECT_EQ(form.size(), QSize(4950 / 15, 3375 / 15));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.pos(), QPoint(4890 / 15, 7665 / 15));
    EXPECT_EQ(BackColor(&form), 0xC0C0C0u);
    EXPECT_EQ(HelpTopic(&form), 1000);
    EXPECT_TRUE(form.isHidden());
    // The Stop button is the only control that takes the focus.
    for (QWidget* child : form.findChildren<QWidget*>()) {
        // findChildren searches the whole tree, so this reaches the controls inside Panel3D1 too.
        if (child != form.StopCommand) {
            EXPECT_FALSE(child->focusPolicy() & Qt::TabFocus) << child->objectName().toStdString();
        }
    }
}

TEST_F(ExecFormLayout, F1OnTheStopButtonOpensItsTopic) {
    testing::TestDrives drives;
    const QString helpFile = testing::WriteHelpFixture(drives.cRoot());
    SetHelpFile(helpFile);
    ExecForm& form = TheExecForm();
    form.show();
    form.StopCommand->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(form.StopCommand, &f1);
    EXPECT_TRUE(HelpViewerVisible());
    // The window's own topic is 1000, so 5000 shows that the button's topic won over it.
    EXPECT_EQ(HelpViewerTopic(), 5000);
    WinHelp(&form, helpFile, HelpQuit, 0);
}

}  // namespace
}  // namespace porukano
