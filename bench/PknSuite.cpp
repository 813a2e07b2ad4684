#include "bench/PknSuite.h"

#ifdef PORUKANO_PKN
#include "bench/CallTimes.h"
#include "bench/CopyTools.h"
#include "bench/Files.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace porukano::bench {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Listed(const fs::path& dir, bool recursive) {
    std::vector<fs::path> found;
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.is_regular_file()) {
                found.push_back(e.path());
            }
        }
    } else {
        for (const auto& e : fs::directory_iterator(dir)) {
            found.push_back(e.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Runs `argv` with the call timers inside it (bench/probe/CallsReport.cpp).
std::pair<Sample, CallTimes> RunTimingCalls(const std::vector<std::string>& argv,
                                            RunOptions options, const fs::path& report) {
    std::error_code ec;
    fs::remove(report, ec);
    options.environment = EnvironmentWith({}, {std::string("LD_PRELOAD=") + PORUKANO_BENCH_CALLS,
                                               "PORUKANO_BENCH_CALLS=" + report.string()});
    const Sample sample = RunProgram(argv, options);
    std::map<std::string, double> said;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            said[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
        }
    }
    Expect(said.size() == 15, argv[0] + " did not report its calls");
    auto tally = [&](const std::string& name) {
        return CallTally{std::int64_t(said[name + ".calls"]), said[name + ".seconds"],
                         std::int64_t(said[name + ".bytes"])};
    };
    return {sample,
            CallTimes{tally("sync"), tally("crc"), tally("read"), tally("write"), tally("flush")}};
}

}  // namespace

PknResult MeasurePkn(const BenchDrive& drive, int sizeMiB, int runs) {
    PknResult result;
    result.sizeMiB = sizeMiB;
    const qint64 bytes = qint64(sizeMiB) * 1024 * 1024;
    const fs::path root = drive.source().parent_path().parent_path();
    const fs::path cut = root / "CUT";
    const fs::path sets = root / "SETS";
    const fs::path report = root / "pkn.calls";
    WriteSourceFile(drive.source(), bytes);
    SettleDisk();
    auto clear = [&] {
        std::error_code ec;
        fs::remove_all(cut, ec);
        fs::remove_all(sets, ec);
        drive.clearOutputs();
        fs::create_directories(cut);
        fs::create_directories(sets);
        SettleDisk();
    };
    for (int r = 0; r < runs; ++r) {
        TimeCopyTools(drive, result.series, Tools::CatAndCatSync);

        clear();
        result.series[kCutTool].add(RunProgram(
            {"split", "-b", "1440k", drive.source().string(), (cut / "DATA.").string()}));
        clear();
        result.series[kCutToolSync].add(
            RunProgram({"sh", "-c", "split -b 1440k \"$1\" \"$2\" && exec sync -f \"$3\"", "sh",
                        drive.source().string(), (cut / "DATA.").string(), cut.string()}));
        std::vector<std::string> join{"cat"};
        for (const auto& p : Listed(cut, false)) {
            join.push_back(p.string());
        }
        RunOptions toCopy;
        toCopy.stdoutPath = drive.copy().string();
        SettleDisk();
        result.series[kJoinTool].add(RunProgram(join, toCopy));
        Expect(SameContents(drive.source(), drive.copy()), "split and cat made a different copy");

        // Its messages (one line a disk) go to a file, not between the benchmark's rows.
        RunOptions quiet;
        quiet.stdinPath = "/dev/null";
        quiet.stderrPath = (root / "pkn.err").string();
        clear();
        const auto [split, splitCalls] = RunTimingCalls(
            {PORUKANO_PKN, "split", "--size", "1440k", drive.source().string(), sets.string()},
            quiet, report);
        result.series[kPknSplit].add(split, splitCalls);
        std::vector<std::string> assemble{PORUKANO_PKN, "assemble"};
        for (const auto& p : Listed(sets, true)) {
            assemble.push_back(p.string());
        }
        assemble.push_back("-o");
        assemble.push_back(drive.rebuilt().string());
        SettleDisk();
        const auto [joined, joinedCalls] = RunTimingCalls(assemble, quiet, report);
        result.series[kPknAssemble].add(joined, joinedCalls);
        Expect(SameContents(drive.source(), drive.rebuilt()),
               "pkn's rebuilt file differs from the source");
    }
    clear();
    return result;
}

}  // namespace porukano::bench
#endif
