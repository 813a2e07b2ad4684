#include "cli/TerminalFrontEnd.h"

#include "cli/Printable.h"
#include "cli/ProgressLine.h"
#include "cli/Terminal.h"

#include "cli/TerminalTexts.h"

#include <QFile>
#include "texts/Texts.h"

#include <algorithm>
#include <utility>

namespace porukano::cli {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// A speed taken over less than this is mostly noise.
constexpr double kLeastSpeedSeconds = 0.25;

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(FrontEndPlan plan)
    : plan_(std::move(plan)), terminal_(ErrorIsTerminal()) {}

void TerminalFrontEnd::Begin(OperationKind kind) {
    kind_ = kind;
    tally_ = {};
    for (qint16 disk : plan_.RebuiltBefore) {
        tally_.PieceRebuilt(disk);
    }
    done_ = 0;
    total_ = 0;
    diskStartBytes_ = 0;
    diskStart_ = Clock::now();
}

void TerminalFrontEnd::ShowFileName(const QString& name) {
    name_ = Printable(name);
}

void TerminalFrontEnd::ShowFileSize(qint64 bytes) {
    size_ = QString::number(bytes);
    total_ = bytes;
}

void TerminalFrontEnd::ShowFileTime(const QString& time) {
    EndBar();
    if (!plan_.Quiet) {
        SayError(texts::RunParticulars(name_, size_, Printable(time)));
    }
}

// A disk is under way from here; its other stages add nothing to the bar's line.
void TerminalFrontEnd::ShowStage(qint16 disk, DiskStage stage) {
    tally_.Stage(disk, stage);
    lastDisk_ = disk;
    if (stage != DiskStage::Working) {
        return;
    }
    StartBar(texts::DiskStatus(kind_, disk, stage), done_);
}

void TerminalFrontEnd::ShowRecoveryStage(qint16 disk, DiskStage stage) {
    tally_.RecoveryStage(disk, stage);
    if (stage != DiskStage::Working) {
        return;
    }
    // The split's bar goes over the recovery data that disk gets, from nothing; the
    // assemble's stays the file's.
    if (kind_ == OperationKind::Split) {
        done_ = 0;
    }
    StartBar(texts::RecoveryDiskStatus(kind_, disk, stage), done_);
}

void TerminalFrontEnd::StartBar(const QString& status, qint64 doneBefore) {
    EndBar();
    barStatus_ = status;
    diskStart_ = Clock::now();
    diskStartBytes_ = doneBefore;
    if (!terminal_ && !plan_.Quiet) {
        SayError(barStatus_);
    }
}

void TerminalFrontEnd::ShowProgress(qint64 blocks, qint64 total) {
    total_ = total;
    done_ = std::min<qint64>(qint64(blocks) * BlockSize, total);
    lastPrompt_ = 0;
    if (terminal_ && !plan_.Quiet) {
        DrawBar(done_ >= total_);
    }
}

Answer TerminalFrontEnd::AskForDisk(qint16 disk) {
    EndBar();
    const bool again = disk == lastPrompt_;
    lastPrompt_ = disk;
    const bool first = std::exchange(firstPrompt_, false);
    if (plan_.AnswersItself) {
        if (again) {
            Complain(plan_.Unusable(disk));
            return Answer::Unavailable;
        }
        return Answer::Ok;
    }
    if (first && disk == 1 && plan_.DiskOneInPlace) {
        inDrive_ = texts::RunDisk{1, false};
        return Answer::Ok;
    }
    // A disk refused with its reason already said (damaged, not changed) needs no second,
    // vaguer one that contradicts it.
    const bool told = std::exchange(refusalTold_, 0) == disk;
    if (again && plan_.AskedAgain && !told) {
        SayError(plan_.AskedAgain(disk));
    }
    // OK with the finished disk still in the drive would write the next piece over it.
    const Reply reply =
        AskForAnotherDisk(DiskPromptText({disk, false}, again), mayBeMissing_, disk > 1);
    if (reply != Reply::Ok) {
        return reply == Reply::Missing ? Answer::Missing : Answer::Cancel;
    }
    DiskIsIn({disk, false});
    return Answer::Ok;
}

QString TerminalFrontEnd::DiskPromptText(texts::RunDisk disk, bool again) {
    const QString prompt =
        disk.recovery ? texts::RecoveryDiskPrompt(disk.number) : texts::DiskPrompt(disk.number);
    if (!plan_.Disk) {
        return prompt;
    }
    // The disk in the drive is finished with the first time another one is asked for; a disk
    // asked for again finishes nothing.
    if (!again && inDrive_ && *inDrive_ != disk && finishedFor_ != disk) {
        finishedFor_ = disk;
        tookOut_.reset();
        if (const auto out = plan_.Disk->Finished()) {
            if (out->unmounted) {
                tookOut_ = inDrive_;
            }
            if (!out->why.isEmpty()) {
                Complain(texts::CannotTakeOut(*inDrive_, out->why, out->busy));
            }
        }
        inDrive_.reset();
    }
    plan_.Disk->PromptStarts();
    return tookOut_ && finishedFor_ == disk ? texts::TakeOutAndInsertPrompt(*tookOut_, disk)
                                            : prompt;
}

void TerminalFrontEnd::DiskIsIn(texts::RunDisk disk) {
    inDrive_ = disk;
    if (!plan_.Disk || plan_.Quiet) {
        return;
    }
    if (const auto volume = plan_.Disk->Volume()) {
        SayError(
            texts::DiskIsAt(disk, QFile::decodeName(volume->mountPoint.c_str()), volume->label));
    }
}

void SayWhereDiskOneIs(const FrontEndPlan& plan) {
    if (!plan.Disk || !plan.DiskOneInPlace || plan.Quiet) {
        return;
    }
    if (const auto volume = plan.Disk->Volume()) {
        SayError(texts::DiskIsAt({1, false}, QFile::decodeName(volume->mountPoint.c_str()),
                                 volume->label));
    }
}

Answer TerminalFrontEnd::AskForRecoveryDisk(qint16 disk) {
    EndBar();
    const bool again = std::exchange(recoveryTooSmall_, false);
    if (plan_.AnswersItself) {
        return again ? Answer::Unavailable : Answer::Ok;
    }
    // The last data disk still in the drive is no recovery disk: its piece would lose the room
    // the recovery files need, and the disk would be taken for both.
    if (AskForAnotherDisk(DiskPromptText({disk, true}, again), false, true) != Reply::Ok) {
        return Answer::Cancel;
    }
    DiskIsIn({disk, true});
    return Answer::Ok;
}

// Asks `text` until the answer is not OK, or OK with another disk than the one in the drive when
// asked (when `mustChange`).
TerminalFrontEnd::Reply TerminalFrontEnd::AskForAnotherDisk(const QString& text, bool missingKey,
                                                            bool mustChange) {
    const std::optional<PieceHeader> before =
        mustChange && plan_.PieceInDrive ? plan_.PieceInDrive() : std::nullopt;
    for (;;) {
        const Reply reply = AskForDiskIn(text, missingKey);
        if (reply != Reply::Ok || !before || plan_.PieceInDrive() != before) {
            return reply;
        }
        SayError(texts::DiskNotChanged(before->PieceNumber));
    }
}

void TerminalFrontEnd::RecoveryDisksKnown(qint16 count) {
    mayBeMissing_ = count > 0;
}

// The prompt's own key says that a disk is missing; q there means 中断, as everywhere.
WithoutAnswer TerminalFrontEnd::AskGoOnWithout(qint16) {
    return WithoutAnswer::Stop;
}

void TerminalFrontEnd::RecoveryDiskRefused(qint16 disk, DiskRefusal why) {
    EndBar();
    if (why == DiskRefusal::Damaged) {
        Complain(texts::RecoveryDiskDamaged(disk));
    } else {
        SayError(texts::RecoveryDiskRefusedReason(why));
    }
}

void TerminalFrontEnd::PieceRebuilt(qint16 disk) {
    tally_.PieceRebuilt(disk);
    EndBar();
    if (!plan_.Quiet) {
        SayError(texts::RebuiltDisk(disk));
    }
}

void TerminalFrontEnd::RecoveryDiskTooSmall(qint16 disk) {
    EndBar();
    recoveryTooSmall_ = true;
    SayError(texts::RecoveryDiskTooSmall(disk));
}

Answer TerminalFrontEnd::AskRetryWrite() {
    EndBar();
    const QString text = texts::CannotWriteDisk();
    if (plan_.AnswersItself) {
        Complain(text);
        return Answer::Unavailable;
    }
    return AskUser(text) ? Answer::Ok : Answer::Cancel;
}

void TerminalFrontEnd::DiskRefused(qint16 disk, DiskRefusal why) {
    if (why == DiskRefusal::Damaged) {
        EndBar();
        // With no one to give another copy, the same disk asked for next cannot be used: the
        // blocks copied since the last prompt do not make it a new one.
        if (plan_.AnswersItself) {
            lastPrompt_ = disk;
        }
        Complain(plan_.Damaged ? plan_.Damaged(disk) : texts::DiskDamaged(disk));
        refusalTold_ = disk;
    } else if (why == DiskRefusal::NotChanged) {
        EndBar();
        Complain(texts::DiskNotChanged(disk));
        refusalTold_ = disk;
    }
}

bool TerminalFrontEnd::AskUser(const QString& text) {
    return AskUser(text, false) == Reply::Ok;
}

TerminalFrontEnd::Reply TerminalFrontEnd::AskUser(const QString& text, bool missingKey) {
    const QString answers =
        missingKey ? texts::TerminalAnswersWithMissing() : texts::TerminalAnswers();
    WriteError(QStringLiteral("\a") + text + answers);
    for (;;) {
        const std::optional<QString> answer = ReadAnswer();
        if (!answer) {
            // The end of input or a stop leaves the cursor behind the question.
            WriteError(QStringLiteral("\n"));
            return Reply::Quit;
        }
        const QString word = answer->trimmed();
        if (word.isEmpty()) {
            return Reply::Ok;
        }
        if (word.compare(QLatin1String("q"), Qt::CaseInsensitive) == 0) {
            return Reply::Quit;
        }
        if (missingKey && word.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
            return Reply::Missing;
        }
        WriteError(text + answers);
    }
}

TerminalFrontEnd::Reply TerminalFrontEnd::AskForDiskIn(const QString& text, bool missingKey) {
    if (!plan_.Disk) {
        return AskUser(text, missingKey);
    }
    const QString answers =
        missingKey ? texts::TerminalAnswersWithMissing() : texts::TerminalAnswers();
    WriteError(QStringLiteral("\a") + text + answers);
    for (;;) {
        const Heard heard = ReadAnswerOr(plan_.Disk->WakeFd(), plan_.Disk->WakeEvents());
        if (heard.woken) {
            QString label, why;
            const bool arrived = plan_.Disk->Arrived(&label, &why);
            if (!why.isEmpty()) {
                WriteError(QStringLiteral("\n"));
                Complain(texts::CannotMountMedium(label, why));
                WriteError(text + answers);
            }
            if (arrived) {
                WriteError(QStringLiteral("\n"));
                SayError(texts::MediumArrived(label));
                return Reply::Ok;
            }
            continue;
        }
        if (!heard.line) {
            WriteError(QStringLiteral("\n"));
            return Reply::Quit;
        }
        const QString word = heard.line->trimmed();
        if (word.compare(QLatin1String("q"), Qt::CaseInsensitive) == 0) {
            return Reply::Quit;
        }
        if (missingKey && word.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
            return Reply::Missing;
        }
        if (!word.isEmpty()) {
            QString why;
            if (plan_.Disk->TakePath(word, &why)) {
                return Reply::Ok;
            }
            Complain(why);
            WriteError(text + answers);
            continue;
        }
        const std::vector<platform::Volume> several = plan_.Disk->ChooseAtOk();
        if (several.empty()) {
            return Reply::Ok;
        }
        Complain(texts::SeveralRemovableDisks(int(several.size()), platform::LabelList(several)));
        SayError(texts::TypeTheDisksPath());
        WriteError(text + answers);
    }
}

void TerminalFrontEnd::Ended(const OperationResult& result) {
    // The last disk is finished too, and taken out as the others were.
    if (plan_.Disk && result.Outcome == OperationOutcome::Finished) {
        if (const auto out = plan_.Disk->Finished(); out && !out->why.isEmpty()) {
            EndBar();
            Complain(texts::CannotTakeOut(inDrive_.value_or(texts::RunDisk{lastDisk_, false}),
                                          out->why, out->busy));
        }
    }
    const std::optional<QString> text = texts::OutcomeText(kind_, result);
    if (!text) {
        return;
    }
    EndBar();
    if (result.Outcome == OperationOutcome::Failed) {
        Complain(*text);
    } else if (result.Outcome == OperationOutcome::Finished && !plan_.Quiet) {
        // The closing line says what the run did, as the window's closing message does.
        SayError(texts::ClosingLine(*text, texts::RunSummary(kind_, tally_)));
    } else if (!plan_.Quiet) {
        SayError(*text);
    }
}

// The window beeps at each finished piece; on a terminal the bell calls the user only to a
// question (AskUser), not once for every piece of a run that asks nothing.
void TerminalFrontEnd::Beep() {}

bool TerminalFrontEnd::Yield() {
    return StopAsked();
}

bool TerminalFrontEnd::StopAsked() {
    return cancelled_ || StopSignalled();
}

void TerminalFrontEnd::Stop() {
    cancelled_ = true;
}

void TerminalFrontEnd::DrawBar(bool force, bool final) {
    const Clock::time_point now = Clock::now();
    if (!force && barShown_ && now - lastDraw_ < kRedrawEvery) {
        return;
    }
    const double seconds = std::chrono::duration<double>(now - diskStart_).count();
    // The line a disk leaves behind gives its speed however short it took.
    const double rate = seconds >= kLeastSpeedSeconds || (final && seconds > 0)
                            ? double(done_ - diskStartBytes_) / seconds
                            : 0.0;
    WriteError(QStringLiteral("\r") +
               ProgressLine(barStatus_, done_, std::max<qint64>(total_, 1), rate, ErrorColumns()) +
               QStringLiteral("\x1b[K"));
    barShown_ = true;
    lastDraw_ = now;
}

void TerminalFrontEnd::EndBar() {
    if (barShown_) {
        DrawBar(true, true);
        WriteError(QStringLiteral("\n"));
        barShown_ = false;
    }
}

}  // namespace porukano::cli
