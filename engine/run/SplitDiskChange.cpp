#include "engine/run/SplitRun.h"

#include "engine/medium/PieceHeaderRead.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceCount.h"
#include "engine/run/PieceSet.h"
#include "platform/files/FileSystem.h"

namespace porukano::splitting {

using platform::File;

// The prompt for disk DiskNumber; on OK the header is made ready for its piece. The disk just
// finished, still in the drive, is refused and the next one asked for again.
bool SplitRun::AskForDisk() {
    Source.RequireTheSame();
    const bool inPlace = Request.DiskOneInPlace && DiskNumber == 1 && !DiskOneAsked;
    DiskOneAsked = true;
    Prompted |= !inPlace;
    // The claim stays held while the prompt is up: the disk just finished is still in the
    // drive, and another split must not take it. It keeps nothing of the disk open.
    const DialogueEnd end = Disks.Until(
        DiskNumber,
        [this] {
            Source.RequireTheSame();
            const QString dir = PieceDirectoryOf(DiskNumber);
            Writer.Place(dir, dir + Request.TargetFileName);
            // OK with the disk just finished still in the drive would write this piece over it.
            qint16 held = 0;
            try {
                held = FinishedPieceInTheDrive();
            } catch (const RunStopped&) {
                // The disk given kept its header waiting until the stop: nothing is on it yet.
                return Verdict::Stopped;
            }
            if (held == 0) {
                return Verdict::Taken;
            }
            Disks.Refuse(held, DiskRefusal::NotChanged, true);
            Source.RequireTheSame();
            Prompted = true;
            return Verdict::AskAgain;
        },
        inPlace ? FirstAsk::StageOnly : FirstAsk::Prompt);
    if (end != DialogueEnd::Taken) {
        Unavailable = end == DialogueEnd::Unavailable;
        return false;
    }
    Disks.Show(DiskNumber, DiskStage::Working);
    StartPiece();
    return true;
}

// The header made ready for piece DiskNumber, from the next block on.
void SplitRun::StartPiece() {
    Phase = StepKind::InfoWrite;
    Writer.Start(DiskNumber);
}

// The number of the finished piece of this split at the place of the next one, or 0. Whatever
// cannot be read there is no finished piece; writing there will tell what it is.
qint16 SplitRun::FinishedPieceInTheDrive() {
    if (DiskNumber <= 1) {
        return 0;
    }
    try {
        File file = File::openRead(Writer.Name());
        const PieceHeader there = DecodeHeader(ReadHeaderBytes(file, Reader));
        Drop(file);
        const bool finished = there.LastBlock >= there.FirstBlock && there.FirstBlock >= 1;
        return finished && there.SplitStamp == Writer.Stamp() && there.PieceNumber < DiskNumber
                   ? there.PieceNumber
                   : qint16(0);
    } catch (const FileError&) {
        return 0;
    }
}

// A fresh disk lacks the target's directories; those missing are made, outermost first. The
// drive's root ("A:\") is never a directory to make, so the search starts past it. What is
// there is looked for from the innermost out: a split into a folder for each piece makes one
// folder beside the last, and needs two looks for it, not one for every folder of the path.
void SplitRun::MakeTargetDirs() {
    const QString& path = Writer.Dir();
    QStringList dirs;
    for (qsizetype at = path.indexOf(QLatin1Char('\\'), 3); at >= 0;
         at = path.indexOf(QLatin1Char('\\'), at + 1)) {
        dirs.append(path.left(at));
    }
    qsizetype there = dirs.size();
    while (there > 0 && !platform::DirExists(dirs[there - 1])) {
        --there;
    }
    for (qsizetype i = there; i < dirs.size(); ++i) {
        platform::MakeDir(dirs[i]);
        // Its name is in the folder above, which now needs a sync of its own.
        Syncs.FolderMade(dirs[i]);
    }
}

// The disk ran full: finish its piece (or drop it, when not one block is on it) and make ready
// to ask for the next disk. A stop while the piece goes onto its disk leaves it the piece under
// way, for the endings to delete.
Continuation SplitRun::DiskChange() {
    // A piece of a source that changed under it is no piece of either version.
    if (!Source.IsTheSame()) {
        EndSourceChanged();
        return Continuation::CommonEnd;
    }
    // The next disk would bear a number no header holds.
    if (Writer.HasBlocks() && DiskNumber >= kMostPieces) {
        RefuseTooManyPieces();
        return Continuation::CommonEnd;
    }
    const quint32 fileCrcBefore = Writer.FileCheck();
    const std::size_t piecesBefore = Pieces.size();
    try {
        if (Writer.HasBlocks()) {
            if (!SealPiece(SliceLimit)) {
                return Continuation::CommonEnd;
            }
            if (Request.SyncAtEnd) {
                KeepForTheEnd();
            } else {
                // The user is about to take this disk out, with every piece on it.
                if (!Syncs.SyncEarlierPieces() || SyncPiece() == Landed::Stopped) {
                    return Continuation::Endings;
                }
                Writer.Close();
            }
            ++DiskNumber;
        } else {
            Writer.Close();
            if (platform::FileExists(Writer.Name())) {
                platform::DeleteFile(Writer.Name());
            }
        }
    } catch (const RunStopped&) {
        // Stopped while the blocks given back were read again: the piece under way goes.
        return Continuation::Endings;
    } catch (const FileError& error) {
        if (error.number() != platform::ErrDiskNotReady) {
            Fail(error);
            return Continuation::CommonEnd;
        }
        // The disk went before its piece was known to be on it: the piece is written again
        // from its first block, on the disk given at the next prompt, as after a disk that went
        // away in the middle of it.
        Writer.TakeBackFileCheck(fileCrcBefore);
        Pieces.resize(piecesBefore);
        return PieceLost(true);
    }
    NeedDisk = true;
    FrontEnd.Beep();
    return Continuation::AskForDiskAgain;
}

// The piece under way ends where its blocks end. With recovery disks to come it first gives back
// the blocks their room takes, and `limit`, while not yet set, becomes its length. False when
// the disk is too small to leave that room: the piece is deleted and the run refused.
bool SplitRun::SealPiece(qint64& limit) {
    Writer.Reopen();
    if (RefusedLonger) {
        RefusedLonger = false;
        Writer.KeepClustersCountable(Source);
    }
    if (Request.RecoveryDisks > 0 && !Writer.Capped()) {
        if (!LeaveRecoveryRoom()) {
            Writer.Close();
            platform::DeleteFile(Writer.Name());
            Refuse(OperationReason::NoRecoveryRoom);
            return false;
        }
        if (limit == 0) {
            limit = Writer.Length();
        }
    }
    Writer.Seal(false);
    Writer.WriteHeader();
    Pieces.push_back(Writer.Finished());
    return true;
}

// A finished piece with no prompt after it is synced with the rest before the closing message;
// until then it stays in the write-behind window, so that the bar counts it only as its disk
// takes it.
void SplitRun::KeepForTheEnd() {
    Syncs.KeepForLater(Writer.Name(), Writer.File());
    Writer.Close();
}

// The piece under way is as long as it may be, and the disk may have room for more: it is
// finished, and the next piece is started beside it under a name of its own. Should the disk have
// no room for a block of it, the disk change that follows drops it again and asks for the next
// disk under its number.
Continuation SplitRun::NextPieceOnThisDisk() {
    if (!Writer.HasBlocks()) {
        return DiskChange();
    }
    if (DiskNumber >= kMostPieces) {
        RefuseTooManyPieces();
        return Continuation::CommonEnd;
    }
    try {
        // A piece of the chosen size left the room as it was written; one the medium took no
        // longer leaves it now, so that its recovery volume is no longer a file than it. The
        // pieces after it, the last among them, are no longer a file than it.
        if (!SealPiece(PieceLimit)) {
            return Continuation::CommonEnd;
        }
        // On the medium before the disk leaves the drive, or before the closing message.
        KeepForTheEnd();
    } catch (const RunStopped&) {
        return Continuation::Endings;
    } catch (const FileError& error) {
        Fail(error);
        return Continuation::CommonEnd;
    }
    ++DiskNumber;
    Writer.Place(Writer.Dir(),
                 Writer.Dir() + PieceFileNameOnDisk(Request.TargetFileName, DiskNumber));
    if (NameTheSameFile(Writer.Name(), Source.Name())) {
        Refuse(OperationReason::OntoItself);
        return Continuation::CommonEnd;
    }
    Disks.Show(DiskNumber, DiskStage::Working);
    StartPiece();
    NeedDisk = false;
    return Continuation::NextPiece;
}

// What a disk change and the closing message wait for: the piece's bytes on the medium, and its
// name with every name the run made on the way to it.
Landed SplitRun::SyncPiece() {
    return Syncs.SyncPiece(Writer.Name(), Writer.File());
}

// The disk went away before its piece was known to be on it: the piece under way is given up and,
// unless the disk was still being started, written again from its first block on the next disk.
Continuation SplitRun::PieceLost(bool writeAgain) {
    Writer.Drop();
    FrontEnd.Beep();
    if (writeAgain) {
        try {
            WritePieceAgain();
        } catch (const FileError& again) {
            Fail(again);
            return Continuation::CommonEnd;
        }
    }
    return Continuation::AskForDiskAgain;
}

// A disk that went away in the middle of its piece may hold anything up to the failed write, so
// the piece is written again from its first block, on the disk given at the next prompt.
void SplitRun::WritePieceAgain() {
    Phase = StepKind::DataRead;
    Writer.Rewind(Source);
    NeedDisk = true;
}

}  // namespace porukano::splitting
