#pragma once
// The main window: toolbar, source and target lists, file information, mode pictures, Start and
// Exit, and the one-line help panel.

#include "platform/controls/CommandButton.h"
#include "platform/controls/DirListBox.h"
#include "platform/controls/DriveListBox.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/Line.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/SSFrame.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/SSRibbon.h"
#include "ui/BACKUPFO/PieceSizeBox.h"
#include "ui/BACKUPFO/RecoveryDiskButton.h"

#include <QWidget>

namespace porukano {

class BackupForm : public QWidget {
    Q_OBJECT
  public:
    explicit BackupForm(QWidget* parent = nullptr);

    // Top level.
    platform::SSPanel* HelpMsgPanel;
    platform::SSPanel* Panel3D2;
    platform::SSPanel* Panel3D1;
    // The central panel.
    platform::PictureBox* RestoreDistnatePicture;
    platform::PictureBox* RestoreSourcePicture;
    platform::PictureBox* BackupDistnatePicture;
    platform::PictureBox* BackupSourcePicture;
    platform::CommandButton* ExitCommand;
    platform::CommandButton* StartCommand;
    platform::SSPanel* Panel3D3;
    platform::DriveListBox* DistnateDrive;
    platform::DirListBox* DistnateDir;
    platform::DriveListBox* SourceDrive;
    platform::DirListBox* SourceDir;
    platform::FileListBox* SourceFile;
    platform::Label* Label1;
    platform::Label* BackupModeLabel;
    platform::Line* BackupLine1;
    platform::Line* BackupLine2;
    platform::Line* BackupLine3;
    platform::Line* BackupLine4;
    platform::Line* BackupLine5;
    platform::Line* BackupLine6;
    platform::Line* BackupLine7;
    // The file-information panel.
    platform::Label* DiskNumberLabel;
    platform::Label* FileTimeLabel;
    platform::Label* FileDateLabel;
    platform::Label* Label3;
    platform::Label* FileSizeLabel;
    platform::Label* FileNameLabel;
    // The toolbar.
    platform::SSFrame* Frame3D2;
    platform::SSRibbon* StopPush;
    platform::SSRibbon* StartPush;
    platform::SSFrame* Frame3D1;
    platform::SSRibbon* RestorePush;
    platform::SSRibbon* BackupPush;
    platform::SSRibbon* HelpPush;
    platform::SSRibbon* ExitPush;
    // The piece size of a split, at the toolbar's free end.
    PieceSizeBox* PieceSizeCombo;
    // Beside it, the recovery disks a split writes after its data disks.
    RecoveryDiskButton* RecoveryDiskPush;

    // The event handlers (ui/BACKUPFO/BackupFormHandlers.cpp).
    void BackupPush_Click();
    void RestorePush_Click();
    void SourceDrive_Change();
    void SourceDir_Change();
    void SourceFile_Click();
    void DistnateDrive_Change();
    void DistnateDir_Change();
    // A removable medium came, went or was mounted: both sides' lists are read again.
    void Media_Change();
    void StartPush_Click();
    void StartCommand_Click();
    void StopPush_Click();
    void HelpPush_MouseUp();
    void ExitPush_Click();
    void ExitCommand_Click();
    void ShowHelpMessage(const QString& text);  // the mouse-move descriptions

  protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;  // the window's own surface
    void keyPressEvent(QKeyEvent* event) override;     // F1

  private:
    void ConnectHandlers();
    // SourceFileName and the five file-information labels back to "".
    void ClearFileInformation();
    void ShowSplitChoices(bool usable);
    // A file to split: the disks it needs, by the piece size chosen or the target's free room.
    void ShowDisksNeeded();
    qint64 chosenFileSize_ = -1;  // the file to split shown in the panel; -1: none
    // Moves a directory list to its drive list's drive, falling back when that cannot be read.
    void FollowDrive(platform::DriveListBox* drives, platform::DirListBox* dirs);
    // After a change of the media: one side's lists again, or emptied when its medium is gone.
    void RefreshSide(platform::DriveListBox* drives, platform::DirListBox* dirs,
                     platform::FileListBox* files);
    bool fallingBack_ = false;
    // Start ends before any run began: `failure` reported (unless the program is to end), the
    // switches back to Stop, idle again, and an end of the program asked for meanwhile follows.
    void StartNothing(const QString& failure);
    // Counts the choices in the file list and the clearings of the file information: a header
    // still on its way when a newer one came is not shown.
    quint64 choice_ = 0;
};

// The main window, created hidden when first touched, its lists at the current drive and
// directory.
BackupForm& TheBackupForm();
bool BackupFormExists();
void DestroyBackupForm();  // tests

}  // namespace porukano
