#include "engine/run/SplitRun.h"

#include "engine/header/Crc32.h"
#include "engine/run/OperationSteps.h"

#include <algorithm>

namespace porukano::splitting {

qint64 BlocksLeavingRoom(const QString& pieceName, qint64 capacity, qint64 piecesBefore,
                         qint64 blocksFromHere, bool beside, bool* pastTheMostPieces) {
    qint64 pieces = piecesBefore + 1;
    for (;;) {
        const qint64 room =
            RecoveryRoom(pieceName, int(std::min<qint64>(pieces + pieces / 8 + 1, 32768)), beside);
        const qint64 keep = (capacity - kHeaderSize - room) / BlockSize;
        // Each piece more makes the room larger: on a disk this small it never ends.
        if (keep < 1 || pieces >= 32768) {
            if (pastTheMostPieces != nullptr) {
                *pastTheMostPieces = keep >= 1;
            }
            return 0;
        }
        const qint64 needed = piecesBefore + (blocksFromHere + keep - 1) / keep;
        if (needed <= pieces) {
            return keep;
        }
        pieces = needed;
    }
}

// A recovery disk as large as a data disk must hold the largest piece and the recovery files
// around its slice, so a piece ended by a full disk (or by a medium that takes no longer file)
// gives back the blocks that room takes; they go to the next disk (or the next piece). The piece
// also ends exactly at its blocks: its bytes are its slice.
bool SplitRun::LeaveRecoveryRoom() {
    const qint64 blocksHere = BlockNumber - CurrentHeader.FirstBlock;
    const qint64 blocksFromHere = qint64(BlocksOf(FileSize)) - (CurrentHeader.FirstBlock - 1);
    const qint64 keep = BlocksLeavingRoom(Request.TargetFileName, PieceLength(), DiskNumber - 1,
                                          blocksFromHere, MayLieBeside());
    if (keep < 1) {
        return false;
    }
    if (keep < blocksHere) {
        // The blocks given back are read again for the next disk, and this piece's check is
        // taken again over the blocks it keeps.
        BlockNumber = CurrentHeader.FirstBlock + qint32(keep);
        RunPending = false;
        RunLength = 0;
        RunTaken = 0;
        const qint64 start = qint64(CurrentHeader.FirstBlock - 1) * BlockSize;
        PieceCrc = 0;
        PieceData = keep * BlockSize;
        SourceFile.seek(start);
        for (qint64 done = 0; done < PieceData;) {
            const qint64 n = std::min<qint64>(qint64(RunData.size()), PieceData - done);
            if (Reader.ReadAll(SourceFile, RunData.data(), n) < n) {
                throw FileError(platform::ErrInputPastEnd, SourceName);
            }
            PieceCrc = Crc32(PieceCrc, RunData.data(), n);
            done += n;
        }
        SourceRead = qint64(BlockNumber - 1) * BlockSize;
        SourceFile.seek(SourceRead);
    }
    PieceFile.truncate(kHeaderSize + keep * BlockSize);
    return true;
}

// After the last data disk, the recovery disks. False when they were not all written: the run
// has ended, as interrupted or failed, its data disks whole all the same.
bool SplitRun::WriteRecovery() {
    // Pieces that all went where disk 1 was in place have their recovery files there too.
    const bool inPlace = Request.DiskOneInPlace && !Prompted;
    const RecoveryJob job{Request, SourceFile, FileSize, Pieces, inPlace};
    // Recovery disks are asked for; the claim, which keeps nothing of the disk open, is held
    // until the run lets go.
    switch (WriteRecoveryDisks(job, FrontEnd, RecoveryDisk)) {
        case RecoveryOutcome::Done:
            return true;
        case RecoveryOutcome::Unavailable:
            Unavailable = true;
            break;
        case RecoveryOutcome::Stopped:
            break;
    }
    Drop(SourceFile);
    Close(false);
    return false;
}

}  // namespace porukano::splitting
