#pragma once
// The assemble's run, its working values beside its steps, which lie in files by job: the loop
// and its endings (AssembleFile.cpp), the runs of blocks (AssembleBlockRuns.cpp), the taking of a
// disk (AssembleDiskTaking.cpp), and the disks gone without (AssembleGoneWithout.cpp). The
// engine's own: a front end calls AssembleFile.

#include "engine/header/PieceHeader.h"
#include "engine/medium/MediumReader.h"
#include "engine/medium/WriteBehind.h"
#include "engine/run/AssembleRecovery.h"
#include "engine/run/DiskDialogue.h"
#include "engine/run/OperationRun.h"
#include "platform/files/Claim.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

namespace porukano::assembling {

using platform::File;
using platform::FileError;

// The kind of step under way: with the failure's error number, it decides how a failure is
// handled (HandleError).
enum class StepKind { None, InfoWrite, InfoRead, DataRead, DataWrite };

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
          Reader(frontEnd),
          Disks(frontEnd, DiskDialogue::Kind::Data) {}

  private:
    bool SetUp() override;
    bool Copy() override;
    void Ending() override;
    void Interrupt();
    void CommonEnd() override;
    void Abandon() override;
    QString WrittenName() const override;
    bool DiskStep();
    Verdict TakeDisk(bool& ended);
    bool MayGoWithout() const;
    void GoWithout();
    void PastDiskGoneWithout();
    bool NextDiskCertain() const;
    bool ReadSetCountFirst();
    MissingDisksJob RecoveryJob();
    template <class Read>
    bool ReadsRecoveryDisks(Read read);
    void LearnSetPieces(qint16 pieces);
    std::vector<qint16> CertainlyMissing() const;
    qint64 PiecesStillNeeded() const;
    void LearnRecoveryDisks(qint16 count);
    void PieceTaken();
    bool RebuildMissing();
    QString SetStamp() const;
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
    bool CreatePartial();
    void IndexPiecesBeside(const QString& folder, const QString& shown);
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
    // The claim on the partial file, held from its creation until it bears its name.
    platform::Claim Claimed;
    // The pieces of the set beside the one taken first, under names of their own, by number.
    std::multimap<qint16, QString> PiecesBeside;
    bool PiecesBesideIndexed = false;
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
    StepKind Phase = StepKind::None;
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
    bool DataDisksOver = false;   // the set's last disk is behind: the rebuild comes next
    // The set's data disks, once they are certain (the piece chosen or the last piece says so, or
    // a recovery disk's description); 0 while they are not. No disk past them is asked for.
    qint16 SetPieces = 0;
    // A disk was gone without, and whether the next one exists is not certain: a recovery disk
    // is asked for first, for the set's count.
    bool CountWanted = false;
    // The recovery disk the count was read from is still in the drive.
    bool RecoveryDiskInDrive = false;
    std::map<qint16, KeptPiece> Kept;  // the pieces taken, for the rebuild
    std::vector<QString> RecoveryCopies;
    // Keeps the rebuilt file's writes a window ahead of its medium at most, so that the progress
    // shown block by block is never further ahead of the disk than that.
    WriteBehind Behind;
    // Reads the pieces on a worker whenever their medium keeps a read waiting.
    MediumReader Reader;
    // The prompts for the disks and their refusals, as the split's.
    DiskDialogue Disks;
};

}  // namespace porukano::assembling
