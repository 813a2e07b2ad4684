#include "engine/run/AssembleRun.h"

#include "engine/header/Crc32.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceCount.h"
#include "engine/run/PieceSet.h"

#include <algorithm>

namespace porukano::assembling {

// Copies block BlockNumber. True when it completed the last piece.
bool AssembleRun::BlockStep() {
    Phase = StepKind::DataRead;
    if (RunDone == RunInHand) {
        switch (ReadRun()) {
            case RunRead::Whole:
                break;
            case RunRead::Short:
                PieceDamaged();
                return false;
            // Seen by the yield at the top of the loop.
            case RunRead::Stopped:
                return false;
        }
        // The run goes out before its blocks are shown, so the progress is never further
        // ahead of the medium than the write-behind window. A stop during the wait ends the run
        // with them not shown (seen by the yield at the top of the loop).
        Phase = StepKind::DataWrite;
        const qint64 at = qint64(BlockNumber - 1) * BlockSize;
        TargetFile.write(RunData.data(), RunBytes);
        // A stream has no medium of its own to wait for: its reader sets the pace.
        if (!Streaming() && !Behind.Written(TargetFile, at, at + RunBytes)) {
            return false;
        }
    }

    Phase = StepKind::DataWrite;
    ++RunDone;
    // The blocks of disks gone without are not counted until they are rebuilt.
    ShowProgress(FrontEnd, BlockNumber - LeftOutBlocks, FileSize);
    ++BlockNumber;

    const qint64 written = BlockNumber - 1;
    const bool setComplete = written >= CurrentHeader.LastBlock && CurrentHeader.LastPiece > 0;
    if (!EndsTogether(CurrentHeader, written, FileBlocks)) {
        Phase = StepKind::DataRead;
        throw FileError(platform::ErrDeviceIO, QStringLiteral("the set does not fit its file"));
    }
    if (written < CurrentHeader.LastBlock) {
        return false;
    }
    // Every byte of the piece is in hand: whatever its close says (its disk may already be out
    // of the drive) changes nothing.
    Drop(PieceFile);
    // What the piece gave is what the rebuilt file got.
    FileCrc = FileCrcAfter(FileCrcAtPieceStart, PieceCrc, CurrentHeader, FileSize);
    if (PieceIntegrity && PieceCrc != PieceIntegrity->DataCrc) {
        PieceDamaged();
        return false;
    }
    FrontEnd.Beep();
    if (SetRecoveryDisks > 0 && PieceIntegrity) {
        Kept[DiskNumber] = KeptPiece{CurrentBytes, CurrentHeader, *PieceIntegrity};
    }
    if (setComplete) {
        // With disks gone without, the whole file is checked once they are rebuilt.
        if (Skipped.empty() && PieceIntegrity && FileCrc != PieceIntegrity->FileCrc) {
            throw SetFailure{OperationReason::NotTheOriginal};
        }
        return true;
    }
    // No header numbers the disk after this one: a set that goes on past it can never be whole.
    if (DiskNumber >= kMostPieces) {
        throw SetFailure{OperationReason::TooManyPieces};
    }
    ++DiskNumber;
    NeedDisk = true;
    return false;
}

// Reads the next run of the piece: up to RunBlocks blocks, never past the piece's last block,
// and of the file's last block only what the file's size leaves of it.
AssembleRun::RunRead AssembleRun::ReadRun() {
    const qint32 blocks =
        qint32(std::min<qint64>(RunBlocks, CurrentHeader.LastBlock - BlockNumber + 1));
    const qint64 from = (BlockNumber - 1) * BlockSize;
    const qint64 wanted = std::clamp<qint64>(FileSize - from, 0, qint64(blocks) * BlockSize);
    qint64 got = 0;
    while (got < wanted) {
        const std::optional<qint64> n = Reader.Read(PieceFile, RunData.data() + got, wanted - got);
        if (!n) {
            return RunRead::Stopped;
        }
        if (*n <= 0) {
            return RunRead::Short;
        }
        got += *n;
    }
    PieceCrc = Crc32(PieceCrc, RunData.data(), wanted);
    RunInHand = blocks;
    RunDone = 0;
    RunBytes = wanted;
    return RunRead::Whole;
}

// The piece in hand is not what its disk was given: the user is told, the rebuilt file goes
// back to where the piece began, and the same disk (or another copy of it) is asked for again.
void AssembleRun::PieceDamaged() {
    Drop(PieceFile);
    // What went out of a stream cannot be taken back.
    if (Streaming()) {
        throw SetFailure{OperationReason::StreamDamaged};
    }
    FrontEnd.Beep();
    FrontEnd.DiskRefused(DiskNumber, DiskRefusal::Damaged);
    Phase = StepKind::DataWrite;
    TargetFile.truncate(qint64(CurrentHeader.FirstBlock - 1) * BlockSize);
    Behind.CutTo(qint64(CurrentHeader.FirstBlock - 1) * BlockSize);
    FileCrc = FileCrcAtPieceStart;
    BlockNumber = CurrentHeader.FirstBlock;

    Rejoin = true;
    RejoinFirst = CurrentHeader.FirstBlock;
    RejoinLast = CurrentHeader.LastBlock;
    RunInHand = 0;
    RunDone = 0;
    NeedDisk = true;
}

}  // namespace porukano::assembling
