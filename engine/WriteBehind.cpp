#include "engine/WriteBehind.h"

#include <algorithm>

namespace porukano {

WriteBehind::WriteBehind(OperationFrontEnd& frontEnd, qint64 window)
    : frontEnd_(frontEnd), window_(window > 0 ? window : WriteBehindWindow) {}

void WriteBehind::Start() {
    started_ = 0;
    onMedium_ = 0;
}

bool WriteBehind::Written(platform::File& file, qint64 from, qint64 to) {
    // Everything not yet started goes out, a header written before the first run among it.
    file.startWriteBack(std::min(started_, from), to);
    started_ = std::max(started_, to);
    if (to - onMedium_ <= window_) {
        return true;
    }
    return WaitFor(file, to - window_);
}

bool WriteBehind::WaitFor(platform::File& file, qint64 upTo) {
    if (upTo <= onMedium_) {
        return true;
    }
    if (!worker_.Await(file.rangeWait(upTo), frontEnd_)) {
        return false;
    }
    onMedium_ = upTo;
    return true;
}

bool WriteBehind::Sync(platform::File& file) {
    const qint64 length = file.length();
    if (!worker_.Await(file.syncWait(), frontEnd_)) {
        return false;
    }
    file.syncDone();
    onMedium_ = std::max(onMedium_, length);
    return true;
}

void WriteBehind::CutTo(qint64 length) {
    started_ = std::min(started_, length);
    onMedium_ = std::min(onMedium_, length);
}

}  // namespace porukano
