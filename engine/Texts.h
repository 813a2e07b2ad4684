#pragma once
// Every sentence the user reads, in one place: what the windows show and pkn writes for each
// event of a run, for each outcome, and for the handlers' own checks. A translation hangs here.

#include "engine/Operation.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace porukano::texts {

// The status line: "ディスク #2 分割中", "ディスク #1 組立準備" …
QString DiskStatus(OperationKind kind, qint16 disk, DiskStage stage);
// "ディスク #2 をセットしてください".
QString DiskPrompt(qint16 disk);
// "回復ディスク #1 をセットしてください".
QString RecoveryDiskPrompt(qint16 disk);
// A recovery disk without room for its files.
QString RecoveryDiskTooSmall(qint16 disk);
// The status line at a recovery disk: "回復ディスク #1 組立中" …
QString RecoveryDiskStatus(OperationKind kind, qint16 disk, DiskStage stage);
// The question at a cancelled prompt in a set with recovery disks.
QString GoOnWithout(qint16 disk);
// Why the disk given for a recovery disk was not taken, for every refusal but a damaged one.
QString RecoveryDiskRefusedReason(DiskRefusal why);
// A recovery disk whose data do not hold their check.
QString RecoveryDiskDamaged(qint16 disk);
// A piece made again from the recovery disks.
QString PieceRebuilt(qint16 disk);
// "#2、#4".
QString DiskList(const std::vector<qint16>& disks);
// More disks missing than the recovery disks make up for.
QString TooManyMissing(const std::vector<qint16>& disks, qint16 recoveryDisks);
// The write-protect retry question; also the assemble's failure on a disk that refuses writes.
QString CannotWriteDisk();
// A damaged piece, and what the user may do about it.
QString DiskDamaged(qint16 disk);
// One line of why the disk in the drive was not taken ("このディスクは別の分割のディスクです"),
// for every refusal but a damaged piece.
QString DiskRefusedReason(DiskRefusal why);
// The closing message of a finished or interrupted run, or the reason of a failed one; nothing
// for a run that ended without a word (a Cancel of the write-protect retry).
std::optional<QString> OutcomeText(OperationKind kind, const OperationResult& result);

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
// Start with no file chosen.
QString NoFileChosen();

// The same texts as the engine's failures, where a front end refuses before a run.
QString Refusal(OperationReason reason);

// pkn's words around the same events.
QString TerminalAnswers();                    // " [Enter: OK / q: 中断] "
QString TerminalAnswersWithMissing();         // " [Enter: OK / s: ない / q: 中断] "
QString DiskNotChanged(qint16 disk);          // OK with the finished disk still in
QString SplitDiskAskedAgain(qint16 disk);     // the split's disk was not taken
QString AssembleDiskAskedAgain(qint16 disk);  // the assemble's disk was not taken
QString PieceNotUsable(const QString& file, qint16 disk);

}  // namespace porukano::texts
