#include "bench/Goals.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace porukano::bench {

namespace {

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Onto the local disk the program must come close to a copy that puts its bytes on the disk
// too: `cat` followed by an fsync of its copy.
constexpr double kEngineGoal = 0.9;
// In memory (tmpfs) there is no disk to wait for: the copy and the CRC-32 are all there is, and
// the program is held against `cat` alone.
constexpr double kInMemoryGoal = 0.8;
constexpr double kWindowGoal = 0.8;
constexpr double kPknSplitGoal = 0.8;
// What the CPU time and the peak memory were before the write-behind; they are to stay so.
constexpr double kMostCpuPerGiB = 1.0;
constexpr double kMostRssGrowthMiB = 10;
// A Stop is answered within half a second at any moment.
constexpr double kMostStopMs = 500;

void PrintEngineGoals(bool inMemory, const std::vector<SizeResult>& results) {
    const char* reference = inMemory ? kCat : kCatSync;
    const double goal = inMemory ? kInMemoryGoal : kEngineGoal;
    for (const SizeResult& r : results) {
        // The rows of a few hundred MB and more: below, starting the window counts for much.
        if (r.sizeMiB < 256) {
            continue;
        }
        const double gib = double(r.sizeMiB) * kMiB / kGiB;
        const double ref = r.series.at(reference).medianSeconds();
        for (const char* row : {kSplit, kAssemble}) {
            const Series& s = r.series.at(row);
            const double x = Ratio(ref, s.medianSeconds());
            const double cpu = s.medianCpu() / gib;
            std::printf(
                "  %d MB %-9s at %.1fx %s or better: %.2fx  %s; at most %.1f CPU s/GB: %.2f  "
                "%s\n",
                r.sizeMiB, row, goal, reference, x, Verdict(x >= goal), kMostCpuPerGiB, cpu,
                Verdict(cpu <= kMostCpuPerGiB));
        }
    }
    const SizeResult& smallest = results.front();
    double growth = 0;
    for (const SizeResult& r : results) {
        for (const char* row : {kSplit, kAssemble}) {
            growth = std::max(growth, r.series.at(row).maxRss() - smallest.series.at(row).maxRss());
        }
    }
    std::printf("  peak RSS within %.0f MB of the %d MB row's: at most %+.1f MB  %s\n",
                kMostRssGrowthMiB, smallest.sizeMiB, growth, Verdict(growth <= kMostRssGrowthMiB));
    int labels = 0;
    int widths = 0;
    for (const auto& r : results) {
        labels = std::max(labels, r.maxLabelChanges);
        widths = std::max(widths, r.maxWidthChanges);
    }
    // One change a percentage and one a bar width at most: the progress never says a value twice.
    std::printf("  at most 100 label and 3961 bar changes per run: %d and %d  %s\n", labels, widths,
                Verdict(labels <= 100 && widths <= 3961));
}

void PrintStopGoal(int sizeMiB, const StopRun& stop) {
    const bool clean = stop.blocksAfterPress == 0 && !stop.pieceLeft;
    std::printf(
        "  Stop halfway through the %d MB split: %lld blocks after the press (the last shown "
        "before it: %lld), piece %s  %s\n"
        "    answered within %.0f ms: %.1f ms from the press to the closing message  %s; %lld "
        "yields; the press's own handlers take %.1f ms; deleting a just-written file of the "
        "interrupted piece's size takes %.1f ms\n",
        sizeMiB, static_cast<long long>(stop.blocksAfterPress),
        static_cast<long long>(stop.blockAtPress), stop.pieceLeft ? "LEFT BEHIND" : "deleted",
        Verdict(clean), kMostStopMs, stop.pressToEndMs, Verdict(stop.pressToEndMs <= kMostStopMs),
        static_cast<long long>(stop.yieldsAfterPress), stop.pressHandledMs, stop.deleteAlikeMs);
}

void PrintWindowGoals(const WindowResult& window, const WindowResult& screen) {
    const double catSync = window.tools.at(kCatSync).medianSeconds();
    for (const auto& [row, s] :
         {std::pair{kSplit, &window.split}, std::pair{kAssemble, &window.assemble}}) {
        const double x = Ratio(catSync, Median(s->seconds));
        std::printf("  %d MB %-9s in the real window at %.1fx cat + fsync or better: %.2fx  %s\n",
                    window.sizeMiB, row, kWindowGoal, x, Verdict(x >= kWindowGoal));
    }
    // What a person waits for beyond the program's own time: the closing message reaching the
    // screen. Figures to read, not a goal.
    for (const auto& [row, s] :
         {std::pair{kSplit, &screen.split}, std::pair{kAssemble, &screen.assemble}}) {
        std::printf(
            "  %d MB %-9s in the real window: %.3f s from Start to the closing message, %.3f s "
            "to it on the screen\n",
            screen.sizeMiB, row, Median(s->seconds), Median(s->onScreen));
    }
}

void PrintPknGoal(const PknResult& pkn) {
    const double x = Ratio(pkn.series.at(kCutToolSync).medianSeconds(),
                           pkn.series.at(kPknSplit).medianSeconds());
    std::printf("  %d MB %s at %.1fx %s or better: %.2fx  %s\n", pkn.sizeMiB, kPknSplit,
                kPknSplitGoal, kCutToolSync, x, Verdict(x >= kPknSplitGoal));
}

}  // namespace

void PrintGoals(const Options& options, bool inMemory, const std::vector<SizeResult>& results,
                const StopRun& stop, const WindowResult& window, const WindowResult& screen,
                const PknResult& pkn) {
    std::printf("\nGoals:\n");
    PrintEngineGoals(inMemory, results);
    if (options.stopTest) {
        PrintStopGoal(results.back().sizeMiB, stop);
    }
    if (options.windowRow) {
        PrintWindowGoals(window, screen);
    }
    if (!pkn.series.empty()) {
        PrintPknGoal(pkn);
    }
}

}  // namespace porukano::bench
