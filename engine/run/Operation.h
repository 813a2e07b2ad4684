#pragma once
// The one boundary between the split or the assemble and whoever runs them: the windows, the
// terminal program, or a test. A run takes its inputs as one request, tells its front end what
// happened and asks it what the user answers, and returns how it ended and why. It never speaks
// in sentences: each front end says these events in its own words, out of engine/Texts.

#include "engine/header/PieceHeader.h"
#include "engine/medium/MediumWaiter.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace porukano {

namespace platform {
class Claim;
}

// What a recovery disk holds, for the note written beside its files.
struct RecoveryNoteFacts {
    qint16 Disk = 0;           // this recovery disk, from 1
    qint16 RecoveryDisks = 0;  // how many the set has
    qint64 Pieces = 0;         // the set's data disks (pieces)
    QString FileName;          // the file that was split
    qint64 FileSize = 0;
    QString SplitStamp;
    QString IndexFile;   // NAME.par2
    QString VolumeFile;  // this disk's NAME.volE+01.par2
};
// The note itself: its file's name beside the recovery files, and its bytes.
struct RecoveryNote {
    QString FileName;
    QByteArray Text;
};

struct OperationRequest {
    // Directories end in one "\" (or are "", the current directory of the current drive).
    QString SourcePath;
    // Split: the file to split. Assemble: the piece file, under this name on every disk.
    QString SourceFileName;
    QString TargetPath;
    // Split: the name every piece file bears. Assemble: the rebuilt file's name, until disk 1's
    // header gives its own.
    QString TargetFileName;
    // Assemble: the header of the piece the user chose before the run, when one was read. Disk 1
    // must belong to the same set.
    std::optional<PieceHeader> ChosenHeader;
    // Where the piece of disk n lies when it is not at the same place on every disk (pieces
    // copied into folders, a split cut into folders): that disk's directory, ending in "\".
    // Unset: SourcePath (assemble) or TargetPath (split) for every disk.
    std::function<QString(qint16 disk)> PieceDirectory;
    // Assemble: the whole path of disk n's piece, when the pieces do not all bear one name
    // (pieces copied into one folder side by side). Set, it stands in for PieceDirectory and
    // SourceFileName.
    std::function<QString(qint16 disk)> PieceFile;
    // Split: the pieces go where nothing is swapped (a fixed drive): disk 1 is there already
    // and is not asked for; a later disk, or disk 1 once more after a failure, still is.
    bool DiskOneInPlace = false;
    // Split: the most bytes one piece file may take, header included; a piece that reaches it is
    // full as on a full disk. 0: as many as the disk takes.
    qint64 PieceCapacity = 0;
    // Assemble: whether the rebuilt file may take the place of a regular file of its name (the
    // window replaces one, pkn only when told to). Anything else at that name, or a file that
    // came there during the run when replacing is not allowed, keeps its place and fails the run.
    bool ReplaceTarget = true;
    // Split: how many recovery disks follow the data disks (0, 1 or 2). Each holds the set's
    // PAR 2.0 files, in TargetPath as the pieces are: any that many lost or damaged disks can be
    // rebuilt from them.
    qint16 RecoveryDisks = 0;
    // Split: no prompt comes between the pieces (they are written side by side). Every piece,
    // with the folders the run made a name in, is then synced once before the closing message
    // (one sync of each file system they lie on), instead of before the next piece.
    bool SyncAtEnd = false;
    // How far the writes may run ahead of the medium, in bytes; 0: the engine's own window.
    qint64 WriteBehind = 0;
    // Assemble: a descriptor open for writing (a pipe, say) that receives the rebuilt file in
    // place of a file in TargetPath; the run closes it. Nothing is renamed or deleted: a run
    // that ends short leaves a stream cut short, and a damaged piece, which could only be
    // written again into a file, fails the run. -1: a file.
    int TargetStream = -1;
    // Split: the note written beside each recovery disk's files, saying what the disk is and how
    // to use it (the front end's words). Unset: none. A note the disk has no room for is left
    // out: the recovery files are what the disk is for.
    std::function<RecoveryNote(const RecoveryNoteFacts&)> RecoveryNoteFor;
    // Split: the claim on TargetPath its front end took before it looked at what lies there (and
    // removed an earlier set), which the run takes over. Unset: the run claims TargetPath itself
    // once its first disk is in. Either way a second split into the same folder is refused while
    // this one writes there.
    std::shared_ptr<platform::Claim> TargetClaim;
};

