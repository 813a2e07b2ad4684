#include "tests/support/RecordingFrontEnd.h"

#include <QRegularExpression>

namespace porukano::testing {

void RecordingFrontEnd::ShowParticular(Particular which, const QString& text) {
    switch (which) {
        case Particular::FileName:
            FileName = text;
            break;
        case Particular::FileSize:
            FileSize = text;
            break;
        case Particular::FileTime:
            FileTime = text;
            break;
    }
    WindowFrontEnd::ShowParticular(which, text);
}

void RecordingFrontEnd::ShowStatus(const QString& text, bool now) {
    static const QRegularExpression disk(QStringLiteral("^ディスク #(\\d+)"));
    if (const auto match = disk.match(text); match.hasMatch()) {
        disk_ = match.captured(1).toInt();
    }
    WindowFrontEnd::ShowStatus(text, now);
}

bool RecordingFrontEnd::AnswerWhileWaiting() {
    if (onWait) {
        onWait();
    }
    return WindowFrontEnd::AnswerWhileWaiting();
}

void RecordingFrontEnd::ShowProgress(qint32 blocks, qint32 total) {
    blocksDone_ = blocks;
    total_ = total;
    auto [at, fresh] = byDisk_.try_emplace(disk_, blocks, blocks);
    if (!fresh) {
        at->second.second = blocks;
    }
    WindowFrontEnd::ShowProgress(blocks, total);
}

}  // namespace porukano::testing
