// libFuzzer target: arbitrary bytes as a recovery file (PAR 2.0 packets), read as the assemble
// reads recovery files, and the slice found used for a rebuild.

#include "fuzz/FuzzDrives.h"
#include "fuzz/RecoveryCheck.h"

#include <QCoreApplication>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
porukano::fuzzcheck::FuzzDrives* drives = nullptr;

// Any recovery file up to 16 MiB is to be read in 2 s and 64 MiB of memory at most, or refused:
// an input past either is reported (not a crash: the machine's load moves the time).
constexpr double kMostSeconds = 2.0;
constexpr long kMostPeakKiB = 64 * 1024;

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    drives = new porukano::fuzzcheck::FuzzDrives;
    // Registered after the drive table came to be, so it runs while the table still exists.
    std::atexit([] { delete drives; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto start = std::chrono::steady_clock::now();
    const long peakBefore = PeakKiB();
    const std::string broke = porukano::fuzzcheck::CheckRecoveryInput(data, size, *drives);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long grown = PeakKiB() - peakBefore;
    if (seconds > kMostSeconds || grown > kMostPeakKiB) {
        std::fprintf(stderr,
                     "recovery input of %zu bytes over its bound: %.2f s (at most %.0f), peak "
                     "grown by %ld KiB (at most %ld)\n",
                     size, seconds, kMostSeconds, grown, kMostPeakKiB);
    }
    if (!broke.empty()) {
        std::fprintf(stderr, "recovery input broke a rule: %s\n", broke.c_str());
        std::abort();
    }
    return 0;
}
