#include "bench/CallTimes.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace porukano::bench {

namespace {

struct Tally {
    std::atomic<std::int64_t> calls{0};
    std::atomic<std::int64_t> nanos{0};
    std::atomic<std::int64_t> bytes{0};
};

Tally syncTally;
Tally crcTally;
Tally readTally;
Tally writeTally;
Tally flushTally;

// The function this one stands in front of: the next definition after ours. Where ours was the
// only one the program was linked against, the linker left its library out, and it is loaded here.
template <typename F>
F Next(const char* name, const char* library = nullptr) {
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr && library != nullptr) {
        if (void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL)) {
            found = dlsym(handle, name);
        }
    }
    if (found == nullptr) {
        std::fprintf(stderr, "porukano bench: no %s behind the timer\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(found);
}

// Times one call of `call` into `tally`.
template <typename Call>
auto Timed(Tally& tally, std::int64_t bytes, Call call) {
    const auto begin = std::chrono::steady_clock::now();
    auto result = call();
    const auto end = std::chrono::steady_clock::now();
    tally.calls.fetch_add(1, std::memory_order_relaxed);
    tally.bytes.fetch_add(bytes, std::memory_order_relaxed);
    tally.nanos.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count(),
                          std::memory_order_relaxed);
    return result;
}

CallTally Read(const Tally& tally) {
    return {tally.calls.load(), double(tally.nanos.load()) / 1e9, tally.bytes.load()};
}

}  // namespace

CallTimes ReadCallTimes() {
    return {Read(syncTally), Read(crcTally), Read(readTally), Read(writeTally), Read(flushTally)};
}

CallTimes operator-(const CallTimes& later, const CallTimes& earlier) {
    auto minus = [](const CallTally& a, const CallTally& b) {
        return CallTally{a.calls - b.calls, a.seconds - b.seconds, a.bytes - b.bytes};
    };
    return {minus(later.sync, earlier.sync), minus(later.crc, earlier.crc),
            minus(later.read, earlier.read), minus(later.write, earlier.write),
            minus(later.flush, earlier.flush)};
}

}  // namespace porukano::bench

using porukano::bench::crcTally;
using porukano::bench::flushTally;
using porukano::bench::Next;
using porukano::bench::readTally;
using porukano::bench::syncTally;
using porukano::bench::Timed;
using porukano::bench::writeTally;

extern "C" {

ssize_t read(int fd, void* buffer, size_t n) {
    static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
    const ssize_t got = Timed(readTally, 0, [&] { return real(fd, buffer, n); });
    readTally.bytes.fetch_add(got > 0 ? got : 0, std::memory_order_relaxed);
    return got;
}

ssize_t write(int fd, const void* buffer, size_t n) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t put = Timed(writeTally, 0, [&] { return real(fd, buffer, n); });
    writeTally.bytes.fetch_add(put > 0 ? put : 0, std::memory_order_relaxed);
    return put;
}

int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    return Timed(syncTally, 0, [&] { return real(fd); });
}

int fdatasync(int fd) {
    static const auto real = Next<int (*)(int)>("fdatasync");
    return Timed(flushTally, 0, [&] { return real(fd); });
}

int syncfs(int fd) noexcept {
    static const auto real = Next<int (*)(int)>("syncfs");
    return Timed(syncTally, 0, [&] { return real(fd); });
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
    static const auto real = Next<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range");
    return Timed(syncTally, 0, [&] { return real(fd, offset, count, flags); });
}

uint32_t libdeflate_crc32(uint32_t crc, const void* buffer, size_t len) {
    static const auto real =
        Next<uint32_t (*)(uint32_t, const void*, size_t)>("libdeflate_crc32", "libdeflate.so.0");
    return Timed(crcTally, std::int64_t(len), [&] { return real(crc, buffer, len); });
}

uLong crc32(uLong crc, const Bytef* buf, uInt len) {
    static const auto real = Next<uLong (*)(uLong, const Bytef*, uInt)>("crc32", "libz.so.1");
    return Timed(crcTally, std::int64_t(len), [&] { return real(crc, buf, len); });
}

uLong crc32_z(uLong crc, const Bytef* buf, z_size_t len) {
    static const auto real = Next<uLong (*)(uLong, const Bytef*, z_size_t)>("crc32_z", "libz.so.1");
    return Timed(crcTally, std::int64_t(len), [&] { return real(crc, buf, len); });
}

uLong crc32_combine(uLong crcA, uLong crcB, z_off_t lengthB) {
    static const auto real = Next<uLong (*)(uLong, uLong, z_off_t)>("crc32_combine", "libz.so.1");
    return Timed(crcTally, 0, [&] { return real(crcA, crcB, lengthB); });
}

}  // extern "C"
