#pragma once
// The samples of the runs of one step, their medians, and the units the rows are printed in.

#include "bench/CallTimes.h"
#include "bench/Measure.h"

#include <algorithm>
#include <vector>

namespace porukano::bench {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = kMiB * 1024.0;

// The samples of one kind of step over the runs of one size, and their medians.
struct Series {
    std::vector<double> seconds, cpu, rss;
    std::vector<CallTimes> calls;  // the program's own steps only
    void add(const Sample& s) {
        seconds.push_back(s.seconds);
        cpu.push_back(s.cpuSeconds);
        rss.push_back(s.peakRssMiB);
    }
    void add(const Sample& s, const CallTimes& c) {
        add(s);
        calls.push_back(c);
    }
    double medianSeconds() const { return Median(seconds); }
    double medianCpu() const { return Median(cpu); }
    double maxRss() const { return rss.empty() ? 0 : *std::max_element(rss.begin(), rss.end()); }
    bool hasCalls() const { return !calls.empty(); }
    template <typename Of>
    double medianOf(Of of) const {
        std::vector<double> values;
        for (const CallTimes& c : calls) {
            values.push_back(of(c));
        }
        return Median(values);
    }
    double medianSync() const {
        return medianOf([](const CallTimes& c) { return c.sync.seconds; });
    }
    double medianCrc() const {
        return medianOf([](const CallTimes& c) { return c.crc.seconds; });
    }
    double medianRead() const {
        return medianOf([](const CallTimes& c) { return c.read.seconds; });
    }
    double medianWrite() const {
        return medianOf([](const CallTimes& c) { return c.write.seconds; });
    }
    double medianFlush() const {
        return medianOf([](const CallTimes& c) { return c.flush.seconds; });
    }
    // What the syncs and the CRC-32 add to the rest of the run, each run's own share, median.
    double medianCallShare() const {
        std::vector<double> shares;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const double both = calls[i].sync.seconds + calls[i].crc.seconds;
            shares.push_back(seconds[i] > both ? both / (seconds[i] - both) : 0);
        }
        return Median(shares);
    }
    // The run less its reads, writes, syncs and CRC-32: the program's own work around them.
    double medianRest() const {
        std::vector<double> rest;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const CallTimes& c = calls[i];
            rest.push_back(seconds[i] - c.sync.seconds - c.crc.seconds - c.read.seconds -
                           c.write.seconds);
        }
        return Median(rest);
    }
};

double MiBps(double bytes, double seconds);

// How many times faster than `reference` a step of `seconds` is.
double Ratio(double reference, double seconds);

}  // namespace porukano::bench
