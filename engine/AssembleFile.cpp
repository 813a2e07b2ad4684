#include "engine/AssembleFile.h"

#include "engine/AssembleRecovery.h"
#include "engine/Crc32.h"
#include "engine/FileTime.h"
#include "engine/MediumReader.h"
#include "engine/OperationRun.h"
#include "engine/OperationSteps.h"
#include "engine/PartialName.h"
#include "engine/PieceHeader.h"
#include "engine/PieceSet.h"
#include "engine/PlainName.h"
#include "engine/WriteBehind.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"
#include "platform/files/FileSystem.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <map>
#include <optional>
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

// The set cannot give the file back: the run ends for this reason, and no file is left.
struct SetFailure {
    OperationReason reason;
    std::vector<qint16> missing = {};  // TooManyMissing: the disks
};

class AssembleRun : public OperationRun {
  public:
    AssembleRun(const OperationRequest& request, OperationFrontEnd& frontEnd)
        : OperationRun(request, frontEnd),
          TargetFileName(request.TargetFileName),
          Behind(frontEnd, request.WriteBehind),
          Reader(frontEnd) {}

  private:
    bool SetUp() override;
    bool Copy() override;
    void Ending() override;
    void Interrupt();
    void CommonEnd() override;
    void Abandon() override;
    QString WrittenName() const override;
    bool DiskStep();
    bool MayGoWithout() const;
    void GoWithout();
    std::vector<qint16> CertainlyMissing() const;
    void LearnRecoveryDisks(qint16 count);
    void PieceTaken();
    bool RebuildMissing();
    void RefuseMissing(const std::vector<qint16>& disks);
    void ForgetCopies();
    bool TakeNextPieceBeside();
    bool IsNextPieceAt(const QString& path);
    bool TakeParticulars();
    bool BelongsToTheChosenSet(const PieceHeader& header) const;
    std::optional<DiskRefusal> RefusalOf(const PieceHeader& header) const;
    bool BlockStep();
    // How reading a run of the piece went: all of it, a piece shorter than its header says, or
    // a stop while its medium kept the read waiting.
    enum class RunRead { Whole, Short, Stopped };
    RunRead ReadRun();
    void PieceDamaged();
    void HeaderDamaged();
    void TakeUpPiece();
    QString TargetDirectory() const;
    // `canAskAgain` is false in the endings, where there is no prompt left to go back to.
    Continuation HandleFailure(const FileError& error, bool canAskAgain = true);
    void DeleteRebuilt();
    void ForgetRebuilt();
    void KeepFileTime();
    bool Streaming() const { return Request.TargetStream >= 0; }
    bool AsksForDisksInOneDrive() const;
    bool HoldsItsCheck();
    void DropAll();
    QString PieceNameOf(qint16 disk) const;

