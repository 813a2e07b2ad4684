#include "engine/medium/WriteBehind.h"

#include "platform/files/VolumeSync.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace porukano {

WriteBehind::WriteBehind(MediumWaiter& waiter, qint64 window, const platform::Clock& clock)
    : waiter_(waiter),
      clock_(clock),
      fixed_(window > 0),
      window_(window > 0 ? window : LeastWriteBehind),
      seen_(1, Seen{clock.Now(), 0}) {}

WriteBehind::~WriteBehind() {
    SetAside();
    for (MediumWorker::Pending& wait : aside_) {
        worker_.LetGo(wait, waiter_);
    }
}

void WriteBehind::Start() {
    SetAside();
    started_ = 0;
    onMedium_ = 0;
    if (learnAfresh_) {
        taken_ = 0;
        flushedAt_ = 0;
        seen_.assign(1, Seen{clock_.Now(), 0});
        learnAfresh_ = false;
        if (!fixed_) {
            window_ = LeastWriteBehind;
        }
    }
}

namespace {

// A fifth of a second of the medium: on a 10 MB/s disk the bar then stands 2 MB (3 points of a
// 60 MB file) ahead of it, and the medium still always has that much to work on.
constexpr auto kSpan = std::chrono::milliseconds(200);
constexpr auto kTwoSpans = 2 * kSpan;

}  // namespace

// A fifth of a second's worth of the medium, measured twice: over the last fifth of a second,
// and as half of the last two fifths; the smaller holds. A disk takes a burst at first (its own
// cache, the throttle of a loop device lets one through) and then its real pace: measured over
// everything so far, that burst would open the window to the most and let the bar run many MiB
// ahead of a 10 MB/s disk. Here it counts only while it is less than a fifth of a second old,
// and then by half.
void WriteBehind::Follow() {
    if (fixed_) {
        return;
    }
    const Time now = clock_.Now();
    seen_.push_back({now, taken_});
    // The newest wait older than the longer measure stays as where that measure starts.
    while (seen_.size() > 2 && seen_[1].when <= now - kTwoSpans) {
        seen_.pop_front();
    }
    const qint64 span = std::min(TakenSince(now - kSpan), TakenSince(now - kTwoSpans) / 2);
    window_ = std::clamp(span, LeastWriteBehind, WriteBehindWindow);
}

// Between two waits the medium is taken to have gone at an even pace: a wait held up for a while
// (a busy machine) then counts only the share of its bytes that fell in the time measured.
qint64 WriteBehind::TakenSince(Time since) const {
    qint64 then = seen_.front().taken;
    for (std::size_t i = 1; i < seen_.size(); ++i) {
        const Seen& before = seen_[i - 1];
        const Seen& after = seen_[i];
        if (after.when <= since) {
            then = after.taken;
            continue;
        }
        if (before.when < since) {
            const double share = std::chrono::duration<double>(since - before.when) /
                                 std::chrono::duration<double>(after.when - before.when);
            then = before.taken + qint64(share * double(after.taken - before.taken));
        }
        break;
    }
    return taken_ - then;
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
    SetAside();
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
    SeeAhead();
    if (to - onMedium_ > window_ && ahead_.Begun()) {
        if (!worker_.Await(ahead_, waiter_)) {
            return false;
        }
        Reached(aheadUpTo_);
    }
    if (to - onMedium_ > window_ && !WaitFor(file, PageStart(to - window_))) {
        return false;
    }
    BeginAhead(file);
    FlushBehind(file);
    return true;
}

// Once the medium is half a window behind what was started for it, a wait for all of that goes
// to the worker, and the copy goes on: by the time it has written the other half the medium has
// mostly caught up. One wait in half a window instead of one a run: on the local disk that was
// eight futex calls and two switches of thread a run.
void WriteBehind::BeginAhead(platform::File& file) {
    if (ahead_.Begun() || started_ - onMedium_ < window_ / 2) {
        return;
    }
    ahead_ = worker_.Begin(file.rangeWait(started_));
    aheadUpTo_ = started_;
}