enum class OperationKind { Split, Assemble };

enum class OperationOutcome {
    Finished,     // the closing "終了" message was shown: everything is on the medium
    Interrupted,  // a Stop or a Cancel: nothing half-written is left
    Failed,       // refused or failed, with the reason shown
};

// Why a run ended as it did.
enum class OperationReason {
    None,             // finished; or ended before anything was under way
    Stopped,          // the Stop button, or a question answered Cancel
    DiskUnavailable,  // the front end had no disk to give (Answer::Unavailable)
    OntoItself,       // split: a piece would be the file being split
    TooLarge,         // split: more than 32-bit block numbers reach (1 TiB - 512 bytes)
    EmptyFile,        // split: nothing to split
    NoRecoveryRoom,   // split: a disk too small to leave the room its recovery disks need
    BadName,          // assemble: disk 1's header names no plain file
    SameAsPiece,      // assemble: the rebuilt file would be the piece being read
    NotTheOriginal,   // assemble: the whole file's check does not hold
    StreamDamaged,    // assemble: a damaged piece, part of which went out to a stream already
    OntoSwappedDisk,  // assemble: the rebuilt file would lie on the disk swapped at the prompts
    CannotRead,       // a read failed on the device (57)
    SourceBusy,       // a file to read is held by another program (70)
    DiskFull,         // assemble: the rebuilt file's disk is full (61)
    CannotWrite,      // assemble: the rebuilt file's disk refuses writes (70)
    SourceChanged,    // split: the file changed (or was cut short) while it was being split
    FileError,        // any other failure of the file layer: ErrorNumber says which
    TooManyMissing,   // assemble: more disks missing or damaged than recovery disks rebuild
    // Split: more pieces than a header numbers (kMostPieces); LeastPieceSize says what size
    // fits. Assemble: a set that goes on past the last piece a header numbers.
    TooManyPieces,
    // Another run of the program writes there now: split, into the same folder; assemble, the
    // same file (its partial file) in the same folder.
    AnotherRunWriting,
};

struct OperationResult {
    OperationOutcome Outcome = OperationOutcome::Failed;
    // The name the run wrote under (the assemble takes it from disk 1's header).
    QString TargetFileName;
    OperationReason Reason = OperationReason::None;
    // The disk under way when the run ended (0 before the first was asked for).
    qint16 Disk = 0;
    // OperationReason::FileError (and the read and write failures): the program's error number,
    // whether it was the system's permissions that refused, and the file it names when known.
    int ErrorNumber = 0;
    bool AccessRefused = false;
    QString ErrorFile;
    // OperationReason::TooManyMissing: the disks missing, and how many the recovery disks make
    // up for.
    std::vector<qint16> MissingDisks;
    qint16 RecoveryDisks = 0;
    // OperationReason::TooManyPieces, split: the smallest piece size that gives few enough.
    qint64 LeastPieceSize = 0;
};

// Where a disk stands, as the status line says it.
enum class DiskStage {
    Preparing,    // asked for
    Working,      // in the drive, its piece being written or read
    Finished,     // the run finished on it
    Interrupted,  // the run was stopped on it
};

// The answer to a question. A front end that cannot give what is asked for (pkn with every piece
// already in place) says so, and the run ends as after a Cancel, with that reason.
enum class Answer {
    Ok,
    Cancel,
    Unavailable,
    // The user has not got the disk asked for (pkn's key for it): only where the run said that
    // a disk may be left out (RecoveryDisksKnown).
    Missing,
};

// Whether to go on without a disk the user has not given: without it (it is rebuilt from the
// recovery disks at the end), the prompt for it again, or the run stopped.
enum class WithoutAnswer { GoOn, AskAgain, Stop };

// Why the assemble would not take the disk given for disk n; it asks for that disk again.
enum class DiskRefusal {
    NoPiece,     // no piece file there, or one too short for a header
    NotChosen,   // disk 1 of another split than the piece the user chose
    OtherDisk,   // a piece of the set, but another disk's
    OtherSet,    // a piece of another split
    Unfinished,  // a piece its split never finished
    NotNext,     // a piece that does not carry the blocks that come next
    Damaged,     // its blocks or its header are not what their check says (the user is told)
    // Split: `disk` is the finished disk of this split, still in the drive where the next one
    // was asked for; its piece is not written over (the user is told).
    NotChanged,
    // Recovery disk: its recovery data describe files whose names do not say which disk each is
    // (another program's files over pieces under names of their own), so no piece's place in the
    // file can be told from them.
    NamesWithoutDisks,
};