    QString TargetFileName;  // the rebuilt file's name: the request's, then disk 1's header's
    // The next block to move, from 1 over the whole file; wider than a header's block numbers,
    // since it passes the last block of a file of 2^31 - 1 blocks.
    qint64 BlockNumber = 0;
    qint64 FileSize = 0;        // bytes of the file being rebuilt, from disk 1's header
    PieceHeader CurrentHeader;  // the header of the disk in hand
    QString PieceName;          // the piece file, the same on every disk
    QString RebuiltName;  // the rebuilt file's name from set-up on; it keeps this name to the end
    // The file is built under this name beside it and takes the real name only when it is
    // whole and on the disk: an older file of the real name is untouched until then.
    QString PartialName;
    File PieceFile;
    File TargetFile;
    bool RebuiltCreated = false;
    // The run of blocks in hand: read from the piece at once and written to the rebuilt file
    // at once, then counted block by block.
    std::vector<char> RunData;
    qint32 RunInHand = 0;  // blocks in RunData
    qint32 RunDone = 0;    // of them, counted so far
    qint64 RunBytes = 0;   // bytes of RunData in use (the file's last block may be short)
    // The integrity block of the piece in hand, when it has a valid one, and the CRCs so far of
    // what was read of that piece and of what the rebuilt file holds.
    std::optional<Integrity> PieceIntegrity;
    quint32 PieceCrc = 0;
    quint32 FileCrc = 0;
    quint32 FileCrcAtPieceStart = 0;
    PhaseWord Phase = PhaseWord::None;
    bool NeedDisk = true;
    QString DiskOneStamp;
    QString DiskOneTime;          // the file's time as disk 1's header gives it
    bool DiskOneChecked = false;  // disk 1 carries a valid integrity block
    qint32 FileBlocks = 0;        // blocks the file needs, by disk 1's size
    // Set when the disk of the piece being copied went away: that disk is asked for again, and
    // the same piece (number, first and last block, stamp) is taken up at block BlockNumber.
    bool Rejoin = false;
    qint32 RejoinFirst = 0;
    qint32 RejoinLast = 0;
    HeaderBytes CurrentBytes{};    // the header of the disk in hand, as read
    bool HaveParticulars = false;  // a piece has been taken, and the file's particulars with it
    // A set with recovery disks: a disk the user has not got is gone without, its blocks left
    // for the rebuild after the last disk.
    qint16 SetRecoveryDisks = 0;
    std::vector<qint16> Skipped;  // the disks gone without
    qint16 Gap = 0;               // of them, those since the last piece taken
    qint64 LeftOutBlocks = 0;     // the blocks of the pieces gone without, before BlockNumber
    qint16 HighestAsked = 0;
    qint16 HighestTaken = 0;
    bool TakenLastPiece = false;  // the disk HighestTaken ends the set
    bool DataDisksOver = false;   // more gone without than recovery disks: they may not all exist
    std::map<qint16, KeptPiece> Kept;  // the pieces taken, for the rebuild
    std::vector<QString> RecoveryCopies;
    // Keeps the rebuilt file's writes a window ahead of its medium at most, so that the progress
    // shown block by block is never further ahead of the disk than that.
    WriteBehind Behind;
    // Reads the pieces on a worker whenever their medium keeps a read waiting.
    MediumReader Reader;
};

// Creates the rebuilt file, empty. False when the assemble ends here.
bool AssembleRun::SetUp() {
    DiskNumber = 1;
    BlockNumber = 1;
    NeedDisk = true;
    PieceName = PieceNameOf(1);
    RebuiltName = Request.TargetPath + TargetFileName;
    PartialName = Request.TargetPath + PartialFileName(TargetFileName);
    RunData.assign(std::size_t(RunBlocks) * BlockSize, 0);
    try {
        FrontEnd.Begin(OperationKind::Assemble);
        // The name comes from a piece header, and a piece file is anybody's file: it must not
        // pick a place outside the target directory.
        if (!IsPlainFileName(TargetFileName)) {
            Refuse(OperationReason::BadName);
            return false;
        }
        Phase = PhaseWord::InfoWrite;
        if (Streaming()) {
            TargetFile = File::adopt(Request.TargetStream, QStringLiteral("standard output"));
            return true;
        }
        // A header may name the piece file itself; creating the rebuilt file would then empty
        // the first piece before a block of it was read.
        if (NameTheSameFile(RebuiltName, PieceName)) {
            Refuse(OperationReason::SameAsPiece);
            return false;
        }
        // The partial file would hold the disk that is to be taken out at the next prompt (a
        // mounted disk cannot be unmounted while it is open), and leave with it.
        if (AsksForDisksInOneDrive() && platform::OnSwappedVolume(Request.TargetPath, PieceName)) {
            Refuse(OperationReason::OntoSwappedDisk);
            return false;
        }
        TargetFile = File::create(PartialName);
        RebuiltCreated = true;
        Behind.Start();
        // Only the offer to go on without a disk hangs on what the chosen piece claims: what is
        // rebuilt is checked against the recovery data and the pieces' own checks.
        if (Request.ChosenHeader) {
            LearnRecoveryDisks(qint16(ClaimedRecoveryDisks(*Request.ChosenHeader)));
        }
        return true;
    } catch (const FileError& error) {
        HandleFailure(error);
        return false;
    }
}

// Runs passes until the loop is left. False when the assemble ended on the way.
bool AssembleRun::Copy() {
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
            if (DataDisksOver) {
                return RebuildMissing();
            }
            // A disk gone without: the next one is asked for.
            if (NeedDisk) {
                continue;
            }
            if (!FrontEnd.StopAsked() && BlockStep()) {
                return Skipped.empty() || RebuildMissing();
            }
        } catch (const FileError& error) {
            if (HandleFailure(error) == Continuation::CommonEnd) {
                return false;
            }
            entry = Entry::DiskStep;
        } catch (const SetFailure& failure) {
            if (failure.reason == OperationReason::TooManyMissing) {
                RefuseMissing(failure.missing);
            } else {
                Refuse(failure.reason);
            }
            return false;
        } catch (const ReadStopped&) {
            // A header or a whole piece read off a disk just given: the yield sees the stop.
            Drop(PieceFile);
            entry = Entry::Top;
        }
    }
}

