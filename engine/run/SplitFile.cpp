#include "engine/run/SplitFile.h"

#include "engine/run/SplitRun.h"

#include "engine/header/FileTime.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceCount.h"

namespace porukano::splitting {

// Opens the source and takes its particulars. False when the split ends here.
bool SplitRun::SetUp() {
    DiskNumber = 1;
    NeedDisk = true;
    const QString sourceName = Request.SourcePath + Request.SourceFileName;
    Writer.Place(PieceDirectoryOf(1), PieceDirectoryOf(1) + Request.TargetFileName);
    try {
        FrontEnd.Begin(OperationKind::Split);
        Phase = StepKind::InfoRead;
        // Creating the piece would empty the source while it is being read.
        if (NameTheSameFile(Writer.Name(), sourceName)) {
            Refuse(OperationReason::OntoItself);
            return false;
        }
        Source.Open(sourceName);

        PieceHeader file;
        file.FileName = Request.SourceFileName;
        FrontEnd.ShowFileName(Request.SourceFileName);

        const qint64 length = Source.Length();
        FrontEnd.ShowFileSize(length);
        // A header numbers its blocks in 32 signed bits.
        if (length > kMaxFileSize) {
            Refuse(OperationReason::TooLarge);
            return false;
        }
        // Without a block there would be no piece to mark as the last, and no set to assemble.
        if (length == 0) {
            Refuse(OperationReason::EmptyFile);
            return false;
        }
        Source.Sized(length);
        file.TotalSize = TotalSizeFor(length);
        // Every piece of the chosen size, the last among them, leaves the room a recovery disk
        // that takes as much needs beside its slice.
        PieceLimit = Request.PieceCapacity;
        // A set of more pieces than a header numbers could never be read back: refused before a
        // piece is written, with the size that fits.
        if (TooManyPieces(length, PieceLimit, Request.RecoveryDisks, Request.TargetFileName,
                          Request.DiskOneInPlace)) {
            RefuseTooManyPieces();
            return false;
        }
        if (PieceLimit > 0 && Request.RecoveryDisks > 0) {
            const qint64 keep = BlocksLeavingRoom(Request.TargetFileName, PieceLimit, 0,
                                                  BlocksOf(length), MayLieBeside());
            if (keep < 1) {
                Refuse(OperationReason::NoRecoveryRoom);
                return false;
            }
            PieceLimit = kHeaderSize + keep * BlockSize;
        }

        const QDateTime modified = platform::FileDateTime(sourceName);
        file.FileTime = FileTimeText(modified);
        FrontEnd.ShowFileTime(FormatDateTime(modified));

        file.FileAttributes = platform::FileAttributes(sourceName);
        file.SplitStamp = NewSplitStamp();
        Writer.Describe(file, IntegrityFor(length, quint16(Request.RecoveryDisks)), length);
        Source.Settle();
        return true;
    } catch (const SourceChanged&) {
        EndSourceChanged();
        return false;
    } catch (const FileError& error) {
        HandleError(error);
        return false;
    }
}

// Disk after disk: each asked for, made ready and filled, until the file is on the disks or a stop
// is asked for. False when the split ended on the way.
bool SplitRun::Copy() {
    if (TimeToLeave()) {
        return true;
    }
    try {
        for (;;) {
            Next next = TakeDisk();
            if (next == Next::StepDone) {
                next = FillDisk();
            }
            switch (next) {
                case Next::StepDone:
                case Next::Endings:
                    return true;
                case Next::AskForDisk:
                case Next::NextPiece:
                    break;
                case Next::Ended:
                    return false;
            }
        }
    } catch (const SourceChanged&) {
        EndSourceChanged();
        return false;
    }
}

// The disk asked for, then its folders, its piece and the piece's header. A Cancel at the prompt
// is a stop, which the filling that follows sees.
Next SplitRun::TakeDisk() {
    if (!AskForDisk()) {
        FrontEnd.Stop();
        return Next::StepDone;
    }
    // Each disk's piece is checked once its disk is in: a piece in a folder of its own (or on a
    // disk that is the source's folder under another letter) may be the source.
    bool ontoItself = false;
    Next next = Attempt(
        [this, &ontoItself] { ontoItself = NameTheSameFile(Writer.Name(), Source.Name()); });
    if (next != Next::StepDone) {
        return next;
    }
    if (ontoItself) {
        Refuse(OperationReason::OntoItself);
        return Next::Ended;
    }
    next = Attempt([this] { MakeTargetDirs(); });
    if (next != Next::StepDone) {
        return next;
    }
    bool claimed = false;
    next = Attempt([this, &claimed] { claimed = ClaimTarget(); });
    if (next != Next::StepDone) {
        return next;
    }
    if (!claimed) {
        Refuse(OperationReason::AnotherRunWriting);
        return Next::Ended;
    }
    return CreatePiece();
}

// The folder the pieces go into, claimed for this run: false when another split writes there.
bool SplitRun::ClaimTarget() {
    const QString folder = Request.TargetPath.isEmpty() ? QStringLiteral(".") : Request.TargetPath;
    // Held through the prompt for this disk: still ours while the same folder is there.
    if (TargetClaim.isOnFolder(folder)) {
        return true;
    }
    if (Request.TargetClaim && Request.TargetClaim->isHeld()) {
        TargetClaim = std::move(*Request.TargetClaim);
        return true;
    }
    std::optional<platform::Claim> claim = platform::Claim::OnFolder(folder);
    if (!claim) {
        return false;
    }
    TargetClaim = std::move(*claim);
    return true;
}

// The piece file of the piece under way, and its header.
Next SplitRun::CreatePiece() {
    Next next = Attempt([this] { Writer.Create(); });
    if (next == Next::StepDone) {
        next = Attempt([this] { Writer.WriteHeader(); });
    }
    return next;
}

// Runs of blocks onto the disk in the drive until the file is read out, a stop is asked for, or
// the disk is full.
Next SplitRun::FillDisk() {
    for (;;) {
        // The refused write may have left part of the run behind; it is written again at its
        // place.
        Next next = Attempt([this] { WriteNextRun(); }, [this] { Writer.ResumeAtEnd(); });
        // What waits of the run goes into the new piece before anything else.
        if (next == Next::NextPiece) {
            next = CreatePiece();
            if (next == Next::StepDone) {
                continue;
            }
        }
        if (next != Next::StepDone) {
            return next;
        }
        NeedDisk = false;
        if (TimeToLeave()) {
            if (!Source.AllRead() || FrontEnd.StopAsked() || !MustProveRecoveryRoom()) {
                return Next::StepDone;
            }
            // A disk without the room hands the piece's last blocks on, as a full one does.
            return Attempt([this] { ProveRecoveryRoom(); });
        }
    }
}

// A piece ended by the end of the file, with no full disk before it to set the length of the
// pieces, may have filled its disk: a recovery disk of the same capacity would then never hold
// its slice and the files around it.
bool SplitRun::MustProveRecoveryRoom() const {
    return Request.RecoveryDisks > 0 && SliceLimit == 0 && PieceLimit == 0 && Writer.HasBlocks();
}

// Whether the disk takes the recovery room beyond the piece, found by writing it and taking it
// back; a full disk throws as a full disk does while the piece is written.
void SplitRun::ProveRecoveryRoom() {
    Writer.ProveRoom(RecoveryRoom(Request.TargetFileName, int(Pieces.size()) + 1, MayLieBeside()));
}

// Pieces written where disk 1 is in place, in no folder of their own, may lie beside each other
// where their recovery files go, which then name them by their longer names there.
bool SplitRun::MayLieBeside() const {
    return Request.DiskOneInPlace && !Request.PieceDirectory;
}

// The yield between two runs; true once the whole file is read or a stop has been asked for.
bool SplitRun::TimeToLeave() {
    const bool stop = FrontEnd.Yield();
    return Source.AllRead() || stop;
}

// Runs `step`. When a write-protected disk refused it and the user answers OK, `again` and the
// step run once more; any other failure is handled by its phase and number.
template <typename Step, typename Again>
Next SplitRun::Attempt(Step step, Again again) {
    for (bool retry = false;; retry = true) {
        try {
            if (retry) {
                again();
            }
            step();
            return Next::StepDone;
        } catch (const FileError& error) {
            switch (HandleError(error)) {
                case Continuation::RetryStep:
                    continue;
                case Continuation::AskForDiskAgain:
                    return Next::AskForDisk;
                case Continuation::NextPiece:
                    return Next::NextPiece;
                case Continuation::Endings:
                    return Next::Endings;
                case Continuation::CommonEnd:
                    return Next::Ended;
            }
        }
    }
}

template <typename Step>
Next SplitRun::Attempt(Step step) {
    return Attempt(step, [] {});
}

// The source changed under the split: the piece under way goes, the user is told.
void SplitRun::EndSourceChanged() {
    DropAllWithThePieceUnderWay();
    Fail(FailedFor(OperationReason::SourceChanged));
}

Continuation SplitRun::HandleError(const FileError& error) {
    const int number = error.number();
    switch (Phase) {
        case StepKind::None:
            return Continuation::CommonEnd;

        case StepKind::InfoRead:
        case StepKind::DataRead:
            DropAll();
            FrontEnd.Beep();
            Tell(ReadFailure(error));
            return Continuation::CommonEnd;

        case StepKind::InfoWrite:
        case StepKind::DataWrite:
            break;
    }

    switch (number) {
        case platform::ErrDiskFull:
            // A piece of the chosen size, or one the medium takes no longer, leaves the disk
            // in the drive: the next piece goes beside it. Pieces cut into folders of their own
            // go on in the next folder, as after a full disk.
            if (((Writer.Capped() && !Writer.AtSliceLimit()) || error.tooLarge()) &&
                !Request.PieceDirectory) {
                RefusedLonger = error.tooLarge();
                return NextPieceOnThisDisk();
            }
            return DiskChange();

        case platform::ErrPermissionDenied:
            return RetryWrite();

        case platform::ErrDiskNotReady:
            // Nothing more can be done with the piece on a disk that is gone.
            return PieceLost(!NeedDisk);

        default:
            Fail(error);
            return Continuation::CommonEnd;
    }
}

// A write-protected disk: the user may free it and have the same step tried again, or end the
// split there without a word.
Continuation SplitRun::RetryWrite() {
    const Verdict verdict = Disks.RetryWrite();
    if (verdict == Verdict::TryAgain) {
        return Continuation::RetryStep;
    }
    Source.Drop();
    Unavailable = verdict == Verdict::Unavailable;
    Tell(FailedFor(StopReason()));
    return Continuation::CommonEnd;
}

// The last piece sealed and, with every piece not yet synced, on the medium. False when a stop
// came first.
bool SplitRun::FinishLastPiece() {
    Writer.Seal(true);
    Writer.WriteHeader();
    // Nothing is said to be finished before it is on the medium.
    if (Request.SyncAtEnd) {
        return Syncs.SyncEveryVolume(Writer.Name());
    }
    return Syncs.SyncEarlierPieces() && SyncPiece() == Landed::OnMedium;
}

void SplitRun::Ending() {
    bool finished = !FrontEnd.StopAsked();
    try {
        if (finished) {
            finished = FinishLastPiece();
            if (finished) {
                Source.RequireTheSame();
                Pieces.push_back(Writer.Finished());
                // The last piece is on its medium: the set's count is what it is.
                FrontEnd.DiskCountKnown(DiskNumber);
            }
        }
        if (!finished && Writer.IsOpen()) {
            Writer.Close();
            platform::DeleteFile(Writer.Name());
        }
        // Only a piece whose header reached the disk is finished; a failed close can mean it
        // did not.
        Writer.Close();
        if (finished && Request.RecoveryDisks > 0 && !WriteRecovery()) {
            return;
        }
        Source.Close();
    } catch (const SourceChanged&) {
        EndSourceChanged();
        return;
    } catch (const FileError& error) {
        Fail(error);
        return;
    }
    Close(finished);
}

// The piece under way, if any, goes (the set can never be whole), and the user is told the piece
// size that would have fitted.
void SplitRun::RefuseTooManyPieces() {
    DropAllWithThePieceUnderWay();
    OperationResult result = FailedFor(OperationReason::TooManyPieces);
    result.LeastPieceSize = LeastPieceSize(Source.Size(), Request.RecoveryDisks,
                                           Request.TargetFileName, Request.DiskOneInPlace);
    Fail(result);
}

void SplitRun::CommonEnd() {
    DropAll();
}

void SplitRun::Abandon() {
    DropAll();
}

// A run that got as far as its recovery disks ends on one of them.
void SplitRun::ShowClosingStage(DiskStage stage) {
    if (RecoveryDisk > 0) {
        FrontEnd.ShowRecoveryStage(RecoveryDisk, stage);
    } else {
        OperationRun::ShowClosingStage(stage);
    }
}

// Every piece is written (or the run ends short) by the time its outcome is told.
void SplitRun::LetGo() {
    TargetClaim.release();
}

QString SplitRun::WrittenName() const {
    return Request.TargetFileName;
}

void SplitRun::Fail(const FileError& error) {
    DropAll();
    Fail(FileFailure(error));
}

QString SplitRun::PieceDirectoryOf(qint16 disk) const {
    return Request.PieceDirectory ? Request.PieceDirectory(disk) : Request.TargetPath;
}

void SplitRun::DropAll() {
    Writer.Drop();
    Source.Drop();
}

// Before a refusal: the piece under way, if any, is deleted as well, since the set it began can
// never be whole.
void SplitRun::DropAllWithThePieceUnderWay() {
    const bool underWay = Writer.IsOpen();
    DropAll();
    if (underWay) {
        try {
            platform::DeleteFile(Writer.Name());
        } catch (const FileError&) {
            // A disk that refuses the delete still gets the message.
        }
    }
}

}  // namespace porukano::splitting

namespace porukano {

OperationResult SplitFile(const OperationRequest& request, OperationFrontEnd& frontEnd) {
    return splitting::SplitRun(request, frontEnd).Run();
}

}  // namespace porukano
