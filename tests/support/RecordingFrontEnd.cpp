#include "tests/support/RecordingFrontEnd.h"

namespace porukano::testing {

void RecordingFrontEnd::ShowFileName(const QString& name) {
    FileName = name;
    WindowFrontEnd::ShowFileName(name);
}

void RecordingFrontEnd::ShowFileSize(qint64 bytes) {
    FileSize = QString::number(bytes);
    WindowFrontEnd::ShowFileSize(bytes);
}

void RecordingFrontEnd::ShowFileTime(const QString& time) {
    FileTime = time;
    WindowFrontEnd::ShowFileTime(time);
}

void RecordingFrontEnd::ShowStage(qint16 disk, DiskStage stage) {
    disk_ = disk;
    WindowFrontEnd::ShowStage(disk, stage);
}

bool RecordingFrontEnd::AnswerWhileWaiting() {
    if (onWait) {
        onWait();
    }
    return WindowFrontEnd::AnswerWhileWaiting();
}

void RecordingFrontEnd::ShowProgress(qint64 blocks, qint64 total) {
    blocksDone_ = blocks;
    total_ = total;
    auto [at, fresh] = byDisk_.try_emplace(disk_, blocks, blocks);
    if (!fresh) {
        at->second.second = blocks;
    }
    WindowFrontEnd::ShowProgress(blocks, total);
}

}  // namespace porukano::testing
