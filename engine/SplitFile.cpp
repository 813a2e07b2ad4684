#include "engine/SplitFile.h"

#include "engine/Crc32.h"
#include "engine/FileTime.h"
#include "engine/MediumReader.h"
#include "engine/OperationRun.h"
#include "engine/OperationSteps.h"
#include "engine/PieceHeader.h"
#include "engine/PieceSet.h"
#include "engine/RecoveryDisks.h"
#include "engine/WriteBehind.h"
#include "platform/files/DriveTable.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"
#include "platform/files/VolumeSync.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace porukano {

namespace {

using platform::File;
using platform::FileError;

// The kind of step under way; it alone decides how a failure is handled.
enum class PhaseWord { None, InfoRead, InfoWrite, DataRead, DataWrite };

// What a step of the split leaves it to do: go on, ask for a disk (the next one after a full
// disk, the same one again after a disk that went away), start the next piece beside the last on
// the same disk, go to the endings, or nothing more (it has ended, its message shown).
enum class Next { Go, AskForDisk, NextPiece, Endings, Ended };

// How the error handling lets the split go on: to the common end, to the endings (a stop came
// while a piece went onto its disk), to the resume point, to the failed step, or to the next
// piece on the same disk.
enum class Continuation { CommonEnd, Endings, ResumePoint, FailedStep, NextPiece };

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

// The blocks a piece of at most `capacity` bytes keeps so that a recovery disk of that capacity
// holds its slice and the recovery files around it, `blocksFromHere` blocks of the file being
// still to place from this piece on, behind `piecesBefore` pieces; 0 when no block would be kept.
// The room grows with the number of pieces, which is not known yet: it is taken as if every piece
// to come kept as many blocks as this one, and an eighth more for pieces that keep fewer.
qint64 BlocksLeavingRoom(const QString& pieceName, qint64 capacity, qint64 piecesBefore,
                         qint64 blocksFromHere) {
    qint64 pieces = piecesBefore + 1;
    for (;;) {
        const qint64 room =
            RecoveryRoom(pieceName, int(std::min<qint64>(pieces + pieces / 8 + 1, 32768)));
        const qint64 keep = (capacity - kHeaderSize - room) / BlockSize;
        // Each piece more makes the room larger: on a disk this small it never ends.
        if (keep < 1 || pieces >= 32768) {
            return 0;
        }
        const qint64 needed = piecesBefore + (blocksFromHere + keep - 1) / keep;
        if (needed <= pieces) {
            return keep;
        }
        pieces = needed;
    }
}

class SplitRun : public OperationRun {
  public:
    SplitRun(const OperationRequest& request, OperationFrontEnd& frontEnd)
        : OperationRun(request, frontEnd),
          Behind(frontEnd, request.WriteBehind),
          Reader(frontEnd) {}