// Asks for disk DiskNumber until one continues the set or the user cancels. False when the
// assemble ends here.
bool AssembleRun::DiskStep() {
    if (TakeNextPieceBeside()) {
        PieceTaken();
        TakeUpPiece();
        NeedDisk = false;
        return true;
    }
    for (;;) {
        FrontEnd.ShowStage(DiskNumber, DiskStage::Preparing);
        HighestAsked = std::max(HighestAsked, DiskNumber);
        const Answer answer = FrontEnd.AskForDisk(DiskNumber);
        if (answer != Answer::Ok) {
            if (MayGoWithout() && (answer == Answer::Missing || answer == Answer::Cancel)) {
                const WithoutAnswer without = answer == Answer::Missing
                                                  ? WithoutAnswer::GoOn
                                                  : FrontEnd.AskGoOnWithout(DiskNumber);
                if (without == WithoutAnswer::AskAgain) {
                    continue;
                }
                if (without == WithoutAnswer::GoOn) {
                    GoWithout();
                    return true;
                }
            }
            Unavailable = answer == Answer::Unavailable;
            FrontEnd.Stop();
            return true;
        }
        FrontEnd.ShowStage(DiskNumber, DiskStage::Working);
        PieceName = PieceNameOf(DiskNumber);
        Phase = PhaseWord::InfoRead;
        PieceFile = File::openRead(PieceName);
        const HeaderBytes bytes = ReadHeaderBytes(PieceFile, Reader);
        CurrentBytes = bytes;
        CurrentHeader = DecodeHeader(bytes);
        PieceIntegrity = ReadIntegrity(bytes);
        // A header that claims its check and fails it says nothing one can trust, its numbers
        // and its stamp included.
        if (ClaimsIntegrity(bytes) && !PieceIntegrity) {
            HeaderDamaged();
            continue;
        }
        // A header that gives no size it can be believed in is a damaged disk, whichever it is.
        if (!SplitFileSize(CurrentHeader, PieceIntegrity)) {
            PieceFile.close();
            FrontEnd.Beep();
            FrontEnd.DiskRefused(DiskNumber, DiskRefusal::Damaged);
            continue;
        }
        // A disk asked for again keeps the particulars of the disk already accepted. Disk 1 gives
        // them, or the first disk taken when disk 1 was gone without: every header carries them.
        if (!HaveParticulars && !Rejoin) {
            if (!BelongsToTheChosenSet(CurrentHeader)) {
                PieceFile.close();
                FrontEnd.DiskRefused(DiskNumber, DiskRefusal::NotChosen);
                continue;
            }
            if (!TakeParticulars()) {
                return false;
            }
        }
        std::optional<DiskRefusal> refusal = RefusalOf(CurrentHeader);
        // Every piece of a split carries its check once disk 1 does: one of the set without it
        // has lost it.
        if (!refusal && DiskOneChecked && !PieceIntegrity) {
            HeaderDamaged();
            continue;
        }
        if (!refusal && Streaming() && !HoldsItsCheck()) {
            refusal = DiskRefusal::Damaged;
            FrontEnd.Beep();
        }
        if (!refusal) {
            break;
        }
        PieceFile.close();
        FrontEnd.DiskRefused(DiskNumber, *refusal);
    }
    // The disk is accepted only once its piece is found again: a disk gone before that is asked
    // for once more.
    if (Rejoin) {
        PieceFile.seek(kHeaderSize + (BlockNumber - CurrentHeader.FirstBlock) * BlockSize);
        Rejoin = false;
    }
    PieceTaken();
    TakeUpPiece();
    NeedDisk = false;
    return true;
}

// Whether a disk the user has not got may be gone without: the set has recovery disks, and the
// rebuilt file is a file, whose blocks can be filled in afterwards.
bool AssembleRun::MayGoWithout() const {
    return SetRecoveryDisks > 0 && !Streaming() && !Request.PieceFile && !Request.PieceDirectory;
}

