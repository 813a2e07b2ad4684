#pragma once
// The piece a split has under way: its file and header, the run of blocks between the source and
// the disk, and the checks over what went into it. It writes runs of blocks until its disk or its
// length limit stops it, gives blocks back to the next piece, and seals its header.

#include "engine/header/PieceHeader.h"
#include "engine/medium/WriteBehind.h"
#include "engine/run/Operation.h"
#include "engine/run/RecoveryDisks.h"
#include "engine/run/SplitSource.h"
#include "platform/files/File.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace porukano::splitting {

class PieceWriter {
  public:
    // Keeps the writes of each piece a window ahead of its medium at most (`behind`), so that the
    // progress shown to `frontEnd` as each block is written is never further ahead of the disk.
    PieceWriter(OperationFrontEnd& frontEnd, WriteBehind& behind);

    // What every piece's header says of the file, its set's integrity block, and the file's size;
    // the first block to write is block 1.
    void Describe(const PieceHeader& file, const Integrity& set, qint64 fileSize);
    // Where the piece under way goes: its folder, and its file in it.
    void Place(const QString& dir, const QString& name);
    const QString& Dir() const { return PieceDir; }
    const QString& Name() const { return PieceName; }
    const QString& Stamp() const { return Header.SplitStamp; }

    // The header made ready for piece `number`, from the next block on.
    void Start(qint16 number);
    // The piece's file created, nothing of it yet on its medium.
    void Create();
    void WriteHeader();

    // Whether part of the run read last still waits for a disk.
    bool RunWaiting() const { return RunPending; }
    // The next run of the source. False when a stop came while the source's medium kept the read
    // waiting: nothing of the run is taken.
    bool ReadRun(SplitSource& source);
    // Appends what waits of the run to the piece, `pieceLimit` and `sliceLimit` (0 for none)
    // the most bytes it may take; a piece that reaches one throws as a full disk does.
    void WriteRun(qint64 pieceLimit, qint64 sliceLimit);
    // After a refused write that may have left part of the run behind: it is written again at
    // its place.
    void ResumeAtEnd();
    // The last write stopped at a length limit, unrefused; at the slice limit among them.
    bool Capped() const { return CappedHere; }
    bool AtSliceLimit() const { return SliceCapped; }

    // Bytes of the piece: its header and its blocks so far.
    qint64 Length() const;
    bool HasBlocks() const { return BlockNumber > Header.FirstBlock; }
    qint64 BlocksHere() const { return BlockNumber - Header.FirstBlock; }
    qint32 FirstBlock() const { return Header.FirstBlock; }

    // The file opened again for reading and writing, so that it can be cut and its header
    // written over.
    void Reopen();
    // The piece ends after `keep` of its blocks: the others go to the next piece, read again from
    // the source, and the piece's check is taken back over them (they are few).
    void GiveBackAfter(qint64 keep, SplitSource& source);
    // The piece keeps `keep` blocks and ends exactly there; when it gives blocks back, its check
    // is taken again over the blocks it keeps.
    void KeepOnly(qint64 keep, SplitSource& source);
    // A FAT32 medium's clusters are counted in 32 bits: the piece's stay short of 4 GiB.
    void KeepClustersCountable(SplitSource& source);
    // Whether the disk takes `bytes` more beyond the piece, found by writing them and taking them
    // back; a full disk throws as it does while the piece is written.
    void ProveRoom(qint64 bytes);
    // The header that finishes the piece: its last block, whether it is the last piece, and its
    // check (on the last piece the CRC of the whole file as well).
    void Seal(bool last);
    // The file's check so far, and the same taken back to an earlier one (a sealed piece whose
    // disk went before it was known to be on it).
    quint32 FileCheck() const { return FileCrc; }
    void TakeBackFileCheck(quint32 earlier) { FileCrc = earlier; }
    // The piece as its disk has it, once sealed.
    WrittenPiece Finished() const;
    // The piece is written again from its first block, the source read again from there.
    void Rewind(SplitSource& source);

    platform::File& File() { return PieceFile; }
    bool IsOpen() const { return PieceFile.isOpen(); }
    void Close() { PieceFile.close(); }
    // Closed without a word: the disk is gone or the run is failing.
    void Drop();

  private:
    void TakeBlocks(qint64 written);
    void ForgetRun();

    OperationFrontEnd& FrontEnd;
    WriteBehind& Behind;
    // The next block to move, from 1 over the whole file; wider than a header's block numbers,
    // since it passes the last block of a file of 2^31 - 1 blocks.
    qint64 BlockNumber = 1;
    qint64 FileSize = 0;
    PieceHeader Header;  // of the piece under way
    // The set's integrity block beside its checks: its version, the file's size and the
    // recovery disks.
    Integrity SetBlock;
    QString PieceDir;
    QString PieceName;
    platform::File PieceFile;  // open exactly while a piece is under way
    // The run: whole blocks read from the source in one call and written to a piece in one call
    // (the file's last block may be short). Bytes RunTaken to RunLength are not yet on a disk.
    std::vector<char> RunData;
    qint64 RunLength = 0;
    qint64 RunTaken = 0;
    bool RunPending = false;
    // The check of the piece under way: the CRC of its blocks so far, and how many bytes they
    // are. The file's CRC covers the blocks of every piece sealed so far.
    quint32 PieceCrc = 0;
    qint64 PieceData = 0;
    quint32 FileCrc = 0;
    bool CappedHere = false;
    bool SliceCapped = false;
};

}  // namespace porukano::splitting
