#include "engine/run/AssembleRun.h"

#include "engine/header/PartialName.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceCount.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <utility>

namespace porukano::assembling {

// Whether a disk the user has not got may be gone without: the set has recovery disks, and the
// rebuilt file is a file, whose blocks can be filled in afterwards.
bool AssembleRun::MayGoWithout() const {
    return SetRecoveryDisks > 0 && !Streaming() && !Request.PieceFile && !Request.PieceDirectory;
}

// Leaves disk DiskNumber out. What was read of its piece (a disk that went away or was found
// damaged) goes: the piece is rebuilt whole.
void AssembleRun::GoWithout() {
    // A piece found damaged whose header is sound tells whether it ends the set.
    if (Rejoin && CurrentHeader.LastPiece > 0) {
        LearnSetPieces(DiskNumber);
    }
    if (Rejoin) {
        Phase = StepKind::DataWrite;
        TargetFile.truncate(qint64(RejoinFirst - 1) * BlockSize);
        Behind.CutTo(qint64(RejoinFirst - 1) * BlockSize);
        BlockNumber = RejoinFirst;
        FileCrc = FileCrcAtPieceStart;
        Rejoin = false;
        ShowProgress(FrontEnd, BlockNumber - 1 - LeftOutBlocks, FileSize);
    }
    Drop(PieceFile);
    Skipped.push_back(DiskNumber);
    PastDiskGoneWithout();
}

// After disk DiskNumber was gone without: the next disk, when the set has one, or the end of the
// data disks. A disk the set never had is not asked for: when neither a header nor the blocks
// say that the next one exists, a recovery disk tells first how many the set has.
void AssembleRun::PastDiskGoneWithout() {
    const std::vector<qint16> certain = CertainlyMissing();
    if (certain.size() > std::size_t(SetRecoveryDisks)) {
        throw SetFailure{OperationReason::TooManyMissing, certain};
    }
    // Gone without the set's last disk, or the disk of the highest number a header holds: none
    // comes after it.
    if ((SetPieces > 0 && DiskNumber >= SetPieces) || DiskNumber >= kMostPieces) {
        DataDisksOver = true;
        return;
    }
    if (SetPieces == 0 && !NextDiskCertain()) {
        CountWanted = true;
        return;
    }
    ++Gap;
    ++DiskNumber;
}

// Whether the disk after DiskNumber is part of the set, though the set's count is not known:
// the piece chosen is of a later disk, or the blocks after the last piece taken need more disks
// than were gone without since.
bool AssembleRun::NextDiskCertain() const {
    const qint64 next = qint64(DiskNumber) + 1;
    if (Request.ChosenHeader && Request.ChosenHeader->PieceNumber >= next) {
        return true;
    }
    return HaveParticulars && !TakenLastPiece && HighestTaken + PiecesStillNeeded() >= next;
}

// Runs `read`, a pass over the recovery disks. A set that cannot be rebuilt is refused (naming
// its missing disks when there are too many) and a failure of the partial file is handled as
// the run's own; then false, and the assemble ends.
template <class Read>
bool AssembleRun::ReadsRecoveryDisks(Read read) {
    try {
        read();
    } catch (const MissingFailure& failure) {
        if (failure.Reason == OperationReason::TooManyMissing) {
            RefuseMissing(failure.Disks);
        } else {
            Refuse(failure.Reason);
        }
        return false;
    } catch (const MissingFileError& failure) {
        Phase = failure.Writing ? StepKind::DataWrite : StepKind::InfoRead;
        HandleFailure(failure.Error, false);
        return false;
    }
    return true;
}

// The data disks stopped at a disk gone without whose successor may not exist: a recovery disk
// of the set is read for their count, and the run goes on with the next disk or, when the one
// gone without was the last, with the rebuild, from the recovery disk in the drive. False when
// the assemble ends here.
bool AssembleRun::ReadSetCountFirst() {
    CountWanted = false;
    SetCount count;
    if (!ReadsRecoveryDisks([&] { count = ReadSetCount(RecoveryJob(), FrontEnd); })) {
        return false;
    }
    if (count.Outcome != RecoveryOutcome::Done) {
        // The stop is seen at the top of the loop.
        Unavailable = count.Outcome == RecoveryOutcome::Unavailable;
        return true;
    }
    LearnSetPieces(count.Pieces);
    try {
        PastDiskGoneWithout();
    } catch (const SetFailure& failure) {
        RefuseMissing(failure.missing);
        return false;
    }
    RecoveryDiskInDrive = DataDisksOver;
    return true;
}

// The recovery disks' part of the run, read from the place the pieces were asked for.
MissingDisksJob AssembleRun::RecoveryJob() {
    return MissingDisksJob{
        Request.SourcePath,
        TargetFile,
        PartialName,
        [this](int n) {
            return Request.TargetPath +
                   PartialFileName(TargetFileName + QStringLiteral(".par2-%1").arg(n));
        },
        RecoveryCopies,
        Kept,
        HighestAsked,
        SetRecoveryDisks,
        SetStamp(),
        HaveParticulars ? FileSize : -1,
        Request.SourceFileName,
        RecoveryDiskInDrive};
}

void AssembleRun::LearnSetPieces(qint16 pieces) {
    if (pieces > 0 && SetPieces == 0) {
        SetPieces = pieces;
        FrontEnd.DiskCountKnown(pieces);
    }
}

// The disks gone without that are certainly part of the set: all of them once the set's count
// is known; else those up to the last disk taken, and the ones after it that the blocks still to
// come need, unless it was the set's last.
std::vector<qint16> AssembleRun::CertainlyMissing() const {
    const qint64 reach =
        SetPieces > 0 ? SetPieces : HighestTaken + (TakenLastPiece ? 0 : PiecesStillNeeded());
    std::vector<qint16> certain;
    for (qint16 disk : Skipped) {
        if (disk <= reach) {
            certain.push_back(disk);
        }
    }
    return certain;
}

// How many pieces at least follow the last disk taken. A split with recovery disks makes no
// piece longer than disk 1's (every piece leaves the room its recovery disk needs, and one that
// would be longer gives its blocks back to the next): so the blocks after the last piece taken
// need at least as many pieces as disk 1's length goes into them. One, when that cannot be told
// (disk 1 not read whole, or the last disk taken not read whole yet).
qint64 AssembleRun::PiecesStillNeeded() const {
    const auto first = Kept.find(1);
    const auto last = Kept.find(HighestTaken);
    if (first == Kept.end() || last == Kept.end() || first->second.Header.LastPiece > 0) {
        return 1;
    }
    const qint64 longest =
        qint64(first->second.Header.LastBlock) - first->second.Header.FirstBlock + 1;
    const qint64 after = qint64(FileBlocks) - last->second.Header.LastBlock;
    if (longest < 1 || after < 1) {
        return 1;
    }
    return std::max<qint64>(1, (after + longest - 1) / longest);
}

void AssembleRun::LearnRecoveryDisks(qint16 count) {
    if (count > SetRecoveryDisks) {
        const bool first = SetRecoveryDisks == 0;
        SetRecoveryDisks = count;
        if (first) {
            FrontEnd.RecoveryDisksKnown(count);
        }
    }
}

// After the last disk: the recovery disks asked for and the disks gone without rebuilt into the
// partial file. False when the assemble ends here.
bool AssembleRun::RebuildMissing() {
    const MissingDisksJob job = RecoveryJob();
    MissingResult result;
    if (!ReadsRecoveryDisks([&] { result = RebuildMissingDisks(job, FrontEnd); })) {
        return false;
    }
    ForgetCopies();
    if (result.Outcome != RecoveryOutcome::Done) {
        Unavailable = result.Outcome == RecoveryOutcome::Unavailable;
        return true;
    }
    // Every disk was gone without: the rebuilt pieces name the file.
    if (!HaveParticulars) {
        const KeptPiece& first = result.Rebuilt.begin()->second;
        CurrentHeader = first.Header;
        PieceIntegrity = first.Check;
        if (!TakeParticulars()) {
            return false;
        }
    }
    DiskNumber =
        std::max(Kept.empty() ? qint16(0) : Kept.rbegin()->first, result.Rebuilt.rbegin()->first);
    return true;
}

// The split the set is of: disk 1's, else that of the piece the user chose, so that recovery disks
// of another split are refused even when every data disk was gone without.
QString AssembleRun::SetStamp() const {
    if (HaveParticulars) {
        return DiskOneStamp;
    }
    return Request.ChosenHeader ? Request.ChosenHeader->SplitStamp : QString();
}

void AssembleRun::RefuseMissing(const std::vector<qint16>& disks) {
    Abandon();
    OperationResult result = FailedFor(OperationReason::TooManyMissing);
    result.MissingDisks = disks;
    result.RecoveryDisks = SetRecoveryDisks;
    Fail(result);
}

// The recovery slices kept on the host while the next recovery disk was read.
void AssembleRun::ForgetCopies() {
    for (const QString& name : std::exchange(RecoveryCopies, {})) {
        try {
            if (platform::FileExists(name)) {
                platform::DeleteFile(name);
            }
        } catch (const FileError&) {
        }
    }
}

}  // namespace porukano::assembling