// Leaves disk DiskNumber out. What was read of its piece (a disk that went away or was found
// damaged) goes: the piece is rebuilt whole. Going without more disks than the set has recovery
// disks ends the data disks, as the last of them may be past the set's last disk; the rebuild
// then tells.
void AssembleRun::GoWithout() {
    // A piece found damaged whose header is sound tells whether it ends the set.
    const bool lastOfSet = Rejoin && CurrentHeader.LastPiece > 0;
    if (Rejoin) {
        Phase = PhaseWord::DataWrite;
        TargetFile.truncate(qint64(RejoinFirst - 1) * BlockSize);
        Behind.CutTo(qint64(RejoinFirst - 1) * BlockSize);
        BlockNumber = RejoinFirst;
        FileCrc = FileCrcAtPieceStart;
        Rejoin = false;
        ShowProgress(FrontEnd, BlockNumber - 1 - LeftOutBlocks, FileSize);
    }
    Drop(PieceFile);
    Skipped.push_back(DiskNumber);
    const std::vector<qint16> certain = CertainlyMissing();
    if (certain.size() > std::size_t(SetRecoveryDisks)) {
        throw SetFailure{OperationReason::TooManyMissing, certain};
    }
    if (lastOfSet || Skipped.size() > std::size_t(SetRecoveryDisks)) {
        DataDisksOver = true;
        return;
    }
    ++Gap;
    ++DiskNumber;
}

// The disks gone without that are certainly part of the set: those up to the last disk taken,
// and the one after it unless it was the set's last.
std::vector<qint16> AssembleRun::CertainlyMissing() const {
    std::vector<qint16> certain;
    for (qint16 disk : Skipped) {
        if (disk <= HighestTaken + (TakenLastPiece ? 0 : 1)) {
            certain.push_back(disk);
        }
    }
    return certain;
}

void AssembleRun::LearnRecoveryDisks(qint16 count) {
    if (count > SetRecoveryDisks) {
        const bool first = SetRecoveryDisks == 0;
        SetRecoveryDisks = count;
        if (first) {
            FrontEnd.RecoveryDisksKnown(count);
        }
    }
}

// The piece in hand continues the set: after disks gone without, its blocks go where they lie
// in the file.
void AssembleRun::PieceTaken() {
    HaveParticulars = true;
    HighestTaken = DiskNumber;
    TakenLastPiece = CurrentHeader.LastPiece > 0;
    if (PieceIntegrity) {
        LearnRecoveryDisks(qint16(PieceIntegrity->RecoveryDisks));
    }
    if (Gap > 0) {
        LeftOutBlocks += CurrentHeader.FirstBlock - BlockNumber;
        BlockNumber = CurrentHeader.FirstBlock;
        Phase = PhaseWord::DataWrite;
        TargetFile.seek(qint64(BlockNumber - 1) * BlockSize);
        Gap = 0;
    }
}

// A disk may carry several pieces of the set (pieces of a chosen size, or pieces a medium cut at
// the longest file it takes): before the next disk is asked for, the next piece is looked for in
// the folder of the piece just read, by its header. The name the split gives it is tried first,
// so that a disk of many pieces is not read over for each one. True when it was found and is in
// hand.
bool AssembleRun::TakeNextPieceBeside() {
    if (DiskNumber < 2 || Rejoin || Request.PieceFile || !HaveParticulars || Gap > 0) {
        return false;
    }
    const qsizetype cut = PieceName.lastIndexOf(QLatin1Char('\\'));
    const QString folder = cut < 0 ? QString() : PieceName.left(cut + 1);
    const QString shown = PieceName.mid(cut + 1);
    const QString likely = folder + PieceFileNameOnDisk(Request.SourceFileName, DiskNumber);
    if (IsNextPieceAt(likely)) {
        return true;
    }
    QStringList names;
    try {
        names = platform::Files(folder, QStringLiteral("*") + PieceExtension);
    } catch (const FileError&) {
        return false;
    }
    for (const QString& name : names) {
        if (name != shown && folder + name != likely && IsNextPieceAt(folder + name)) {
            return true;
        }
    }
    return false;
}

