#include "engine/medium/ReadAhead.h"

#include "engine/header/Crc32.h"
#include "platform/files/FileError.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace porukano {

namespace {

// As the waits for the medium answer the user while they last.
constexpr auto kAnswerEvery = std::chrono::milliseconds(20);
// What a stop or a failure waits at most for a read under way before the run goes on.
constexpr auto kLetGoAtMost = std::chrono::milliseconds(250);

struct Ready {
    std::vector<char> bytes;
    qint64 got = 0;
    quint32 crc = 0;
    std::exception_ptr error;
};

}  // namespace

struct ReadAhead::Shared {
    Shared(platform::Descriptor descriptor, QString name, qint64 from, qint64 to, qint64 run)
        : fd(std::move(descriptor)), dosPath(std::move(name)), next(from), end(to), runBytes(run) {}

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Ready> ready;
    std::vector<std::vector<char>> spare;
    bool quit = false;
    // Each side sleeps only when the other has to wake it, and says so: in between neither
    // calls into the system to meet the other.
    bool readerRests = false;
    bool takerWaits = false;
    bool reading = false;  // a run is being read, outside the lock
    bool done = false;     // the reader has ended, and closed its descriptor

    platform::Descriptor fd;
    const QString dosPath;
    qint64 next;
    const qint64 end;
    const qint64 runBytes;

    void Serve() {
        std::unique_lock held(lock);
        while (!quit && next < end) {
            if (int(ready.size()) >= kRunsAhead) {
                // Full: rest until half the buffers are free again.
                readerRests = true;
                changed.wait(held, [&] { return quit || int(ready.size()) <= kRunsAhead / 2; });
                readerRests = false;
                continue;
            }
            Ready run;
            if (!spare.empty()) {
                run.bytes = std::move(spare.back());
                spare.pop_back();
            } else {
                run.bytes.assign(std::size_t(runBytes), 0);
            }
            const qint64 at = next;
            const qint64 wanted = std::min(runBytes, end - next);
            next += wanted;
            reading = true;
            held.unlock();
            try {
                run.got = ReadAt(run.bytes.data(), at, wanted);
                run.crc = Crc32(0, run.bytes.data(), run.got);
            } catch (...) {
                run.error = std::current_exception();
            }
            held.lock();
            reading = false;
            // A file that ended early, or failed, has nothing more to give.
            if (run.error || run.got < wanted) {
                next = end;
            }
            ready.push_back(std::move(run));
            if (takerWaits) {
                changed.notify_all();
            }
        }
        // The file is let go of as soon as nothing more is to be read from it.
        fd = platform::Descriptor();
        done = true;
        changed.notify_all();
    }

    qint64 ReadAt(char* into, qint64 at, qint64 n) const {
        qint64 done = 0;
        while (done < n) {
            const ssize_t got =
                ::pread(fd.get(), into + done, std::size_t(n - done), off_t(at + done));
            if (got < 0) {
                if (errno == EINTR) {
                    continue;
                }
                platform::ThrowErrno(errno, QStringLiteral("read %1").arg(dosPath));
            }
            if (got == 0) {
                break;
            }
            done += got;
        }
        return done;
    }
};

ReadAhead::ReadAhead(MediumWaiter& waiter) : waiter_(waiter) {}

ReadAhead::~ReadAhead() {
    Forget();
}

bool ReadAhead::Start(platform::File& file, qint64 from, qint64 end, qint64 runBytes) {
    Forget();
    std::optional<platform::Descriptor> fd = file.readAnywhere();
    if (!fd) {
        return false;
    }
    shared_ = std::make_shared<Shared>(std::move(*fd), file.dosPath(), from, end, runBytes);
    // The thread holds the shared state, so it may outlive the run that started it.
    std::thread([shared = shared_] { shared->Serve(); }).detach();
    return true;
}

void ReadAhead::Forget() {
    if (!shared_) {
        return;
    }
    {
        std::unique_lock held(shared_->lock);
        shared_->quit = true;
        shared_->ready.clear();
        shared_->changed.notify_all();
        // A read under way ends in a moment on a medium that keeps its pace, and the file is
        // then closed before the run goes on; one that does not is left to end alone.
        shared_->changed.wait_for(held, kLetGoAtMost, [&] { return shared_->done; });
    }
    shared_.reset();
}

std::optional<ReadAhead::Run> ReadAhead::Take(std::vector<char>& into) {
    Shared& s = *shared_;
    std::unique_lock held(s.lock);
    while (s.ready.empty()) {
        if (!s.reading && s.next >= s.end) {
            // Past what was started for (or after a run that failed or ended the file early):
            // nothing will come.
            return Run{0, 0};
        }
        s.takerWaits = true;
        const bool came = s.changed.wait_for(held, kAnswerEvery, [&] { return !s.ready.empty(); });
        s.takerWaits = false;
        if (came) {
            break;
        }
        held.unlock();
        if (waiter_.AnswerWhileWaiting()) {
            return std::nullopt;
        }
        held.lock();
    }
    Ready run = std::move(s.ready.front());
    s.ready.pop_front();
    if (into.size() == run.bytes.size()) {
        std::swap(into, run.bytes);
        s.spare.push_back(std::move(run.bytes));
    } else {
        std::copy(run.bytes.begin(), run.bytes.begin() + run.got, into.begin());
        s.spare.push_back(std::move(run.bytes));
    }
    if (s.readerRests && int(s.ready.size()) <= kRunsAhead / 2) {
        s.changed.notify_all();
    }
    held.unlock();
    if (run.error) {
        std::rethrow_exception(run.error);
    }
    return Run{run.got, run.crc};
}

}  // namespace porukano
