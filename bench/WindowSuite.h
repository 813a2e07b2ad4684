#pragma once
// The split and the assemble of one file in the real window under Xvfb, with and without the
// percentage and the bar drawn, beside `dd bs=512`, `cat` and `cat` + fsync.

#include "bench/ProgramRuns.h"
#include "bench/Statistics.h"
#include "bench/WindowRow.h"

#include <map>
#include <string>
#include <vector>

namespace porukano::bench {

struct WindowSeries {
    std::vector<double> seconds, onScreen, shownToScreen, cpu, xCpu, sync, crc, paints;
    std::vector<int> percentStates, barStates, barChanges;
    void add(const WindowOperation& op) {
        seconds.push_back(op.seconds);
        onScreen.push_back(op.onScreenSeconds);
        shownToScreen.push_back(op.shownToScreenSeconds);
        cpu.push_back(op.cpuSeconds);
        xCpu.push_back(op.xServerCpuSeconds);
        sync.push_back(op.syncSeconds);
        crc.push_back(op.crcSeconds);
        paints.push_back(op.paints);
        percentStates.push_back(op.percentStates);
        barStates.push_back(op.barStates);
        barChanges.push_back(op.barChanges);
    }
};

struct WindowResult {
    int sizeMiB = 0;
    std::map<std::string, Series> tools;
    WindowSeries split, assemble, splitHidden, assembleHidden;
};

WindowResult MeasureWindow(const BenchDrive& drive, int sizeMiB, int runs);

}  // namespace porukano::bench
