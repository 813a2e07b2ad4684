#pragma once
// The split and the assemble through the program's own code on the offscreen platform, beside
// the copy tools, on files of one size: each way of running them a row of its own.

#include "bench/CopyTools.h"
#include "bench/Statistics.h"

#include <map>
#include <string>
#include <vector>

namespace porukano::bench {

inline constexpr const char* kSplit = "split";
inline constexpr const char* kAssemble = "assemble";
inline constexpr const char* kSplitQuiet = "split, idle yield";
inline constexpr const char* kAssembleQuiet = "assemble, idle yield";
inline constexpr const char* kSplitUndrawn = "split, no progress";
inline constexpr const char* kAssembleUndrawn = "assemble, no progress";
inline const std::vector<const char*> kRows{
    kDd,         kCat,           kCatSync,      kSplit,          kAssemble,
    kSplitQuiet, kAssembleQuiet, kSplitUndrawn, kAssembleUndrawn};

struct SizeResult {
    int sizeMiB = 0;
    std::map<std::string, Series> series;
    int maxLabelChanges = 0;
    int maxWidthChanges = 0;
    std::vector<double> crcSecondsPerGiB;  // CRC-32 in memory
};

// Writes a source of `sizeMiB` and times every row on it `runs` times.
SizeResult MeasureSize(const BenchDrive& drive, int sizeMiB, int runs);

}  // namespace porukano::bench
