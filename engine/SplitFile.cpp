#include "engine/SplitFile.h"

#include "engine/Crc32.h"
#include "engine/FileTime.h"
#include "engine/OperationSteps.h"
#include "engine/PieceHeader.h"
#include "engine/WriteBehind.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace porukano {

namespace {

using platform::File;
using platform::FileError;

// The kind of step under way; it alone decides how a failure is handled.
enum class PhaseWord { None, InfoRead, InfoWrite, DataRead, DataWrite };

// How a pass of the block loop ends: the loop goes on, is left for the endings, or the split has
// ended on the way (its message shown).
enum class Pass { Next, Leave, Ended };

// Where a pass of the block loop begins: at the top (yield and the two tests), at the resume
// point after a disk change or a disk that was not ready, or at the write step that a
// write-protected disk refused and the user asked to try again.
enum class Entry { Top, ResumePoint, MakeDirs, CreatePiece, WriteHeader, WriteBlock };

// How the error handling lets the split go on: to the common end, to the endings (a stop came
// while a piece went onto its disk), to the resume point, or to the failed step.
enum class Continuation { CommonEnd, Endings, ResumePoint, FailedStep };

// How putting a piece on its medium went.
enum class Landed { Yes, Stopped };

// The full DOS path of the folder that holds `path`: "A:\DATA" for "A:\DATA\X.pkn", "A:\" for
// "A:\DATA".
QString FolderOf(const QString& path) {
    const QString full = platform::DriveTable::instance().fullPath(path);
    const qsizetype cut = full.lastIndexOf(QLatin1Char('\\'));
    return full.left(cut <= 2 ? 3 : cut);
}

// The source is not the file it was when the split began: the set would match neither version.
struct SourceChanged {};

class SplitRun {
  public:
    SplitRun(const OperationRequest& request, OperationFrontEnd& frontEnd)
        : Request(request), FrontEnd(frontEnd), Behind(frontEnd, request.WriteBehind) {}
    OperationResult Run();

  private:
    bool Start();
    bool BlockLoop();
    Pass BlockStep(Entry entry);
    bool AskForDisk();
    qint16 FinishedPieceInTheDrive() const;
    bool SourceIsTheSame() const;
    void RequireSameSource() const;
    void EndSourceChanged();
    void MakeTargetDirs();
    void ReadRun();
    void WriteRun();
    void TakeBlocks(qint64 written);
    qint64 PieceLength() const;
    Continuation HandleError(const FileError& error);
    Continuation DiskChange();
    void SealHeader(bool last);
    Landed SyncPiece();
    void SyncWhatTheRunMade();
    bool FinishLastPiece();
    void WritePieceAgain();
    void Ending();
    void CommonEnd();
    void Refuse(OperationReason reason);
    void Fail(const FileError& error);
    void Tell(OperationResult result);
    OperationReason StopReason() const;
    void DropAll();
    QString PieceDirectoryOf(qint16 disk) const;

