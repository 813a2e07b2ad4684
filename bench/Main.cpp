// The throughput benchmark: splits and assembles files of 1, 64, 256 and 512 MB through the
// program's own code and, in the same run and on the same files, copies them with `dd bs=512`
// (as many read and write calls as the one-block program made), with `cat` (large buffers) and
// with `cat` followed by an fsync of the copy (what putting the bytes on the disk costs). Prints
// MB/s, the ratios, CPU seconds per GB, peak memory, the time spent in syncs and in CRC-32, how
// often the progress display changed, and how soon a Stop takes effect. Then the same split and
// assemble of the largest file in the real window on a real X server, and the terminal
// program's split into 1440 KiB pieces and its assemble against `split -b 1440k` and `cat`.

#include "bench/Files.h"
#include "bench/Goals.h"
#include "bench/Options.h"
#include "bench/PknSuite.h"
#include "bench/Printing.h"
#include "bench/ProgramRuns.h"
#include "bench/SizeSuite.h"
#include "bench/WindowSuite.h"
#include "bench/WriteBehindRows.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace porukano::bench;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const Options options = ParseOptions(argc, argv);
    QApplication app(argc, argv);

    QTemporaryDir tmp(options.dir.isEmpty()
                          ? QDir::tempPath() + QStringLiteral("/porukano-bench-XXXXXX")
                          : options.dir + QStringLiteral("/porukano-bench-XXXXXX"));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary directory\n");
        return 2;
    }

    std::string command = "porukano_bench";
    for (int i = 1; i < argc; ++i) {
        command += std::string(" ") + argv[i];
    }
    PrintHeading(command, options, tmp.path());

    if (options.writeBehindRows || options.slowDiskRows) {
        const fs::path root(tmp.path().toStdString());
        if (options.writeBehindRows) {
            PrintWindowSweep(root / "sweep", options.sizesMiB.back(), options.runs);
        }
        // A USB 2 stick, and one of the slowest: a fifth of the file, for the same time.
        PrintSlowDisk(root / "slow", options.slowDiskMiB, 10LL << 20);
        PrintSlowDisk(root / "slower", std::max(1, options.slowDiskMiB / 5), 2LL << 20);
        return 0;
    }

    try {
        BenchDrive drive(fs::path(tmp.path().toStdString()));
        BringUpProgram();

        std::vector<SizeResult> results;
        for (const int size : options.sizesMiB) {
            results.push_back(MeasureSize(drive, size, options.runs));
            PrintSize(results.back());
            std::fflush(stdout);
        }

        const SizeResult& largest = results.back();
        StopRun stop;
        if (options.stopTest) {
            // The source of the largest size is still in place; press Stop halfway through its
            // blocks: the sync of the finished piece comes after them, at the end.
            const Series& split = largest.series.at(kSplit);
            const double half = (split.medianSeconds() - split.medianSync()) / 2;
            drive.clearOutputs();
            drive.clearPiece();
            SettleDisk();
            stop = StopDuringSplit(drive, half);
            Expect(!stop.boxes.isEmpty() &&
                       stop.boxes.last() == QStringLiteral("ファイルの分割を中断しました"),
                   "the stopped split did not end as interrupted");
        }

        WindowResult window;
        WindowResult screen;
        if (options.windowRow) {
            window = MeasureWindow(drive, largest.sizeMiB, options.runs);
            PrintWindow(window);
            std::fflush(stdout);
            // A small file, where what comes after the copy (the closing message reaching the
            // screen) is most of what a person waits for.
            screen = MeasureWindow(drive, options.screenMiB, options.runs);
            PrintWindow(screen);
            std::fflush(stdout);
        }
        PknResult pkn;
#ifdef PORUKANO_PKN
        if (options.pknRows) {
            pkn = MeasurePkn(drive, largest.sizeMiB, options.runs);
            PrintPkn(pkn);
            std::fflush(stdout);
        }
#endif

        PrintGoals(options, InMemory(drive.source().parent_path()), results, stop, window, screen,
                   pkn);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
