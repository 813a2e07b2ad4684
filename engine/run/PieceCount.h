#pragma once
// How many pieces a split makes, against the most a header can number: a set of more would go
// on under numbers no reader can follow (the 32 768th piece numbered -32768), and could never
// be read back.

#include <QString>
#include <QtGlobal>

#include <limits>

namespace porukano {

// The highest PieceNumber a header holds (16 signed bits); the last piece of a set is at most
// this one.
constexpr qint16 kMostPieces = std::numeric_limits<qint16>::max();

// Whether a split of `fileSize` bytes into pieces of at most `capacity` bytes (header included,
// the room of `recoveryDisks` recovery disks left on each, the pieces named `pieceName`) needs
// more pieces than a header numbers. A capacity too small to carry a block beside its room is not
// this fault (the split refuses it for want of room). `beside`: the recovery files name the
// pieces by their names side by side (BlocksLeavingRoom).
bool TooManyPieces(qint64 fileSize, qint64 capacity, qint16 recoveryDisks, const QString& pieceName,
                   bool beside = false);

// The smallest piece size at which the same split makes at most kMostPieces pieces.
qint64 LeastPieceSize(qint64 fileSize, qint16 recoveryDisks, const QString& pieceName,
                      bool beside = false);

}  // namespace porukano