// Whether the file at `path` holds the next piece of the set; if so it is open, its header in
// hand, and the stage shown.
bool AssembleRun::IsNextPieceAt(const QString& path) {
    // Looked at first without opening: a name that is not there is no step on the disk.
    if (!platform::FileExists(path)) {
        return false;
    }
    try {
        File file = File::openRead(path);
        const HeaderBytes bytes = ReadHeaderBytes(file, Reader);
        const PieceHeader header = DecodeHeader(bytes);
        const std::optional<Integrity> integrity = ReadIntegrity(bytes);
        if (!SplitFileSize(header, integrity) || RefusalOf(header)) {
            return false;
        }
        PieceFile = std::move(file);
        CurrentBytes = bytes;
        CurrentHeader = header;
        PieceIntegrity = integrity;
        // Into a stream it goes only once it holds its check, as a piece given at a prompt.
        if (Streaming() && !HoldsItsCheck()) {
            Drop(PieceFile);
            return false;
        }
        FrontEnd.ShowStage(DiskNumber, DiskStage::Working);
        PieceName = path;
        Phase = PhaseWord::InfoRead;
        return true;
    } catch (const FileError&) {
        // No such file, one too short for a header, or one that cannot be read: not the piece.
        return false;
    }
}

// Into a stream the piece goes only once its data are seen to be what its check says: what went
// out cannot be written again, as a file's blocks are when a piece turns out damaged. A piece
// without a check, or one taken up again in the middle, is taken as it comes; one that changes
// after all fails the run (StreamDamaged).
bool AssembleRun::HoldsItsCheck() {
    // Pieces in places of their own are all there before the run, where a front end can read
    // each through first (pkn does); only a disk given at a prompt is new to the run.
    if (!PieceIntegrity || Rejoin || Request.PieceFile || Request.PieceDirectory) {
        return true;
    }
    const qint64 wanted = DataBytes(CurrentHeader, FileSize);
    quint32 crc = 0;
    for (qint64 got = 0; got < wanted;) {
        const qint64 n = Reader.ReadAll(PieceFile, RunData.data(),
                                        std::min<qint64>(qint64(RunData.size()), wanted - got));
        if (n <= 0) {
            return false;
        }
        crc = Crc32(crc, RunData.data(), n);
        got += n;
    }
    PieceFile.seek(kHeaderSize);
    return crc == PieceIntegrity->DataCrc;
}

// A piece taken up at its first block starts its own check; one taken up again in the middle
// (its disk went away) goes on with what was read of it.
void AssembleRun::TakeUpPiece() {
    if (BlockNumber == CurrentHeader.FirstBlock) {
        PieceCrc = 0;
        FileCrcAtPieceStart = FileCrc;
    }
    RunInHand = 0;
    RunDone = 0;
}

// Disk 1's header names the file and gives its size, time and the stamp of the set.
bool AssembleRun::TakeParticulars() {
    const PieceHeader& header = CurrentHeader;
    // Set-up has checked the name the run was given; disk 1 may name another.
    if (header.FileName != TargetFileName && !IsPlainFileName(header.FileName)) {
        Refuse(OperationReason::BadName);
        return false;
    }
    TargetFileName = header.FileName;
    FrontEnd.ShowFileName(TargetFileName);
    FileSize = *SplitFileSize(header, PieceIntegrity);
    FrontEnd.ShowFileSize(FileSize);
    FrontEnd.ShowFileTime(FormatDateTimeOf(header.FileTime));
    DiskOneStamp = header.SplitStamp;
    DiskOneTime = header.FileTime;
    DiskOneChecked = PieceIntegrity.has_value();
    FileBlocks = porukano::FileBlocks(FileSize);
    return true;
}

// The user chose one piece of a set and its file's name: disk 1 of another split, though it
// would continue nothing yet, is not that file.
bool AssembleRun::BelongsToTheChosenSet(const PieceHeader& header) const {
    if (!Request.ChosenHeader) {
        return true;
    }
    return header.SplitStamp == Request.ChosenHeader->SplitStamp &&
           header.FileName == Request.ChosenHeader->FileName;
}

