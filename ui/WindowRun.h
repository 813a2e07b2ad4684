#pragma once
// The windows as the front end of a split or an assemble: the progress window shows the file,
// the status line and the progress; message boxes ask and tell; a Stop press in either window
// is a stop request. Start runs an operation through it and then leaves as every run leaves.

#include "engine/header/PieceHeader.h"
#include "engine/run/Operation.h"
#include "platform/User.h"
#include "platform/files/RemovableMedia.h"
#include "texts/Texts.h"

#include <QString>

#include <optional>
#include <set>

namespace porukano {

class WindowFrontEnd : public OperationFrontEnd {
  public:
    void Begin(OperationKind kind) override;
    void ShowFileName(const QString& name) override;
    void ShowFileSize(qint64 bytes) override;
    void ShowFileTime(const QString& time) override;
    void ShowStage(qint16 disk, DiskStage stage) override;
    void ShowRecoveryStage(qint16 disk, DiskStage stage) override;
    void ShowProgress(qint64 blocks, qint64 total) override;
    Answer AskForDisk(qint16 disk) override;
    Answer AskForRecoveryDisk(qint16 disk) override;
    void RecoveryDiskTooSmall(qint16 disk) override;
    void RecoveryDisksKnown(qint16 count) override;
    void DiskCountKnown(qint16 disks) override;
    WithoutAnswer AskGoOnWithout(qint16 disk) override;
    void RecoveryDiskRefused(qint16 disk, DiskRefusal why) override;
    void PieceRebuilt(qint16 disk) override;
    Answer AskRetryWrite() override;
    void DiskRefused(qint16 disk, DiskRefusal why) override;
    void Beep() override;
    void Ended(const OperationResult& result) override;
    bool Yield() override;
    bool AnswerWhileWaiting() override;
    bool StopAsked() override;
    void Stop() override;

    // The set's number of disks, known before the run (the chosen piece is the last).
    void KnowDiskCount(qint64 disks) {
        disks_ = disks;
        countCertain_ = disks > 0;
    }

  private:
    Answer Ask(const QString& text);
    // In a set with recovery disks the disk prompt has a third answer: the disk is not at hand.
    bool OffersMissing() const;
    Answer AskWithMissing(const QString& text, const platform::MediumArrival& arrival = {});
    // The drive the disks go in (the target of a split, the source of an assemble), when it
    // follows the medium the user puts in; a null QChar otherwise.
    QChar FollowedDrive() const;
    // A prompt for a data or a recovery disk on a drive that follows the medium: a medium put in
    // answers it, and with several candidates at OK the user chooses one of them from a list.
    Answer AskForDiskOn(QChar letter, texts::RunDisk disk, const QString& refused);
    // Takes the volume in drive `letter` (disk `disk`) out when the settings say so for that
    // drive; whether it was unmounted. A failure is said.
    bool TakeOut(QChar letter, texts::RunDisk disk);
    // Message styles: 0 a plain message with OK, 48 a failure with the exclamation icon.
    void Message(const QString& text, int style, const platform::BoxExtras& extras = {});

    OperationKind kind_ = OperationKind::Split;
    QString refusal_;               // why the last disk was refused, for the prompt that asks again
    platform::FinishedDisks done_;  // the disks this run has finished with
    // On a drive that follows the medium: the disk last said to be in (OK at its prompt), the
    // disk whose first prompt finished that one with, and the disk that prompt took out.
    std::optional<texts::RunDisk> inDrive_;
    std::optional<texts::RunDisk> finishedFor_;
    std::optional<texts::RunDisk> tookOut_;
    texts::RunTally tally_;
    // A set with recovery disks: the disk prompt has an answer of its own for a disk the user
    // has not got, and its Cancel stops the run.
    qint16 recoveryDisks_ = 0;
    // How many disks the set has, as far as the window can tell (0 while it cannot): by the
    // piece size chosen, by the blocks the first disk took, or from the chosen last piece.
    qint64 disks_ = 0;
    // disks_ is the set's own count, not an estimate from the first disk.
    bool countCertain_ = false;
    qint64 fileBytes_ = 0;
    qint64 blocksMoved_ = 0;
    bool recoveryUnderWay_ = false;
    qint16 lastDisk_ = 0;  // the disk under way
};

// The drive of TargetPath is a folder of this machine (a fixed drive): there is no disk to set,
// and the pieces of a split go beside each other.
bool TargetIsFixed();

// The user asks the running operation to stop (the progress window's Stop, the main window's
// StopPush, the end of the program): it sees the request at its next yield. Nothing while idle.
void RequestStop();
// StopPush shown down, as a stop press and the end of every run leave it, without its handler.
void ShowStopPushDown();

// The split and the assemble of the choices in the process-wide values, as Start runs them
// (ProcessMode already 1 or 2). Whatever the outcome, on return the progress window is hidden,
// StopPush is down and ProcessMode is 0; an end of the program asked for during the run follows.
// `chosen`: the header of the piece file the user chose, which disk 1 must match.
OperationResult RunSplit(WindowFrontEnd& frontEnd);
OperationResult RunAssemble(WindowFrontEnd& frontEnd,
                            std::optional<PieceHeader> chosen = std::nullopt);
OperationResult RunSplit();
OperationResult RunAssemble(std::optional<PieceHeader> chosen = std::nullopt);

}  // namespace porukano
