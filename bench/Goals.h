#pragma once
// The goals the figures are held against, each with its verdict.

#include "bench/Options.h"
#include "bench/PknSuite.h"
#include "bench/ProgramRuns.h"
#include "bench/SizeSuite.h"
#include "bench/WindowSuite.h"

#include <vector>

namespace porukano::bench {

// `results` holds one entry per size, smallest first; `stop` counts when options.stopTest and
// `window` when options.windowRow, `pkn` when options.pknRows and pkn was built.
void PrintGoals(const Options& options, const std::vector<SizeResult>& results, const StopRun& stop,
                const WindowResult& window, const PknResult& pkn);

}  // namespace porukano::bench
