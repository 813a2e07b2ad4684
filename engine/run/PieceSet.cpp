/*
 * Names the pieces of a set and judges their headers by plain arithmetic on block numbers, without
 * touching a disk. IsPiece tests a header on its own, RefusalAt tests it against the place
 * expected next, and EndsTogether ties the last-piece flag to the end of the file.
 */
#include "engine/run/PieceSet.h"

#include "engine/header/Crc32.h"
#include "engine/run/PieceCount.h"
#include "platform/files/File.h"

#include <algorithm>

namespace porukano {

QString PieceFileName(const QString& fileName) {
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + PieceExtension;
}

QString PieceFileNameOnDisk(const QString& firstPieceName, qint16 number) {
    QString base = firstPieceName;
    if (IsPieceFileName(base)) {
        // Chopped by length, so REPORT.PKN as piece 2 becomes REPORT_00002.pkn, with the extension
        // in its standard case.
        base.chop(PieceExtension.size());
    }
    return base + QStringLiteral("_%1").arg(number, 5, 10, QLatin1Char('0')) + PieceExtension;
}

bool IsPieceFileName(const QString& name) {
    return name.endsWith(PieceExtension, Qt::CaseInsensitive);
}

bool IsFinished(const PieceHeader& header) {
    return header.LastBlock >= header.FirstBlock;
}

qint32 FileBlocks(qint64 fileSize) {
    // Rounds up: one byte more than a whole block makes two blocks.
    return fileSize > 0 ? qint32((fileSize + BlockSize - 1) / BlockSize) : 0;
}

qint64 DataBytes(const PieceHeader& header, qint64 fileSize) {
    // For blocks 3 to 4 of a file one byte longer than 3 blocks, the file has BlockSize + 1 bytes
    // left after block 2, below the two-block cap, so that is the result. The header must be a
    // finished one: std::clamp needs its upper bound not below 0.
    return std::clamp<qint64>(fileSize - qint64(header.FirstBlock - 1) * BlockSize, 0,
                              qint64(header.LastBlock - header.FirstBlock + 1) * BlockSize);
}

bool EndsTogether(const PieceHeader& header, qint64 written, qint32 fileBlocks) {
    // With 10 blocks in the file, stopping at 5 inside a last piece that ends at 10 passes, since
    // both sides are false. A last piece ending at 9 fails, and so does reaching 10 without the
    // flag.
    const bool setComplete = written >= header.LastBlock && header.LastPiece > 0;
    return written <= fileBlocks && setComplete == (written == fileBlocks);
}

bool IsPiece(const PieceHeader& header, qint64 fileSize) {
    const qint32 blocks = FileBlocks(fileSize);
    // An empty file has 0 blocks, so no FirstBlock passes and it has no valid piece.
    if (header.PieceNumber < 1 || header.FirstBlock < 1 || header.FirstBlock > blocks ||
        (header.LastPiece != 0 && header.LastPiece != 1)) {
        return false;
    }
    // Unfinished: the split writes 0 there until the disk is done.
    if (header.LastBlock == 0) {
        return header.LastPiece == 0;
    }
    // A finished piece of the highest number a header holds ends its set: no piece can follow.
    return header.LastBlock >= header.FirstBlock && header.LastBlock <= blocks &&
           (header.LastPiece == 1) == (header.LastBlock == blocks) &&
           (header.PieceNumber < kMostPieces || header.LastPiece == 1);
}

bool FitsItsFile(const PieceHeader& header, qint64 fileSize) {
    return EndsTogether(header, header.LastBlock, FileBlocks(fileSize));
}

bool ContinuesAt(const PieceHeader& header, qint16 disk, qint32 firstBlock, const QString& stamp) {
    return !RefusalAt(header, disk, firstBlock, stamp);
}

std::optional<DiskRefusal> RefusalAt(const PieceHeader& header, qint16 disk, qint32 firstBlock,
                                     const QString& stamp) {
    if (header.PieceNumber != disk) {
        return DiskRefusal::OtherDisk;
    }
    if (header.FirstBlock != firstBlock) {
        return DiskRefusal::NotNext;
    }
    // Tested before the stamp, so an unfinished piece of another split is reported as unfinished.
    if (!IsFinished(header)) {
        return DiskRefusal::Unfinished;
    }
    if (header.SplitStamp != stamp) {
        return DiskRefusal::OtherSet;
    }
    return std::nullopt;
}

quint32 FileCrcAfter(quint32 fileCrc, quint32 pieceCrc, const PieceHeader& header,
                     qint64 fileSize) {
    // Combining needs the length of the appended data, which for the last piece stops at the
    // file's end.
    return Crc32Combine(fileCrc, pieceCrc, DataBytes(header, fileSize));
}

}  // namespace porukano
