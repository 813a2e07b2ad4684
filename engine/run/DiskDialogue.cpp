/*
 * Passes each step of the talk to the front end's data-disk or recovery-disk call, by the kind
 * fixed at construction, and hands back the answers and verdicts that steer the loop in Until.
 */
#include "engine/run/DiskDialogue.h"

namespace porukano {

void DiskDialogue::Show(qint16 disk, DiskStage stage) {
    if (DiskKind == Kind::Recovery) {
        FrontEnd.ShowRecoveryStage(disk, stage);
    } else {
        FrontEnd.ShowStage(disk, stage);
    }
}

Answer DiskDialogue::Ask(qint16 disk) {
    Show(disk, DiskStage::Preparing);
    return DiskKind == Kind::Recovery ? FrontEnd.AskForRecoveryDisk(disk)
                                      : FrontEnd.AskForDisk(disk);
}

void DiskDialogue::Refuse(qint16 disk, DiskRefusal why, bool beep) {
    if (beep) {
        FrontEnd.Beep();
    }
    if (DiskKind == Kind::Recovery) {
        FrontEnd.RecoveryDiskRefused(disk, why);
    } else {
        FrontEnd.DiskRefused(disk, why);
    }
}

void DiskDialogue::TooSmall(qint16 disk) {
    FrontEnd.Beep();
    FrontEnd.RecoveryDiskTooSmall(disk);
}

Verdict DiskDialogue::RetryWrite() {
    FrontEnd.Beep();
    // Ok gives TryAgain, on which Until takes the same disk again without a prompt; Missing has no
    // meaning for a write-protected disk and ends the talk as Cancel does.
    switch (FrontEnd.AskRetryWrite()) {
        case Answer::Ok:
            return Verdict::TryAgain;
        case Answer::Unavailable:
            return Verdict::Unavailable;
        case Answer::Cancel:
        case Answer::Missing:
            break;
    }
    return Verdict::Declined;
}

}  // namespace porukano