// Whether the waits begun are over, never waiting: what they waited for is on the medium, and a
// failure one met is thrown.
void WriteBehind::SeeAhead() {
    while (!aside_.empty() && worker_.Finished(aside_.front())) {
        aside_.erase(aside_.begin());
    }
    if (ahead_.Begun() && worker_.Finished(ahead_)) {
        Reached(aheadUpTo_);
    }
}

// The file under way is done with (or cut): a wait begun for it stays aside until it is seen
// through, by a later run or the sync.
void WriteBehind::SetAside() {
    if (ahead_.Begun()) {
        aside_.push_back(std::move(ahead_));
        ahead_ = {};
    }
}

// After a sync on the worker, which takes its jobs in turn: every wait begun before it is over.
void WriteBehind::SettleAside() {
    SetAside();
    for (MediumWorker::Pending& wait : aside_) {
        if (wait.Begun() && !worker_.Finished(wait)) {
            // Cannot be: one thread took them all before the sync.
            worker_.LetGo(wait, waiter_);
        }
    }
    aside_.clear();
}

void WriteBehind::Reached(qint64 upTo) {
    if (upTo <= onMedium_) {
        return;
    }
    taken_ += upTo - onMedium_;
    onMedium_ = upTo;
    Follow();
}

// The waits see bytes leave for the disk, not land: a disk with a write cache of its own (a
// virtual disk, whose host holds them) keeps them there until a sync, and the closing sync then
// waits for all of them at once. A flush of the file under way empties that cache of every file
// before it too; on the virtual disk pkn's split of 512 MB into 365 pieces went from 1.34 s to
// 1.0 s with one every window. Only on a fast disk, the window at its most: a slow one gains next
// to nothing, and a flush a Stop leaves under way would hold it open for a while after the run.
void WriteBehind::FlushBehind(platform::File& file) {
    if (window_ < WriteBehindWindow || taken_ - flushedAt_ < window_ || !flusher_.Idle()) {
        return;
    }
    if (std::optional<platform::MediumWait> flush = file.flushWait()) {
        flusher_.Post(std::move(*flush));
        flushedAt_ = taken_;
    }
}

// The files left beside this one come first: the medium takes them before it.
bool WriteBehind::WaitForEarlier(qint64 aheadHere) {
    while (!earlier_.empty() && earlierBytes_ + aheadHere > window_) {
        Earlier oldest = std::move(earlier_.front());
        earlier_.pop_front();
        earlierBytes_ -= oldest.bytes;
        if (!worker_.Await(std::move(oldest.wait), waiter_)) {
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
    if (!worker_.Await(file.rangeWait(upTo), waiter_)) {
        return false;
    }
    Reached(upTo);
    return true;
}

bool WriteBehind::Sync(platform::File& file) {
    const qint64 length = file.length();
    if (!worker_.Await(file.syncWait(), waiter_) || !FlushesDone()) {
        return false;
    }
    SettleAside();
    file.syncDone();
    learnAfresh_ = true;
    earlier_.clear();
    earlierBytes_ = 0;
    taken_ += std::max<qint64>(0, length - onMedium_);
    onMedium_ = std::max(onMedium_, length);
    return true;
}

bool WriteBehind::SyncVolume(const QString& dosDir) {
    if (!worker_.Await(platform::VolumeWait(dosDir), waiter_) || !FlushesDone()) {
        return false;
    }
    SettleAside();
    platform::VolumeSynced(dosDir);
    learnAfresh_ = true;
    earlier_.clear();
    earlierBytes_ = 0;
    return true;
}

// A flush on the side still under way holds the file open: once the sync is done it has next to
// nothing left, and the disk is let go of before a prompt may ask for it to be taken out.
bool WriteBehind::FlushesDone() {
    return flusher_.Drain(waiter_);
}

void WriteBehind::CutTo(qint64 length) {
    SetAside();
    started_ = std::min(started_, PageStart(length));
    onMedium_ = std::min(onMedium_, length);
}

}  // namespace porukano
