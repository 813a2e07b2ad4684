#pragma once
// The goals the figures are held against, each with its verdict.

#include "bench/Options.h"
#include "bench/PknSuite.h"
#include "bench/ProgramRuns.h"
#include "bench/SizeSuite.h"
#include "bench/WindowSuite.h"

#include <vector>

namespace porukano::bench {

// `results` holds one entry per size, smallest first; `stop` counts when options.stopTest,
// `window` (the largest size) and `screen` (the small file) when options.windowRow, `pkn` when
// options.pknRows and pkn was built. `inMemory`: the files were on tmpfs, where an fsync has
// nothing to write and the program is held against `cat` alone.
void PrintGoals(const Options& options, bool inMemory, const std::vector<SizeResult>& results,
                const StopRun& stop, const WindowResult& window, const WindowResult& screen,
                const PknResult& pkn);

}  // namespace porukano::bench
