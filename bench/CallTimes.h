#pragma once
// How long the code under measurement spends in the syncs it waits for (fsync, syncfs,
// sync_file_range), in the flushes it runs on the side and does not wait for (fdatasync), in the
// CRC-32 (libdeflate's and zlib's) and in read and write, timed call by
// call. The calls are
// caught on their way to the C library and to libdeflate and zlib: compiled into the benchmark
// they catch the program's own code in this process, compiled into the window probe they catch
// the real program. Nothing is skipped or changed: each call goes on to the real function.

#include <cstdint>

namespace porukano::bench {

struct CallTally {
    std::int64_t calls = 0;
    double seconds = 0;
    std::int64_t bytes = 0;  // the bytes checked, read or written; sync: 0
};

struct CallTimes {
    CallTally sync;
    CallTally crc;
    CallTally read;
    CallTally write;
    CallTally flush;
};

// The totals since the process started; a stretch is the difference of two readings.
CallTimes ReadCallTimes();
CallTimes operator-(const CallTimes& later, const CallTimes& earlier);

}  // namespace porukano::bench
