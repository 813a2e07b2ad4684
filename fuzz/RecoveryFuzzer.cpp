// libFuzzer target: arbitrary bytes as a recovery file (PAR 2.0 packets), read as the assemble
// reads recovery files, and the slice found used for a rebuild.

#include "fuzz/FuzzDrives.h"
#include "fuzz/RecoveryCheck.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {
porukano::fuzzcheck::FuzzDrives* drives = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    drives = new porukano::fuzzcheck::FuzzDrives;
    // Registered after the drive table came to be, so it runs while the table still exists.
    std::atexit([] { delete drives; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broke = porukano::fuzzcheck::CheckRecoveryInput(data, size, *drives);
    if (!broke.empty()) {
        std::fprintf(stderr, "recovery input broke a rule: %s\n", broke.c_str());
        std::abort();
    }
    return 0;
}
