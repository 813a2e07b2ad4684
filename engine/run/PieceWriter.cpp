#include "engine/run/PieceWriter.h"

#include "engine/header/Crc32.h"
#include "engine/run/OperationSteps.h"
#include "platform/files/FileError.h"
#include "platform/files/VolumeSync.h"

#include <QByteArray>

#include <algorithm>

namespace porukano::splitting {

using platform::FileError;

PieceWriter::PieceWriter(OperationFrontEnd& frontEnd, WriteBehind& behind)
    : FrontEnd(frontEnd),
      Behind(behind),
      RunData(std::size_t(RunBlocks) * std::size_t(BlockSize), 0) {}

void PieceWriter::Describe(const PieceHeader& file, const Integrity& set, qint64 fileSize) {
    Header = file;
    SetBlock = set;
    FileSize = fileSize;
    BlockNumber = 1;
}

void PieceWriter::Place(const QString& dir, const QString& name) {
    PieceDir = dir;
    PieceName = name;
}

void PieceWriter::Start(qint16 number) {
    Header.PieceNumber = number;
    Header.FirstBlock = qint32(BlockNumber);
    Header.LastBlock = 0;
    Header.LastPiece = 0;
    // A piece under way carries no check yet (and, in version 2, already the file's size).
    SetUnderWay(Header, SetBlock);
    PieceCrc = 0;
    PieceData = 0;
}

void PieceWriter::Create() {
    PieceFile = platform::File::create(PieceName);
    // Nothing of the new file is on its medium yet, whatever the pieces before reached.
    Behind.Start();
}

void PieceWriter::WriteHeader() {
    porukano::WriteHeader(PieceFile, Header);
}

bool PieceWriter::ReadRun(SplitSource& source) {
    const qint64 wanted = std::min<qint64>(qint64(RunData.size()), source.Left());
    if (!source.ReadNext(RunData.data(), wanted)) {
        return false;
    }
    RunLength = wanted;
    RunTaken = 0;
    RunPending = true;
    return true;
}

// A disk that runs full (or a piece that reaches its limit) keeps the blocks that are wholly on
// it: they are the piece's last blocks, and the rest of the run waits for the next disk, starting
// with the block that was not wholly written. A disk refuses a long write while whole blocks
// still fit (its last free clusters, a page the file system cannot give whole), so after a
// refusal the rest goes one block a write: the disk is full only when not one more block goes on
// it.
void PieceWriter::WriteRun(qint64 pieceLimit, qint64 sliceLimit) {
    qint64 length = RunLength - RunTaken;
    bool capped = false;
    CappedHere = false;
    SliceCapped = false;
    const bool sliceBinds = sliceLimit > 0 && (pieceLimit == 0 || sliceLimit < pieceLimit);
    const qint64 limit = sliceBinds ? sliceLimit : pieceLimit;
    if (limit > 0 && Length() + length > limit) {
        // Whole blocks only, so the piece ends where a full disk would have ended it.
        length = std::max<qint64>(0, limit - Length()) / BlockSize * BlockSize;
        capped = true;
    }
    const qint64 end = RunTaken + length;
    qint64 chunk = length;
    while (RunTaken < end) {
        const qint64 at = Length();
        const qint64 part = std::min(chunk, end - RunTaken);
        try {
            PieceFile.write(RunData.data() + RunTaken, part);
        } catch (const FileError& error) {
            if (error.number() != platform::ErrDiskFull) {
                throw;
            }
            // A full disk keeps what fitted, and the position says how much that was.
            TakeBlocks(PieceFile.position() - at);
            if (part <= BlockSize) {
                throw;
            }
            chunk = BlockSize;
            // What fitted of a block stays behind the blocks taken, to be written over.
            if (PieceFile.position() != Length()) {
                PieceFile.seek(Length());
            }
            continue;
        }
        // Before the blocks are shown, so the progress is never further ahead of the medium than
        // the window. A stop during the wait ends the run with them not shown: the piece goes.
        if (!Behind.Written(PieceFile, at, at + part)) {
            return;
        }
        TakeBlocks(part);
    }
    RunPending = RunTaken < RunLength;
    if (capped) {
        CappedHere = true;
        SliceCapped = sliceBinds;
        throw FileError(platform::ErrDiskFull, PieceName);
    }
}

void PieceWriter::ResumeAtEnd() {
    PieceFile.seek(Length());
}

// `written` bytes of the waiting run are on the disk: its whole blocks (the file's short last
// block once all of it is there) become the piece's, each with its progress. What fitted of the
// next block stays behind them in the file, outside the blocks the header names.
void PieceWriter::TakeBlocks(qint64 written) {
    const qint64 waiting = RunLength - RunTaken;
    const qint64 taken = written >= waiting ? waiting : written / BlockSize * BlockSize;
    if (taken <= 0) {
        return;
    }
    // The check sees exactly the bytes a reader takes from this piece, as they go by.
    PieceCrc = Crc32(PieceCrc, RunData.data() + RunTaken, taken);
    PieceData += taken;
    RunTaken += taken;
    for (qint64 done = 0; done < taken; done += BlockSize) {
        ShowProgress(FrontEnd, BlockNumber, FileSize);
        ++BlockNumber;
    }
}

qint64 PieceWriter::Length() const {
    return kHeaderSize + (BlockNumber - Header.FirstBlock) * BlockSize;
}

void PieceWriter::Reopen() {
    PieceFile.close();
    PieceFile = platform::File::openReadWrite(PieceName);
}

void PieceWriter::ForgetRun() {
    RunPending = false;
    RunLength = 0;
    RunTaken = 0;
}

void PieceWriter::GiveBackAfter(qint64 keep, SplitSource& source) {
    const qint64 blocksHere = BlocksHere();
    if (keep >= blocksHere) {
        return;
    }
    const qint64 from = (qint64(Header.FirstBlock - 1) + keep) * BlockSize;
    const qint64 back = (blocksHere - keep) * BlockSize;
    QByteArray given(back, Qt::Uninitialized);
    source.ReadBack(from, given.data(), back);
    PieceCrc = Crc32WithoutTail(PieceCrc, given.constData(), back);
    PieceData -= back;
    BlockNumber = Header.FirstBlock + qint32(keep);
    ForgetRun();
    source.GoOnFrom(from);
    PieceFile.truncate(Length());
}

void PieceWriter::KeepOnly(qint64 keep, SplitSource& source) {
    if (keep < BlocksHere()) {
        // The blocks given back are read again for the next disk, and this piece's check is
        // taken again over the blocks it keeps.
        BlockNumber = Header.FirstBlock + qint32(keep);
        ForgetRun();
        const qint64 start = qint64(Header.FirstBlock - 1) * BlockSize;
        PieceCrc = 0;
        PieceData = keep * BlockSize;
        for (qint64 done = 0; done < PieceData;) {
            const qint64 n = std::min<qint64>(qint64(RunData.size()), PieceData - done);
            source.ReadBack(start + done, RunData.data(), n);
            PieceCrc = Crc32(PieceCrc, RunData.data(), n);
            done += n;
        }
        source.GoOnFrom(qint64(BlockNumber - 1) * BlockSize);
    }
    PieceFile.truncate(kHeaderSize + keep * BlockSize);
}

// A FAT32 medium ends a file at 4 GiB - 1, and the piece there fills every cluster up to 4 GiB.
// fsck.fat counts a file's clusters in 32 bits: such a chain counts as none, and its repair
// truncates the piece to nothing. So the piece gives back the blocks of its last cluster, and its
// clusters stay short of 4 GiB.
void PieceWriter::KeepClustersCountable(SplitSource& source) {
    const qint64 cluster = platform::AllocationUnitOf(PieceDir);
    const qint64 countable = (qint64(1) << 32) - cluster;
    if (Length() > countable) {
        GiveBackAfter((countable - kHeaderSize) / BlockSize, source);
    }
}

void PieceWriter::ProveRoom(qint64 bytes) {
    // Where the file's short last block ends, not where a whole one would.
    const qint64 end = PieceFile.position();
    const QByteArray room(bytes, '\0');
    PieceFile.seek(end);
    try {
        PieceFile.write(room.constData(), room.size());
    } catch (const FileError&) {
        PieceFile.truncate(end);
        PieceFile.seek(end);
        throw;
    }
    PieceFile.truncate(end);
    PieceFile.seek(end);
}

void PieceWriter::Seal(bool last) {
    Header.LastBlock = qint32(BlockNumber - 1);
    Header.LastPiece = last ? 1 : 0;
    // Every block is in exactly one sealed piece, so the file's CRC is theirs one after another.
    FileCrc = Crc32Combine(FileCrc, PieceCrc, PieceData);
    Integrity block = SetBlock;
    block.DataCrc = PieceCrc;
    block.FileCrc = last ? FileCrc : 0;
    SetIntegrity(Header, block);
}

WrittenPiece PieceWriter::Finished() const {
    return {EncodeHeader(Header), Header.FirstBlock, Header.LastBlock, PieceName};
}

void PieceWriter::Rewind(SplitSource& source) {
    BlockNumber = Header.FirstBlock;
    ForgetRun();
    source.GoOnFrom((BlockNumber - 1) * BlockSize);
}

void PieceWriter::Drop() {
    porukano::Drop(PieceFile);
}

}  // namespace porukano::splitting