// Nothing when the header continues the set; else the first check it fails. A disk given again
// for a piece taken up in the middle must hold that same piece.
std::optional<DiskRefusal> AssembleRun::RefusalOf(const PieceHeader& header) const {
    if (!Rejoin && Gap > 0) {
        // The disks gone without lie before it, a block at least each.
        if (header.PieceNumber != DiskNumber) {
            return DiskRefusal::OtherDisk;
        }
        if (header.FirstBlock < BlockNumber + Gap) {
            return DiskRefusal::NotNext;
        }
        return RefusalAt(header, DiskNumber, header.FirstBlock, DiskOneStamp);
    }
    if (!Rejoin) {
        return RefusalAt(header, DiskNumber, BlockNumber, DiskOneStamp);
    }
    if (const std::optional<DiskRefusal> why =
            RefusalAt(header, DiskNumber, RejoinFirst, DiskOneStamp)) {
        return why;
    }
    if (header.LastBlock != RejoinLast) {
        return DiskRefusal::NotNext;
    }
    return std::nullopt;
}

// Copies block BlockNumber. True when it completed the last piece.
bool AssembleRun::BlockStep() {
    Phase = PhaseWord::DataRead;
    if (RunDone == RunInHand) {
        switch (ReadRun()) {
            case RunRead::Whole:
                break;
            case RunRead::Short:
                PieceDamaged();
                return false;
            // Seen by the yield at the top of the loop.
            case RunRead::Stopped:
                return false;
        }
        // The run goes out before its blocks are shown, so the progress is never further
        // ahead of the medium than the write-behind window. A stop during the wait is seen at
        // the top of the loop.
        Phase = PhaseWord::DataWrite;
        const qint64 at = qint64(BlockNumber - 1) * BlockSize;
        TargetFile.write(RunData.data(), RunBytes);
        // A stream has no medium of its own to wait for: its reader sets the pace.
        if (!Streaming()) {
            Behind.Written(TargetFile, at, at + RunBytes);
        }
    }

    Phase = PhaseWord::DataWrite;
    ++RunDone;
    // The blocks of disks gone without are not counted until they are rebuilt.
    ShowProgress(FrontEnd, BlockNumber - LeftOutBlocks, FileSize);
    ++BlockNumber;

    const qint64 written = BlockNumber - 1;
    const bool setComplete = written >= CurrentHeader.LastBlock && CurrentHeader.LastPiece > 0;
    if (!EndsTogether(CurrentHeader, written, FileBlocks)) {
        Phase = PhaseWord::DataRead;
        throw FileError(platform::ErrDeviceIO, QStringLiteral("the set does not fit its file"));
    }
    if (written < CurrentHeader.LastBlock) {
        return false;
    }
    // Every byte of the piece is in hand: whatever its close says (its disk may already be out
    // of the drive) changes nothing.
    Drop(PieceFile);
    // What the piece gave is what the rebuilt file got.
    FileCrc = FileCrcAfter(FileCrcAtPieceStart, PieceCrc, CurrentHeader, FileSize);
    if (PieceIntegrity && PieceCrc != PieceIntegrity->DataCrc) {
        PieceDamaged();
        return false;
    }
    FrontEnd.Beep();
    if (SetRecoveryDisks > 0 && PieceIntegrity) {
        Kept[DiskNumber] = KeptPiece{CurrentBytes, CurrentHeader, *PieceIntegrity};
    }
    if (setComplete) {
        // With disks gone without, the whole file is checked once they are rebuilt.
        if (Skipped.empty() && PieceIntegrity && FileCrc != PieceIntegrity->FileCrc) {
            throw SetFailure{OperationReason::NotTheOriginal};
        }
        return true;
    }
    ++DiskNumber;
    NeedDisk = true;
    return false;
}

// Reads the next run of the piece: up to RunBlocks blocks, never past the piece's last block,
// and of the file's last block only what the file's size leaves of it.
AssembleRun::RunRead AssembleRun::ReadRun() {
    const qint32 blocks =
        qint32(std::min<qint64>(RunBlocks, CurrentHeader.LastBlock - BlockNumber + 1));
    const qint64 from = (BlockNumber - 1) * BlockSize;
    const qint64 wanted = std::clamp<qint64>(FileSize - from, 0, qint64(blocks) * BlockSize);
    qint64 got = 0;
    while (got < wanted) {
        const std::optional<qint64> n = Reader.Read(PieceFile, RunData.data() + got, wanted - got);
        if (!n) {
            return RunRead::Stopped;
        }
        if (*n <= 0) {
            return RunRead::Short;
        }
        got += *n;
    }
    PieceCrc = Crc32(PieceCrc, RunData.data(), wanted);
    RunInHand = blocks;
    RunDone = 0;
    RunBytes = wanted;
    return RunRead::Whole;
}

