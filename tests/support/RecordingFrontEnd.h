#pragma once
// The window front end of a run, with a record of what it was told: the progress, the disk the
// status line names, and the file's particulars. Tests watch a run through it, as the user
// watches the progress window.

#include "ui/WindowRun.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <utility>

namespace porukano::testing {

class RecordingFrontEnd : public WindowFrontEnd {
  public:
    void ShowFileName(const QString& name) override;
    void ShowFileSize(qint64 bytes) override;
    void ShowFileTime(const QString& time) override;
    void ShowStage(qint16 disk, DiskStage stage) override;
    void ShowProgress(qint64 blocks, qint64 total) override;
    bool AnswerWhileWaiting() override;

    // Called whenever the run waits for the medium, before the window answers.
    std::function<void()> onWait;

    // Blocks moved so far by the last progress shown (0 before the first).
    qint64 BlocksDone() const { return blocksDone_; }
    // The block the run moves next, as long as no disk is written again from its start.
    qint64 NextBlock() const { return blocksDone_ + 1; }
    // The total of the last progress shown: the file's size.
    qint64 Total() const { return total_; }
    // The disk whose stage was shown last (0 before the first).
    int Disk() const { return disk_; }
    // For each disk, the first and the last block shown while the status line named it.
    const std::map<int, std::pair<qint64, qint64>>& BlocksByDisk() const { return byDisk_; }
    QString FileName, FileSize, FileTime;

  private:
    qint64 blocksDone_ = 0;
    qint64 total_ = 0;
    int disk_ = 0;
    std::map<int, std::pair<qint64, qint64>> byDisk_;
};

}  // namespace porukano::testing
