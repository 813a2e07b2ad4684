// Draws the windows, each message box and prompt, the piece-size dialog and the help window into
// PNG files to be looked at, in Japanese and in English. They go to a temporary directory, or to
// $PORUKANO_GRAB_DIR when scripts/grab asks for them.

#include "app/Startup.h"
#include "platform/User.h"
#include "platform/WinHelp.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "texts/Language.h"
#include "texts/Texts.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/WindowTexts.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace porukano {
namespace {

using testing::TestDrives;
using texts::Language;

// Runs each test once per language, puts windows, boxes and dialogs into a sample state and saves
// what they draw. Save writes under a name that Named makes distinct for the language. A modal box
// blocks its caller, so a timer set beforehand does the drawing and closing from inside the box's
// own event loop. Language, globals and both forms are shared, which is why the fixture resets
// them around each test. A few captions and sizes are asserted, but no image is compared with a
// stored one.
class Grab : public ::testing::TestWithParam<Language> {
  protected:
    void SetUp() override {
        // The language is installed before any window is made, so that their texts come out in it.
        // A fatal failure in SetUp skips the test body, while TearDown still runs.
        ASSERT_TRUE(texts::InstallLanguage(GetParam()));
        ResetGlobals();
        DestroyBackupForm();
        DestroyExecForm();
        ASSERT_TRUE(tmp.isValid());
        // The temporary directory is deleted with the fixture, so pictures last only when the
        // variable names another place. That directory must exist already, as saving an image does
        // not create it.
        dir = qEnvironmentVariable("PORUKANO_GRAB_DIR", tmp.path());
    }
    void TearDown() override {
        DestroyExecForm();
        DestroyBackupForm();
        ResetGlobals();
        // Put back last, after the windows are gone, so that the language does not carry over into
        // whatever runs next.
        ASSERT_TRUE(texts::InstallLanguage(Language::Japanese));
    }

    // "main-window.png" in Japanese, "main-window-en.png" in English.
    QString Named(const char* name) const {
        const QString base = QString::fromLatin1(name);
        return GetParam() == Language::Japanese
                   ? base + QStringLiteral(".png")
                   : base + QStringLiteral("-") + texts::LanguageCode(GetParam()) +
                         QStringLiteral(".png");
    }

    void Save(QWidget& window, const char* name) {
        const QImage image = window.grab().toImage();
        // A grabbed image counts device pixels and a widget logical ones, so the two sizes agree
        // only at a scale factor of 1.
        EXPECT_EQ(image.size(), window.size());
        EXPECT_TRUE(image.save(QDir(dir).filePath(Named(name)))) << name;
    }

    // Shows a message box as the program shows it, draws it once it is up, and closes it.
    void SaveBox(const QString& text, int style, const char* name,
                 const platform::BoxExtras& extras = {}) {
        bool seen = false;
        // Set before the call that blocks: a timer of zero fires at the first turn of the box's
        // event loop, when the box is the active modal widget. The captured locals are still alive
        // then, because msgBoxWith has not returned.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            seen = true;
            Save(*box, name);
            // Ends the box's loop. Nothing reads the answer here, so the result code has no effect
            // on the test.
            box->done(0);
        });
        // Goes to DesktopUser directly instead of the fixture's scripted user, so that a real box
        // comes up to be drawn.
        platform::DesktopUser().msgBoxWith(text, style, extras);
        EXPECT_TRUE(seen) << name;
    }

    // The small x files are there for the sake of their directories, which give the directory list
    // something to show. REPORT.DOC's length of 1000000 is what the size caption and the disk
    // count below rest on.
    void SetUpFiles() {
        const auto c = drives.cRoot();
        for (const char* sub : {"DATA", "DOCS", "TOOLS"}) {
            TestDrives::writeHostFile(c / sub / "x", "x");
        }
        TestDrives::writeHostFileOf1996(c / "REPORT.DOC", TestDrives::pattern(1000000));
        TestDrives::writeHostFile(c / "README", "read me");
    }

    QTemporaryDir tmp;
    QString dir;
    TestDrives drives;
    testing::ScriptedUser user;
};

