#pragma once
// The split and the assemble of one file in the real window under Xvfb, with and without the
// percentage and the bar drawn, beside `dd bs=512` and `cat`.

#include "bench/ProgramRuns.h"
#include "bench/Statistics.h"
#include "bench/WindowRow.h"

#include <map>
#include <string>
#include <vector>

namespace porukano::bench {

struct WindowSeries {
    std::vector<double> seconds, cpu, xCpu, sync, crc, paints;
    std::vector<int> percentStates, barStates, barChanges;
    void add(const WindowOperation& op) {
        seconds.push_back(op.seconds);
        cpu.push_back(op.cpuSeconds);
        xCpu.push_back(op.xServerCpuSeconds);
        sync.push_back(op.syncSeconds);
        crc.push_back(op.crcSeconds);
        paints.push_back(op.paints);
        percentStates.push_back(op.percentStates);
        barStates.push_back(op.barStates);
        barChanges.push_back(op.barChanges);
    }
    // Whether, in every run, each change of the bar and each of the 100 percentages reached a
    // paint of its own.
    bool everyChangeDrawn() const {
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            if (percentStates[i] < 100 || barStates[i] < barChanges[i]) {
                return false;
            }
        }
        return !seconds.empty();
    }
};

struct WindowResult {
    int sizeMiB = 0;
    std::map<std::string, Series> tools;
    WindowSeries split, assemble, splitHidden, assembleHidden;
};

WindowResult MeasureWindow(const BenchDrive& drive, int sizeMiB, int runs);

}  // namespace porukano::bench
