#include "engine/WriteBehind.h"

#include "platform/files/VolumeSync.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace porukano {

WriteBehind::WriteBehind(OperationFrontEnd& frontEnd, qint64 window)
    : frontEnd_(frontEnd), fixed_(window > 0), window_(window > 0 ? window : LeastWriteBehind) {}

void WriteBehind::Start() {
    started_ = 0;
    onMedium_ = 0;
    if (learnAfresh_) {
        began_ = Clock::now();
        taken_ = 0;
        learnAfresh_ = false;
    }
}

// The medium's rate so far, over every file since the pace was learnt afresh: a burst that a
// throttled device lets through at first, or a wait that found it ahead, changes it little. The
// window is what the medium takes in a quarter of a second.
void WriteBehind::Follow() {
    if (fixed_) {
        return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began_).count();
    if (seconds <= 0) {
        return;
    }
    window_ = std::clamp(qint64(double(taken_) / seconds / 4), LeastWriteBehind, WriteBehindWindow);
}

namespace {

// Whole pages only: a page started for the medium while the next write still changes it (the
// split's runs follow a 512-byte header) would be written twice, and waited for twice.
constexpr qint64 kPage = 4096;

qint64 PageStart(qint64 offset) {
    return offset / kPage * kPage;
}

}  // namespace

void WriteBehind::Beside(platform::File& finished) {
    const qint64 length = finished.length();
    // From its first page: the header, written again once the piece was sealed, goes with it.
    finished.startWriteBack(0, length);
    if (length > onMedium_) {
        earlier_.push_back({finished.rangeWait(length), length - onMedium_});
        earlierBytes_ += length - onMedium_;
    }
    started_ = 0;
    onMedium_ = 0;
}

bool WriteBehind::Written(platform::File& file, qint64 from, qint64 to) {
    // Everything not yet started goes out (a header written before the first run among it) a
    // quarter window at a time: started run by run, the local disk took the same file a tenth
    // slower, in more and smaller writes.
    started_ = std::min(started_, PageStart(from));
    const qint64 end = PageStart(to);
    if (end - started_ >= std::max(window_ / 4, kPage)) {
        file.startWriteBack(started_, end);
        started_ = end;
    }
    if (!WaitForEarlier(to - onMedium_)) {
        return false;
    }
    if (to - onMedium_ <= window_) {
        return true;
    }
    return WaitFor(file, PageStart(to - window_));
}

// The files left beside this one come first: the medium takes them before it.
bool WriteBehind::WaitForEarlier(qint64 aheadHere) {
    while (!earlier_.empty() && earlierBytes_ + aheadHere > window_) {
        Earlier oldest = std::move(earlier_.front());
        earlier_.pop_front();
        earlierBytes_ -= oldest.bytes;
        if (!worker_.Await(std::move(oldest.wait), frontEnd_)) {
            return false;
        }
        taken_ += oldest.bytes;
        Follow();
    }
    return true;
}

bool WriteBehind::WaitFor(platform::File& file, qint64 upTo) {
    if (upTo <= onMedium_) {
        return true;
    }
    if (!worker_.Await(file.rangeWait(upTo), frontEnd_)) {
        return false;
    }
    taken_ += upTo - onMedium_;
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
    learnAfresh_ = true;
    earlier_.clear();
    earlierBytes_ = 0;
    taken_ += std::max<qint64>(0, length - onMedium_);
    onMedium_ = std::max(onMedium_, length);
    return true;
}

bool WriteBehind::SyncVolume(const QString& dosDir) {
    if (!worker_.Await(platform::VolumeWait(dosDir), frontEnd_)) {
        return false;
    }
    platform::VolumeSynced(dosDir);
    learnAfresh_ = true;
    earlier_.clear();
    earlierBytes_ = 0;
    return true;
}

void WriteBehind::CutTo(qint64 length) {
    started_ = std::min(started_, PageStart(length));
    onMedium_ = std::min(onMedium_, length);
}

}  // namespace porukano
