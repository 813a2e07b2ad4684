#include "engine/AssembleFile.h"

#include "engine/FileTime.h"
#include "engine/OperationSteps.h"
#include "engine/PieceHeader.h"
#include "engine/PlainName.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace porukano {

namespace {

using platform::File;
using platform::FileError;

// The kind of step under way; it alone decides how a failure is handled.
enum class PhaseWord { None, InfoWrite, InfoRead, DataRead, DataWrite };

// Where a pass of the loop begins: at its top (the yield and the stop test), or straight at the
// disk step, when a disk has just been refused by a failure or was not ready.
enum class Entry { Top, DiskStep };

// How the failure handling lets the assemble go on.
enum class Continuation { CommonEnd, DiskStep };

const QString kPreparing = QStringLiteral(" 組立準備");
const QString kReading = QStringLiteral(" 組立中");
const QString kFinished = QStringLiteral(" 組立終了");
const QString kInterrupted = QStringLiteral(" 組立中断");
const QString kCannotRead = QStringLiteral("ファイルを読込むことができません");
const QString kHeldElsewhere = QStringLiteral("他のアプリケーションでファイルが占有されています");
const QString kDiskFull = QStringLiteral("ディスクの容量不足です");
const QString kCannotWrite = QStringLiteral("ディスクの書込みができません");
const QString kBadName = QStringLiteral("ファイル名が正しくないため組立てできません");
const QString kSameAsPiece =
    QStringLiteral("組立てるファイルが分割ファイルと同じ名前のため組立てできません");

class AssembleRun {
  public:
    AssembleRun(const OperationRequest& request, OperationFrontEnd& frontEnd)
        : Request(request), FrontEnd(frontEnd), TargetFileName(request.TargetFileName) {}
    OperationResult Run();

  private:
    bool SetUp();
    bool Loop();
    bool DiskStep();
    bool TakeParticulars();
    bool ContinuesTheSet(const PieceHeader& header) const;
    bool BlockStep();
    // `canAskAgain` is false in the endings, where there is no prompt left to go back to.
    Continuation HandleFailure(const FileError& error, bool canAskAgain = true);
    void Ending();
    void CommonEnd();
    void Refuse(const QString& text);
    void DeleteRebuilt();
    void ForgetRebuilt();
    void DropAll();
    void ShowReadFailure(const FileError& error);
    QString PieceNameOf(qint16 disk) const;

