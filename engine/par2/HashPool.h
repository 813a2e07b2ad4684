#pragma once
// The MD5s of several streams of bytes at once, on threads of their own: the caller reads (from
// a medium, through whatever it reads by) and hands each stream's bytes over in order; the
// hashing goes on beside its next read. Each stream is hashed on one thread, so its bytes stay
// in order; the caller's buffers come back to it once hashed.

#include "engine/par2/Md5.h"

#include <QByteArray>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace porukano::par2 {

class HashPool {
  public:
    // `streams` streams, numbered from 0; buffers of `bufferSize` bytes.
    HashPool(int streams, qint64 bufferSize);
    // Waits for what was handed over, then ends the threads.
    ~HashPool();
    HashPool(const HashPool&) = delete;
    HashPool& operator=(const HashPool&) = delete;

    // A buffer to fill; waits while every buffer is being hashed.
    std::vector<char> Buffer();
    // The first `n` bytes of `bytes` are the next of `stream`.
    void Add(int stream, std::vector<char> bytes, qint64 n);
    // `n` zero bytes are the next of `stream` (a slice's padding: nothing to read).
    void AddZeros(int stream, qint64 n);
    // Waits until everything handed over is hashed; then the MD5 of each stream so far.
    QByteArray Result(int stream);
    // The same, and the MD5 of the stream gone on with `zeros` zero bytes (a file's, and its
    // padded slice's).
    std::pair<QByteArray, QByteArray> ResultAndPadded(int stream, qint64 zeros);

  private:
    struct Work {
        int Stream = 0;
        std::vector<char> Bytes;
        qint64 N = 0;
        bool Zeros = false;
    };
    struct Worker {
        std::mutex Lock;
        std::condition_variable Changed;
        std::deque<Work> Queue;
        bool Busy = false;
        bool Ending = false;
        std::thread Thread;
    };
    void Run(Worker& worker);
    void Post(int stream, Work work);
    void Drain();

    qint64 bufferSize_;
    std::vector<Md5> hashes_;
    std::vector<char> zeros_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::mutex freeLock_;
    std::condition_variable freed_;
    std::vector<std::vector<char>> free_;
    int buffers_ = 0;  // made so far, free or not
    int mostBuffers_ = 0;
};

}  // namespace porukano::par2