// The header of the disk in the drive is damaged: nothing of it was taken, the user is told, and
// the same disk is asked for again.
void AssembleRun::HeaderDamaged() {
    Drop(PieceFile);
    FrontEnd.Beep();
    FrontEnd.DiskRefused(DiskNumber, DiskRefusal::Damaged);
}

// The piece in hand is not what its disk was given: the user is told, the rebuilt file goes
// back to where the piece began, and the same disk (or another copy of it) is asked for again.
void AssembleRun::PieceDamaged() {
    Drop(PieceFile);
    // What went out of a stream cannot be taken back.
    if (Streaming()) {
        throw SetFailure{OperationReason::StreamDamaged};
    }
    FrontEnd.Beep();
    FrontEnd.DiskRefused(DiskNumber, DiskRefusal::Damaged);
    Phase = PhaseWord::DataWrite;
    TargetFile.truncate(qint64(CurrentHeader.FirstBlock - 1) * BlockSize);
    Behind.CutTo(qint64(CurrentHeader.FirstBlock - 1) * BlockSize);
    FileCrc = FileCrcAtPieceStart;
    BlockNumber = CurrentHeader.FirstBlock;

    Rejoin = true;
    RejoinFirst = CurrentHeader.FirstBlock;
    RejoinLast = CurrentHeader.LastBlock;
    RunInHand = 0;
    RunDone = 0;
    NeedDisk = true;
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
                FrontEnd.DiskRefused(DiskNumber, DiskRefusal::NoPiece);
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
            Fail(ReadFailure(error));
            return Continuation::CommonEnd;

        case PhaseWord::InfoWrite:
        case PhaseWord::DataWrite:
            DropAll();
            ForgetRebuilt();
            if (number == platform::ErrDiskFull) {
                Fail(FailedFor(OperationReason::DiskFull));
            } else if (number == platform::ErrPermissionDenied) {
                Fail(FailedFor(OperationReason::CannotWrite));
            } else {
                Fail(FileFailure(error));
            }
            return Continuation::CommonEnd;
    }
    return Continuation::CommonEnd;
}

void AssembleRun::Ending() {
    bool finished = !FrontEnd.StopAsked();
    try {
        PieceFile.close();
        if (finished) {
            // Only a file whose last bytes reached the disk is rebuilt; a failed close can mean
            // they did not. Whatever fails from here on is a failed write of the rebuilt file.
            Phase = PhaseWord::DataWrite;
            if (!Streaming()) {
                // The window still on its way to the disk; a stop meanwhile is an interrupted
                // end.
                finished = Behind.Sync(TargetFile);
            }
        }
        if (finished) {
            if (Streaming()) {
                TargetFile.close();  // a stream has no name to give and nothing to sync
            } else {
                TargetFile.close();
                // A Stop asked for while the file went to the medium still ends the run short
                // of replacing anything.
                if (FrontEnd.StopAsked()) {
                    Interrupt();
                    return;
                }
                KeepFileTime();
                platform::RenameFile(PartialName, RebuiltName,
                                     Request.ReplaceTarget ? platform::Replace::RegularFile
                                                           : platform::Replace::Nothing);
                RebuiltCreated = false;
                platform::SyncDir(TargetDirectory());
            }
        } else {
            TargetFile.close();
            DeleteRebuilt();
        }
    } catch (const FileError& error) {
        HandleFailure(error, false);
        return;
    }
    Close(finished);
}

// The interrupted ending once the rebuilt file is whole on the medium: it goes, and an older file
// of its name stays as it was.
void AssembleRun::Interrupt() {
    try {
        DeleteRebuilt();
    } catch (const FileError& error) {
        HandleFailure(error, false);
        return;
    }
    Close(false);
}

