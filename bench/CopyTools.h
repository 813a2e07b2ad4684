#pragma once
// The copy tools, timed on the same file as the program in the same run: `dd bs=512`, `cat` and
// `cat` followed by an fsync of its copy.

#include "bench/ProgramRuns.h"
#include "bench/Statistics.h"

#include <map>
#include <string>

namespace porukano::bench {

inline constexpr const char* kDd = "dd bs=512";
inline constexpr const char* kCat = "cat";
inline constexpr const char* kCatSync = "cat + fsync";

enum class Tools { DdAndCat, CatAndCatSync, All };

// Adds one run of each of `tools` to its row of `series`.
void TimeCopyTools(const BenchDrive& drive, std::map<std::string, Series>& series, Tools tools);

}  // namespace porukano::bench
