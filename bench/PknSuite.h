#pragma once
// The terminal program's split into 1440 KiB pieces and its assemble, beside `split -b 1440k`,
// `cat` of split's pieces, `cat` and `cat` + fsync, with the call timers loaded into pkn.

#include "bench/ProgramRuns.h"
#include "bench/Statistics.h"

#include <map>
#include <string>

#ifdef PORUKANO_PKN
namespace porukano::bench {

struct PknResult {
    int sizeMiB = 0;
    std::map<std::string, Series> series;
};

inline constexpr const char* kCutTool = "split -b 1440k";
inline constexpr const char* kJoinTool = "cat of those pieces";
inline constexpr const char* kPknSplit = "pkn split --size 1440k";
inline constexpr const char* kPknAssemble = "pkn assemble";

PknResult MeasurePkn(const BenchDrive& drive, int sizeMiB, int runs);

}  // namespace porukano::bench
#endif
