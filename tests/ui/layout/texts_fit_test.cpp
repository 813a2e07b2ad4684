// The windows' fixed layout holds in every language: each text a control may show is no wider
// than the control at the window's size, so nothing is cut off in English any more than in
// Japanese.

#include "app/Startup.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowTexts.h"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <vector>

namespace porukano {
namespace {

using testing::TestDrives;
using texts::Language;

struct Candidate {
    QWidget* control;
    QString text;
};

// The room a control gives its text: a label its whole width, a button or a list box what its
// frame and arrow leave.
int RoomFor(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        return combo->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
            .width();
    }
    if (qobject_cast<QPushButton*>(control) != nullptr) {
        // Qt's own button keeps a margin of the style's button margin on either side.
        return control->contentsRect().width() -
               2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, control);
    }
    return control->contentsRect().width();
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

class TextsFit : public ::testing::TestWithParam<Language> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(texts::InstallLanguage(GetParam()));
        ResetGlobals();
        DestroyBackupForm();
        DestroyExecForm();
    }
    void TearDown() override {
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
        ASSERT_TRUE(texts::InstallLanguage(Language::Japanese));
    }

    static void ExpectFits(const std::vector<Candidate>& candidates) {
        for (const Candidate& candidate : candidates) {
            const QFontMetrics metrics(candidate.control->font());
            EXPECT_LE(WidestLine(metrics, candidate.text), RoomFor(candidate.control))
                << candidate.control->objectName().toStdString() << ": \""
                << candidate.text.toStdString() << "\"";
        }
    }

    TestDrives drives;
    testing::ScriptedUser user;
};

TEST_P(TextsFit, EveryCaptionOfTheMainWindow) {
    Startup();
    BackupForm& form = TheBackupForm();
    std::vector<Candidate> candidates = {
        {form.StartCommand, texts::StartCaption()},
        {form.ExitCommand, texts::ExitCaption()},
        {form.Label1, texts::FileCaption()},
        {form.BackupModeLabel, texts::ModeCaption(OperationKind::Split)},
        {form.BackupModeLabel, texts::ModeCaption(OperationKind::Assemble)},
        {form.Label3, texts::ByteCaption()},
        // The widest disk number a set can have.
        {form.DiskNumberLabel, texts::DiskNumberCaption(32767, true)},
        {form.DiskNumberLabel, texts::DiskNumberCaption(32767, false)},
        // As many disks as a split can have, before Start.
        {form.DiskNumberLabel, texts::DisksNeeded(32767)},
        {form.DiskNumberLabel, texts::MoreDisksThanASetHolds(32767)},
    };
    for (qint16 count = 0; count <= 2; ++count) {
        candidates.push_back({form.RecoveryDiskPush, texts::RecoveryDiskButtonCaption(count)});
    }
    for (const QString& help :
         {texts::HelpPanelCaption(), texts::SplitModeHelp(), texts::AssembleModeHelp(),
          texts::StartHelp(), texts::StopHelp(), texts::HelpHelp(), texts::ExitHelp(),
          texts::PieceSizeHelp(), texts::RecoveryDisksHelp()}) {
        candidates.push_back({form.HelpMsgPanel, help});
    }
    for (int i = 0; i < form.PieceSizeCombo->count(); ++i) {
        candidates.push_back({form.PieceSizeCombo, form.PieceSizeCombo->itemText(i)});
    }
    // A size of the user's own, as long as a size can be written.
    candidates.push_back({form.PieceSizeCombo, texts::PieceSizeOwn(1099511627775)});
    ExpectFits(candidates);
}

TEST_P(TextsFit, EveryCaptionOfTheProgressWindow) {
    ProgressReset();
    ExecForm& form = TheExecForm();
    std::vector<Candidate> candidates = {
        {form.StopCommand, texts::StopCaption()},
        {form.Label1, texts::ByteCaption()},
        {form.ProcessLabel, texts::Percent(100)},
        {form.DiskCountLabel, texts::DiskOfDisks(32767, 32767)},
        {form.DiskCountLabel, texts::RecoveryDiskOfDisks(2, 2)},
    };
    for (const OperationKind kind : {OperationKind::Split, OperationKind::Assemble}) {
        for (const DiskStage stage : {DiskStage::Preparing, DiskStage::Working, DiskStage::Finished,
                                      DiskStage::Interrupted}) {
            candidates.push_back({form.MessageLabel, texts::DiskStatus(kind, 32767, stage)});
            candidates.push_back(
                {form.MessageLabel, texts::RecoveryDiskStatus(kind, 32767, stage)});
        }
    }
    ExpectFits(candidates);
}

// The check itself: a text too long for its control is found.
TEST_P(TextsFit, ATooLongTextDoesNotFit) {
    ProgressReset();
    ExecForm& form = TheExecForm();
    const QFontMetrics metrics(form.StopCommand->font());
    EXPECT_GT(WidestLine(metrics, texts::StopCaption().repeated(20)), RoomFor(form.StopCommand));
    EXPECT_EQ(WidestLine(metrics, QStringLiteral("ab\nabcd")),
              metrics.horizontalAdvance(QStringLiteral("abcd")));
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) {
                             return info.param == Language::Japanese ? std::string("Japanese")
                                                                     : std::string("English");
                         });

}  // namespace
}  // namespace porukano
