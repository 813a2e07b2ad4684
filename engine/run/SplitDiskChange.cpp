#include "engine/run/SplitRun.h"

#include "engine/header/Crc32.h"
#include "engine/medium/PieceHeaderRead.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceCount.h"
#include "engine/run/PieceSet.h"
#include "platform/files/DriveTable.h"
#include "platform/files/VolumeSync.h"

namespace porukano::splitting {

namespace {

// The full DOS path of the folder that holds `path`: "A:\DATA" for "A:\DATA\X.pkn", "A:\" for
// "A:\DATA".
QString FolderOf(const QString& path) {
    const QString full = platform::DriveTable::instance().fullPath(path);
    const qsizetype cut = full.lastIndexOf(QLatin1Char('\\'));
    return full.left(cut <= 2 ? 3 : cut);
}

}  // namespace

// The prompt for disk DiskNumber; on OK the header is made ready for its piece.
bool SplitRun::AskForDisk() {
    for (;;) {
        RequireSameSource();
        FrontEnd.ShowStage(DiskNumber, DiskStage::Preparing);
        const bool inPlace = Request.DiskOneInPlace && DiskNumber == 1 && !DiskOneAsked;
        DiskOneAsked = true;
        Prompted |= !inPlace;
        // The claim stays held while the prompt is up: the disk just finished is still in the
        // drive, and another split must not take it. It keeps nothing of the disk open.
        const Answer answer = inPlace ? Answer::Ok : FrontEnd.AskForDisk(DiskNumber);
        if (answer != Answer::Ok) {
            Unavailable = answer == Answer::Unavailable;
            return false;
        }
        RequireSameSource();
        PieceDir = PieceDirectoryOf(DiskNumber);
        PieceName = PieceDir + Request.TargetFileName;
        // OK with the disk just finished still in the drive would write this piece over it.
        qint16 held = 0;
        try {
            held = FinishedPieceInTheDrive();
        } catch (const RunStopped&) {
            // The disk given kept its header waiting until the stop: nothing is on it yet.
            return false;
        }
        if (held != 0) {
            FrontEnd.Beep();
            FrontEnd.DiskRefused(held, DiskRefusal::NotChanged);
            continue;
        }
        break;
    }
    FrontEnd.ShowStage(DiskNumber, DiskStage::Working);
    StartPiece();
    return true;
}

// The header made ready for piece DiskNumber, from block BlockNumber on.
void SplitRun::StartPiece() {
    Phase = StepKind::InfoWrite;
    CurrentHeader.PieceNumber = DiskNumber;
    CurrentHeader.FirstBlock = qint32(BlockNumber);
    CurrentHeader.LastBlock = 0;
    CurrentHeader.LastPiece = 0;
    // A piece under way carries no check yet (and, in version 2, already the file's size).
    SetUnderWay(CurrentHeader, SetBlock);
    PieceCrc = 0;
    PieceData = 0;
}

// The number of the finished piece of this split at the place of the next one, or 0. Whatever
// cannot be read there is no finished piece; writing there will tell what it is.
qint16 SplitRun::FinishedPieceInTheDrive() {
    if (DiskNumber <= 1) {
        return 0;
    }
    try {
        File file = File::openRead(PieceName);
        const PieceHeader there = DecodeHeader(ReadHeaderBytes(file, Reader));
        Drop(file);
        const bool finished = there.LastBlock >= there.FirstBlock && there.FirstBlock >= 1;
        return finished && there.SplitStamp == CurrentHeader.SplitStamp &&
                       there.PieceNumber < DiskNumber
                   ? there.PieceNumber
                   : qint16(0);
    } catch (const FileError&) {
        return 0;
    }
}

// A fresh disk lacks the target's directories; those missing are made, outermost first. The
// drive's root ("A:\") is never a directory to make, so the search starts past it. What is
// there is looked for from the innermost out: a split into a folder for each piece makes one
// folder beside the last, and needs two looks for it, not one for every folder of the path.
void SplitRun::MakeTargetDirs() {
    const QString& path = PieceDir;
    QStringList dirs;
    for (qsizetype at = path.indexOf(QLatin1Char('\\'), 3); at >= 0;
         at = path.indexOf(QLatin1Char('\\'), at + 1)) {
        dirs.append(path.left(at));
    }
    qsizetype there = dirs.size();
    while (there > 0 && !platform::DirExists(dirs[there - 1])) {
        --there;
    }
    for (qsizetype i = there; i < dirs.size(); ++i) {
        platform::MakeDir(dirs[i]);
        // Its name is in the folder above, which now needs a sync of its own.
        FoldersToSync.insert(FolderOf(dirs[i]));
    }
}

// The disk ran full: finish its piece (or drop it, when not one block is on it) and make ready
// to ask for the next disk. A stop while the piece goes onto its disk leaves it the piece under
// way, for the endings to delete.
Continuation SplitRun::DiskChange() {
    // A piece of a source that changed under it is no piece of either version.
    if (!SourceIsTheSame()) {
        EndSourceChanged();
        return Continuation::CommonEnd;
    }
    // The next disk would bear a number no header holds.
    if (BlockNumber > CurrentHeader.FirstBlock && DiskNumber >= kMostPieces) {
        RefuseTooManyPieces();
        return Continuation::CommonEnd;
    }
    const quint32 fileCrcBefore = FileCrc;
    const std::size_t piecesBefore = Pieces.size();
    try {
        if (BlockNumber > CurrentHeader.FirstBlock) {
            if (!SealPiece(SliceLimit)) {
                return Continuation::CommonEnd;
            }
            if (Request.SyncAtEnd) {
                KeepForTheEnd();
            } else {
                // The user is about to take this disk out, with every piece on it.
                if (!SyncEarlierPieces() || SyncPiece() == Landed::Stopped) {
                    return Continuation::Endings;
                }
                PieceFile.close();
            }
            ++DiskNumber;
        } else {
            PieceFile.close();
            if (platform::FileExists(PieceName)) {
                platform::DeleteFile(PieceName);
            }
        }
    } catch (const RunStopped&) {
        // Stopped while the blocks given back were read again: the piece under way goes.
        return Continuation::Endings;
    } catch (const FileError& error) {
        if (error.number() != platform::ErrDiskNotReady) {
            Fail(error);
            return Continuation::CommonEnd;
        }
        // The disk went before its piece was known to be on it: the piece is written again
        // from its first block, on the disk given at the next prompt, as after a disk that went
        // away in the middle of it.
        FileCrc = fileCrcBefore;
        Pieces.resize(piecesBefore);
        return PieceLost(true);
    }
    NeedDisk = true;
    FrontEnd.Beep();
    return Continuation::AskForDiskAgain;
}

// The piece under way ends where its blocks end. With recovery disks to come it first gives back
// the blocks their room takes, and `limit`, while not yet set, becomes its length. False when
// the disk is too small to leave that room: the piece is deleted and the run refused.
bool SplitRun::SealPiece(qint64& limit) {
    PieceFile.close();
    PieceFile = File::openReadWrite(PieceName);
    if (RefusedLonger) {
        RefusedLonger = false;
        KeepClustersCountable();
    }
    if (Request.RecoveryDisks > 0 && !Capped) {
        if (!LeaveRecoveryRoom()) {
            PieceFile.close();
            platform::DeleteFile(PieceName);
            Refuse(OperationReason::NoRecoveryRoom);
            return false;
        }
        if (limit == 0) {
            limit = PieceLength();
        }
    }
    SealHeader(false);
    WriteHeader(PieceFile, CurrentHeader);
    Pieces.push_back({EncodeHeader(CurrentHeader), CurrentHeader.FirstBlock,
                      CurrentHeader.LastBlock, PieceName});
    return true;
}

// A FAT32 medium ends a file at 4 GiB - 1, and the piece there fills every cluster up to 4 GiB.
// fsck.fat counts a file's clusters in 32 bits: such a chain counts as none, and its repair
// truncates the piece to nothing. So the piece gives back the blocks of its last cluster, and its
// clusters stay short of 4 GiB.
void SplitRun::KeepClustersCountable() {
    const qint64 cluster = platform::AllocationUnitOf(PieceDir);
    const qint64 countable = (qint64(1) << 32) - cluster;
    if (PieceLength() > countable) {
        GiveBackBlocksAfter((countable - kHeaderSize) / BlockSize);
    }
}

// The piece under way ends after `keep` of its blocks: the others go to the next piece, read
// again from the source, and this piece's check is taken back over them.
void SplitRun::GiveBackBlocksAfter(qint64 keep) {
    const qint64 blocksHere = BlockNumber - CurrentHeader.FirstBlock;
    if (keep >= blocksHere) {
        return;
    }
    const qint64 from = (qint64(CurrentHeader.FirstBlock - 1) + keep) * BlockSize;
    const qint64 back = (blocksHere - keep) * BlockSize;
    QByteArray given(back, Qt::Uninitialized);
    SourceFile.seek(from);
    if (Reader.ReadAll(SourceFile, given.data(), back) < back) {
        throw FileError(platform::ErrInputPastEnd, SourceName);
    }
    PieceCrc = Crc32WithoutTail(PieceCrc, given.constData(), back);
    PieceData -= back;
    BlockNumber = CurrentHeader.FirstBlock + qint32(keep);
    RunPending = false;
    RunLength = 0;
    RunTaken = 0;
    SourceRead = from;
    SourceFile.seek(SourceRead);
    PieceFile.truncate(PieceLength());
}

// A finished piece with no prompt after it is synced with the rest before the closing message;
// until then it stays in the write-behind window, so that the bar counts it only as its disk
// takes it.
void SplitRun::KeepForTheEnd() {
    PiecesToSync.push_back(PieceName);
    FoldersToSync.insert(FolderOf(PieceName));
    Behind.Beside(PieceFile);
    PieceFile.close();
}

// The piece under way is as long as it may be, and the disk may have room for more: it is
// finished, and the next piece is started beside it under a name of its own. Should the disk have
// no room for a block of it, the disk change that follows drops it again and asks for the next
// disk under its number.
Continuation SplitRun::NextPieceOnThisDisk() {
    if (BlockNumber == CurrentHeader.FirstBlock) {
        return DiskChange();
    }
    if (DiskNumber >= kMostPieces) {
        RefuseTooManyPieces();
        return Continuation::CommonEnd;
    }
    try {
        // A piece of the chosen size left the room as it was written; one the medium took no
        // longer leaves it now, so that its recovery volume is no longer a file than it. The
        // pieces after it, the last among them, are no longer a file than it.
        if (!SealPiece(PieceLimit)) {
            return Continuation::CommonEnd;
        }
        // On the medium before the disk leaves the drive, or before the closing message.
        KeepForTheEnd();
    } catch (const RunStopped&) {
        return Continuation::Endings;
    } catch (const FileError& error) {
        Fail(error);
        return Continuation::CommonEnd;
    }
    ++DiskNumber;
    PieceName = PieceDir + PieceFileNameOnDisk(Request.TargetFileName, DiskNumber);
    if (NameTheSameFile(PieceName, SourceName)) {
        Refuse(OperationReason::OntoItself);
        return Continuation::CommonEnd;
    }
    FrontEnd.ShowStage(DiskNumber, DiskStage::Working);
    StartPiece();
    NeedDisk = false;
    return Continuation::NextPiece;
}

// The pieces finished earlier and not yet synced (on this disk, or with SyncAtEnd on every one)
// onto their medium. False when a stop came first.
bool SplitRun::SyncEarlierPieces() {
    for (const QString& piece : PiecesToSync) {
        File earlier = File::openRead(piece);
        if (!Behind.Sync(earlier)) {
            return false;
        }
        earlier.close();
    }
    PiecesToSync.clear();
    return true;
}

// The header that finishes the piece under way: its last block, whether it is the last piece,
// and its check (the CRC of its blocks, and on the last piece the CRC of the whole file).
void SplitRun::SealHeader(bool last) {
    CurrentHeader.LastBlock = qint32(BlockNumber - 1);
    CurrentHeader.LastPiece = last ? 1 : 0;
    // Every block is in exactly one finished piece, so the file's CRC is theirs one after another.
    FileCrc = Crc32Combine(FileCrc, PieceCrc, PieceData);
    Integrity block = SetBlock;
    block.DataCrc = PieceCrc;
    block.FileCrc = last ? FileCrc : 0;
    SetIntegrity(CurrentHeader, block);
}

// What a disk change and the closing message wait for: the piece's bytes on the medium, and its
// name with every name the run made on the way to it: the piece's folder, and each folder in
// which the run made a folder of its own.
Landed SplitRun::SyncPiece() {
    if (!Behind.Sync(PieceFile)) {
        return Landed::Stopped;
    }
    FoldersToSync.insert(FolderOf(PieceName));
    SyncWhatTheRunMade();
    return Landed::OnMedium;
}

// Deepest first, so that a folder's entries are down before the name that leads to it.
void SplitRun::SyncWhatTheRunMade() {
    for (auto dir = FoldersToSync.rbegin(); dir != FoldersToSync.rend(); ++dir) {
        platform::SyncDir(*dir);
    }
    FoldersToSync.clear();
}

// The disk went away before its piece was known to be on it: the piece under way is given up and,
// unless the disk was still being started, written again from its first block on the next disk.
Continuation SplitRun::PieceLost(bool writeAgain) {
    Drop(PieceFile);
    FrontEnd.Beep();
    if (writeAgain) {
        try {
            WritePieceAgain();
        } catch (const FileError& again) {
            Fail(again);
            return Continuation::CommonEnd;
        }
    }
    return Continuation::AskForDiskAgain;
}

// A disk that went away in the middle of its piece may hold anything up to the failed write, so
// the piece is written again from its first block, on the disk given at the next prompt.
void SplitRun::WritePieceAgain() {
    Phase = StepKind::DataRead;
    BlockNumber = CurrentHeader.FirstBlock;
    RunPending = false;
    RunLength = 0;
    RunTaken = 0;
    SourceRead = (BlockNumber - 1) * BlockSize;
    SourceFile.seek(SourceRead);
    NeedDisk = true;
}

// With no prompt between the pieces, one sync of each file system the run wrote on puts every
// piece and every name the run made there on the medium at once. A sync of each piece and each
// folder made one commit of the file system's journal each: for hundreds of small pieces on a
// busy disk, as long again as writing them.
bool SplitRun::SyncEveryVolume() {
    FoldersToSync.insert(FolderOf(PieceName));
    std::set<quint64> synced;
    for (const QString& folder : FoldersToSync) {
        if (synced.insert(platform::VolumeOf(folder)).second && !Behind.SyncVolume(folder)) {
            return false;
        }
    }
    PiecesToSync.clear();
    FoldersToSync.clear();
    return true;
}

}  // namespace porukano::splitting
