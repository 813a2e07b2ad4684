// The main window's event handlers. Most act only while no operation runs (ProcessMode 0); the
// drive lists and the file list only while StopPush is down. An operation runs inside the Start
// handler and yields once per block, so these guards are what keeps the choices fixed under it.

#include "app/Globals.h"
#include "app/Startup.h"
#include "ui/BACKUPFO/BackupForm.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace porukano {

namespace {

bool Idle() {
    return ProcessMode == 0;
}

}  // namespace

void BackupForm::ClearFileInformation() {
    SourceFileName.clear();
    FileNameLabel->setCaption({});
    FileSizeLabel->setCaption({});
    FileDateLabel->setCaption({});
    FileTimeLabel->setCaption({});
    DiskNumberLabel->setCaption({});
}

void BackupForm::BackupPush_Click() {
    if (!Idle()) {
        return;
    }
    SourceFile->setPattern(QStringLiteral("*.*"));
    ClearFileInformation();
    BackupModeLabel->setCaption(QStringLiteral("分解"));
    BackupSourcePicture->setVisible(true);
    BackupDistnatePicture->setVisible(true);
    RestoreSourcePicture->setVisible(false);
    RestoreDistnatePicture->setVisible(false);
}

void BackupForm::RestorePush_Click() {
    if (!Idle()) {
        return;
    }
    SourceFile->setPattern(QStringLiteral("*") + PieceExtension);
    ClearFileInformation();
    BackupModeLabel->setCaption(QStringLiteral("組立"));
    RestoreSourcePicture->setVisible(true);
    RestoreDistnatePicture->setVisible(true);
    BackupSourcePicture->setVisible(false);
    BackupDistnatePicture->setVisible(false);
}

// A stop is only a request: the running operation sees it at its next block.
void BackupForm::StopPush_Click() {
    if (ProcessMode > 0) {
        ProcessMode = -1;
    }
}

void BackupForm::ShowHelpMessage(const QString& text) {
    HelpMsgPanel->setCaption(text);
}

void BackupForm::mouseMoveEvent(QMouseEvent* event) {
    // Moves over a control that has no description of its own come here too; only the
    // window's bare surface empties the panel.
    if (childAt(event->position().toPoint()) == nullptr) {
        ShowHelpMessage({});
    }
    event->accept();
}

// Closing ends the program even in the middle of an operation.
void BackupForm::closeEvent(QCloseEvent* event) {
    EndProgram();
    event->ignore();
}

}  // namespace porukano
