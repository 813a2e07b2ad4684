#pragma once
// A split or an assemble on the terminal: prompts on standard error answered on standard input,
// a progress bar when standard error is a terminal (one line per disk otherwise), and Ctrl-C as
// the Stop button.

#include "cli/FollowedDisk.h"
#include "engine/header/PieceHeader.h"
#include "engine/run/Operation.h"
#include "texts/Texts.h"

#include <QString>
#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace porukano::cli {

struct FrontEndPlan {
    // No prompts: every disk is already where the run will look for it (folders of pieces,
    // pieces cut by size). A disk asked for twice in a row cannot be used, and the run is
    // cancelled with `Unusable(disk)` said; any other question is answered Cancel.
    bool AnswersItself = false;
    std::function<QString(qint16 disk)> Unusable;
    // Said in place of the prompt's words when a disk's data are found damaged, when set.
    std::function<QString(qint16 disk)> Damaged;
    // Said before a prompt that comes again at once: the disk given was not taken.
    std::function<QString(qint16 disk)> AskedAgain;
    // The first prompt, for disk 1, is answered OK at once: the disk is in place already.
    bool DiskOneInPlace = false;
    // The split's disk in the drive right now, when the drive is ready and holds a piece:
    // a prompt answered without changing the disk is asked again.
    std::function<std::optional<PieceHeader>()> PieceInDrive;
    // -q: failures, refusals and the questions only; no particulars, progress or closing words.
    bool Quiet = false;
    // The disks rebuilt from the recovery files before the run, for its closing line.
    std::vector<qint16> RebuiltBefore;
    // The drive the disks are put in, when they are: at a prompt a medium put in answers it, a
    // path may be typed, and a finished disk is taken out when so asked.
    std::shared_ptr<FollowedDisk> Disk;
};

// Where disk 1 is, when it is in its drive already and that drive is a removable volume: the
// first thing a run says, before anything is read from it or written on it.
void SayWhereDiskOneIs(const FrontEndPlan& plan);

class TerminalFrontEnd : public OperationFrontEnd {
  public:
    explicit TerminalFrontEnd(FrontEndPlan plan);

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
    // The lines name the disk under way alone; the run itself keeps to the set's count.
    void DiskCountKnown(qint16) override {}
    WithoutAnswer AskGoOnWithout(qint16 disk) override;
    void RecoveryDiskRefused(qint16 disk, DiskRefusal why) override;
    void PieceRebuilt(qint16 disk) override;
    Answer AskRetryWrite() override;
    void DiskRefused(qint16 disk, DiskRefusal why) override;
    void Beep() override;
    void Ended(const OperationResult& result) override;
    bool Yield() override;
    bool StopAsked() override;
    void Stop() override;

  private:
    texts::RunTally tally_;  // what the run did, for its closing line
    using Clock = std::chrono::steady_clock;

    enum class Reply { Ok, Missing, Quit };
    bool AskUser(const QString& text);
    // `missingKey`: s (this disk is missing) is among the answers.
    Reply AskUser(const QString& text, bool missingKey);
    Reply AskForAnotherDisk(const QString& text, bool missingKey, bool mustChange);
    // A disk prompt: as AskUser, and a medium put in, or a path typed, answers it as OK.
    Reply AskForDiskIn(const QString& text, bool missingKey);
    // The prompt for `disk` (after the disk in the drive was finished with, when it was): its
    // words.
    QString DiskPromptText(texts::RunDisk disk, bool again);
    // The disk given at the prompt for `disk` is in the drive: where it is, when it is a
    // removable volume.
    void DiskIsIn(texts::RunDisk disk);
    void DrawBar(bool force, bool final = false);
    void EndBar();
    // A new bar line for `status`; its speed counts from `doneBefore` bytes.
    void StartBar(const QString& status, qint64 doneBefore);

    FrontEndPlan plan_;
    const bool terminal_;
    OperationKind kind_ = OperationKind::Split;
    bool cancelled_ = false;
    qint16 lastDisk_ = 0;  // the disk under way
    // On a drive that follows the medium: the disk last said to be in, the disk whose first
    // prompt finished that one with, and the disk that prompt took out.
    std::optional<texts::RunDisk> inDrive_;
    std::optional<texts::RunDisk> finishedFor_;
    std::optional<texts::RunDisk> tookOut_;
    qint16 lastPrompt_ = 0;  // the disk of the prompt before, while nothing has moved since
    bool firstPrompt_ = true;
    qint16 refusalTold_ = 0;         // the disk whose refusal was just said in its own words
    bool recoveryTooSmall_ = false;  // the recovery disk given last had no room
    bool mayBeMissing_ = false;      // the set has recovery disks: s at the disk prompt
    QString name_, size_;
    QString barStatus_;  // the status of the disk the bar shows
    qint64 done_ = 0, total_ = 0;
    // Where the disk under way began, for its speed.
    qint64 diskStartBytes_ = 0;
    Clock::time_point diskStart_{};
    Clock::time_point lastDraw_{};
    bool barShown_ = false;
};

}  // namespace porukano::cli