    const OperationRequest& Request;
    OperationFrontEnd& FrontEnd;
    OperationResult Result;
    bool Told = false;         // the front end has been told how the run ended
    bool Unavailable = false;  // the front end had no disk to give
    qint16 DiskNumber = 0;     // the disk being written, from 1
    // The next block to move, from 1 over the whole file; wider than a header's block numbers,
    // since it passes the last block of a file of 2^31 - 1 blocks.
    qint64 BlockNumber = 0;
    qint64 FileSize = 0;        // bytes of the file being split
    PieceHeader CurrentHeader;  // the header of the piece under way
    // The set's integrity block beside its checks: its version, FileSize and RecoveryDisks.
    Integrity SetBlock;
    QString SourceName;  // the file being split
    QString PieceDir;    // the directory of the piece under way
    QString PieceName;   // the piece file on the disk under way
    File SourceFile;
    platform::FileState SourceState;  // the source as the split found it
    File PieceFile;                   // open exactly while a piece is under way
    // The run: whole blocks read from the source in one call and written to a piece in one call
    // (the file's last block may be short). Bytes RunTaken to RunLength are not yet on a disk.
    std::vector<char> RunData;
    qint64 RunLength = 0;
    qint64 RunTaken = 0;
    qint64 SourceRead = 0;  // bytes of the source read so far
    bool RunPending = false;
    // The check of the piece under way: the CRC of its blocks so far, and how many bytes they
    // are. The file's CRC covers the blocks of every piece finished so far.
    quint32 PieceCrc = 0;
    qint64 PieceData = 0;
    quint32 FileCrc = 0;
    bool NeedDisk = true;
    bool DiskOneAsked = false;  // the prompt for disk 1 shown, or passed over once
    PhaseWord Phase = PhaseWord::None;
    Entry CurrentStep = Entry::Top;  // the write step under way, to be tried again on request
    // Keeps the writes of the piece under way a window ahead of its medium at most, so that the
    // progress shown as each block is written is never further ahead of the disk than that.
    WriteBehind Behind;
    // With SyncAtEnd: the finished pieces not yet synced, and every folder in which the run made
    // a name (a piece, a folder of its own), by their full DOS paths.
    std::vector<QString> PiecesToSync;
    std::set<QString> FoldersToSync;
};

OperationResult SplitRun::Run() {
    DiskNumber = 1;
    BlockNumber = 1;
    NeedDisk = true;
    RunPending = false;
    SourceName = Request.SourcePath + Request.SourceFileName;
    PieceDir = PieceDirectoryOf(1);
    PieceName = PieceDir + Request.TargetFileName;
    RunData.assign(std::size_t(RunBlocks) * std::size_t(BlockSize), 0);

    if (Start() && BlockLoop()) {
        Ending();
    }
    CommonEnd();
    if (!Told) {
        Tell(FailedFor(OperationReason::None));
    }
    return Result;
}

// Opens the source and takes its particulars. False when the split ends here.
bool SplitRun::Start() {
    try {
        FrontEnd.Begin(OperationKind::Split);
        Phase = PhaseWord::InfoRead;
        // Creating the piece would empty the source while it is being read.
        if (NameTheSameFile(PieceName, SourceName)) {
            Refuse(OperationReason::OntoItself);
            return false;
        }
        SourceFile = File::openRead(SourceName);

        CurrentHeader.FileName = Request.SourceFileName;
        FrontEnd.ShowFileName(Request.SourceFileName);

        const qint64 length = SourceFile.length();
        FrontEnd.ShowFileSize(length);
        // A header numbers its blocks in 32 signed bits.
        if (length > kMaxFileSize) {
            Refuse(OperationReason::TooLarge);
            return false;
        }
        // Without a block there would be no piece to mark as the last, and no set to assemble.
        if (length == 0) {
            Refuse(OperationReason::EmptyFile);
            return false;
        }
        FileSize = length;
        CurrentHeader.TotalSize = TotalSizeFor(FileSize);
        SetBlock = IntegrityFor(FileSize, 0);

        const QDateTime modified = platform::FileDateTime(SourceName);
        CurrentHeader.FileTime = FileTimeText(modified);
        FrontEnd.ShowFileTime(FormatDateTime(modified));

        CurrentHeader.FileAttributes = platform::FileAttributes(SourceName);
        CurrentHeader.SplitStamp = NewSplitStamp();
        SourceState = platform::StateOf(SourceName);
        if (SourceState.length != length) {
            throw SourceChanged{};
        }
        return true;
    } catch (const SourceChanged&) {
        EndSourceChanged();
        return false;
    } catch (const FileError& error) {
        HandleError(error);
        return false;
    }
}

// Runs block steps until the loop is left. False when the split ended on the way.
bool SplitRun::BlockLoop() {
    Entry entry = Entry::Top;
    for (;;) {
        try {
            switch (BlockStep(entry)) {
                case Pass::Next:
                    break;
                case Pass::Leave:
                    return true;
                case Pass::Ended:
                    return false;
            }
            entry = Entry::Top;
        } catch (const SourceChanged&) {
            EndSourceChanged();
            return false;
        } catch (const FileError& error) {
            switch (HandleError(error)) {
                case Continuation::CommonEnd:
                    return false;
                case Continuation::Endings:
                    return true;
                case Continuation::ResumePoint:
                    entry = Entry::ResumePoint;
                    break;
                case Continuation::FailedStep:
                    entry = CurrentStep;
                    break;
            }
        }
    }
}

// One pass of the loop: one run of blocks read (unless one is still waiting for a disk) and
// written.
Pass SplitRun::BlockStep(Entry entry) {
    if (entry == Entry::Top) {
        const bool stop = FrontEnd.Yield();
        if (SourceRead >= FileSize) {
            return Pass::Leave;
        }
        if (stop) {
            return Pass::Leave;
        }
        entry = Entry::ResumePoint;
    }

    if (entry == Entry::ResumePoint && NeedDisk) {
        if (AskForDisk()) {
            // Each disk's piece is checked once its disk is in: a piece in a folder of its own
            // (or on a disk that is the source's folder under another letter) may be the source.
            if (NameTheSameFile(PieceName, SourceName)) {
                Refuse(OperationReason::OntoItself);
                return Pass::Ended;
            }
            entry = Entry::MakeDirs;
        } else {
            FrontEnd.Stop();
        }
    }
    if (entry == Entry::MakeDirs) {
        CurrentStep = Entry::MakeDirs;
        MakeTargetDirs();
        entry = Entry::CreatePiece;
    }
    if (entry == Entry::CreatePiece) {
        CurrentStep = Entry::CreatePiece;
        PieceFile = File::create(PieceName);
        Behind.Start();
        entry = Entry::WriteHeader;
    }
    if (entry == Entry::WriteHeader) {
        CurrentStep = Entry::WriteHeader;
        WriteHeader(PieceFile, CurrentHeader);
    }
    if (entry == Entry::WriteBlock) {
        // The refused write may have left part of the run behind; it is written again at its
        // place.
        PieceFile.seek(PieceLength());
    }

    if (!FrontEnd.StopAsked()) {
        if (!RunPending) {
            Phase = PhaseWord::DataRead;
            ReadRun();
            RunPending = true;
        }
        Phase = PhaseWord::DataWrite;
        CurrentStep = Entry::WriteBlock;
        WriteRun();
    }
    NeedDisk = false;
    return Pass::Next;
}

// The prompt for disk DiskNumber; on OK the header is made ready for its piece.
bool SplitRun::AskForDisk() {
    for (;;) {
        RequireSameSource();
        FrontEnd.ShowStage(DiskNumber, DiskStage::Preparing);
        const bool inPlace = Request.DiskOneInPlace && DiskNumber == 1 && !DiskOneAsked;
        DiskOneAsked = true;
        const Answer answer = inPlace ? Answer::Ok : FrontEnd.AskForDisk(DiskNumber);
        if (answer != Answer::Ok) {
            Unavailable = answer == Answer::Unavailable;
            return false;
        }
        RequireSameSource();
        PieceDir = PieceDirectoryOf(DiskNumber);
        PieceName = PieceDir + Request.TargetFileName;
        // OK with the disk just finished still in the drive would write this piece over it.
        if (const qint16 held = FinishedPieceInTheDrive()) {
            FrontEnd.Beep();
            FrontEnd.DiskRefused(held, DiskRefusal::NotChanged);
            continue;
        }
        break;
    }
    FrontEnd.ShowStage(DiskNumber, DiskStage::Working);
    Phase = PhaseWord::InfoWrite;
    CurrentHeader.PieceNumber = DiskNumber;
    CurrentHeader.FirstBlock = qint32(BlockNumber);
    CurrentHeader.LastBlock = 0;
    CurrentHeader.LastPiece = 0;
    // A piece under way carries no check yet (and, in version 2, already the file's size).
    SetUnderWay(CurrentHeader, SetBlock);
    PieceCrc = 0;
    PieceData = 0;
    return true;
}

// The number of the finished piece of this split at the place of the next one, or 0. Whatever
// cannot be read there is no finished piece; writing there will tell what it is.
qint16 SplitRun::FinishedPieceInTheDrive() const {
    if (DiskNumber <= 1) {
        return 0;
    }
    try {
        File file = File::openRead(PieceName);
        const PieceHeader there = DecodeHeader(ReadHeaderBytes(file));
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

// Whether the source's length and times are what they were at the start; a source that can no
// longer be looked at has changed too.
bool SplitRun::SourceIsTheSame() const {
    try {
        return platform::StateOf(SourceName) == SourceState;
    } catch (const FileError&) {
        return false;
    }
}

void SplitRun::RequireSameSource() const {
    if (!SourceIsTheSame()) {
        throw SourceChanged{};
    }
}

// The source changed under the split: the piece under way goes, the user is told.
void SplitRun::EndSourceChanged() {
    const bool underWay = PieceFile.isOpen();
    DropAll();
    if (underWay) {
        try {
            platform::DeleteFile(PieceName);
        } catch (const FileError&) {
            // A disk that refuses the delete still gets the message.
        }
    }
    FrontEnd.Beep();
    Tell(FailedFor(OperationReason::SourceChanged));
}

// A fresh disk lacks the target's directories; every one of them is made, outermost first.
// The drive's root ("A:\") is never a directory to make, so the search starts past it.
void SplitRun::MakeTargetDirs() {
    const QString& path = PieceDir;
    for (qsizetype at = path.indexOf(QLatin1Char('\\'), 3); at >= 0;
         at = path.indexOf(QLatin1Char('\\'), at + 1)) {
        const QString dir = path.left(at);
        if (!platform::DirExists(dir)) {
            platform::MakeDir(dir);
            // Its name is in the folder above, which now needs a sync of its own.
            FoldersToSync.insert(FolderOf(dir));
        }
    }
}

void SplitRun::ReadRun() {
    const qint64 wanted = std::min<qint64>(qint64(RunData.size()), FileSize - SourceRead);
    qint64 got = 0;
    while (got < wanted) {
        const qint64 n = SourceFile.read(RunData.data() + got, wanted - got);
        // A source that shrank under us would give a set shorter than its headers claim.
        if (n <= 0) {
            throw SourceChanged{};
        }
        got += n;
    }
    RunLength = wanted;
    RunTaken = 0;
    SourceRead += wanted;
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
    if (Request.PieceCapacity > 0 && PieceLength() + length > Request.PieceCapacity) {
        // Whole blocks only, so the piece ends where a full disk would have ended it.
        length = std::max<qint64>(0, Request.PieceCapacity - PieceLength()) / BlockSize * BlockSize;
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
        TakeBlocks(part);
        // A stop during the wait is seen at the top of the loop.
        Behind.Written(PieceFile, at, at + part);
    }
    RunPending = RunTaken < RunLength;
    if (capped) {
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

Continuation SplitRun::HandleError(const FileError& error) {
    const int number = error.number();
    switch (Phase) {
        case PhaseWord::None:
            return Continuation::CommonEnd;

        case PhaseWord::InfoRead:
        case PhaseWord::DataRead:
            DropAll();
            FrontEnd.Beep();
            Tell(ReadFailure(error));
            return Continuation::CommonEnd;

        case PhaseWord::InfoWrite:
        case PhaseWord::DataWrite:
            break;
    }

    switch (number) {
        case platform::ErrDiskFull:
            return DiskChange();

        case platform::ErrPermissionDenied: {
            FrontEnd.Beep();
            const Answer answer = FrontEnd.AskRetryWrite();
            if (answer == Answer::Ok) {
                return Continuation::FailedStep;
            }
            Drop(SourceFile);
            Unavailable = answer == Answer::Unavailable;
            Tell(FailedFor(StopReason()));
            return Continuation::CommonEnd;
        }

        case platform::ErrDiskNotReady:
            // Nothing more can be done with the piece on a disk that is gone.
            Drop(PieceFile);
            FrontEnd.Beep();
            if (!NeedDisk) {
                try {
                    WritePieceAgain();
                } catch (const FileError& again) {
                    Fail(again);
                    return Continuation::CommonEnd;
                }
            }
            return Continuation::ResumePoint;

        default:
            Fail(error);
            return Continuation::CommonEnd;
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
    const quint32 fileCrcBefore = FileCrc;
    try {
        if (BlockNumber > CurrentHeader.FirstBlock) {
            PieceFile.close();
            PieceFile = File::openReadWrite(PieceName);
            SealHeader(false);
            WriteHeader(PieceFile, CurrentHeader);
            if (Request.SyncAtEnd) {
                PiecesToSync.push_back(PieceName);
                FoldersToSync.insert(FolderOf(PieceName));
                PieceFile.close();
            } else {
                // The user is about to take this disk out.
                if (SyncPiece() == Landed::Stopped) {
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
    } catch (const FileError& error) {
        if (error.number() != platform::ErrDiskNotReady) {
            Fail(error);
            return Continuation::CommonEnd;
        }
        // The disk went before its piece was known to be on it: the piece is written again
        // from its first block, on the disk given at the next prompt, as after a disk that went
        // away in the middle of it.
        Drop(PieceFile);
        FileCrc = fileCrcBefore;
        FrontEnd.Beep();
        try {
            WritePieceAgain();
        } catch (const FileError& again) {
            Fail(again);
            return Continuation::CommonEnd;
        }
        return Continuation::ResumePoint;
    }
    NeedDisk = true;
    FrontEnd.Beep();
    return Continuation::ResumePoint;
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
    return Landed::Yes;
}

// Deepest first, so that a folder's entries are down before the name that leads to it.
void SplitRun::SyncWhatTheRunMade() {
    for (auto dir = FoldersToSync.rbegin(); dir != FoldersToSync.rend(); ++dir) {
        platform::SyncDir(*dir);
    }
    FoldersToSync.clear();
}

// A disk that went away in the middle of its piece may hold anything up to the failed write, so
// the piece is written again from its first block, on the disk given at the next prompt.
void SplitRun::WritePieceAgain() {
    Phase = PhaseWord::DataRead;
    BlockNumber = CurrentHeader.FirstBlock;
    RunPending = false;
    RunLength = 0;
    RunTaken = 0;
    SourceRead = (BlockNumber - 1) * BlockSize;
    SourceFile.seek(SourceRead);
    NeedDisk = true;
}

// The last piece sealed and, with every piece not yet synced, on the medium. False when a stop
// came first.
bool SplitRun::FinishLastPiece() {
    SealHeader(true);
    WriteHeader(PieceFile, CurrentHeader);
    // Nothing is said to be finished before it is on the medium.
    for (const QString& piece : PiecesToSync) {
        File earlier = File::openRead(piece);
        if (!Behind.Sync(earlier)) {
            return false;
        }
        earlier.close();
    }
    return SyncPiece() == Landed::Yes;
}

void SplitRun::Ending() {
    bool finished = !FrontEnd.StopAsked();
    try {
        if (finished) {
            finished = FinishLastPiece();
            if (finished) {
                RequireSameSource();
            }
        }
        if (!finished && PieceFile.isOpen()) {
            PieceFile.close();
            platform::DeleteFile(PieceName);
        }
        // Only a piece whose header reached the disk is finished; a failed close can mean it
        // did not.
        PieceFile.close();
        SourceFile.close();
    } catch (const SourceChanged&) {
        EndSourceChanged();
        return;
    } catch (const FileError& error) {
        Fail(error);
        return;
    }
    FrontEnd.ShowStage(DiskNumber, finished ? DiskStage::Finished : DiskStage::Interrupted);
    FrontEnd.Beep();
    OperationResult result;
    result.Outcome = finished ? OperationOutcome::Finished : OperationOutcome::Interrupted;
    result.Reason = finished ? OperationReason::None : StopReason();
    Tell(result);
}

void SplitRun::CommonEnd() {
    DropAll();
}

void SplitRun::Refuse(OperationReason reason) {
    DropAll();
    FrontEnd.Beep();
    Tell(FailedFor(reason));
}

void SplitRun::Fail(const FileError& error) {
    DropAll();
    FrontEnd.Beep();
    Tell(FileFailure(error));
}

// The front end hears how the run ended at the moment it is known; the run only closes its
// files after that.
void SplitRun::Tell(OperationResult result) {
    Result = std::move(result);
    Result.TargetFileName = Request.TargetFileName;
    Result.Disk = DiskNumber;
    Told = true;
    FrontEnd.Ended(Result);
}

OperationReason SplitRun::StopReason() const {
    return Unavailable ? OperationReason::DiskUnavailable : OperationReason::Stopped;
}

QString SplitRun::PieceDirectoryOf(qint16 disk) const {
    return Request.PieceDirectory ? Request.PieceDirectory(disk) : Request.TargetPath;
}

void SplitRun::DropAll() {
    Drop(PieceFile);
    Drop(SourceFile);
}

}  // namespace

OperationResult SplitFile(const OperationRequest& request, OperationFrontEnd& frontEnd) {
    SplitRun run(request, frontEnd);
    return run.Run();
}

}  // namespace porukano
