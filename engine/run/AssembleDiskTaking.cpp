#include "engine/run/AssembleRun.h"

#include "engine/header/Crc32.h"
#include "engine/header/FileTime.h"
#include "engine/header/PlainName.h"
#include "engine/medium/PieceHeaderRead.h"
#include "engine/run/OperationSteps.h"
#include "engine/run/PieceSet.h"
#include "platform/files/FileSystem.h"

#include <algorithm>
#include <utility>

namespace porukano::assembling {

// Asks for disk DiskNumber until one continues the set or the user cancels. False when the
// assemble ends here.
bool AssembleRun::DiskStep() {
    if (TakeNextPieceBeside()) {
        PieceTaken();
        TakeUpPiece();
        NeedDisk = false;
        return true;
    }
    HighestAsked = std::max(HighestAsked, DiskNumber);
    bool goesWithout = false;
    bool ended = false;
    const DialogueEnd end = Disks.Until(
        DiskNumber, [this, &ended] { return TakeDisk(ended); }, FirstAsk::Prompt,
        [this, &goesWithout](Answer answer) {
            if (MayGoWithout() && (answer == Answer::Missing || answer == Answer::Cancel)) {
                const WithoutAnswer without = answer == Answer::Missing
                                                  ? WithoutAnswer::GoOn
                                                  : FrontEnd.AskGoOnWithout(DiskNumber);
                if (without == WithoutAnswer::AskAgain) {
                    return Verdict::AskAgain;
                }
                if (without == WithoutAnswer::GoOn) {
                    goesWithout = true;
                    return Verdict::Taken;
                }
            }
            return answer == Answer::Unavailable ? Verdict::Unavailable : Verdict::Declined;
        });
    if (goesWithout) {
        GoWithout();
        return true;
    }
    if (ended) {
        return false;
    }
    if (end != DialogueEnd::Taken) {
        Unavailable = end == DialogueEnd::Unavailable;
        FrontEnd.Stop();
        return true;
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

// The disk given for DiskNumber: its piece opened and its header read, and taken when it
// continues the set; otherwise refused with its reason, to be asked for again. `ended` is set
// when the assemble ends here.
Verdict AssembleRun::TakeDisk(bool& ended) {
    Disks.Show(DiskNumber, DiskStage::Working);
    PieceName = PieceNameOf(DiskNumber);
    Phase = StepKind::InfoRead;
    PieceFile = File::openRead(PieceName);
    const HeaderBytes bytes = ReadHeaderBytes(PieceFile, Reader);
    CurrentBytes = bytes;
    CurrentHeader = DecodeHeader(bytes);
    PieceIntegrity = ReadIntegrity(bytes);
    // A header that claims its check and fails it says nothing one can trust, its numbers and
    // its stamp included.
    if (ClaimsIntegrity(bytes) && !PieceIntegrity) {
        HeaderDamaged();
        return Verdict::AskAgain;
    }
    // A header that gives no size it can be believed in is a damaged disk, whichever it is.
    if (!SplitFileSize(CurrentHeader, PieceIntegrity)) {
        PieceFile.close();
        Disks.Refuse(DiskNumber, DiskRefusal::Damaged, true);
        return Verdict::AskAgain;
    }
    // A disk asked for again keeps the particulars of the disk already accepted. Disk 1 gives
    // them, or the first disk taken when disk 1 was gone without: every header carries them.
    if (!HaveParticulars && !Rejoin) {
        if (!BelongsToTheChosenSet(CurrentHeader)) {
            PieceFile.close();
            Disks.Refuse(DiskNumber, DiskRefusal::NotChosen);
            return Verdict::AskAgain;
        }
        if (!TakeParticulars()) {
            ended = true;
            return Verdict::Stopped;
        }
    }
    std::optional<DiskRefusal> refusal = RefusalOf(CurrentHeader);
    // Every piece of a split carries its check once disk 1 does: one of the set without it has
    // lost it.
    if (!refusal && DiskOneChecked && !PieceIntegrity) {
        HeaderDamaged();
        return Verdict::AskAgain;
    }
    if (!refusal && Streaming() && !HoldsItsCheck()) {
        refusal = DiskRefusal::Damaged;
        FrontEnd.Beep();
    }
    if (!refusal) {
        return Verdict::Taken;
    }
    PieceFile.close();
    Disks.Refuse(DiskNumber, *refusal);
    return Verdict::AskAgain;
}

// The piece in hand continues the set: after disks gone without, its blocks go where they lie
// in the file.
void AssembleRun::PieceTaken() {
    HaveParticulars = true;
    HighestTaken = DiskNumber;
    TakenLastPiece = CurrentHeader.LastPiece > 0;
    if (TakenLastPiece) {
        LearnSetPieces(DiskNumber);
    }
    if (PieceIntegrity) {
        LearnRecoveryDisks(qint16(PieceIntegrity->RecoveryDisks));
    }
    if (Gap > 0) {
        LeftOutBlocks += CurrentHeader.FirstBlock - BlockNumber;
        BlockNumber = CurrentHeader.FirstBlock;
        Phase = StepKind::DataWrite;
        TargetFile.seek(qint64(BlockNumber - 1) * BlockSize);
        Gap = 0;
    }
}

// A disk may carry several pieces of the set (pieces of a chosen size, or pieces a medium cut at
// the longest file it takes): before the next disk is asked for, the next piece is looked for in
// the folder of the piece just read, by its header. The name the split gives it is tried first,
// so that a disk of many pieces is not read over for each one. After pieces gone without, the
// next one beside is found the same way, its header telling it from the pieces before the gap.
// True when it was found and is in hand.
bool AssembleRun::TakeNextPieceBeside() {
    if (DiskNumber < 2 || Rejoin || Request.PieceFile || !HaveParticulars) {
        return false;
    }
    const qsizetype cut = PieceName.lastIndexOf(QLatin1Char('\\'));
    const QString folder = cut < 0 ? QString() : PieceName.left(cut + 1);
    const QString shown = PieceName.mid(cut + 1);
    const QString likely = folder + PieceFileNameOnDisk(Request.SourceFileName, DiskNumber);
    if (IsNextPieceAt(likely)) {
        return true;
    }
    IndexPiecesBeside(folder, shown);
    const auto [from, to] = PiecesBeside.equal_range(DiskNumber);
    for (auto at = from; at != to; ++at) {
        if (at->second != likely && IsNextPieceAt(at->second)) {
            return true;
        }
    }
    return false;
}

// The pieces of this split in `folder` under names of their own, by number: each header read
// once in the run, not the whole folder again for every piece (a folder of 3000 renamed pieces
// took minutes).
void AssembleRun::IndexPiecesBeside(const QString& folder, const QString& shown) {
    if (PiecesBesideIndexed) {
        return;
    }
    PiecesBesideIndexed = true;
    QStringList names;
    try {
        names = platform::Files(folder, QStringLiteral("*") + PieceExtension);
    } catch (const FileError&) {
        return;
    }
    for (const QString& name : names) {
        if (name == shown) {
            continue;
        }
        try {
            File file = File::openRead(folder + name);
            const HeaderBytes bytes = ReadHeaderBytes(file, Reader);
            file.close();
            const PieceHeader header = DecodeHeader(bytes);
            if (header.SplitStamp == DiskOneStamp && header.PieceNumber > 1) {
                PiecesBeside.emplace(header.PieceNumber, folder + name);
            }
        } catch (const FileError&) {
            // Not a piece that can be read: not one of the set.
        }
    }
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
        Phase = StepKind::InfoRead;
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

// The header of the disk in the drive is damaged: nothing of it was taken, the user is told, and
// the same disk is asked for again.
void AssembleRun::HeaderDamaged() {
    Drop(PieceFile);
    FrontEnd.Beep();
    FrontEnd.DiskRefused(DiskNumber, DiskRefusal::Damaged);
}

}  // namespace porukano::assembling
