// Loaded with LD_PRELOAD into a program the benchmark runs as a process (pkn): the timers of
// bench/CallTimes.cpp catch its syncs, CRC-32, reads and writes, and at its exit the totals go to
// the file PORUKANO_BENCH_CALLS names, one "key=value" line each.

#include "bench/CallTimes.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Line(std::FILE* out, const char* name, const porukano::bench::CallTally& tally) {
    std::fprintf(out, "%s.calls=%lld\n%s.seconds=%.6f\n%s.bytes=%lld\n", name,
                 static_cast<long long>(tally.calls), name, tally.seconds, name,
                 static_cast<long long>(tally.bytes));
}

__attribute__((destructor)) void ReportCalls() {
    const char* path = std::getenv("PORUKANO_BENCH_CALLS");
    if (path == nullptr) {
        return;
    }
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        return;
    }
    const porukano::bench::CallTimes calls = porukano::bench::ReadCallTimes();
    Line(out, "sync", calls.sync);
    Line(out, "crc", calls.crc);
    Line(out, "read", calls.read);
    Line(out, "write", calls.write);
    Line(out, "flush", calls.flush);
    std::fclose(out);
}

}  // namespace
