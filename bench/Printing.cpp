#include "bench/Printing.h"

#include "bench/Files.h"

#include <sys/vfs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <tuple>
#include <utility>

namespace porukano::bench {

namespace {

// "Debian GNU/Linux 12 (bookworm)", as /etc/os-release names the system.
std::string SystemName() {
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string name = line.substr(12);
            name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
            return name;
        }
    }
    return "unknown system";
}

// The kind of file system `path` is on: what the syncs have to write to.
std::string FileSystemOf(const QString& path) {
    struct statfs info {};
    if (statfs(path.toLocal8Bit().constData(), &info) != 0) {
        return "unknown";
    }
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:
            return "ext2/3/4";
        case 0x01021994:
            return "tmpfs (nothing for a sync to write)";
        case 0x9123683E:
            return "btrfs";
        case 0x58465342:
            return "xfs";
        default:
            return "file system type " + std::to_string(static_cast<unsigned long>(info.f_type));
    }
}

}  // namespace

void PrintHeading(const std::string& command, const Options& options, const QString& dir) {
    std::printf("Porukano throughput benchmark: %s\n", command.c_str());
    std::printf(
        "cores: %u; runs per size: %d (medians; peak RSS is the largest); 1 MB = 1048576 "
        "bytes\n",
        std::thread::hardware_concurrency(), options.runs);
    std::printf("system: %s; files in %s, on %s; load average %.1f at the start\n",
                SystemName().c_str(), qPrintable(dir), FileSystemOf(dir).c_str(), LoadNow());
    std::printf("every step starts with its outputs removed and the disk synced\n");
    std::printf(
        "\"idle yield\": the same run with a yield that handles no events, to show what the "
        "program's yield costs\n"
        "\"no progress\": the same run with the percentage and the bar not drawn, to show what "
        "drawing them costs\n"
        "\"sync s\", \"CRC s\": time inside fsync/syncfs/sync_file_range and inside CRC-32, "
        "timed call by call (the flushes the write-behind runs on the side, fdatasync, are "
        "counted apart: nothing waits for them);\n"
        "\"sync+CRC\": that time against the rest of the run (what the run would take without "
        "them)\n");
}

void PrintSize(const SizeResult& r) {
    const double bytes = double(r.sizeMiB) * kMiB;
    const double gib = bytes / kGiB;
    const double dd = r.series.at(kDd).medianSeconds();
    const double cat = r.series.at(kCat).medianSeconds();
    const double catSync = r.series.at(kCatSync).medianSeconds();
    std::printf("\n%d MB (%.0f bytes, %.0f blocks; load average %.1f at its end)\n", r.sizeMiB,
                bytes, bytes / 512, LoadNow());
    std::printf("  %-22s %8s %8s %7s %9s %9s %10s %8s %8s %9s\n", "", "MB/s", "x dd 512", "x cat",
                "x cat+fs", "CPU s/GB", "peak MB", "sync s", "CRC s", "sync+CRC");
    for (const char* row : kRows) {
        const Series& s = r.series.at(row);
        const double t = s.medianSeconds();
        std::printf("  %-22s %8.1f %8.2f %7.2f %9.2f %9.2f ", row, MiBps(bytes, t), Ratio(dd, t),
                    Ratio(cat, t), Ratio(catSync, t), s.medianCpu() / gib);
        if (!s.hasCalls()) {
            // A spawned child's high-water mark starts at this process's, so the tools' own
            // peak cannot be told apart from ours; their syncs are not timed call by call.
            std::printf("%10s %8s %8s %9s\n", "-", "-", "-", "-");
        } else {
            std::printf("%10.1f %8.3f %8.3f %8.1f%%\n", s.maxRss(), s.medianSync(), s.medianCrc(),
                        100 * s.medianCallShare());
        }
    }
    const double crc = Median(r.crcSecondsPerGiB);
    std::printf(
        "  CRC-32 (engine/header/Crc32.h) over a 256 KiB run in memory: %.1f GB/s, %.3f s/GB, so "
        "%.3f s "
        "for one pass over this file\n",
        crc > 0 ? 1 / crc : 0, crc, crc * gib);
    std::printf("  the fsync after cat costs %.3f s here (cat + fsync less cat)\n", catSync - cat);
    for (const char* row : {kSplit, kAssemble}) {
        const Series& s = r.series.at(row);
        std::printf(
            "  where the %s's %.3f s go: read %.3f, write %.3f, sync %.3f, CRC-32 %.3f, the "
            "rest %.3f (medians); flushes on the side %.3f\n",
            row, s.medianSeconds(), s.medianRead(), s.medianWrite(), s.medianSync(), s.medianCrc(),
            s.medianRest(), s.medianFlush());
    }
    const double blocks = bytes / 512;
    std::printf(
        "  the yield costs %.2f us per block in the split, %.2f us in the assemble\n",
        (r.series.at(kSplit).medianSeconds() - r.series.at(kSplitQuiet).medianSeconds()) / blocks *
            1e6,
        (r.series.at(kAssemble).medianSeconds() - r.series.at(kAssembleQuiet).medianSeconds()) /
            blocks * 1e6);
    for (const auto& [name, drawn, undrawn] :
         {std::tuple{"split", kSplit, kSplitUndrawn},
          std::tuple{"assemble", kAssemble, kAssembleUndrawn}}) {
        const double t = r.series.at(drawn).medianSeconds();
        const double cost = t - r.series.at(undrawn).medianSeconds();
        std::printf("  drawing the percentage and the bar: %.3f s of the %s (%.0f%%)\n", cost, name,
                    t > 0 ? 100 * cost / t : 0);
    }
    std::printf("  progress display per run: at most %d label changes, %d bar changes\n",
                r.maxLabelChanges, r.maxWidthChanges);
}

