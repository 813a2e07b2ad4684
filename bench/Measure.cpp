#include "bench/Measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

extern char** environ;

namespace porukano::bench {

namespace {

double Seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double CpuOf(const rusage& usage) {
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// VmHWM of this process in MiB, or a negative value when /proc does not tell.
double HighWaterMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return -1;
}

bool ResetHighWater() {
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return bool(refs);
}

}  // namespace

Sample RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!options.stdoutPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.stdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (!options.stderrPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (!options.stdinPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.stdinPath.c_str(),
                                         O_RDONLY, 0);
    }
    if (!options.directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    }
    auto pointers = [](const std::vector<std::string>& strings) {
        std::vector<char*> list;
        for (const auto& s : strings) {
            list.push_back(const_cast<char*>(s.c_str()));
        }
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> args = pointers(argv);
    std::vector<char*> env = pointers(options.environment);

    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(),
                                     options.environment.empty() ? environ : env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("lost " + argv[0] + ": " + std::strerror(errno));
        }
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(argv[0] + " failed");
    }
    return {std::chrono::duration<double>(end - begin).count(), CpuOf(usage), -1};
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& drop,
                                         const std::vector<std::string>& add) {
    std::vector<std::string> gone = drop;
    for (const auto& entry : add) {
        gone.push_back(entry.substr(0, entry.find('=')));
    }
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::find(gone.begin(), gone.end(), name) == gone.end()) {
            result.push_back(entry);
        }
    }
    result.insert(result.end(), add.begin(), add.end());
    return result;
}

void Meter::start() {
    lifetime_ = !ResetHighWater();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    cpu_ = CpuOf(usage);
    wall_ = std::chrono::steady_clock::now();
}

Sample Meter::stop() const {
    const auto end = std::chrono::steady_clock::now();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    double peak = HighWaterMiB();
    if (peak < 0) {
        peak = double(usage.ru_maxrss) / 1024.0;
    }
    return {std::chrono::duration<double>(end - wall_).count(), CpuOf(usage) - cpu_, peak};
}

void SettleDisk() {
    sync();
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace porukano::bench