// After the last disk: the recovery disks asked for and the disks gone without rebuilt into the
// partial file. False when the assemble ends here.
bool AssembleRun::RebuildMissing() {
    MissingDisksJob job{
        Request.SourcePath,
        TargetFile,
        PartialName,
        [this](int n) {
            return Request.TargetPath +
                   PartialFileName(TargetFileName + QStringLiteral(".par2-%1").arg(n));
        },
        RecoveryCopies,
        Kept,
        HighestAsked,
        SetRecoveryDisks,
        HaveParticulars ? DiskOneStamp : QString(),
        HaveParticulars ? FileSize : -1};
    MissingResult result;
    try {
        result = RebuildMissingDisks(job, FrontEnd);
    } catch (const MissingFailure& failure) {
        if (failure.Reason == OperationReason::TooManyMissing) {
            RefuseMissing(failure.Disks);
        } else {
            Refuse(failure.Reason);
        }
        return false;
    } catch (const MissingFileError& failure) {
        Phase = failure.Writing ? PhaseWord::DataWrite : PhaseWord::InfoRead;
        HandleFailure(failure.Error, false);
        return false;
    }
    ForgetCopies();
    if (result.Outcome != MissingOutcome::Rebuilt) {
        Unavailable = result.Outcome == MissingOutcome::Unavailable;
        return true;
    }
    // Every disk was gone without: the rebuilt pieces name the file.
    if (!HaveParticulars) {
        const KeptPiece& first = result.Rebuilt.begin()->second;
        CurrentHeader = first.Header;
        PieceIntegrity = first.Check;
        if (!TakeParticulars()) {
            return false;
        }
    }
    DiskNumber =
        std::max(Kept.empty() ? qint16(0) : Kept.rbegin()->first, result.Rebuilt.rbegin()->first);
    return true;
}

void AssembleRun::RefuseMissing(const std::vector<qint16>& disks) {
    Abandon();
    OperationResult result = FailedFor(OperationReason::TooManyMissing);
    result.MissingDisks = disks;
    result.RecoveryDisks = SetRecoveryDisks;
    Fail(result);
}

// The recovery slices kept on the host while the next recovery disk was read.
void AssembleRun::ForgetCopies() {
    for (const QString& name : std::exchange(RecoveryCopies, {})) {
        try {
            if (platform::FileExists(name)) {
                platform::DeleteFile(name);
            }
        } catch (const FileError&) {
        }
    }
}

// Whatever ended the run short of the closing message, nothing of the partial file stays.
void AssembleRun::CommonEnd() {
    DropAll();
    ForgetCopies();
    if (Result.Outcome != OperationOutcome::Finished) {
        ForgetRebuilt();
    }
}

// A refusal leaves nothing of the assemble: the empty rebuilt file goes again.
void AssembleRun::Abandon() {
    DropAll();
    ForgetCopies();
    ForgetRebuilt();
}

QString AssembleRun::WrittenName() const {
    return TargetFileName;
}

// Only the file set-up created is ever deleted: a failed creation may have left a user's file
// of that name untouched.
void AssembleRun::DeleteRebuilt() {
    if (RebuiltCreated && platform::FileExists(PartialName)) {
        platform::DeleteFile(PartialName);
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

// Every disk is asked for at the place of the piece the user chose, unless the pieces lie in
// places of their own (folders, files side by side) or the piece in hand is the whole set.
bool AssembleRun::AsksForDisksInOneDrive() const {
    if (Request.PieceFile || Request.PieceDirectory) {
        return false;
    }
    const std::optional<PieceHeader>& chosen = Request.ChosenHeader;
    return !(chosen && chosen->PieceNumber == 1 && chosen->LastPiece > 0 && IsFinished(*chosen));
}

// The rebuilt file bears the time the file had when it was split, as an archiver gives back
// what it packed: it is that file again, not a new one. A time the header does not give
// readably, or one the file system will not take, leaves the time of the assemble; the bytes are
// whole either way.
void AssembleRun::KeepFileTime() {
    const std::optional<QDateTime> time = ParseFileTime(DiskOneTime);
    if (!time) {
        return;
    }
    // The header keeps the wall clock where the file was split; read here as this machine's.
    const QDateTime local(time->date(), time->time(), Qt::LocalTime);
    if (!local.isValid()) {
        return;
    }
    try {
        platform::SetFileDateTime(PartialName, local);
    } catch (const FileError&) {
    }
}

// The directory whose entry names the rebuilt file ("" is the current one).
QString AssembleRun::TargetDirectory() const {
    return Request.TargetPath.isEmpty() ? QStringLiteral(".") : Request.TargetPath;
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
    return AssembleRun(request, frontEnd).Run();
}

}  // namespace porukano