void PrintWindow(const WindowResult& r) {
    const double bytes = double(r.sizeMiB) * kMiB;
    const double gib = bytes / kGiB;
    const double dd = r.tools.at(kDd).medianSeconds();
    const double cat = r.tools.at(kCat).medianSeconds();
    const double catSync = r.tools.at(kCatSync).medianSeconds();
    std::printf(
        "\n%d MB in the real window under Xvfb (the program as a user starts it, the prompts "
        "answered with the mouse; from Start, or from OK at a prompt for disk 1, to the closing "
        "message; load average %.1f at its end)\n",
        r.sizeMiB, LoadNow());
    std::printf("  %-34s %8s %8s %7s %9s %9s %9s %8s %8s %7s\n", "", "MB/s", "x dd 512", "x cat",
                "x cat+fs", "CPU s/GB", "X s/GB", "sync s", "CRC s", "paints");
    for (const char* tool : {kDd, kCat, kCatSync}) {
        const Series& s = r.tools.at(tool);
        const double t = s.medianSeconds();
        std::printf("  %-34s %8.1f %8.2f %7.2f %9.2f %9.2f\n", tool, MiBps(bytes, t), Ratio(dd, t),
                    Ratio(cat, t), Ratio(catSync, t), s.medianCpu() / gib);
    }
    const std::pair<const char*, const WindowSeries*> rows[] = {
        {"split", &r.split},
        {"assemble", &r.assemble},
        {"split, progress not drawn", &r.splitHidden},
        {"assemble, progress not drawn", &r.assembleHidden}};
    for (const auto& [name, s] : rows) {
        const double t = Median(s->seconds);
        std::printf("  %-34s %8.1f %8.2f %7.2f %9.2f %9.2f %9.2f %8.3f %8.3f %7.0f\n", name,
                    MiBps(bytes, t), Ratio(dd, t), Ratio(cat, t), Ratio(catSync, t),
                    Median(s->cpu) / gib, Median(s->xCpu) / gib, Median(s->sync), Median(s->crc),
                    Median(s->paints));
    }
    for (const auto& [name, s] : {rows[0], rows[1]}) {
        std::printf(
            "  %s: %.3f s to the closing message, %.3f s to it on the screen (its box painted "
            "and taken by the X server: %.3f s after the box was shown)\n",
            name, Median(s->seconds), Median(s->onScreen), Median(s->shownToScreen));
    }
    for (const auto& [name, s] : {rows[0], rows[1]}) {
        const double drawn = Median(s->seconds);
        const double hidden = Median((s == &r.split ? r.splitHidden : r.assembleHidden).seconds);
        std::printf(
            "  %s: drawing the percentage and the bar takes %.3f s of %.3f s (%.0f%%); per run "
            "%d percentages and %d of %d bar widths reached a paint\n",
            name, drawn - hidden, drawn, drawn > 0 ? 100 * (drawn - hidden) / drawn : 0,
            *std::min_element(s->percentStates.begin(), s->percentStates.end()),
            *std::min_element(s->barStates.begin(), s->barStates.end()),
            *std::max_element(s->barChanges.begin(), s->barChanges.end()));
    }
}

#ifdef PORUKANO_PKN
void PrintPkn(const PknResult& r) {
    const double bytes = double(r.sizeMiB) * kMiB;
    const double gib = bytes / kGiB;
    const double cat = r.series.at(kCat).medianSeconds();
    const double catSync = r.series.at(kCatSync).medianSeconds();
    std::printf("\n%d MB through the terminal program, pieces of 1440 KiB (%.0f pieces)\n",
                r.sizeMiB, std::ceil(bytes / (1440.0 * 1024 - 512)));
    std::printf("  %-26s %8s %9s %7s %9s %9s %8s %8s\n", "", "MB/s", "x its ref", "x cat",
                "x cat+fs", "CPU s/GB", "sync s", "CRC s");
    const std::pair<const char*, const char*> rows[] = {
        {kCat, nullptr},          {kCatSync, nullptr},  {kCutTool, nullptr},
        {kCutToolSync, nullptr},  {kJoinTool, nullptr}, {kPknSplit, kCutToolSync},
        {kPknAssemble, kJoinTool}};
    for (const auto& [row, reference] : rows) {
        const Series& s = r.series.at(row);
        const double t = s.medianSeconds();
        std::printf("  %-26s %8.1f ", row, MiBps(bytes, t));
        if (reference != nullptr) {
            std::printf("%9.2f ", Ratio(r.series.at(reference).medianSeconds(), t));
        } else {
            std::printf("%9s ", "-");
        }
        std::printf("%7.2f %9.2f %9.2f ", Ratio(cat, t), Ratio(catSync, t), s.medianCpu() / gib);
        if (s.hasCalls()) {
            std::printf("%8.3f %8.3f\n", s.medianSync(), s.medianCrc());
        } else {
            std::printf("%8s %8s\n", "-", "-");
        }
    }
    std::printf(
        "  (\"x its ref\": pkn split against split -b 1440k + sync -f, pkn assemble against cat of "
        "split's pieces)\n");
    for (const char* row : {kPknSplit, kPknAssemble}) {
        const Series& s = r.series.at(row);
        std::printf(
            "  where the %s's %.3f s go: read %.3f, write %.3f, sync %.3f (%lld calls), CRC-32 "
            "%.3f, the rest %.3f (medians); flushes on the side %.3f\n",
            row, s.medianSeconds(), s.medianRead(), s.medianWrite(), s.medianSync(),
            static_cast<long long>(s.calls.front().sync.calls), s.medianCrc(), s.medianRest(),
            s.medianFlush());
    }
}
#endif

}  // namespace porukano::bench
