#include "ui/WindowRun.h"

#include "engine/run/AssembleFile.h"
#include "engine/run/PieceSizes.h"
#include "engine/run/SplitFile.h"
#include "platform/User.h"
#include "platform/files/DriveTable.h"
#include "platform/files/RemovableMedia.h"
#include "texts/Texts.h"
#include "ui/BACKUPFO/BackupForm.h"
#include "ui/EXECFORM/ExecForm.h"
#include "ui/Globals.h"
#include "ui/MediumSetting.h"
#include "ui/ProgramEnd.h"
#include "ui/WindowTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalBlocker>

#include <utility>

namespace porukano {

namespace {

void ShowLabel(platform::Label* label, const QString& text) {
    label->setCaption(text);
    label->refresh();
}

void ShowDiskCount(const QString& text) {
    platform::Label* count = TheExecForm().DiskCountLabel;
    if (count->caption() != text) {
        count->setCaption(text);
        count->refresh();
    }
}

OperationRequest RequestFromChoices() {
    OperationRequest request;
    request.SourcePath = SourcePath;
    request.SourceFileName = SourceFileName;
    request.TargetPath = TargetPath;
    request.TargetFileName = TargetFileName;
    request.RecoveryDisks = RecoveryDiskCount;  // the assemble has no use for it
    return request;
}

// The end of every operation: the progress window hidden, StopPush down, then ProcessMode 0,
// last.
void LeaveOperation() {
    TheExecForm().hide();
    ShowStopPushDown();
    ProcessMode = 0;
}

OperationResult Finish(const OperationResult& result) {
    LeaveOperation();
    if (ExitPending()) {
        EndProgram();
    }
    return result;
}

}  // namespace

void RequestStop() {
    if (ProcessMode > 0) {
        ProcessMode = -1;
    }
}

void ShowStopPushDown() {
    platform::SSRibbon* stop = TheBackupForm().StopPush;
    const QSignalBlocker quiet(stop);
    stop->setValue(true);
}

void WindowFrontEnd::Begin(OperationKind kind) {
    kind_ = kind;
    tally_ = {};
    done_.clear();
    inDrive_.reset();
    finishedFor_.reset();
    tookOut_.reset();
    recoveryDisks_ = 0;
    fileBytes_ = 0;
    blocksMoved_ = 0;
    recoveryUnderWay_ = false;
    ProgressReset();
    ShowDiskCount({});
}

void WindowFrontEnd::ShowFileName(const QString& name) {
    ShowLabel(TheExecForm().FileNameLabel, name);
}

void WindowFrontEnd::ShowFileSize(qint64 bytes) {
    ShowLabel(TheExecForm().FileSizeLabel, QString::number(bytes));
    fileBytes_ = bytes;
    // Pieces of a chosen size: their number follows from the file's.
    if (kind_ == OperationKind::Split && PieceSize > 0) {
        disks_ = PiecesNeeded(bytes, PieceSize, RecoveryDiskCount, TargetFileName, TargetIsFixed());
    }
}

void WindowFrontEnd::ShowFileTime(const QString& time) {
    ShowLabel(TheExecForm().FileTimeLabel, time);
}

namespace {

// A disk under way is drawn at once; the stage a run ends on shows with its closing message.
void ShowStatus(const QString& text, DiskStage stage) {
    platform::Label* status = TheExecForm().MessageLabel;
    status->setCaption(text);
    if (stage == DiskStage::Preparing || stage == DiskStage::Working) {
        status->refresh();
    }
}

}  // namespace

// Once disk 1 is done, the disks that follow are taken to hold as many blocks as it did; a set
// of equal disks, as a set of floppies is, has that many.
void WindowFrontEnd::ShowStage(qint16 disk, DiskStage stage) {
    lastDisk_ = disk;
    tally_.Stage(disk, stage);
    if (disks_ == 0 && disk == 2 && stage == DiskStage::Preparing && blocksMoved_ > 0 &&
        fileBytes_ > 0) {
        const qint64 blocks = (fileBytes_ + BlockSize - 1) / BlockSize;
        disks_ = (blocks + blocksMoved_ - 1) / blocksMoved_;
    }
    ShowStatus(texts::DiskStatus(kind_, disk, stage), stage);
    ShowDiskCount(disks_ >= disk ? texts::DiskOfDisks(disk, disks_) : QString());
}

// A split knows how many recovery disks it writes; an assemble asks for as many as it left out,
// which the window is not told.
void WindowFrontEnd::ShowRecoveryStage(qint16 disk, DiskStage stage) {
    tally_.RecoveryStage(disk, stage);
    recoveryUnderWay_ = true;
    ShowStatus(texts::RecoveryDiskStatus(kind_, disk, stage), stage);
    ShowDiskCount(kind_ == OperationKind::Split && RecoveryDiskCount >= disk
                      ? texts::RecoveryDiskOfDisks(disk, RecoveryDiskCount)
                      : QString());
}

void WindowFrontEnd::ShowProgress(qint64 blocks, qint64 total) {
    if (!recoveryUnderWay_) {
        blocksMoved_ = blocks;
    }
    ProgressUpdate(blocks, total);
}

void WindowFrontEnd::RecoveryDisksKnown(qint16 count) {
    recoveryDisks_ = count;
}

// The set's own count takes the place of an estimate made from the first disk, at once when a
// data disk is under way.
void WindowFrontEnd::DiskCountKnown(qint16 disks) {
    disks_ = disks;
    countCertain_ = true;
    if (!recoveryUnderWay_ && lastDisk_ > 0) {
        ShowDiskCount(disks_ >= lastDisk_ ? texts::DiskOfDisks(lastDisk_, disks_) : QString());
    }
}

void WindowFrontEnd::PieceRebuilt(qint16 disk) {
    tally_.PieceRebuilt(disk);
}

// A disk asked for again after a refusal says above the prompt's own text why.
Answer WindowFrontEnd::AskForDisk(qint16 disk) {
    const QString prompt = texts::DiskPrompt(disk);
    const QString refused = std::exchange(refusal_, QString());
    if (const QChar letter = FollowedDrive(); !letter.isNull()) {
        return AskForDiskOn(letter, {disk, false}, refused);
    }
    const QString text = refused.isEmpty() ? prompt : refused + QLatin1Char('\n') + prompt;
    if (!OffersMissing()) {
        return Ask(text);
    }
    if (ExitPending()) {
        return Answer::Cancel;
    }
    ProgressFlush();
    return AskWithMissing(text);
}

// OK, ディスクがない (the disk is left out, to be rebuilt) or Cancel.
Answer WindowFrontEnd::AskWithMissing(const QString& text, const platform::MediumArrival& arrival) {
    switch (platform::DiskPromptBox(
        text, platform::MbOkOtherCancel,
        {texts::MissingDiskHint(countCertain_), texts::MissingDiskAnswer()}, arrival)) {
        case platform::IdOk:
            return Answer::Ok;
        case platform::IdOther:
            return Answer::Missing;
        default:
            return Answer::Cancel;
    }
}

bool WindowFrontEnd::OffersMissing() const {
    return kind_ == OperationKind::Assemble && recoveryDisks_ > 0;
}

QChar WindowFrontEnd::FollowedDrive() const {
    // The disks go in the target drive of a split and the source drive of an assemble.
    const QString& path = kind_ == OperationKind::Split ? TargetPath : SourcePath;
    if (path.size() >= 2 && platform::DriveTable::instance().followsMedium(path[0])) {
        return path[0];
    }
    return {};
}

bool WindowFrontEnd::TakeOut(QChar letter, texts::RunDisk disk) {
    const auto volume = platform::DriveTable::instance().volumeOf(letter);
    if (!volume || !TakesDisksOut(letter)) {
        return false;
    }
    const platform::TakeOut out = platform::Media().takeOut(volume->id, volume->canTakeOut);
    if (!out.why.isEmpty()) {
        Message(texts::CannotTakeOut(disk, out.why, out.busy), platform::MbExclamation);
    }
    return out.unmounted;
}

Answer WindowFrontEnd::AskForDiskOn(QChar letter, texts::RunDisk disk, const QString& refused) {
    platform::DriveTable& table = platform::DriveTable::instance();
    if (ExitPending()) {
        return Answer::Cancel;
    }
    // The disk in the drive is finished with the first time another one is asked for: it is
    // never taken for a later one, and it is taken out when the settings say so for this drive.
    // A disk asked for again (refused, or gone from the drive) finishes nothing.
    if (inDrive_ && *inDrive_ != disk && finishedFor_ != disk) {
        finishedFor_ = disk;
        tookOut_.reset();
        if (const auto volume = table.volumeOf(letter)) {
            done_.add(*volume);
        }
        if (TakeOut(letter, *inDrive_)) {
            tookOut_ = inDrive_;
        }
        inDrive_.reset();
    }
    QString prompt =
        disk.recovery ? texts::RecoveryDiskPrompt(disk.number) : texts::DiskPrompt(disk.number);
    if (tookOut_ && finishedFor_ == disk) {
        prompt = texts::TakeOutAndInsertPrompt(*tookOut_, disk);
    }
    const QString text = refused.isEmpty() ? prompt : refused + QLatin1Char('\n') + prompt;
    ProgressFlush();
    platform::RemovableMedia& media = platform::Media();
    const quint64 since = platform::LatestArrival(media.volumes());
    platform::MediumArrival arrival;
    if (MediumAnswersPrompts()) {
        arrival.fd = media.changeFd();
        arrival.events = media.changeEvents();
        arrival.arrived = [&] {
            media.takeChange();
            // One the desktop did not mount is mounted for the user.
            const std::vector<platform::Volume> volumes = media.volumes();
            const std::set<QString> done = done_.among(volumes);
            for (const platform::Volume& volume : volumes) {
                QString why;
                if (volume.arrival > since && volume.mountPoint.empty() &&
                    !done.contains(volume.id)) {
                    media.mount(volume.id, &why);
                }
            }
            return table.follow(letter, done_.among(media.volumes()), since).newArrival;
        };
    }
    // The prompt with its answer for a missing disk is answered by a medium put in as OK would;
    // ディスクがない stays the user's own answer.
    if (!disk.recovery && OffersMissing()) {
        const Answer answer = AskWithMissing(text, arrival);
        if (answer != Answer::Ok) {
            return answer;
        }
    } else if (platform::DiskPromptBox(text, arrival) != platform::IdOk) {
        return Answer::Cancel;
    }
    // OK with several in and none put in since the prompt: the user says which one is meant.
    const platform::VolumeChoice choice = table.follow(letter, done_.among(media.volumes()), since);
    if (!choice.candidates.empty()) {
        QStringList items;
        int initial = 0;
        for (const platform::Volume& volume : choice.candidates) {
            if (volume.id == choice.volume->id) {
                initial = int(items.size());
            }
            items << texts::RemovableDiskItem(volume.label,
                                              QFile::decodeName(volume.mountPoint.c_str()));
        }
        const std::optional<int> chosen = platform::ChoiceBox(
            texts::WhichRemovableDisk(int(choice.candidates.size()), disk), items, initial);
        if (!chosen) {
            return Answer::Cancel;
        }
        table.followVolume(letter, choice.candidates[std::size_t(*chosen)].id);
    }
    // The drive lists name the stick the drive stands for from now on (the one put in, or the
    // one chosen), not the one before it: the change that brought it may have been read before
    // the drive followed it.
    if (BackupFormExists()) {
        TheBackupForm().Media_Change();
    }
    inDrive_ = disk;
    return Answer::Ok;
}

Answer WindowFrontEnd::AskForRecoveryDisk(qint16 disk) {
    const QString prompt = texts::RecoveryDiskPrompt(disk);
    const QString refused = std::exchange(refusal_, QString());
    if (const QChar letter = FollowedDrive(); !letter.isNull()) {
        return AskForDiskOn(letter, {disk, true}, refused);
    }
    return Ask(refused.isEmpty() ? prompt : refused + QLatin1Char('\n') + prompt);
}

// Yes goes on without the disk, No asks for it again, Cancel stops the run as Cancel at the
// prompt does in a set without recovery disks.
WithoutAnswer WindowFrontEnd::AskGoOnWithout(qint16 disk) {
    // The prompt had its own answer for a missing disk: its Cancel means stop.
    if (ExitPending() || OffersMissing()) {
        return WithoutAnswer::Stop;
    }
    ProgressFlush();
    switch (platform::MsgBox(texts::GoOnWithout(disk),
                             platform::MbYesNoCancel | platform::MbQuestion)) {
        case platform::IdYes:
            return WithoutAnswer::GoOn;
        case platform::IdNo:
            return WithoutAnswer::AskAgain;
        default:
            return WithoutAnswer::Stop;
    }
}

// As for a data disk: a damaged one is told with its message, any other costs a beep and a line
// above the prompt that asks again.
void WindowFrontEnd::RecoveryDiskRefused(qint16 disk, DiskRefusal why) {
    if (why == DiskRefusal::Damaged) {
        Message(texts::RecoveryDiskDamaged(disk), platform::MbExclamation);
        return;
    }
    Beep();
    refusal_ = texts::RecoveryDiskRefusedReason(why);
}

void WindowFrontEnd::RecoveryDiskTooSmall(qint16 disk) {
    Message(texts::RecoveryDiskTooSmall(disk), platform::MbExclamation);
}

Answer WindowFrontEnd::AskRetryWrite() {
    return Ask(texts::CannotWriteDisk());
}

// A damaged disk is a failure with its message, and so is the finished disk still in the drive;
// any other refused disk costs a beep, and the prompt that asks for it again says why.
void WindowFrontEnd::DiskRefused(qint16 disk, DiskRefusal why) {
    if (why == DiskRefusal::Damaged) {
        Message(texts::DiskDamaged(disk), platform::MbExclamation);
        return;
    }
    if (why == DiskRefusal::NotChanged) {
        Message(texts::DiskNotChanged(disk), platform::MbExclamation);
        return;
    }
    Beep();
    refusal_ = texts::DiskRefusedReason(why);
}

void WindowFrontEnd::Beep() {
    if (!ExitPending()) {
        platform::Beep();
    }
}

// A finished run says under its closing message what it did: the disks, the recovery disks,
// the disks rebuilt.
void WindowFrontEnd::Ended(const OperationResult& result) {
    // The last disk is taken out as the others were, once everything is on it.
    if (const QChar letter = FollowedDrive();
        result.Outcome == OperationOutcome::Finished && !letter.isNull() && !ExitPending()) {
        TakeOut(letter, inDrive_.value_or(texts::RunDisk{lastDisk_, false}));
    }
    if (const std::optional<QString> text = texts::OutcomeText(kind_, result)) {
        platform::BoxExtras extras;
        if (result.Outcome == OperationOutcome::Finished) {
            extras.detail = texts::RunSummary(kind_, tally_);
        }
        Message(*text,
                result.Outcome == OperationOutcome::Failed ? platform::MbExclamation
                                                           : platform::MbOkOnly,
                extras);
    }
}

// Once the program is to end, nobody is there to answer: every question is a Cancel and no
// message waits for its OK.
Answer WindowFrontEnd::Ask(const QString& text) {
    if (ExitPending()) {
        return Answer::Cancel;
    }
    ProgressFlush();
    return platform::MsgBox(text, platform::MbOkCancel) == platform::IdOk ? Answer::Ok
                                                                          : Answer::Cancel;
}

void WindowFrontEnd::Message(const QString& text, int style, const platform::BoxExtras& extras) {
    if (!ExitPending()) {
        ProgressFlush();
        platform::MsgBox(text, style, extras);
    }
}

bool WindowFrontEnd::Yield() {
    platform::DoEvents();
    return StopAsked();
}

// The window keeps answering while the disk takes its bytes: the yield of the block loop is the
// user's to replace (tests play it), this one is the window system's own.
bool WindowFrontEnd::AnswerWhileWaiting() {
    QCoreApplication::processEvents();
    return StopAsked();
}

bool WindowFrontEnd::StopAsked() {
    return ProcessMode < 0;
}

void WindowFrontEnd::Stop() {
    ProcessMode = -1;
}

// The drive the pieces go to is a folder of this machine: there is no disk to set.
bool TargetIsFixed() {
    const platform::DriveTable& drives = platform::DriveTable::instance();
    const QChar letter =
        TargetPath.isEmpty() ? drives.currentDrive() : TargetPath.front().toUpper();
    const platform::Drive* drive = drives.find(letter);
    return drive != nullptr && drive->kind == platform::DriveKind::Fixed;
}

OperationResult RunSplit(WindowFrontEnd& frontEnd) {
    OperationRequest request = RequestFromChoices();
    request.DiskOneInPlace = TargetIsFixed();
    request.PieceCapacity = PieceSize;
    request.RecoveryNoteFor = texts::RecoveryNoteOf;
    frontEnd.KnowDiskCount(0);
    return Finish(SplitFile(request, frontEnd));
}

OperationResult RunAssemble(WindowFrontEnd& frontEnd, std::optional<PieceHeader> chosen) {
    OperationRequest request = RequestFromChoices();
    if (chosen && chosen->LastPiece > 0) {
        frontEnd.KnowDiskCount(chosen->PieceNumber);
    }
    request.ChosenHeader = std::move(chosen);
    const OperationResult result = AssembleFile(request, frontEnd);
    TargetFileName = result.TargetFileName;
    return Finish(result);
}

OperationResult RunSplit() {
    WindowFrontEnd frontEnd;
    return RunSplit(frontEnd);
}

OperationResult RunAssemble(std::optional<PieceHeader> chosen) {
    WindowFrontEnd frontEnd;
    return RunAssemble(frontEnd, std::move(chosen));
}

}  // namespace porukano
