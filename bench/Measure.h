#pragma once
// What one timed step cost: wall-clock time, CPU time and peak memory, for a copy tool run as a
// child process and for the program's own code run in this process.

#include <chrono>
#include <string>
#include <vector>

namespace porukano::bench {

struct Sample {
    double seconds = 0;
    double cpuSeconds = 0;  // user + system
    double peakRssMiB = 0;
};

struct RunOptions {
    std::string stdoutPath;  // where standard output goes; inherited when empty
    std::string stderrPath;  // where standard error goes; inherited when empty
    std::string stdinPath;   // where standard input comes from; inherited when empty
    std::string directory;   // the working directory; this process's when empty
    // The environment as "NAME=value" lines; this process's when empty.
    std::vector<std::string> environment;
};

// Runs `argv` to its end. Wall-clock from the spawn to the exit; CPU is the child's own. (Its
// peak memory cannot be told: a spawned child's high-water mark starts at this process's.)
// Throws std::runtime_error when it cannot be started or does not exit with 0.
Sample RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});
// This process's environment without the variables named in `drop`, with `add` ("NAME=value",
// in place of any variable of the same name).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& drop,
                                         const std::vector<std::string>& add);

// Meters a stretch of this process. The peak memory is the one reached after start(): the
// kernel's high-water mark is reset there (where the kernel allows it, see peakIsLifetime()).
class Meter {
  public:
    void start();
    Sample stop() const;
    // True when the high-water mark could not be reset and the peak is the process's lifetime
    // peak instead.
    bool peakIsLifetime() const { return lifetime_; }

  private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_ = 0;
    bool lifetime_ = false;
};

// Writes every dirty page out, so that one step's writes are not flushed on the next step's
// time.
void SettleDisk();

double Median(std::vector<double> values);

}  // namespace porukano::bench