TEST_P(Grab, BothWindowsDrawnInTheirLanguage) {
    SetUpFiles();
    Startup();
    BackupForm& form = TheBackupForm();
    if (GetParam() == Language::Japanese) {
        // The windows' face holds the Japanese characters themselves: nothing turns into boxes.
        for (const QString& text :
             {QStringLiteral("ヘルプメッセージ"), QStringLiteral("分解組立開始終了"),
              QStringLiteral("ファイル中断％")}) {
            for (const QChar ch : text) {
                EXPECT_TRUE(QFontMetrics(form.font()).inFont(ch)) << text.toStdString();
            }
        }
    } else {
        EXPECT_EQ(form.StartCommand->text().toStdString(), "Start");
    }
    // As a user sees it with a file chosen: its particulars in the panel.
    form.SourceFile->setFileName(QStringLiteral("REPORT.DOC"));
    // The test never sets this caption: choosing the file must make the form fill it in.
    EXPECT_EQ(form.FileSizeLabel->caption(), QStringLiteral("1000000"));
    form.ShowHelpMessage(texts::RecoveryDisksHelp());
    Save(form, "main-window");
    form.RestorePush_Click();
    // Set by hand after the switch of mode, so that nothing the click does to the panel can
    // replace it before the picture is taken.
    form.DiskNumberLabel->setCaption(texts::DiskNumberCaption(12, true));
    form.ShowHelpMessage(texts::AssembleModeHelp());
    Save(form, "main-window-assemble");

    // Comes before the captions are written, so that the reset can't undo them.
    ProgressReset();
    ExecForm& progress = TheExecForm();
    progress.FileNameLabel->setCaption(QStringLiteral("REPORT.DOC"));
    progress.FileSizeLabel->setCaption(QStringLiteral("1000000"));
    progress.FileTimeLabel->setCaption(QStringLiteral("96/03/07    09:05:02"));
    progress.MessageLabel->setCaption(
        texts::RecoveryDiskStatus(OperationKind::Assemble, 2, DiskStage::Interrupted));
    ProgressUpdate(830, 1000000);
    Save(progress, "exec-window");
}

// Before Start, the disks a file needs beside its size; during the run, which disk of how many.
TEST_P(Grab, TheDiskCountBeforeAndDuringARun) {
    SetUpFiles();
    Startup();
    BackupForm& form = TheBackupForm();
    // Each choice is made twice, on the control for the picture and in the global for the
    // reckoning, and both before the file is chosen, since that is when the count is worked out.
    form.PieceSizeCombo->setChoice(400 * 1024);
    PieceSize = 400 * 1024;
    form.RecoveryDiskPush->setChoice(1);
    RecoveryDiskCount = 1;
    form.SourceFile->setFileName(QStringLiteral("REPORT.DOC"));
    // A piece holds 400 * 1024 = 409600 bytes and the file has 1000000, about 2.44 pieces, rounded
    // up to 3. The one recovery disk is not added to that number.
    EXPECT_EQ(form.DiskNumberLabel->caption(), texts::DisksNeeded(3));
    form.ShowHelpMessage(texts::RecoveryDisksHelp());
    Save(form, "main-window-disk-count");

    ProgressReset();
    ExecForm& progress = TheExecForm();
    progress.FileNameLabel->setCaption(QStringLiteral("REPORT.DOC"));
    progress.FileSizeLabel->setCaption(QStringLiteral("1000000"));
    progress.FileTimeLabel->setCaption(QStringLiteral("96/03/07    09:05:02"));
    progress.MessageLabel->setCaption(
        texts::DiskStatus(OperationKind::Split, 2, DiskStage::Working));
    progress.DiskCountLabel->setCaption(texts::DiskOfDisks(2, 3));
    ProgressUpdate(1200, 1000000);
    Save(progress, "exec-window-disk-count");
}

