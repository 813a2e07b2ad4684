#include "engine/run/AssembleFile.h"

#include "engine/run/AssembleRun.h"

#include "engine/header/FileTime.h"
#include "engine/header/PartialName.h"
#include "engine/header/PlainName.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceSet.h"
#include "platform/files/Claim.h"
#include "platform/files/FileSystem.h"

namespace porukano::assembling {

namespace {

// Where a pass of the loop begins: at its top (the yield and the stop test), or straight at the
// disk step, when a disk has just been refused by a failure or was not ready.
enum class PassStart { WithTheYield, AtTheDiskStep };

}  // namespace

// Creates the rebuilt file, empty. False when the assemble ends here.
bool AssembleRun::SetUp() {
    DiskNumber = 1;
    BlockNumber = 1;
    NeedDisk = true;
    PieceName = PieceNameOf(1);
    RebuiltName = Request.TargetPath + TargetFileName;
    PartialName = Request.TargetPath + PartialFileName(TargetFileName);
    RunData.assign(std::size_t(RunBlocks) * BlockSize, 0);
    try {
        FrontEnd.Begin(OperationKind::Assemble);
        // The name comes from a piece header, and a piece file is anybody's file: it must not
        // pick a place outside the target directory.
        if (!IsPlainFileName(TargetFileName)) {
            Refuse(OperationReason::BadName);
            return false;
        }
        Phase = StepKind::InfoWrite;
        if (Streaming()) {
            TargetFile = File::adopt(Request.TargetStream, QStringLiteral("standard output"));
            return true;
        }
        // A header may name the piece file itself; creating the rebuilt file would then empty
        // the first piece before a block of it was read.
        if (NameTheSameFile(RebuiltName, PieceName)) {
            Refuse(OperationReason::SameAsPiece);
            return false;
        }
        // The partial file would hold the disk that is to be taken out at the next prompt (a
        // mounted disk cannot be unmounted while it is open), and leave with it.
        if (AsksForDisksInOneDrive() && platform::OnSwappedVolume(Request.TargetPath, PieceName)) {
            Refuse(OperationReason::OntoSwappedDisk);
            return false;
        }
        if (!CreatePartial()) {
            Refuse(OperationReason::AnotherRunWriting);
            return false;
        }
        Behind.Start();
        // Only the offer to go on without a disk hangs on what the chosen piece claims: what is
        // rebuilt is checked against the recovery data and the pieces' own checks.
        if (Request.ChosenHeader) {
            LearnRecoveryDisks(qint16(ClaimedRecoveryDisks(*Request.ChosenHeader)));
            // The last piece, chosen, says how many disks the set has.
            if (Request.ChosenHeader->LastPiece > 0 && IsFinished(*Request.ChosenHeader)) {
                LearnSetPieces(Request.ChosenHeader->PieceNumber);
            }
        }
        return true;
    } catch (const FileError& error) {
        HandleFailure(error);
        return false;
    }
}

// Runs passes until the loop is left. False when the assemble ended on the way.
bool AssembleRun::Copy() {
    PassStart entry = PassStart::WithTheYield;
    for (;;) {
        try {
            if (entry == PassStart::WithTheYield) {
                if (FrontEnd.Yield()) {
                    return true;
                }
            }
            entry = PassStart::WithTheYield;
            if (NeedDisk && !DiskStep()) {
                return false;
            }
            if (CountWanted && !ReadSetCountFirst()) {
                return false;
            }
            if (DataDisksOver) {
                return RebuildMissing();
            }
            // A disk gone without: the next one is asked for.
            if (NeedDisk) {
                continue;
            }
            if (!FrontEnd.StopAsked() && BlockStep()) {
                return Skipped.empty() || RebuildMissing();
            }
        } catch (const FileError& error) {
            if (HandleFailure(error) == Continuation::CommonEnd) {
                return false;
            }
            entry = PassStart::AtTheDiskStep;
        } catch (const SetFailure& failure) {
            if (failure.reason == OperationReason::TooManyMissing) {
                RefuseMissing(failure.missing);
            } else {
                Refuse(failure.reason);
            }
            return false;
        } catch (const RunStopped&) {
            // A header or a whole piece read off a disk just given: the yield sees the stop.
            Drop(PieceFile);
            entry = PassStart::WithTheYield;
        }
    }
}

Continuation AssembleRun::HandleFailure(const FileError& error, bool canAskAgain) {
    const int number = error.number();
    switch (Phase) {
        case StepKind::None:
            return Continuation::CommonEnd;

        case StepKind::InfoRead:
        case StepKind::DataRead:
            if (canAskAgain && Phase == StepKind::InfoRead &&
                (number == platform::ErrFileNotFound || number == platform::ErrPathNotFound ||
                 number == platform::ErrInputPastEnd)) {
                // No piece file on this disk, or one too short to hold a header: a disk that
                // does not continue the set, refused like any other.
                Drop(PieceFile);
                FrontEnd.DiskRefused(DiskNumber, DiskRefusal::NoPiece);
                return Continuation::DiskStep;
            }
            if (canAskAgain && number == platform::ErrDiskNotReady) {
                Drop(PieceFile);
                FrontEnd.Beep();
                if (Phase == StepKind::DataRead) {
                    Rejoin = true;
                    RejoinFirst = CurrentHeader.FirstBlock;
                    RejoinLast = CurrentHeader.LastBlock;
                    NeedDisk = true;
                }
                return Continuation::DiskStep;
            }
            DropAll();
            Fail(ReadFailure(error));
            return Continuation::CommonEnd;

        case StepKind::InfoWrite:
        case StepKind::DataWrite:
            DropAll();
            ForgetRebuilt();
            if (number == platform::ErrDiskFull) {
                Fail(FailedFor(OperationReason::DiskFull));
            } else if (number == platform::ErrPermissionDenied) {
                Fail(FailedFor(OperationReason::CannotWrite));
            } else {
                Fail(FileFailure(error));
            }
            return Continuation::CommonEnd;
    }
    return Continuation::CommonEnd;
}

void AssembleRun::Ending() {
    bool finished = !FrontEnd.StopAsked();
    try {
        PieceFile.close();
        if (finished) {
            // Only a file whose last bytes reached the disk is rebuilt; a failed close can mean
            // they did not. Whatever fails from here on is a failed write of the rebuilt file.
            Phase = StepKind::DataWrite;
            if (!Streaming()) {
                // The window still on its way to the disk; a stop meanwhile is an interrupted
                // end.
                finished = Behind.Sync(TargetFile);
            }
        }
        if (finished) {
            if (Streaming()) {
                TargetFile.close();  // a stream has no name to give and nothing to sync
            } else {
                TargetFile.close();
                // A Stop asked for while the file went to the medium still ends the run short
                // of replacing anything.
                if (FrontEnd.StopAsked()) {
                    Interrupt();
                    return;
                }
                KeepFileTime();
                // Only the file this run wrote takes the name.
                if (!Claimed.names(PartialName)) {
                    RebuiltCreated = false;
                    Refuse(OperationReason::AnotherRunWriting);
                    return;
                }
                platform::RenameFile(PartialName, RebuiltName,
                                     Request.ReplaceTarget ? platform::Replace::RegularFile
                                                           : platform::Replace::Nothing);
                RebuiltCreated = false;
                Claimed.release();
                platform::SyncDir(TargetDirectory());
            }
        } else {
            TargetFile.close();
            DeleteRebuilt();
        }
    } catch (const FileError& error) {
        HandleFailure(error, false);
        return;
    }
    Close(finished);
}

// The interrupted ending once the rebuilt file is whole on the medium: it goes, and an older file
// of its name stays as it was.
void AssembleRun::Interrupt() {
    try {
        DeleteRebuilt();
    } catch (const FileError& error) {
        HandleFailure(error, false);
        return;
    }
    Close(false);
}

// Whatever ended the run short of the closing message, nothing of the partial file stays.
void AssembleRun::CommonEnd() {
    DropAll();
    ForgetCopies();
    if (Result.Outcome != OperationOutcome::Finished) {
        ForgetRebuilt();
    }
}

// A refusal leaves nothing of the assemble: the empty rebuilt file goes again.
void AssembleRun::Abandon() {
    DropAll();
    ForgetCopies();
    ForgetRebuilt();
}

QString AssembleRun::WrittenName() const {
    return TargetFileName;
}

// The partial file, made by this run alone: another live run's (it holds its claim) keeps its
// place, and this run ends; one a killed run left goes first. False when another run writes it.
bool AssembleRun::CreatePartial() {
    if (!platform::RemoveUnclaimed(PartialName)) {
        return false;
    }
    try {
        TargetFile = File::createNew(PartialName);
    } catch (const FileError& error) {
        // Another run made it between the two steps.
        if (error.number() == platform::ErrFileAlreadyExists) {
            return false;
        }
        throw;
    }
    std::optional<platform::Claim> claim = platform::Claim::OnFile(TargetFile);
    if (!claim) {
        // Another run took the new file for one a killed run left; it is that run's to remove.
        Drop(TargetFile);
        return false;
    }
    Claimed = std::move(*claim);
    RebuiltCreated = true;
    return true;
}

// Only the file set-up created is ever deleted, and only while its name is still this run's:
// a failed creation may have left a user's file of that name untouched, and another run's file
// may stand there now.
void AssembleRun::DeleteRebuilt() {
    if (RebuiltCreated && Claimed.names(PartialName)) {
        platform::DeleteFile(PartialName);
    }
    RebuiltCreated = false;
    Claimed.release();
}

// On the way out of a failure: the disk that refused the writes may refuse the delete too, and
// the failure message goes out all the same.
void AssembleRun::ForgetRebuilt() {
    try {
        DeleteRebuilt();
    } catch (const FileError&) {
        RebuiltCreated = false;
    }
}

// Every disk is asked for at the place of the piece the user chose, unless the pieces lie in
// places of their own (folders, files side by side) or the piece in hand is the whole set.
bool AssembleRun::AsksForDisksInOneDrive() const {
    if (Request.PieceFile || Request.PieceDirectory) {
        return false;
    }
    const std::optional<PieceHeader>& chosen = Request.ChosenHeader;
    return !(chosen && chosen->PieceNumber == 1 && chosen->LastPiece > 0 && IsFinished(*chosen));
}

// The rebuilt file bears the time the file had when it was split, as an archiver gives back
// what it packed: it is that file again, not a new one. A time the header does not give
// readably, or one the file system will not take, leaves the time of the assemble; the bytes are
// whole either way.
void AssembleRun::KeepFileTime() {
    const std::optional<QDateTime> time = ParseFileTime(DiskOneTime);
    if (!time) {
        return;
    }
    // The header keeps the wall clock where the file was split; read here as this machine's.
    const QDateTime local(time->date(), time->time(), Qt::LocalTime);
    if (!local.isValid()) {
        return;
    }
    try {
        platform::SetFileDateTime(PartialName, local);
    } catch (const FileError&) {
    }
}

// The directory whose entry names the rebuilt file ("" is the current one).
QString AssembleRun::TargetDirectory() const {
    return Request.TargetPath.isEmpty() ? QStringLiteral(".") : Request.TargetPath;
}

QString AssembleRun::PieceNameOf(qint16 disk) const {
    if (Request.PieceFile) {
        return Request.PieceFile(disk);
    }
    return (Request.PieceDirectory ? Request.PieceDirectory(disk) : Request.SourcePath) +
           Request.SourceFileName;
}

void AssembleRun::DropAll() {
    Drop(PieceFile);
    Drop(TargetFile);
}

}  // namespace porukano::assembling

namespace porukano {

OperationResult AssembleFile(const OperationRequest& request, OperationFrontEnd& frontEnd) {
    return assembling::AssembleRun(request, frontEnd).Run();
}

}  // namespace porukano
