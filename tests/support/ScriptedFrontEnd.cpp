#include "tests/support/ScriptedFrontEnd.h"

#include "cli/TerminalTexts.h"
#include "texts/Texts.h"
#include "ui/WindowTexts.h"

namespace porukano::testing {

namespace {
constexpr int kMostQuestions = 50;
}

void ScriptedFrontEnd::Begin(OperationKind k) {
    kind = k;
    log << QStringLiteral("begin");
}

void ScriptedFrontEnd::ShowStage(qint16 disk, DiskStage stage) {
    status = texts::DiskStatus(kind, disk, stage);
}

void ScriptedFrontEnd::ShowRecoveryStage(qint16 disk, DiskStage stage) {
    status = texts::RecoveryDiskStatus(kind, disk, stage);
}

Answer ScriptedFrontEnd::AskForDisk(qint16 disk) {
    return Ask(texts::DiskPrompt(disk), diskAnswer ? diskAnswer(disk) : Answer::Ok);
}

Answer ScriptedFrontEnd::AskForRecoveryDisk(qint16 disk) {
    return Ask(texts::RecoveryDiskPrompt(disk), recoveryAnswer ? recoveryAnswer(disk) : Answer::Ok);
}

WithoutAnswer ScriptedFrontEnd::AskGoOnWithout(qint16 disk) {
    log << texts::GoOnWithout(disk);
    if (++questions >= kMostQuestions || !withoutAnswer) {
        return WithoutAnswer::Stop;
    }
    return withoutAnswer(disk);
}

void ScriptedFrontEnd::RecoveryDiskRefused(qint16 disk, DiskRefusal why) {
    log << (why == DiskRefusal::Damaged ? texts::RecoveryDiskDamaged(disk)
                                        : texts::RecoveryDiskRefusedReason(why));
}

void ScriptedFrontEnd::PieceRebuilt(qint16 disk) {
    log << texts::RebuiltDisk(disk);
}

void ScriptedFrontEnd::RecoveryDiskTooSmall(qint16 disk) {
    log << texts::RecoveryDiskTooSmall(disk);
}

Answer ScriptedFrontEnd::AskRetryWrite() {
    return Ask(texts::CannotWriteDisk(), Answer::Ok);
}

void ScriptedFrontEnd::DiskRefused(qint16 disk, DiskRefusal why) {
    if (why == DiskRefusal::Damaged) {
        log << texts::DiskDamaged(disk);
    }
}

void ScriptedFrontEnd::Ended(const OperationResult& result) {
    ++endings;
    log << texts::OutcomeText(kind, result).value_or(QString());
}

Answer ScriptedFrontEnd::Ask(const QString& text, Answer answer) {
    log << text;
    return ++questions < kMostQuestions ? answer : Answer::Cancel;
}

}  // namespace porukano::testing
