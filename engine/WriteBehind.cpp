#include "engine/WriteBehind.h"

#include <algorithm>
#include <chrono>

namespace porukano {

WriteBehind::WriteBehind(OperationFrontEnd& frontEnd, qint64 window)
    : frontEnd_(frontEnd), fixed_(window > 0), window_(window > 0 ? window : LeastWriteBehind) {}

void WriteBehind::Start() {
    started_ = 0;
    onMedium_ = 0;
    began_ = Clock::now();
}

// The medium's rate so far, over the whole file: a burst that a throttled device lets through at
// first, or a wait that found it ahead, changes it little. The window is what the medium takes
// in a quarter of a second.
void WriteBehind::Follow() {
    if (fixed_) {
        return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began_).count();
    if (seconds <= 0) {
        return;
    }
    window_ =
        std::clamp(qint64(double(onMedium_) / seconds / 4), LeastWriteBehind, WriteBehindWindow);
}

namespace {

// Whole pages only: a page started for the medium while the next write still changes it (the
// split's runs follow a 512-byte header) would be written twice, and waited for twice.
constexpr qint64 kPage = 4096;

qint64 PageStart(qint64 offset) {
    return offset / kPage * kPage;
}

}  // namespace

bool WriteBehind::Written(platform::File& file, qint64 from, qint64 to) {
    // Everything not yet started goes out, a header written before the first run among it.
    const qint64 start = PageStart(std::min(started_, from));
    const qint64 end = PageStart(to);
    if (end > start) {
        file.startWriteBack(start, end);
        started_ = end;
    }
    if (to - onMedium_ <= window_) {
        return true;
    }
    return WaitFor(file, PageStart(to - window_));
}

bool WriteBehind::WaitFor(platform::File& file, qint64 upTo) {
    if (upTo <= onMedium_) {
        return true;
    }
    if (!worker_.Await(file.rangeWait(upTo), frontEnd_)) {
        return false;
    }
    onMedium_ = upTo;
    Follow();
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
