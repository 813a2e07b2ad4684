#pragma once
// The split's run: the steps from disk to disk and what they decide, over three parts that each
// keep their own state: the source (SplitSource), the piece under way (PieceWriter) and what is
// to be synced when (SplitSyncs). The steps lie in files by job: the set-up, the loop, its
// failures and its endings (SplitFile.cpp), the runs of blocks (SplitBlockRuns.cpp), the prompt,
// the disk change and the next piece (SplitDiskChange.cpp), and the room a recovery disk needs
// with the recovery disks themselves (SplitRecoveryRoom.cpp). The engine's own: a front end
// calls SplitFile.

#include "engine/header/PieceHeader.h"
#include "engine/medium/MediumReader.h"
#include "engine/medium/WriteBehind.h"
#include "engine/run/DiskDialogue.h"
#include "engine/run/OperationRun.h"
#include "engine/run/PieceWriter.h"
#include "engine/run/RecoveryDisks.h"
#include "engine/run/SplitSource.h"
#include "engine/run/SplitSyncs.h"
#include "platform/files/Claim.h"
#include "platform/files/FileError.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace porukano::splitting {

using platform::FileError;

// The kind of step under way: with the failure's error number, it decides how a failure is
// handled (HandleError).
enum class StepKind { None, InfoRead, InfoWrite, DataRead, DataWrite };

// What a step of the split leaves it to do: go on with the next step (StepDone), ask for a disk
// (the next one after a full disk, the same one again after a disk that went away), start the
// next piece beside the last on the same disk, go to the endings, or nothing more (it has ended,
// its message shown).
enum class Next { StepDone, AskForDisk, NextPiece, Endings, Ended };

// How the error handling lets the split go on: to the common end, to the endings (a stop came
// while a piece went onto its disk), to the prompt for a disk again, to the failed step once
// more, or to the next piece on the same disk.
enum class Continuation { CommonEnd, Endings, AskForDiskAgain, RetryStep, NextPiece };

// The blocks a piece of at most `capacity` bytes keeps so that a recovery disk of that capacity
// holds its slice and the recovery files around it, `blocksFromHere` blocks of the file being
// still to place from this piece on, behind `piecesBefore` pieces; 0 when no block would be kept.
// `beside`: the recovery files may name the pieces by their names beside each other.
// The room grows with the number of pieces, which is not known yet: it is taken as if every piece
// to come kept as many blocks as this one, and an eighth more for pieces that keep fewer.
// `pastTheMostPieces`, when given, is set on a 0 that came of needing more pieces than a header
// numbers (not of a room larger than the piece).
qint64 BlocksLeavingRoom(const QString& pieceName, qint64 capacity, qint64 piecesBefore,
                         qint64 blocksFromHere, bool beside, bool* pastTheMostPieces = nullptr);

class SplitRun : public OperationRun {
  public:
    SplitRun(const OperationRequest& request, OperationFrontEnd& frontEnd)
        : OperationRun(request, frontEnd),
          Behind(frontEnd, request.WriteBehind),
          Reader(frontEnd),
          Source(Reader, frontEnd),
          Writer(frontEnd, Behind),
          Syncs(Behind),
          Disks(frontEnd, DiskDialogue::Kind::Data) {}

  private:
    bool SetUp() override;
    bool Copy() override;
    void Ending() override;
    void CommonEnd() override;
    void Abandon() override;
    QString WrittenName() const override;
    void LetGo() override;
    void ShowClosingStage(DiskStage stage) override;
    Next TakeDisk();
    Next FillDisk();
    Next CreatePiece();
    bool TimeToLeave();
    template <typename Step, typename Again>
    Next Attempt(Step step, Again again);
    template <typename Step>
    Next Attempt(Step step);
    bool AskForDisk();
    void StartPiece();
    qint16 FinishedPieceInTheDrive();
    void EndSourceChanged();
    void RefuseTooManyPieces();
    void MakeTargetDirs();
    void WriteNextRun();
    Continuation HandleError(const FileError& error);
    Continuation RetryWrite();
    Continuation DiskChange();
    Continuation NextPieceOnThisDisk();
    bool MustProveRecoveryRoom() const;
    bool MayLieBeside() const;
    void ProveRecoveryRoom();
    bool SealPiece(qint64& limit);
    void KeepForTheEnd();
    bool LeaveRecoveryRoom();
    bool WriteRecovery();
    Landed SyncPiece();
    bool FinishLastPiece();
    Continuation PieceLost(bool writeAgain);
    void WritePieceAgain();
    using OperationRun::Fail;
    void Fail(const FileError& error);
    void DropAll();
    void DropAllWithThePieceUnderWay();
    QString PieceDirectoryOf(qint16 disk) const;
    bool ClaimTarget();

    // Every finished piece as its disk has it, for the recovery disks made after the last.
    std::vector<WrittenPiece> Pieces;
    qint16 RecoveryDisk = 0;  // the recovery disk under way, once they have begun
    bool NeedDisk = true;
    bool DiskOneAsked = false;  // the prompt for disk 1 shown, or passed over once
    bool Prompted = false;      // a disk was asked for: not every piece went where disk 1 was
    StepKind Phase = StepKind::None;
    bool RefusedLonger = false;  // the medium took the piece under way no longer (EFBIG)
    // The most bytes a piece may take: the chosen capacity, less the recovery room; 0 for none.
    // A piece that reaches it is followed by the next beside it.
    qint64 PieceLimit = 0;
    // With recovery disks: the length of the first piece that left the room on a full disk. No
    // piece after it is longer, the last one among them, so every slice fits a recovery disk of
    // that disk's capacity; a piece that reaches it goes on on the next disk. 0 until then.
    qint64 SliceLimit = 0;
    // Keeps the writes of the piece under way a window ahead of its medium at most; the piece
    // writer's writes and the syncs both wait on it.
    WriteBehind Behind;
    // Reads the source, and the header of a piece already in the drive, on a worker whenever
    // their medium keeps a read waiting.
    MediumReader Reader;
    SplitSource Source;
    PieceWriter Writer;
    SplitSyncs Syncs;
    // The prompts for the disks, their refusals and the retry of a write-protected one.
    DiskDialogue Disks;
    // The claim on TargetPath while the run writes there. It is let go while the user is asked
    // for another disk (an open folder would keep the disk from leaving the drive) and taken
    // again on the disk given.
    platform::Claim TargetClaim;
};

}  // namespace porukano::splitting
