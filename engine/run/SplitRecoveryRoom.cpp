#include "engine/run/SplitRun.h"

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
    const qint64 blocksFromHere = qint64(BlocksOf(Source.Size())) - (Writer.FirstBlock() - 1);
    const qint64 keep = BlocksLeavingRoom(Request.TargetFileName, Writer.Length(), DiskNumber - 1,
                                          blocksFromHere, MayLieBeside());
    if (keep < 1) {
        return false;
    }
    Writer.KeepOnly(keep, Source);
    return true;
}

// After the last data disk, the recovery disks. False when they were not all written: the run
// has ended, as interrupted or failed, its data disks whole all the same.
bool SplitRun::WriteRecovery() {
    // Pieces that all went where disk 1 was in place have their recovery files there too.
    const bool inPlace = Request.DiskOneInPlace && !Prompted;
    const RecoveryJob job{Request, Source.Opened(), Source.Size(), Pieces, inPlace};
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
    Source.Drop();
    Close(false);
    return false;
}

}  // namespace porukano::splitting
