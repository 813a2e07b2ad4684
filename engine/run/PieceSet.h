#pragma once
// Which pieces make a set, in what order, and what each carries: the rules the assemble follows
// disk by disk, the window's handlers follow when a file is chosen, and pkn follows when it checks
// a set given as files. They live here once.

#include "engine/header/PieceHeader.h"
#include "engine/run/Operation.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace porukano {

// The name every piece of a set bears: the file's name up to its first "." and the piece
// extension (REPORT.DOC and REPORT.TAR.GZ both give REPORT.pkn).
QString PieceFileName(const QString& fileName);
// The name of piece `number` when it is not the first piece on its disk: the first piece's name
// with "_" and the number in five digits before the extension (REPORT.pkn, then REPORT_00002.pkn,
// REPORT_00003.pkn … on the same disk). Five digits hold every piece number, so the names sort
// in the order of the pieces, and after the first piece's name ("." sorts before "_").
QString PieceFileNameOnDisk(const QString& firstPieceName, qint16 number);
// Only a name that ends in the piece extension, whatever its case, is a piece's: notes.pkn.txt is
// somebody's text file.
bool IsPieceFileName(const QString& name);

// Numbers a split writes: a disk from 1, blocks within the file, an unfinished piece with
// LastBlock 0, LastPiece 1 exactly on the piece that ends the file, and a finished piece numbered
// kMostPieces only as the last. Any other header is not a piece's at all (a text file, a
// picture … under a piece's name). `fileSize` as SplitFileSize gives it.
bool IsPiece(const PieceHeader& header, qint64 fileSize);
// A piece under way has no last block yet; a finished one names it.
bool IsFinished(const PieceHeader& header);
// Blocks a file of `fileSize` bytes has in all (none for a size that is not positive).
qint32 FileBlocks(qint64 fileSize);
// Bytes a reader takes from a piece behind its header: its blocks, the file's last block cut at
// `fileSize`.
qint64 DataBytes(const PieceHeader& header, qint64 fileSize);
// Whether blocks 1 to `written`, the last of them from piece `header`, keep the set and its file
// ending together: no block past the file's last, and the file's last block exactly where the last
// piece ends. A set that stopped short would leave a file too short looking whole, and one that ran
// on would carry blocks the file does not have.
bool EndsTogether(const PieceHeader& header, qint64 written, qint32 fileBlocks);
// The same for the whole of a finished piece, against the file of `fileSize` bytes its own header
// names.
bool FitsItsFile(const PieceHeader& header, qint64 fileSize);
// Whether `header` is a finished piece that can be disk `disk` of the split stamped `stamp`, its
// blocks starting at `firstBlock`.
bool ContinuesAt(const PieceHeader& header, qint16 disk, qint32 firstBlock, const QString& stamp);
// Why it cannot, by the first of those checks it fails in that order (number, first block,
// finished, stamp); nothing when it can.
std::optional<DiskRefusal> RefusalAt(const PieceHeader& header, qint16 disk, qint32 firstBlock,
                                     const QString& stamp);
// The CRC-32 of the whole file once a piece's bytes follow what it held (`fileCrc`): from the
// piece's own CRC, without going over the bytes again.
quint32 FileCrcAfter(quint32 fileCrc, quint32 pieceCrc, const PieceHeader& header, qint64 fileSize);

}  // namespace porukano