class OperationFrontEnd : public MediumWaiter {
  public:
    virtual ~OperationFrontEnd() = default;

    // The run begins: nothing of a file shown yet, 0 %.
    virtual void Begin(OperationKind kind) = 0;
    // The file's particulars, each as soon as the run knows it.
    virtual void ShowFileName(const QString& name) = 0;
    virtual void ShowFileSize(qint64 bytes) = 0;
    // The file's date and time as the program writes them ("1995/06/01 12:34:56").
    virtual void ShowFileTime(const QString& time) = 0;
    // Disk `disk` has reached `stage`. Preparing and Working are shown at once; Finished and
    // Interrupted are shown with the closing message that follows.
    virtual void ShowStage(qint16 disk, DiskStage stage) = 0;
    // Recovery disk `disk` (1, 2) has reached `stage`, as ShowStage says for data disks. Split:
    // from Working on, the progress is that disk's, its recovery data made so far. Assemble: the
    // progress stays the file's, the rebuilt pieces' blocks counted as they are written.
    virtual void ShowRecoveryStage(qint16 disk, DiskStage stage) = 0;
    // `blocks` moved so far, counting the one just written, of a file of `total` bytes (> 0);
    // while a recovery disk is written, 512-byte blocks of its recovery data of `total` bytes.
    virtual void ShowProgress(qint64 blocks, qint64 total) = 0;
    // Disk `disk` is to go into the drive.
    virtual Answer AskForDisk(qint16 disk) = 0;
    // Recovery disk `disk` (1, 2) is to go into the drive: after the last data disk of a split,
    // and after the last disk of an assemble that left disks out, as many as it left out.
    virtual Answer AskForRecoveryDisk(qint16 disk) = 0;
    // Assemble: the set has `count` recovery disks, so a disk the user has not got may be left
    // out and rebuilt at the end; told once, as soon as the run knows it.
    virtual void RecoveryDisksKnown(qint16 count) = 0;
    // The set has `disks` data disks, as soon as the run knows it for certain: a split once
    // its last piece is on the medium; an assemble from the piece chosen, when it is the last,
    // from the last piece's header, or from a recovery disk's description. An assemble never
    // asks for a disk past that number.
    virtual void DiskCountKnown(qint16 disks) = 0;
    // Assemble: the prompt for `disk` was cancelled in a set with recovery disks.
    virtual WithoutAnswer AskGoOnWithout(qint16 disk) = 0;
    // Assemble: the disk given for recovery disk `disk` was not taken: no recovery files there
    // (NoPiece), another split's (OtherSet), one already read (OtherDisk), or its recovery data
    // do not hold their check (Damaged, after a beep). It is asked for again.
    virtual void RecoveryDiskRefused(qint16 disk, DiskRefusal why) = 0;
    // Assemble: disk `disk`'s piece has been rebuilt from the recovery disks and holds its checks.
    virtual void PieceRebuilt(qint16 disk) = 0;
    // Split: the disk given for recovery disk `disk` had no room for its recovery files (they
    // are removed from it again); it is asked for again.
    virtual void RecoveryDiskTooSmall(qint16 disk) = 0;
    // The disk refused a write (write-protected): try the same step again?
    virtual Answer AskRetryWrite() = 0;
    // The disk given for `disk` was not taken, and why. A damaged one comes after the beep the
    // run gives for a failure; for the others the front end gives its own, if any.
    virtual void DiskRefused(qint16 disk, DiskRefusal why) = 0;
    virtual void Beep() = 0;
    // The run's outcome, at the moment it is known (the run only closes its files after it):
    // the closing message, or the reason it failed. Told once a run.
    virtual void Ended(const OperationResult& result) = 0;
    // Lets the front end handle what is pending (a Stop press among it); true when a stop has
    // been asked for.
    virtual bool Yield() = 0;
    // The run is waiting for the medium (a slow disk taking its bytes): lets the front end answer
    // its user meanwhile (a repaint, a Stop press, a close of the window), every few hundredths
    // of a second of the wait; true when a stop has been asked for. Not a yield of the block
    // loop's: a front end that counts those does not count these.
    bool AnswerWhileWaiting() override { return Yield(); }
    // Whether a stop has been asked for, without yielding.
    bool StopAsked() override = 0;
    // The run stops of its own accord: the user cancelled a disk prompt.
    virtual void Stop() = 0;
};

}  // namespace porukano
