#include "engine/run/PieceCount.h"

#include "engine/header/PieceHeader.h"
#include "engine/run/RecoveryDisks.h"
#include "engine/run/SplitRun.h"

namespace porukano {

namespace {

// The blocks each piece of `capacity` keeps, 0 when it keeps none.
qint64 BlocksKept(qint64 fileSize, qint64 capacity, qint16 recoveryDisks, const QString& pieceName,
                  bool beside) {
    if (recoveryDisks == 0) {
        return std::max<qint64>(capacity - kHeaderSize, 0) / BlockSize;
    }
    return splitting::BlocksLeavingRoom(pieceName, capacity, 0, BlocksOf(fileSize), beside);
}

// Whether pieces of `capacity` carry the file in at most kMostPieces pieces.
bool Fits(qint64 fileSize, qint64 capacity, qint16 recoveryDisks, const QString& pieceName,
          bool beside) {
    const qint64 keep = BlocksKept(fileSize, capacity, recoveryDisks, pieceName, beside);
    return keep > 0 && (BlocksOf(fileSize) + keep - 1) / keep <= kMostPieces;
}

}  // namespace

bool TooManyPieces(qint64 fileSize, qint64 capacity, qint16 recoveryDisks, const QString& pieceName,
                   bool beside) {
    if (capacity <= 0 || fileSize <= 0) {
        return false;
    }
    if (Fits(fileSize, capacity, recoveryDisks, pieceName, beside)) {
        return false;
    }
    // With recovery disks a piece keeps no block either when the room the set's recovery files
    // need leaves none (a disk too small, refused as such) or when the pieces would pass the
    // most a header numbers.
    if (recoveryDisks > 0) {
        bool pastTheMost = false;
        splitting::BlocksLeavingRoom(pieceName, capacity, 0, BlocksOf(fileSize), beside,
                                     &pastTheMost);
        return pastTheMost;
    }
    return capacity >= kHeaderSize + BlockSize;
}

qint64 LeastPieceSize(qint64 fileSize, qint16 recoveryDisks, const QString& pieceName,
                      bool beside) {
    // One piece that carries the whole file always fits; the least size lies below it.
    qint64 high = kHeaderSize + qint64(BlocksOf(fileSize)) * BlockSize;
    if (recoveryDisks > 0) {
        high += RecoveryRoom(pieceName, 2, beside);
    }
    while (!Fits(fileSize, high, recoveryDisks, pieceName, beside)) {
        high *= 2;
    }
    qint64 low = kHeaderSize + BlockSize;  // the least that carries a block
    if (Fits(fileSize, low, recoveryDisks, pieceName, beside)) {
        return low;
    }
    // low does not fit, high does.
    while (high - low > 1) {
        const qint64 middle = low + (high - low) / 2;
        (Fits(fileSize, middle, recoveryDisks, pieceName, beside) ? high : low) = middle;
    }
    return high;
}

}  // namespace porukano
