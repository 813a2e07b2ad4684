#include "engine/run/SplitRun.h"

#include "engine/header/Crc32.h"
#include "engine/run/OperationSteps.h"

#include <algorithm>
#include <optional>

namespace porukano::splitting {

// One run of blocks read (unless one is still waiting for a disk) and written, unless a stop has
// been asked for.
void SplitRun::WriteNextRun() {
    if (FrontEnd.StopAsked()) {
        return;
    }
    if (!RunPending) {
        Phase = StepKind::DataRead;
        // A stop during the read is seen by the yield that follows.
        if (!ReadRun()) {
            return;
        }
        RunPending = true;
    }
    Phase = StepKind::DataWrite;
    WriteRun();
}

// The next run of the source. False when a stop came while the source's medium kept the read
// waiting: nothing of the run is taken.
bool SplitRun::ReadRun() {
    const qint64 wanted = std::min<qint64>(qint64(RunData.size()), FileSize - SourceRead);
    qint64 got = 0;
    while (got < wanted) {
        const std::optional<qint64> n = Reader.Read(SourceFile, RunData.data() + got, wanted - got);
        if (!n) {
            return false;
        }
        // A source that shrank under us would give a set shorter than its headers claim.
        if (*n <= 0) {
            throw SourceChanged{};
        }
        got += *n;
    }
    RunLength = wanted;
    RunTaken = 0;
    SourceRead += wanted;
    return true;
}

// Appends what is waiting of the run to the piece. A disk that runs full (or a piece that reaches
// its capacity) keeps the blocks that are wholly on it: they are the piece's last blocks, and the
// rest of the run waits for the next disk, starting with the block that was not wholly written.
// A disk refuses a long write while whole blocks still fit (its last free clusters, a page the
// file system cannot give whole), so after a refusal the rest goes one block a write: the disk is
// full only when not one more block goes on it.
void SplitRun::WriteRun() {
    qint64 length = RunLength - RunTaken;
    bool capped = false;
    Capped = false;
    AtSliceLimit = false;
    const bool sliceBinds = SliceLimit > 0 && (PieceLimit == 0 || SliceLimit < PieceLimit);
    const qint64 limit = sliceBinds ? SliceLimit : PieceLimit;
    if (limit > 0 && PieceLength() + length > limit) {
        // Whole blocks only, so the piece ends where a full disk would have ended it.
        length = std::max<qint64>(0, limit - PieceLength()) / BlockSize * BlockSize;
        capped = true;
    }
    const qint64 end = RunTaken + length;
    qint64 chunk = length;
    while (RunTaken < end) {
        const qint64 at = PieceLength();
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
            if (PieceFile.position() != PieceLength()) {
                PieceFile.seek(PieceLength());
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
        Capped = true;
        AtSliceLimit = sliceBinds;
        throw FileError(platform::ErrDiskFull, PieceName);
    }
}

// `written` bytes of the waiting run are on the disk: its whole blocks (the file's short last
// block once all of it is there) become the piece's, each with its progress. What fitted of the
// next block stays behind them in the file, outside the blocks the header names.
void SplitRun::TakeBlocks(qint64 written) {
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

// Bytes of the piece under way: its header and its blocks so far.
qint64 SplitRun::PieceLength() const {
    return kHeaderSize + (BlockNumber - CurrentHeader.FirstBlock) * BlockSize;
}

}  // namespace porukano::splitting