// The closing messages that count the disks, and the prompt with its answer for a disk the user
// has not got.
TEST_P(Grab, TheClosingMessagesAndTheMissingAnswer) {
    OperationResult finished;
    finished.Outcome = OperationOutcome::Finished;
    texts::RunTally split;
    // The tally is fed as a run would feed it, disk by disk: three disks and then one recovery
    // disk, which the summary counts.
    for (qint16 disk = 1; disk <= 3; ++disk) {
        split.Stage(disk, DiskStage::Working);
    }
    split.RecoveryStage(1, DiskStage::Working);
    SaveBox(*texts::OutcomeText(OperationKind::Split, finished), platform::MbOkOnly,
            "box-finished-split-with-recovery",
            {texts::RunSummary(OperationKind::Split, split), {}});
    // Disk 2 is left out on purpose and reported as rebuilt instead, so the summary has both disks
    // that were read and a piece that was not.
    texts::RunTally assemble;
    assemble.Stage(1, DiskStage::Working);
    assemble.Stage(3, DiskStage::Working);
    assemble.PieceRebuilt(2);
    SaveBox(*texts::OutcomeText(OperationKind::Assemble, finished), platform::MbOkOnly,
            "box-finished-assemble-rebuilt",
            {texts::RunSummary(OperationKind::Assemble, assemble), {}});
    // Only this box fills the second extra, the label of its additional answer; the two above
    // offer nothing but OK and leave it empty.
    SaveBox(texts::DiskPrompt(2), platform::MbOkOtherCancel, "box-disk-prompt-missing",
            {texts::MissingDiskHint(false), texts::MissingDiskAnswer()});
}

TEST_P(Grab, EveryKindOfMessageBox) {
    // Each call returns only after its box has closed, so the boxes come up one at a time. The
    // last argument becomes a file name and has to be unique, or a later picture would overwrite
    // an earlier one.
    SaveBox(texts::DiskPrompt(2), platform::MbOkCancel, "box-disk-prompt");
    SaveBox(texts::RecoveryDiskPrompt(1), platform::MbOkCancel, "box-recovery-prompt");
    SaveBox(texts::GoOnWithout(3), platform::MbYesNoCancel | platform::MbQuestion,
            "box-go-on-without");
    SaveBox(texts::CannotWriteDisk(), platform::MbOkCancel, "box-write-protected");
    SaveBox(texts::DiskDamaged(2), platform::MbExclamation, "box-damaged");
    SaveBox(texts::Refusal(OperationReason::OntoSwappedDisk), platform::MbExclamation,
            "box-refusal");
    OperationResult finished;
    finished.Outcome = OperationOutcome::Finished;
    SaveBox(*texts::OutcomeText(OperationKind::Split, finished), platform::MbOkOnly,
            "box-finished");
    SaveBox(texts::NoFileChosen(), platform::MbOkOnly, "box-no-file");
}

TEST_P(Grab, PieceSizeDialog) {
    bool seen = false;
    // The same timer scheme as in SaveBox, written out again because that one accepts only a
    // QMessageBox. Should no input dialog be active, seen stays false and the last check fails.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        seen = true;
        Save(*dialog, "dialog-piece-size");
        dialog->reject();
    });
    QInputDialog::getText(nullptr, texts::PieceSizeDialogTitle(), texts::PieceSizeDialogLabel());
    EXPECT_TRUE(seen);
}

TEST_P(Grab, HelpWindow) {
    const QString file = QStringLiteral(PORUKANO_SOURCE_DIR "/help/") +
                         (GetParam() == Language::Japanese ? QStringLiteral("Porukano.hlp")
                                                           : QStringLiteral("Porukano.en.hlp"));
    if (!QFile::exists(file)) {
        // The help files may not have been made yet, and then the test is skipped rather than
        // failed.
        GTEST_SKIP() << "no help file " << file.toStdString();
    }
    // A viewer closed before goes at the next turn of the event loop; a new one speaks the
    // language installed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(platform::WinHelp(nullptr, file, platform::HelpContents, 0));
    QWidget* viewer = nullptr;
    // WinHelp's result does not give the window, so the viewer is found by elimination: a visible
    // top-level window whose title is not the application's.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() != platform::ApplicationTitle()) {
            viewer = window;
        }
    }
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), GetParam() == Language::Japanese
                                         ? QStringLiteral("ポルカノ ヘルプ")
                                         : QStringLiteral("Porukano Help"));
    Save(*viewer, "help-window");
    ASSERT_TRUE(platform::WinHelp(nullptr, file, platform::HelpQuit, 0));
}

// The lambda names each run after its language, so a failure reads
// Languages/Grab.HelpWindow/English instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(Languages, Grab, ::testing::Values(Language::Japanese, Language::English),
                         [](const auto& info) {
                             return info.param == Language::Japanese ? std::string("Japanese")
                                                                     : std::string("English");
                         });

}  // namespace
}  // namespace porukano