  private:
    bool SetUp() override;
    bool Copy() override;
    void Ending() override;
    void CommonEnd() override;
    void Abandon() override;
    QString WrittenName() const override;
    void ShowClosingStage(DiskStage stage) override;
    Next TakeDisk();
    Next FillDisk();
    Next CreatePiece();
    bool TimeToLeave();
    template <typename Step, typename Again>
    Next Attempt(Step step, Again again);
    template <typename Step>
    Next Attempt(Step step);
    bool AskForDisk();
    void StartPiece();
    qint16 FinishedPieceInTheDrive();
    bool SourceIsTheSame() const;
    void RequireSameSource() const;
    void EndSourceChanged();
    void MakeTargetDirs();
    void WriteNextRun();
    bool ReadRun();
    void WriteRun();
    void TakeBlocks(qint64 written);
    qint64 PieceLength() const;
    Continuation HandleError(const FileError& error);
    Continuation RetryWrite();
    Continuation DiskChange();
    Continuation NextPieceOnThisDisk();
    bool SyncEarlierPieces();
    bool LeaveRecoveryRoom();
    void SealHeader(bool last);
    bool WriteRecovery();
    Landed SyncPiece();
    void SyncWhatTheRunMade();
    bool FinishLastPiece();
    bool SyncEveryVolume();
    Continuation PieceLost(bool writeAgain);
    void WritePieceAgain();
    using OperationRun::Fail;
    void Fail(const FileError& error);
    void DropAll();
    QString PieceDirectoryOf(qint16 disk) const;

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
    // Every finished piece as its disk has it, for the recovery disks made after the last.
    std::vector<WrittenPiece> Pieces;
    qint16 RecoveryDisk = 0;  // the recovery disk under way, once they have begun
    bool NeedDisk = true;
    bool DiskOneAsked = false;  // the prompt for disk 1 shown, or passed over once
    PhaseWord Phase = PhaseWord::None;
    bool Capped = false;  // the last write stopped at the piece's capacity, unrefused
    // The most bytes a piece may take: the chosen capacity, less the recovery room; 0 for none.
    // A piece that reaches it is followed by the next beside it.
    qint64 PieceLimit = 0;
    // With recovery disks: the length of the first piece that left the room on a full disk. No
    // piece after it is longer, the last one among them, so every slice fits a recovery disk of
    // that disk's capacity; a piece that reaches it goes on on the next disk. 0 until then.
    qint64 SliceLimit = 0;
    bool AtSliceLimit = false;  // the last write stopped at SliceLimit
    // Keeps the writes of the piece under way a window ahead of its medium at most, so that the
    // progress shown as each block is written is never further ahead of the disk than that.
    WriteBehind Behind;
    // Reads the source on a worker whenever its medium keeps a read waiting.
    MediumReader Reader;
    // With SyncAtEnd: the finished pieces not yet synced, and every folder in which the run made
    // a name (a piece, a folder of its own), by their full DOS paths.
    std::vector<QString> PiecesToSync;
    std::set<QString> FoldersToSync;
};

// Opens the source and takes its particulars. False when the split ends here.
bool SplitRun::SetUp() {
    DiskNumber = 1;
    BlockNumber = 1;
    NeedDisk = true;
    RunPending = false;
    SourceName = Request.SourcePath + Request.SourceFileName;
    PieceDir = PieceDirectoryOf(1);
    PieceName = PieceDir + Request.TargetFileName;
    RunData.assign(std::size_t(RunBlocks) * std::size_t(BlockSize), 0);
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
        SetBlock = IntegrityFor(FileSize, quint16(Request.RecoveryDisks));
        // Every piece of the chosen size, the last among them, leaves the room a recovery disk
        // that takes as much needs beside its slice.
        PieceLimit = Request.PieceCapacity;
        if (PieceLimit > 0 && Request.RecoveryDisks > 0) {
            const qint64 keep =
                BlocksLeavingRoom(Request.TargetFileName, PieceLimit, 0, BlocksOf(FileSize));
            if (keep < 1) {
                Refuse(OperationReason::NoRecoveryRoom);
                return false;
            }
            PieceLimit = kHeaderSize + keep * BlockSize;
        }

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

// Disk after disk: each asked for, made ready and filled, until the file is on the disks or a stop
// is asked for. False when the split ended on the way.
bool SplitRun::Copy() {
    if (TimeToLeave()) {
        return true;
    }
    try {
        for (;;) {
            Next next = TakeDisk();
            if (next == Next::Go) {
                next = FillDisk();
            }
            switch (next) {
                case Next::Go:
                case Next::Endings:
                    return true;
                case Next::AskForDisk:
                case Next::NextPiece:
                    break;
                case Next::Ended:
                    return false;
            }
        }
    } catch (const SourceChanged&) {
        EndSourceChanged();
        return false;
    }
}

// The disk asked for, then its folders, its piece and the piece's header. A Cancel at the prompt
// is a stop, which the filling that follows sees.
Next SplitRun::TakeDisk() {
    if (!AskForDisk()) {
        FrontEnd.Stop();
        return Next::Go;
    }
    // Each disk's piece is checked once its disk is in: a piece in a folder of its own (or on a
    // disk that is the source's folder under another letter) may be the source.
    bool ontoItself = false;
    Next next =
        Attempt([this, &ontoItself] { ontoItself = NameTheSameFile(PieceName, SourceName); });
    if (next != Next::Go) {
        return next;
    }
    if (ontoItself) {
        Refuse(OperationReason::OntoItself);
        return Next::Ended;
    }
    next = Attempt([this] { MakeTargetDirs(); });
    if (next == Next::Go) {
        next = CreatePiece();
    }
    return next;
}

// The piece file of the piece under way, and its header.
Next SplitRun::CreatePiece() {
    Next next = Attempt([this] {
        PieceFile = File::create(PieceName);
        // Nothing of the new file is on its medium yet, whatever the pieces before reached.
        Behind.Start();
    });
    if (next == Next::Go) {
        next = Attempt([this] { WriteHeader(PieceFile, CurrentHeader); });
    }
    return next;
}

// Runs of blocks onto the disk in the drive until the file is read out, a stop is asked for, or
// the disk is full.
Next SplitRun::FillDisk() {
    for (;;) {
        // The refused write may have left part of the run behind; it is written again at its
        // place.
        Next next = Attempt([this] { WriteNextRun(); }, [this] { PieceFile.seek(PieceLength()); });
        // What waits of the run goes into the new piece before anything else.
        if (next == Next::NextPiece) {
            next = CreatePiece();
            if (next == Next::Go) {
                continue;
            }
        }
        if (next != Next::Go) {
            return next;
        }
        NeedDisk = false;
        if (TimeToLeave()) {
            return Next::Go;
        }
    }
}

// The yield between two runs; true once the whole file is read or a stop has been asked for.
bool SplitRun::TimeToLeave() {
    const bool stop = FrontEnd.Yield();
    return SourceRead >= FileSize || stop;
}

// Runs `step`. When a write-protected disk refused it and the user answers OK, `again` and the
// step run once more; any other failure is handled by its phase and number.
template <typename Step, typename Again>
Next SplitRun::Attempt(Step step, Again again) {
    for (bool retry = false;; retry = true) {
        try {
            if (retry) {
                again();
            }
            step();
            return Next::Go;
        } catch (const FileError& error) {
            switch (HandleError(error)) {
                case Continuation::FailedStep:
                    continue;
                case Continuation::ResumePoint:
                    return Next::AskForDisk;
                case Continuation::NextPiece:
                    return Next::NextPiece;
                case Continuation::Endings:
                    return Next::Endings;
                case Continuation::CommonEnd:
                    return Next::Ended;
            }
        }
    }
}

template <typename Step>
Next SplitRun::Attempt(Step step) {
    return Attempt(step, [] {});
}

// One run of blocks read (unless one is still waiting for a disk) and written, unless a stop has
// been asked for.
void SplitRun::WriteNextRun() {
    if (FrontEnd.StopAsked()) {
        return;
    }
    if (!RunPending) {
        Phase = PhaseWord::DataRead;
        // A stop during the read is seen by the yield that follows.
        if (!ReadRun()) {
            return;
        }
        RunPending = true;
    }
    Phase = PhaseWord::DataWrite;
    WriteRun();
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
        qint16 held = 0;
        try {
            held = FinishedPieceInTheDrive();
        } catch (const ReadStopped&) {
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
    Phase = PhaseWord::InfoWrite;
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
    Fail(FailedFor(OperationReason::SourceChanged));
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
        // the window. A stop during the wait is seen at the top of the loop.
        Behind.Written(PieceFile, at, at + part);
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
            // A piece of the chosen size, or one the medium takes no longer, leaves the disk
            // in the drive: the next piece goes beside it. Pieces cut into folders of their own
            // go on in the next folder, as after a full disk.
            if (((Capped && !AtSliceLimit) || error.tooLarge()) && !Request.PieceDirectory) {
                return NextPieceOnThisDisk();
            }
            return DiskChange();

        case platform::ErrPermissionDenied:
            return RetryWrite();

        case platform::ErrDiskNotReady:
            // Nothing more can be done with the piece on a disk that is gone.
            return PieceLost(!NeedDisk);

        default:
            Fail(error);
            return Continuation::CommonEnd;
    }
}

// A write-protected disk: the user may free it and have the same step tried again, or end the
// split there without a word.
Continuation SplitRun::RetryWrite() {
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
    const std::size_t piecesBefore = Pieces.size();
    try {
        if (BlockNumber > CurrentHeader.FirstBlock) {
            PieceFile.close();
            PieceFile = File::openReadWrite(PieceName);
            if (Request.RecoveryDisks > 0 && !Capped) {
                if (!LeaveRecoveryRoom()) {
                    PieceFile.close();
                    platform::DeleteFile(PieceName);
                    Refuse(OperationReason::NoRecoveryRoom);
                    return Continuation::CommonEnd;
                }
                if (SliceLimit == 0) {
                    SliceLimit = PieceLength();
                }
            }
            SealHeader(false);
            WriteHeader(PieceFile, CurrentHeader);
            Pieces.push_back(
                {EncodeHeader(CurrentHeader), CurrentHeader.FirstBlock, CurrentHeader.LastBlock});
            if (Request.SyncAtEnd) {
                PiecesToSync.push_back(PieceName);
                FoldersToSync.insert(FolderOf(PieceName));
                Behind.Beside(PieceFile);
                PieceFile.close();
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
    } catch (const ReadStopped&) {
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
    return Continuation::ResumePoint;
}

// The piece under way is as long as it may be, and the disk may have room for more: it is
// finished, and the next piece is started beside it under a name of its own. Should the disk have
// no room for a block of it, the disk change that follows drops it again and asks for the next
// disk under its number.
Continuation SplitRun::NextPieceOnThisDisk() {
    if (BlockNumber == CurrentHeader.FirstBlock) {
        return DiskChange();
    }
    try {
        PieceFile.close();
        PieceFile = File::openReadWrite(PieceName);
        // A piece of the chosen size left the room as it was written; one the medium took no
        // longer leaves it now, so that its recovery volume is no longer a file than it.
        if (Request.RecoveryDisks > 0 && !Capped) {
            if (!LeaveRecoveryRoom()) {
                PieceFile.close();
                platform::DeleteFile(PieceName);
                Refuse(OperationReason::NoRecoveryRoom);
                return Continuation::CommonEnd;
            }
            // The pieces after it, the last among them, are no longer a file than it.
            if (PieceLimit == 0) {
                PieceLimit = PieceLength();
            }
        }
        SealHeader(false);
        WriteHeader(PieceFile, CurrentHeader);
        Pieces.push_back(
            {EncodeHeader(CurrentHeader), CurrentHeader.FirstBlock, CurrentHeader.LastBlock});
        // On the medium before the disk leaves the drive, or before the closing message.
        PiecesToSync.push_back(PieceName);
        FoldersToSync.insert(FolderOf(PieceName));
        Behind.Beside(PieceFile);
        PieceFile.close();
    } catch (const ReadStopped&) {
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

// A recovery disk as large as a data disk must hold the largest piece and the recovery files
// around its slice, so a piece ended by a full disk (or by a medium that takes no longer file)
// gives back the blocks that room takes; they go to the next disk (or the next piece). The piece
// also ends exactly at its blocks: its bytes are its slice.
bool SplitRun::LeaveRecoveryRoom() {
    const qint64 blocksHere = BlockNumber - CurrentHeader.FirstBlock;
    const qint64 blocksFromHere = qint64(BlocksOf(FileSize)) - (CurrentHeader.FirstBlock - 1);
    const qint64 keep =
        BlocksLeavingRoom(Request.TargetFileName, PieceLength(), DiskNumber - 1, blocksFromHere);
    if (keep < 1) {
        return false;
    }
    if (keep < blocksHere) {
        // The blocks given back are read again for the next disk, and this piece's check is
        // taken again over the blocks it keeps.
        BlockNumber = CurrentHeader.FirstBlock + qint32(keep);
        RunPending = false;
        RunLength = 0;
        RunTaken = 0;
        const qint64 start = qint64(CurrentHeader.FirstBlock - 1) * BlockSize;
        PieceCrc = 0;
        PieceData = keep * BlockSize;
        SourceFile.seek(start);
        for (qint64 done = 0; done < PieceData;) {
            const qint64 n = std::min<qint64>(qint64(RunData.size()), PieceData - done);
            if (Reader.ReadAll(SourceFile, RunData.data(), n) < n) {
                throw FileError(platform::ErrInputPastEnd, SourceName);
            }
            PieceCrc = Crc32(PieceCrc, RunData.data(), n);
            done += n;
        }
        SourceRead = qint64(BlockNumber - 1) * BlockSize;
        SourceFile.seek(SourceRead);
    }
    PieceFile.truncate(kHeaderSize + keep * BlockSize);
    return true;
}

// After the last data disk, the recovery disks. False when they were not all written: the run
// has ended, as interrupted or failed, its data disks whole all the same.
bool SplitRun::WriteRecovery() {
    const RecoveryJob job{Request, SourceFile, FileSize, Pieces};
    switch (WriteRecoveryDisks(job, FrontEnd, RecoveryDisk)) {
        case RecoveryOutcome::Written:
            return true;
        case RecoveryOutcome::Unavailable:
            Unavailable = true;
            break;
        case RecoveryOutcome::Stopped:
            break;
    }
    Drop(SourceFile);
    Close(false);
    return false;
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
    return Continuation::ResumePoint;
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
    if (Request.SyncAtEnd) {
        return SyncEveryVolume();
    }
    return SyncEarlierPieces() && SyncPiece() == Landed::Yes;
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

void SplitRun::Ending() {
    bool finished = !FrontEnd.StopAsked();
    try {
        if (finished) {
            finished = FinishLastPiece();
            if (finished) {
                RequireSameSource();
                Pieces.push_back({EncodeHeader(CurrentHeader), CurrentHeader.FirstBlock,
                                  CurrentHeader.LastBlock});
            }
        }
        if (!finished && PieceFile.isOpen()) {
            PieceFile.close();
            platform::DeleteFile(PieceName);
        }
        // Only a piece whose header reached the disk is finished; a failed close can mean it
        // did not.
        PieceFile.close();
        if (finished && Request.RecoveryDisks > 0 && !WriteRecovery()) {
            return;
        }
        SourceFile.close();
    } catch (const SourceChanged&) {
        EndSourceChanged();
        return;
    } catch (const FileError& error) {
        Fail(error);
        return;
    }
    Close(finished);
}

void SplitRun::CommonEnd() {
    DropAll();
}

void SplitRun::Abandon() {
    DropAll();
}

// A run that got as far as its recovery disks ends on one of them.
void SplitRun::ShowClosingStage(DiskStage stage) {
    if (RecoveryDisk > 0) {
        FrontEnd.ShowRecoveryStage(RecoveryDisk, stage);
    } else {
        OperationRun::ShowClosingStage(stage);
    }
}

QString SplitRun::WrittenName() const {
    return Request.TargetFileName;
}

void SplitRun::Fail(const FileError& error) {
    DropAll();
    Fail(FileFailure(error));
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
    return SplitRun(request, frontEnd).Run();
}

}  // namespace porukano
