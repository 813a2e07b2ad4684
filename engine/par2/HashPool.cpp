/*
 * Spreads the streams over a few worker threads, each with its own queue, and keeps one running
 * MD5 per stream. A vector goes from Buffer to the caller, through Add to a worker, and back to
 * the free list once hashed. The hashes have no lock of their own: a worker touches only its own
 * streams, and the caller reads them after Drain has found the queues empty. This relies on one
 * thread doing all the handing over and asking.
 */
#include "engine/par2/HashPool.h"

#include <algorithm>

namespace porukano::par2 {
namespace {

// MD5 takes a core at about the speed the page cache gives bytes: a few threads keep up with a
// read of many pieces, and a machine shared with other runs keeps the rest.
int ThreadsFor(int streams) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // With 8 cores and 3 streams, min(7, 4) is 4 and the clamp gives 3; with one core, 0 is raised
    // to 1.
    return std::clamp(std::min(cores - 1, 4), 1, std::max(streams, 1));
}

}  // namespace

HashPool::HashPool(int streams, qint64 bufferSize)
    : bufferSize_(bufferSize), hashes_(std::size_t(std::max(streams, 0))) {
    const int threads = ThreadsFor(streams);
    // One buffer a thread being hashed, and two for the caller to fill meanwhile.
    mostBuffers_ = threads + 2;
    for (int t = 0; t < threads; ++t) {
        workers_.push_back(std::make_unique<Worker>());
    }
    for (const std::unique_ptr<Worker>& worker : workers_) {
        worker->Thread = std::thread([this, w = worker.get()] { Run(*w); });
    }
}

HashPool::~HashPool() {
    // All are told to end before the first join, so they finish their queues side by side.
    for (const std::unique_ptr<Worker>& worker : workers_) {
        {
            const std::lock_guard lock(worker->Lock);
            worker->Ending = true;
        }
        worker->Changed.notify_all();
    }
    for (const std::unique_ptr<Worker>& worker : workers_) {
        worker->Thread.join();
    }
}

std::vector<char> HashPool::Buffer() {
    std::unique_lock lock(freeLock_);
    if (free_.empty() && buffers_ < mostBuffers_) {
        ++buffers_;
        return std::vector<char>(std::size_t(bufferSize_));
    }
    // Buffers come back only through Add, so a caller that kept them all would wait here forever.
    freed_.wait(lock, [this] { return !free_.empty(); });
    std::vector<char> buffer = std::move(free_.back());
    free_.pop_back();
    return buffer;
}

void HashPool::Add(int stream, std::vector<char> bytes, qint64 n) {
    Post(stream, Work{stream, std::move(bytes), n, false});
}

void HashPool::AddZeros(int stream, qint64 n) {
    if (qint64(zeros_.size()) < std::min(n, bufferSize_)) {
        Drain();  // the workers may be reading the zeros in hand
        zeros_.assign(std::size_t(std::min(n, bufferSize_)), 0);
    }
    for (qint64 done = 0; done < n;) {
        // With a bufferSize_ of 4 and an n of 10 the parts are 4, 4 and 2, all read from the same
        // zeros.
        const qint64 part = std::min<qint64>(n - done, qint64(zeros_.size()));
        Post(stream, Work{stream, {}, part, true});
        done += part;
    }
}

QByteArray HashPool::Result(int stream) {
    Drain();
    return hashes_[std::size_t(stream)].Result();
}

std::pair<QByteArray, QByteArray> HashPool::ResultAndPadded(int stream, qint64 zeros) {
    Drain();
    const Md5& hash = hashes_[std::size_t(stream)];
    // The zeros go into a copy, so the stream itself can still be added to; with none, both
    // digests are equal.
    Md5 padded(hash);
    std::vector<char> block(std::size_t(std::min<qint64>(std::max<qint64>(zeros, 0), bufferSize_)),
                            0);
    for (qint64 done = 0; done < zeros;) {
        const qint64 part = std::min<qint64>(zeros - done, qint64(block.size()));
        padded.Add(block.data(), part);
        done += part;
    }
    return {hash.Result(), padded.Result()};
}

void HashPool::Post(int stream, Work work) {
    // With 3 workers, streams 0 and 3 share worker 0.
    Worker& worker = *workers_[std::size_t(stream) % workers_.size()];
    {
        const std::lock_guard lock(worker.Lock);
        worker.Queue.push_back(std::move(work));
    }
    // Drain waits on the same condition as the worker, so waking just one could wake the wrong
    // one.
    worker.Changed.notify_all();
}

void HashPool::Drain() {
    for (const std::unique_ptr<Worker>& worker : workers_) {
        std::unique_lock lock(worker->Lock);
        // An empty queue is not enough: the last piece leaves it before it is hashed.
        worker->Changed.wait(lock, [&] { return worker->Queue.empty() && !worker->Busy; });
    }
}

void HashPool::Run(Worker& worker) {
    for (;;) {
        Work work;
        {
            std::unique_lock lock(worker.Lock);
            worker.Busy = false;
            worker.Changed.notify_all();
            worker.Changed.wait(lock, [&] { return !worker.Queue.empty() || worker.Ending; });
            // Ending counts only once the queue is empty, so work already posted is still hashed.
            if (worker.Queue.empty()) {
                return;
            }
            work = std::move(worker.Queue.front());
            worker.Queue.pop_front();
            worker.Busy = true;
        }
        Md5& hash = hashes_[std::size_t(work.Stream)];
        hash.Add(work.Zeros ? zeros_.data() : work.Bytes.data(), work.N);
        // Zeros bring no buffer; their empty vector must not reach the free list, where Buffer
        // would hand it out as a full one.
        if (!work.Zeros) {
            {
                const std::lock_guard lock(freeLock_);
                free_.push_back(std::move(work.Bytes));
            }
            freed_.notify_one();
        }
    }
}

}  // namespace porukano::par2
