#pragma once
// Every sentence the user reads is in one catalogue, namespace texts, in three sections: this one,
// what the windows show and pkn writes alike for each event of a run, each outcome and the checks
// made before one; WindowTexts.h, the windows' own; TerminalTexts.h and TerminalHelp.h, pkn's own.
// A translation hangs on these files alone.

#include "engine/run/Operation.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace porukano::texts {

// The status line: "ディスク #2 分割中", "ディスク #1 組立準備" …
QString DiskStatus(OperationKind kind, qint16 disk, DiskStage stage);

// What a run did, kept from its events as the front end hears them: the data disks it went to,
// the recovery disks, and the disks rebuilt from the recovery data.
class RunTally {
  public:
    void Stage(qint16 disk, DiskStage stage);
    void RecoveryStage(qint16 disk, DiskStage stage);
    void PieceRebuilt(qint16 disk);
    qint16 DataDisks() const { return dataDisks_; }
    qint16 RecoveryDisks() const { return recoveryDisks_; }
    const std::vector<qint16>& Rebuilt() const { return rebuilt_; }

  private:
    qint16 dataDisks_ = 0;
    qint16 recoveryDisks_ = 0;
    std::vector<qint16> rebuilt_;
};
// The particulars of a finished run for its closing message: "ディスク 3 枚、回復ディスク 1 枚";
// "ディスク 3 枚、#2 は回復データから作り直しました".
QString RunSummary(OperationKind kind, const RunTally& tally);
// The same for a recovery disk: "回復ディスク #1 分割中", "回復ディスク #1 組立中".
QString RecoveryDiskStatus(OperationKind kind, qint16 disk, DiskStage stage);
// "ディスク #2 をセットしてください".
QString DiskPrompt(qint16 disk);
// A disk a run asks for by its number: a data disk or a recovery disk.
struct RunDisk {
    qint16 number = 0;
    bool recovery = false;
    friend bool operator==(const RunDisk&, const RunDisk&) = default;
};
// The prompt for `disk` after `finished` was taken out safely (unmounted, its drive powered
// off): "ディスク #1 を取り出して、ディスク #2 をセットしてください".
QString TakeOutAndInsertPrompt(RunDisk finished, RunDisk disk);
// A finished disk that could not be taken out, with the disk service's reason.
QString CannotTakeOut(RunDisk disk, const QString& why, bool busy);
// Several removable volumes and no word of which is meant: their labels ("ARCHIVE, STICK_A").
QString SeveralRemovableDisks(int count, const QString& labels);
// Where a disk of a run is: "ディスク #1: /media/alice/STICK_A [STICK_A]".
QString DiskIsAt(RunDisk disk, const QString& mountPoint, const QString& label);
// A medium put in while the prompt for it waited answered it.
QString MediumArrived(const QString& label);
// A medium put in that the desktop did not mount could not be mounted.
QString CannotMountMedium(const QString& label, const QString& why);
// "回復ディスク #1 をセットしてください".
QString RecoveryDiskPrompt(qint16 disk);
// A recovery disk without room for its files.
QString RecoveryDiskTooSmall(qint16 disk);
// Why the disk given for a recovery disk was not taken, for every refusal but a damaged one.
QString RecoveryDiskRefusedReason(DiskRefusal why);
// A recovery disk whose data do not hold their check.
QString RecoveryDiskDamaged(qint16 disk);
// "#2、#4".
QString DiskList(const std::vector<qint16>& disks);
// More disks missing than the recovery disks make up for.
QString TooManyMissing(const std::vector<qint16>& disks, qint16 recoveryDisks);
// "1.6 KB", "1.5 MB": a size in decimal units with one decimal, rounded up.
QString SizeRoundedUp(qint64 bytes);
// A split that would make more pieces than a header numbers, and the least piece size that fits.
QString TooManyPieces(qint64 leastPieceSize);
// The write-protect retry question; also the assemble's failure on a disk that refuses writes.
QString CannotWriteDisk();
// A damaged piece, and what the user may do about it.
QString DiskDamaged(qint16 disk);
// OK with the finished disk still in.
QString DiskNotChanged(qint16 disk);
// One line of why the disk in the drive was not taken ("このディスクは別の分割のディスクです"),
// for every refusal but a damaged piece.
QString DiskRefusedReason(DiskRefusal why);
// The closing message of a finished or interrupted run, or the reason of a failed one; nothing
// for a run that ended without a word (a Cancel of the write-protect retry).
std::optional<QString> OutcomeText(OperationKind kind, const OperationResult& result);

// The note beside a recovery disk's files: what the disk is, which file and split it belongs to,
// and how to use it with this program or with par2, in Japanese and in English whatever the
// user's language (the disk may be read anywhere). "REPORT.recovery-1.txt".
RecoveryNote RecoveryNoteOf(const RecoveryNoteFacts& facts);
// Whether `text` is such a note for the recovery files of pieces named `pieceName`: small, opening
// with the note's own first words and naming the set's index file. Anything else at a note's
// name is somebody's own file.
bool IsRecoveryNoteOf(const QByteArray& text, const QString& pieceName);

// The same texts as the engine's failures, where a front end refuses before a run.
QString Refusal(OperationReason reason);

}  // namespace porukano::texts