    const OperationRequest& Request;
    OperationFrontEnd& FrontEnd;
    OperationOutcome Outcome = OperationOutcome::Failed;
    QString TargetFileName;     // the rebuilt file's name: the request's, then disk 1's header's
    qint16 DiskNumber = 0;      // the disk being read, from 1
    qint32 BlockNumber = 0;     // the next block to move, from 1 over the whole file
    qint32 FileSize = 0;        // bytes of the file being rebuilt, from disk 1's header
    PieceHeader CurrentHeader;  // the header of the disk in hand
    QString PieceName;          // the piece file, the same on every disk
    QString RebuiltName;        // the file set-up created; it keeps this name to the end
    File PieceFile;
    File TargetFile;
    bool RebuiltCreated = false;
    std::vector<char> BlockData;
    PhaseWord Phase = PhaseWord::None;
    bool NeedDisk = true;
    QString DiskOneStamp;
    qint32 FileBlocks = 0;  // blocks the file needs, by disk 1's TotalSize
    // Set when the disk of the piece being copied went away: that disk is asked for again, and
    // the same piece (number, first and last block, stamp) is taken up at block BlockNumber.
    bool Rejoin = false;
    qint32 RejoinFirst = 0;
    qint32 RejoinLast = 0;
};

OperationResult AssembleRun::Run() {
    DiskNumber = 1;
    BlockNumber = 1;
    NeedDisk = true;
    PieceName = PieceNameOf(1);
    RebuiltName = Request.TargetPath + TargetFileName;
    BlockData.assign(std::size_t(BlockSize), 0);

    if (SetUp() && Loop()) {
        Ending();
    }
    CommonEnd();
    return {Outcome, TargetFileName};
}

// Creates the rebuilt file, empty. False when the assemble ends here.
bool AssembleRun::SetUp() {
    try {
        FrontEnd.Begin();
        // The name comes from a piece header, and a piece file is anybody's file: it must not
        // pick a place outside the target directory.
        if (!IsPlainFileName(TargetFileName)) {
            Refuse(kBadName);
            return false;
        }
        Phase = PhaseWord::InfoWrite;
        // A header may name the piece file itself; creating the rebuilt file would then empty
        // the first piece before a block of it was read.
        if (NameTheSameFile(RebuiltName, PieceName)) {
            Refuse(kSameAsPiece);
            return false;
        }
        TargetFile = File::create(RebuiltName);
        RebuiltCreated = true;
        return true;
    } catch (const FileError& error) {
        HandleFailure(error);
        return false;
    }
}

// Runs passes until the loop is left. False when the assemble ended on the way.
bool AssembleRun::Loop() {
    Entry entry = Entry::Top;
    for (;;) {
        try {
            if (entry == Entry::Top) {
                if (FrontEnd.Yield()) {
                    return true;
                }
            }
            entry = Entry::Top;
            if (NeedDisk && !DiskStep()) {
                return false;
            }
            if (!FrontEnd.StopAsked() && BlockStep()) {
                return true;
            }
        } catch (const FileError& error) {
            if (HandleFailure(error) == Continuation::CommonEnd) {
                return false;
            }
            entry = Entry::DiskStep;
        }
    }
}

// Asks for disk DiskNumber until one continues the set or the user cancels. False when the
// assemble ends here.
bool AssembleRun::DiskStep() {
    const QString prompt = DiskPrompt(DiskNumber);
    for (;;) {
        ShowStatus(FrontEnd, DiskNumber, kPreparing);
        if (!FrontEnd.Ask(prompt)) {
            FrontEnd.Stop();
            return true;
        }
        ShowStatus(FrontEnd, DiskNumber, kReading);
        PieceName = PieceNameOf(DiskNumber);
        Phase = PhaseWord::InfoRead;
        PieceFile = File::openRead(PieceName);
        CurrentHeader = ReadHeader(PieceFile);
        // A disk asked for again keeps the particulars of the disk 1 already accepted.
        if (DiskNumber == 1 && !Rejoin && !TakeParticulars()) {
            return false;
        }
        if (ContinuesTheSet(CurrentHeader)) {
            break;
        }
        PieceFile.close();
    }
    // The disk is accepted only once its piece is found again: a disk gone before that is asked
    // for once more.
    if (Rejoin) {
        PieceFile.seek(kHeaderSize + qint64(BlockNumber - CurrentHeader.FirstBlock) * BlockSize);
        Rejoin = false;
    }
    NeedDisk = false;
    return true;
}

// Disk 1's header names the file and gives its size, time and the stamp of the set.
bool AssembleRun::TakeParticulars() {
    const PieceHeader& header = CurrentHeader;
    if (!IsPlainFileName(header.FileName)) {
        Refuse(kBadName);
        return false;
    }
    TargetFileName = header.FileName;
    FrontEnd.ShowParticular(Particular::FileName, TargetFileName);
    FileSize = header.TotalSize;
    FrontEnd.ShowParticular(Particular::FileSize, QString::number(FileSize));
    FrontEnd.ShowParticular(Particular::FileTime, FormatDateTimeOf(header.FileTime));
    DiskOneStamp = header.SplitStamp;
    FileBlocks = FileSize > 0 ? qint32((qint64(FileSize) + BlockSize - 1) / BlockSize) : 0;
    return true;
}

bool AssembleRun::ContinuesTheSet(const PieceHeader& header) const {
    if (header.PieceNumber != DiskNumber) {
        return false;
    }
    if (header.FirstBlock != (Rejoin ? RejoinFirst : BlockNumber)) {
        return false;
    }
    if (header.LastBlock < header.FirstBlock) {
        return false;
    }
    if (Rejoin && header.LastBlock != RejoinLast) {
        return false;
    }
    return header.SplitStamp == DiskOneStamp;
}

// Copies block BlockNumber. True when it completed the last piece.
bool AssembleRun::BlockStep() {
    Phase = PhaseWord::DataRead;
    // The file's last block holds only what TotalSize leaves of it.
    const qint64 wanted =
        std::clamp<qint64>(qint64(FileSize) - qint64(BlockNumber - 1) * BlockSize, 0, BlockSize);
    if (PieceFile.read(BlockData.data(), wanted) < wanted) {
        throw FileError(platform::ErrDeviceIO, QStringLiteral("the piece ends before its blocks"));
    }

    Phase = PhaseWord::DataWrite;
    TargetFile.write(BlockData.data(), wanted);
    ShowProgress(FrontEnd, BlockNumber, FileSize);
    ++BlockNumber;

    const qint32 written = BlockNumber - 1;
    const bool setComplete = written >= CurrentHeader.LastBlock && CurrentHeader.LastPiece > 0;
    // The set and the file must end together: a set that stops short would leave a file too
    // short looking whole, and one that runs on would carry blocks the file does not have.
    if (written > FileBlocks || setComplete != (written == FileBlocks)) {
        Phase = PhaseWord::DataRead;
        throw FileError(platform::ErrDeviceIO, QStringLiteral("the set does not fit its file"));
    }
    if (written < CurrentHeader.LastBlock) {
        return false;
    }
    PieceFile.close();
    FrontEnd.Beep();
    if (setComplete) {
        return true;
    }
    ++DiskNumber;
    NeedDisk = true;
    return false;
}

Continuation AssembleRun::HandleFailure(const FileError& error, bool canAskAgain) {
    const int number = error.number();
    switch (Phase) {
        case PhaseWord::None:
            return Continuation::CommonEnd;

        case PhaseWord::InfoRead:
        case PhaseWord::DataRead:
            if (canAskAgain && Phase == PhaseWord::InfoRead &&
                (number == platform::ErrFileNotFound || number == platform::ErrPathNotFound ||
                 number == platform::ErrInputPastEnd)) {
                // No piece file on this disk, or one too short to hold a header: a disk that
                // does not continue the set, refused like any other.
                Drop(PieceFile);
                return Continuation::DiskStep;
            }
            if (canAskAgain && number == platform::ErrDiskNotReady) {
                Drop(PieceFile);
                FrontEnd.Beep();
                if (Phase == PhaseWord::DataRead) {
                    Rejoin = true;
                    RejoinFirst = CurrentHeader.FirstBlock;
                    RejoinLast = CurrentHeader.LastBlock;
                    NeedDisk = true;
                }
                return Continuation::DiskStep;
            }
            DropAll();
            ShowReadFailure(error);
            return Continuation::CommonEnd;

        case PhaseWord::InfoWrite:
        case PhaseWord::DataWrite:
            DropAll();
            // Half a file under the real name would look whole later on.
            ForgetRebuilt();
            if (number == platform::ErrDiskFull) {
                ShowFailure(FrontEnd, kDiskFull);
            } else if (number == platform::ErrPermissionDenied) {
                ShowFailure(FrontEnd, kCannotWrite);
            } else {
                ShowFailure(FrontEnd, error.text());
            }
            return Continuation::CommonEnd;
    }
    return Continuation::CommonEnd;
}

void AssembleRun::Ending() {
    const bool finished = !FrontEnd.StopAsked();
    try {
        // Only a file whose last bytes reached the disk is rebuilt; a failed close can mean
        // they did not.
        PieceFile.close();
        TargetFile.close();
        if (!finished) {
            DeleteRebuilt();
        }
    } catch (const FileError& error) {
        HandleFailure(error, false);
        return;
    }
    ShowClosing(FrontEnd, DiskNumber, finished ? kFinished : kInterrupted,
                finished ? QStringLiteral("ファイルの組立てを終了しました")
                         : QStringLiteral("ファイルの組立てを中断しました"));
    Outcome = finished ? OperationOutcome::Finished : OperationOutcome::Interrupted;
}

void AssembleRun::CommonEnd() {
    DropAll();
}

void AssembleRun::ShowReadFailure(const FileError& error) {
    const int number = error.number();
    if (number == platform::ErrDeviceIO) {
        ShowFailure(FrontEnd, kCannotRead);
    } else if (number == platform::ErrPermissionDenied) {
        ShowFailure(FrontEnd, kHeldElsewhere);
    } else {
        ShowFailure(FrontEnd, error.text());
    }
}

// Ends the assemble before anything of it is left: the empty rebuilt file goes again.
void AssembleRun::Refuse(const QString& text) {
    DropAll();
    ForgetRebuilt();
    ShowFailure(FrontEnd, text);
}

// Only the file set-up created is ever deleted: a failed creation may have left a user's file
// of that name untouched.
void AssembleRun::DeleteRebuilt() {
    if (RebuiltCreated && platform::FileExists(RebuiltName)) {
        platform::DeleteFile(RebuiltName);
    }
    RebuiltCreated = false;
}

// On the way out of a failure: the disk that refused the writes may refuse the delete too, and
// the failure message goes out all the same.
void AssembleRun::ForgetRebuilt() {
    try {
        DeleteRebuilt();
    } catch (const FileError&) {
        RebuiltCreated = false;
    }
}

QString AssembleRun::PieceNameOf(qint16 disk) const {
    if (Request.PieceFile) {
        return Request.PieceFile(disk);
    }
    return (Request.PieceDirectory ? Request.PieceDirectory(disk) : Request.SourcePath) +
           Request.SourceFileName;
}

void AssembleRun::DropAll() {
    Drop(PieceFile);
    Drop(TargetFile);
}

}  // namespace

OperationResult AssembleFile(const OperationRequest& request, OperationFrontEnd& frontEnd) {
    AssembleRun run(request, frontEnd);
    return run.Run();
}

}  // namespace porukano
