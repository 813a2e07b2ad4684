// The main window's event handlers. Most act only while no operation runs (ProcessMode 0); the
// drive lists and the file list only while StopPush is down. An operation runs inside the Start
// handler and yields once per block, so these guards are what keeps the choices fixed under it.

#include "engine/header/FileTime.h"
#include "engine/header/PieceHeader.h"
#include "engine/header/PlainName.h"
#include "engine/run/PieceCount.h"
#include "engine/run/PieceSet.h"
#include "engine/run/PieceSizes.h"
#include "platform/User.h"
#include "platform/WinHelp.h"
#include "platform/controls/MediaWatch.h"
#include "platform/files/DriveTable.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "texts/Texts.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/Globals.h"
#include "ui/PieceHeaderWait.h"
#include "ui/PieceSizeSetting.h"
#include "ui/ProgramEnd.h"
#include "ui/RecoveryDiskSetting.h"
#include "ui/WindowRun.h"
#include "ui/WindowTexts.h"
#include "ui/WriteOverCheck.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include <optional>
#include <utility>

namespace porukano {

using platform::FileError;

namespace {

bool Idle() {
    return ProcessMode == 0;
}

// A directory value always ends in one "\", so that a name can simply follow it.
QString DirectoryValue(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\'))) {
        return path;
    }
    return path + QLatin1Char('\\');
}

void ReportFailure(const QString& text) {
    platform::Beep();
    platform::MsgBox(text, platform::MbExclamation);
}

bool TryPath(platform::DirListBox* dirs, const QString& drive) {
    try {
        dirs->setPath(drive);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

bool TryDrive(platform::DriveListBox* drives, const QString& drive) {
    try {
        drives->setDrive(drive);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

}  // namespace

void BackupForm::ConnectHandlers() {
    using platform::SSRibbon;
    connect(BackupPush, &SSRibbon::clicked, this, &BackupForm::BackupPush_Click);
    connect(RestorePush, &SSRibbon::clicked, this, &BackupForm::RestorePush_Click);
    connect(StartPush, &SSRibbon::clicked, this, &BackupForm::StartPush_Click);
    connect(StopPush, &SSRibbon::clicked, this, &BackupForm::StopPush_Click);
    connect(ExitPush, &SSRibbon::clicked, this, &BackupForm::ExitPush_Click);
    connect(HelpPush, &SSRibbon::mouseReleased, this, &BackupForm::HelpPush_MouseUp);
    connect(StartCommand, &QPushButton::clicked, this, &BackupForm::StartCommand_Click);
    connect(ExitCommand, &QPushButton::clicked, this, &BackupForm::ExitCommand_Click);
    connect(SourceDrive, &platform::DriveListBox::driveChanged, this,
            &BackupForm::SourceDrive_Change);
    connect(SourceDir, &platform::DirListBox::pathChanged, this, &BackupForm::SourceDir_Change);
    connect(SourceFile, &platform::FileListBox::clicked, this, &BackupForm::SourceFile_Click);
    connect(DistnateDrive, &platform::DriveListBox::driveChanged, this,
            &BackupForm::DistnateDrive_Change);
    connect(new platform::MediaWatch(this), &platform::MediaWatch::changed, this,
            &BackupForm::Media_Change);
    connect(DistnateDir, &platform::DirListBox::pathChanged, this, &BackupForm::DistnateDir_Change);

    const struct {
        SSRibbon* button;
        QString text;
    } descriptions[] = {
        {BackupPush, texts::SplitModeHelp()}, {RestorePush, texts::AssembleModeHelp()},
        {StartPush, texts::StartHelp()},      {HelpPush, texts::HelpHelp()},
        {ExitPush, texts::ExitHelp()},
    };
    // The same line as each button's tooltip: a picture alone does not say what it does.
    for (const auto& d : descriptions) {
        connect(d.button, &SSRibbon::mouseMoved, this,
                [this, text = d.text] { ShowHelpMessage(text); });
        d.button->setToolTip(d.text);
    }
    StopPush->setToolTip(texts::StopHelp());
    // Stopping means something only while an operation runs.
    connect(PieceSizeCombo, &PieceSizeBox::mouseMoved, this,
            [this] { ShowHelpMessage(texts::PieceSizeHelp()); });
    connect(PieceSizeCombo, &PieceSizeBox::choiceChanged, this, [this](qint64 bytes) {
        PieceSize = bytes;
        RememberPieceSize(bytes);
        ShowDisksNeeded();
    });
    connect(RecoveryDiskPush, &SSRibbon::mouseMoved, this,
            [this] { ShowHelpMessage(texts::RecoveryDisksHelp()); });
    connect(RecoveryDiskPush, &RecoveryDiskButton::choiceChanged, this, [this](qint16 count) {
        RecoveryDiskCount = count;
        RememberRecoveryDisks(count);
        ShowDisksNeeded();
    });
    connect(StopPush, &SSRibbon::mouseMoved, this, [this] {
        if (ProcessMode > 0) {
            ShowHelpMessage(texts::StopHelp());
        }
    });
}

void BackupForm::ClearFileInformation() {
    ++choice_;
    chosenFileSize_ = -1;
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
    BackupModeLabel->setCaption(texts::ModeCaption(OperationKind::Split));
    BackupSourcePicture->setVisible(true);
    BackupDistnatePicture->setVisible(true);
    RestoreSourcePicture->setVisible(false);
    RestoreDistnatePicture->setVisible(false);
    ShowSplitChoices(true);
}

// The piece size and the recovery disks are a split's: in assemble mode they are there, greyed
// out, so that the toolbar keeps its shape and says they have no use now.
void BackupForm::ShowSplitChoices(bool usable) {
    PieceSizeCombo->setEnabled(usable);
    RecoveryDiskPush->setEnabled(usable);
}

void BackupForm::RestorePush_Click() {
    if (!Idle()) {
        return;
    }
    SourceFile->setPattern(QStringLiteral("*") + PieceExtension);
    ClearFileInformation();
    BackupModeLabel->setCaption(texts::ModeCaption(OperationKind::Assemble));
    RestoreSourcePicture->setVisible(true);
    RestoreDistnatePicture->setVisible(true);
    BackupSourcePicture->setVisible(false);
    BackupDistnatePicture->setVisible(false);
    ShowSplitChoices(false);
}

// A drive that cannot be read sends the drive list back to the drive its directory list is on.
// Setting it back runs the drive list's handler once more, nested, and that one moves the
// directory list there as well. Should that drive be gone too, the current drive is the last
// resort; the nested runs make no fall-back of their own, so nothing goes round for ever.
void BackupForm::FollowDrive(platform::DriveListBox* drives, platform::DirListBox* dirs) {
    if (TryPath(dirs, drives->drive()) || fallingBack_) {
        return;
    }
    fallingBack_ = true;
    const QString previous = dirs->path();
    if (!(!previous.isEmpty() && TryDrive(drives, previous) && TryPath(dirs, drives->drive()))) {
        const QChar current = platform::DriveTable::instance().currentDrive();
        if (!current.isNull() && TryDrive(drives, QString(current) + QLatin1Char(':'))) {
            TryPath(dirs, drives->drive());
        }
    }
    fallingBack_ = false;
}

void BackupForm::Media_Change() {
    // The labels change at any time; the folders a run works in are its own until it ends.
    SourceDrive->reloadDrives();
    DistnateDrive->reloadDrives();
    if (!Idle()) {
        return;
    }
    RefreshSide(SourceDrive, SourceDir, SourceFile);
    RefreshSide(DistnateDrive, DistnateDir, nullptr);
}

void BackupForm::RefreshSide(platform::DriveListBox* drives, platform::DirListBox* dirs,
                             platform::FileListBox* files) {
    const QString drive = drives->drive();
    if (drive.isEmpty()) {
        return;
    }
    if (!platform::DriveTable::instance().isReady(drive[0])) {
        // Nothing of a medium that went away stays on show as if it were there.
        dirs->clear();
        if (files) {
            files->clear();
            ClearFileInformation();
        }
        return;
    }
    const bool sameDrive = dirs->path().startsWith(drive, Qt::CaseInsensitive);
    try {
        if (sameDrive && dirs->count() > 0) {
            dirs->refresh();
        } else {
            dirs->setPath(drive);
        }
    } catch (const FileError&) {
        // The folder shown is not on the medium now in the drive: its root instead.
        TryPath(dirs, drive.left(2) + QLatin1Char('\\'));
    }
    if (files) {
        files->setPath(dirs->path());
    }
}

void BackupForm::SourceDrive_Change() {
    if (!StopPush->value()) {
        return;
    }
    FollowDrive(SourceDrive, SourceDir);
    ClearFileInformation();
}

void BackupForm::SourceDir_Change() {
    if (!Idle()) {
        return;
    }
    SourceFile->setPath(SourceDir->path());
    SourcePath = DirectoryValue(SourceDir->path());
    ClearFileInformation();
}

// The particulars of the chosen file, or for a piece file those its header keeps of the file
// that was split. A file that cannot be read is reported and changes nothing. The header may take
// its time on a slow disk: the window answers meanwhile, and a newer choice takes its place.
void BackupForm::SourceFile_Click() {
    if (!StopPush->value()) {
        return;
    }
    const quint64 choice = ++choice_;
    const QString name = SourceFile->fileName();
    const QString path = SourcePath + name;
    try {
        if (!IsPieceFileName(name)) {
            const qint64 size = platform::FileLength(path);
            const QDateTime modified = platform::FileDateTime(path);
            SourceFileName = name;
            FileNameLabel->setCaption(name);
            FileSizeLabel->setCaption(QString::number(size));
            FileDateLabel->setCaption(FormatDate(modified));
            FileTimeLabel->setCaption(FormatTime(modified));
            DiskNumberLabel->setCaption({});
            chosenFileSize_ = size;
            ShowDisksNeeded();
            return;
        }
        // A Start while the header is on its way starts with this piece, and reads its header
        // itself.
        const QString before = std::exchange(SourceFileName, name);
        std::optional<HeaderBytes> bytes;
        try {
            bytes = WaitForPieceHeader(path, [this, choice] { return choice_ != choice; });
        } catch (const FileError&) {
            if (choice_ == choice) {
                SourceFileName = before;
            }
            throw;
        }
        if (!bytes || choice_ != choice) {
            return;
        }
        const PieceHeader header = DecodeHeader(*bytes);
        CurrentHeader = header;
        FileNameLabel->setCaption(header.FileName);
        // A header whose size cannot be believed shows what it holds; the assemble refuses it.
        FileSizeLabel->setCaption(QString::number(
            SplitFileSize(header, ReadIntegrity(*bytes)).value_or(header.TotalSize)));
        FileDateLabel->setCaption(FormatDateOf(header.FileTime));
        FileTimeLabel->setCaption(FormatTimeOf(header.FileTime));
        DiskNumberLabel->setCaption(
            texts::DiskNumberCaption(header.PieceNumber, header.LastPiece > 0));
    } catch (const FileError& error) {
        if (choice_ == choice) {
            ReportFailure(error.text());
        }
    }
}

void BackupForm::DistnateDrive_Change() {
    if (!StopPush->value()) {
        return;
    }
    FollowDrive(DistnateDrive, DistnateDir);
}

void BackupForm::DistnateDir_Change() {
    if (!Idle()) {
        return;
    }
    TargetPath = DirectoryValue(DistnateDir->path());
    ShowDisksNeeded();
}

// Before Start, the number of disks the file to split needs: pieces of the size chosen, or as
// many as the disk in the target drive takes now (the disks that follow taken to be as large).
// Nothing when that cannot be told, or for a piece file.
void BackupForm::ShowDisksNeeded() {
    if (!BackupPush->value() || chosenFileSize_ <= 0) {
        return;
    }
    qint64 pieceBytes = PieceSize;
    if (pieceBytes == 0) {
        pieceBytes = platform::FreeBytes(TargetPath).value_or(0);
    }
    const qint64 disks = PiecesNeeded(chosenFileSize_, pieceBytes, RecoveryDiskCount,
                                      PieceFileName(SourceFileName), TargetIsFixed());
    // A count past what a set numbers is no set's count, and would not fit its place.
    if (disks > kMostPieces) {
        DiskNumberLabel->setCaption(texts::MoreDisksThanASetHolds(kMostPieces));
        return;
    }
    DiskNumberLabel->setCaption(disks > 0 ? texts::DisksNeeded(disks) : QString());
}

// Every way out that starts nothing puts the switches back to Stop; an operation that ran has
// already done so at its end.
void BackupForm::StartPush_Click() {
    if (!Idle()) {
        StopPush->setValue(true);
        return;
    }
    if (SourceFileName.isEmpty()) {
        platform::MsgBox(texts::NoFileChosen(), platform::MbOkOnly);
        StopPush->setValue(true);
        return;
    }
    const bool piece = IsPieceFileName(SourceFileName);

    if (BackupPush->value() && !piece) {
        TargetFileName = PieceFileName(SourceFileName);
        if (!MayWriteOverTarget()) {
            StopPush->setValue(true);
            return;
        }
        ProcessMode = 1;
        RunSplit();
        return;
    }

    if (RestorePush->value() && piece) {
        // The run is under way from the moment its header is asked for: the guards keep the
        // choices while the disk takes its time, and a Stop or the end of the program meanwhile
        // ends it before anything began.
        ProcessMode = 2;
        std::optional<HeaderBytes> bytes;
        try {
            bytes = WaitForPieceHeader(SourcePath + SourceFileName, [] { return ProcessMode < 0; });
        } catch (const FileError& error) {
            StartNothing(error.text());
            return;
        }
        if (!bytes || ProcessMode < 0) {
            StartNothing({});
            return;
        }
        const PieceHeader header = DecodeHeader(*bytes);
        // The header is anybody's file: its name must not reach outside the target directory.
        if (!IsPlainFileName(header.FileName)) {
            StartNothing(texts::Refusal(OperationReason::BadName));
            return;
        }
        CurrentHeader = header;
        TargetFileName = header.FileName;
        RunAssemble(header);
        return;
    }

    StopPush->setValue(true);
}

void BackupForm::StartNothing(const QString& failure) {
    ProcessMode = 0;
    if (!failure.isEmpty() && !ExitPending()) {
        ReportFailure(failure);
    }
    StopPush->setValue(true);
    if (ExitPending()) {
        EndProgram();
    }
}

void BackupForm::StartCommand_Click() {
    StartPush->setValue(true);
}

// A stop is only a request: the running operation sees it at its next block.
void BackupForm::StopPush_Click() {
    RequestStop();
}

void BackupForm::HelpPush_MouseUp() {
    if (!Idle()) {
        return;
    }
    HelpPush->setValue(false);
    platform::WinHelp(this, HelpFilePath, platform::HelpContents, 0);
}

void BackupForm::ExitPush_Click() {
    if (Idle()) {
        EndProgram();
    }
}

void BackupForm::ExitCommand_Click() {
    if (Idle()) {
        EndProgram();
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

// Closing ends the program even in the middle of an operation, once the operation has cleaned up.
void BackupForm::closeEvent(QCloseEvent* event) {
    EndProgram();
    event->ignore();
}

}  // namespace porukano
