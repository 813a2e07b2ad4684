#include "bench/Goals.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace porukano::bench {

namespace {

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

void PrintGoals(const Options& options, const std::vector<SizeResult>& results, const StopRun& stop,
                const WindowResult& window, const PknResult& pkn) {
    const SizeResult& smallest = results.front();
    const SizeResult& largest = results.back();
    std::printf("\nGoals:\n");
    for (const SizeResult& r : results) {
        if (r.sizeMiB != 256 && r.sizeMiB != 512) {
            continue;
        }
        const double gib = double(r.sizeMiB) * kMiB / kGiB;
        const double cat = r.series.at(kCat).medianSeconds();
        for (const char* row : {kSplit, kAssemble}) {
            const Series& s = r.series.at(row);
            const double x = Ratio(cat, s.medianSeconds());
            const double cpu = s.medianCpu() / gib;
            std::printf(
                "  %d MB %-9s at 0.5x cat or better: %.2fx  %s (%.2fx without the time in "
                "syncs); at most 1.0 CPU s/GB: %.2f  %s\n",
                r.sizeMiB, row, x, Verdict(x >= 0.5),
                Ratio(cat, s.medianSeconds() - s.medianSync()), cpu, Verdict(cpu <= 1.0));
        }
        if (r.sizeMiB == 512) {
            for (const char* row : {kSplit, kAssemble}) {
                const double share = r.series.at(row).medianCallShare();
                std::printf(
                    "  512 MB %-9s syncs and CRC-32 at most 5%% on top of the rest: %.1f%%  "
                    "%s\n",
                    row, 100 * share, Verdict(share <= 0.05));
            }
        }
    }
    double growth = 0;
    for (const SizeResult& r : results) {
        for (const char* row : {kSplit, kAssemble}) {
            growth = std::max(growth, r.series.at(row).maxRss() - smallest.series.at(row).maxRss());
        }
    }
    std::printf("  peak RSS within 10 MB of the %d MB row's: at most %+.1f MB  %s\n",
                smallest.sizeMiB, growth, Verdict(growth <= 10));
    int labels = 0;
    int widths = 0;
    for (const auto& r : results) {
        labels = std::max(labels, r.maxLabelChanges);
        widths = std::max(widths, r.maxWidthChanges);
    }
    std::printf("  at most 100 label and 3961 bar changes per run: %d and %d  %s\n", labels, widths,
                Verdict(labels <= 100 && widths <= 3961));
    if (options.stopTest) {
        std::printf(
            "  Stop halfway through the %d MB split: %lld blocks after the press (the last "
            "shown before it: %lld), piece %s  %s\n"
            "    %.1f ms from the press to the closing message, %lld yields; the press's own "
            "handlers take %.1f ms; deleting a just-written file of the interrupted piece's "
            "size takes %.1f ms\n",
            largest.sizeMiB, static_cast<long long>(stop.blocksAfterPress),
            static_cast<long long>(stop.blockAtPress), stop.pieceLeft ? "LEFT BEHIND" : "deleted",
            Verdict(stop.blocksAfterPress == 0 && !stop.pieceLeft), stop.pressToEndMs,
            static_cast<long long>(stop.yieldsAfterPress), stop.pressHandledMs, stop.deleteAlikeMs);
    }
    if (options.windowRow) {
        const double cat = window.tools.at(kCat).medianSeconds();
        for (const auto& [row, s] :
             {std::pair{kSplit, &window.split}, std::pair{kAssemble, &window.assemble}}) {
            const double x = Ratio(cat, Median(s->seconds));
            std::vector<double> unsynced;
            for (std::size_t i = 0; i < s->seconds.size(); ++i) {
                unsynced.push_back(s->seconds[i] - s->sync[i]);
            }
            std::printf(
                "  %d MB %-9s in the real window at 0.35x cat or better: %.2fx  %s (%.2fx "
                "without the time in syncs)\n",
                window.sizeMiB, row, x, Verdict(x >= 0.35), Ratio(cat, Median(unsynced)));
        }
        const bool drawn = window.split.everyChangeDrawn() && window.assemble.everyChangeDrawn();
        std::printf(
            "  in the real window every percentage and every bar width reached a paint: %s\n",
            Verdict(drawn));
    }
    if (!pkn.series.empty()) {
        const double x = Ratio(pkn.series.at(kCutToolSync).medianSeconds(),
                               pkn.series.at(kPknSplit).medianSeconds());
        std::printf("  %d MB %s at 0.8x %s or better: %.2fx  %s\n", pkn.sizeMiB, kPknSplit,
                    kCutToolSync, x, Verdict(x >= 0.8));
    }
}

}  // namespace porukano::bench
