#pragma once
// The catalogue's section for the windows alone: the captions of their controls, the help line
// over each button, the piece-size choice and its dialog, and the program's own message boxes.
// What the windows say about a run is in Texts.h, shared with pkn.

#include "engine/run/Operation.h"
#include "texts/Texts.h"

#include <QString>
#include <QtGlobal>

namespace porukano::texts {

// Several removable disks at OK, none put in since the prompt: the question which one is `disk`,
// and one line of the list for each ("STICK_A（/media/alice/STICK_A）").
QString WhichRemovableDisk(int count, RunDisk disk);
QString RemovableDiskItem(const QString& label, const QString& mountPoint);

// The particulars panel: "DISK 3", "DISK 5(最終)".
QString DiskNumberCaption(qint16 disk, bool last);
// The mode label: "分解" or "組立".
QString ModeCaption(OperationKind kind);

// The help line over each button of the toolbar.
QString SplitModeHelp();
QString AssembleModeHelp();
QString StartHelp();
QString StopHelp();
QString HelpHelp();
QString ExitHelp();
QString PieceSizeHelp();
QString RecoveryDisksHelp();
// The help panel before the pointer has been over anything.
QString HelpPanelCaption();

// The main window's captions.
QString StartCaption();
QString ExitCaption();
QString FileCaption();
// Beside a size in either window.
QString ByteCaption();

// The progress window before its first run: the stop button and the placeholders of the file's
// particulars.
QString StopCaption();
QString FileNamePlaceholder();
QString FileSizePlaceholder();
QString FileTimePlaceholder();
// "0 ％" as the window opens and at each reset; " 37 ％" during a run.
QString PercentAtStart();
QString Percent(int percent);

// The piece-size choice: the disk full, a floppy, FAT32's largest file, a size of the user's own.
QString PieceSizeDiskFull();
QString PieceSizeFloppy();
QString PieceSizeFat32();
QString PieceSizeOwnToChoose();
QString PieceSizeOwn(qint64 bytes);
// The dialog that asks for the user's own size.
QString PieceSizeDialogTitle();
QString PieceSizeDialogLabel();
// Why the dialog refused what was typed: no size it can read, or a size below the least piece.
QString PieceSizeNotASize(const QString& typed);
QString PieceSizeTooSmall(qint64 bytes, qint64 least);

// The recovery-disk choice: "回復ディスクなし", "回復ディスク 2 枚"; on its button, "回復 0",
// "回復 1".
QString RecoveryDiskChoice(qint16 count);
QString RecoveryDiskButtonCaption(qint16 count);

// The progress window, under its Stop button: which disk of how many, "ディスク #2 / 3",
// "回復ディスク #1 / 2".
QString DiskOfDisks(qint16 disk, qint64 disks);
QString RecoveryDiskOfDisks(qint16 disk, qint64 disks);

// The particulars panel, for a file to split: the disks it needs, "全 3 枚".
QString DisksNeeded(qint64 disks);
// Before Start, for a file that would need more disks than a set can number (Start refuses it).
QString MoreDisksThanASetHolds(qint64 most);

// The disk prompt's own answer in a set with recovery disks: the user has not got the disk.
QString MissingDiskAnswer();
// Under that prompt: that a disk not at hand may be skipped and, while the set's count is not
// known, what happens when the one lost is the last.
QString MissingDiskHint(bool countKnown);

// The question at a cancelled disk prompt in a set with recovery disks (Yes, No, Cancel).
QString GoOnWithout(qint16 disk);

// Start with no file chosen.
QString NoFileChosen();
// Before a split writes over a name its pieces take: another file's piece is there (asked), or
// a file that is no piece (the split does not start).
QString PieceOfAnotherFile(const QString& file, const QString& fileName);
QString NotAPieceAtTheName(const QString& file);
// Before a split that writes recovery disks: a file at a name its recovery files or their notes
// take that this program did not write for pieces of this name (the split does not start).
QString NotOurRecoveryFileAtTheName(const QString& file);
// A file given on the command line that cannot be opened: the name, then the platform's text of
// why (not there, or a FIFO or device that is no file).
QString GivenFileRefused(const QString& argument, int errorNumber);
// A failure no handler expected, with what the library said.
QString UnexpectedError(const QString& what);

}  // namespace porukano::texts
