#pragma once
// The benchmark's tables as it prints them: the heading, then one table per suite.

#include "bench/Options.h"
#include "bench/PknSuite.h"
#include "bench/SizeSuite.h"
#include "bench/WindowSuite.h"

#include <QString>

#include <string>

namespace porukano::bench {

// The command line, the machine, where the files are and what the columns mean.
void PrintHeading(const std::string& command, const Options& options, const QString& dir);

void PrintSize(const SizeResult& r);
void PrintWindow(const WindowResult& r);
#ifdef PORUKANO_PKN
void PrintPkn(const PknResult& r);
#endif

}  // namespace porukano::bench
