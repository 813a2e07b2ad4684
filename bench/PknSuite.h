#pragma once
// The terminal program's split into 1440 KiB pieces and its assemble, beside `split -b 1440k`,
// split's pieces synced with `sync -f`, `cat` of them, `cat` and `cat` + fsync, with the call
// timers loaded into pkn.

#include "bench/ProgramRuns.h"
#include "bench/Statistics.h"

#include <map>
#include <string>

namespace porukano::bench {

struct PknResult {
    int sizeMiB = 0;
    std::map<std::string, Series> series;
};

inline constexpr const char* kCutTool = "split -b 1440k";
// What pkn's own syncs are held against: split's pieces put on the disk by a sync of its file
// system.
inline constexpr const char* kCutToolSync = "split -b 1440k + sync -f";
inline constexpr const char* kJoinTool = "cat of those pieces";
inline constexpr const char* kPknSplit = "pkn split --size 1440k";
inline constexpr const char* kPknAssemble = "pkn assemble";

#ifdef PORUKANO_PKN
PknResult MeasurePkn(const BenchDrive& drive, int sizeMiB, int runs);
#endif

}  // namespace porukano::bench
