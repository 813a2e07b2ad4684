// libFuzzer target: arbitrary bytes as disk 1 of a set (and a disk 2 derived from them), put
// through AssembleFile with the real windows on the offscreen platform.

#include "fuzz/AssembleCheck.h"
#include "fuzz/FuzzDrives.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
porukano::fuzzcheck::FuzzDrives* drives = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication app(*argc, *argv);
    drives = new porukano::fuzzcheck::FuzzDrives;
    // Registered after the drive table came to be, so it runs while the table still exists.
    std::atexit([] { delete drives; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broke = porukano::fuzzcheck::CheckAssembleInput(data, size, *drives);
    if (!broke.empty()) {
        std::fprintf(stderr, "assemble input broke a rule: %s\n", broke.c_str());
        std::abort();
    }
    return 0;
}
