#pragma once
// A front end for the engine alone, no window: it answers every question from a script (OK
// unless told otherwise), and keeps what it was told in the words of the catalogue, as the user
// would read them. A run that keeps asking (one that refuses every disk) is cancelled after a
// while instead of hanging the test.

#include "engine/run/Operation.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace porukano::testing {

class ScriptedFrontEnd : public OperationFrontEnd {
  public:
    void Begin(OperationKind kind) override;
    void ShowFileName(const QString&) override {}
    void ShowFileSize(qint64) override {}
    void ShowFileTime(const QString&) override {}
    void ShowStage(qint16 disk, DiskStage stage) override;
    void ShowRecoveryStage(qint16 disk, DiskStage stage) override;
    void ShowProgress(qint64 blocks, qint64) override { lastBlocks = blocks; }
    Answer AskForDisk(qint16 disk) override;
    Answer AskForRecoveryDisk(qint16 disk) override;
    void RecoveryDiskTooSmall(qint16 disk) override;
    void RecoveryDisksKnown(qint16 count) override { recoveryDisks = count; }
    void DiskCountKnown(qint16 disks) override { diskCounts.push_back(disks); }
    WithoutAnswer AskGoOnWithout(qint16 disk) override;
    void RecoveryDiskRefused(qint16 disk, DiskRefusal why) override;
    void PieceRebuilt(qint16 disk) override;
    Answer AskRetryWrite() override;
    void DiskRefused(qint16 disk, DiskRefusal why) override;
    void Beep() override {}
    void Ended(const OperationResult& result) override;
    bool Yield() override { return stopped; }
    bool StopAsked() override { return stopped; }
    void Stop() override { stopped = true; }

    // The answer to a disk prompt; OK when unset.
    std::function<Answer(qint16 disk)> diskAnswer;
    // The answer to a recovery disk prompt; OK when unset.
    std::function<Answer(qint16 disk)> recoveryAnswer;
    // The answer to whether to go on without a disk; Stop when unset.
    std::function<WithoutAnswer(qint16 disk)> withoutAnswer;
    qint16 recoveryDisks = 0;        // as the run told them
    std::vector<qint16> diskCounts;  // each set's count the run told, in order

    OperationKind kind = OperationKind::Split;
    QStringList log;  // every question and message, as the user reads it
    QString status;   // the status line as last shown
    qint64 lastBlocks = 0;
    int questions = 0;
    int endings = 0;
    bool stopped = false;

  private:
    Answer Ask(const QString& text, Answer answer);
};

}  // namespace porukano::testing
