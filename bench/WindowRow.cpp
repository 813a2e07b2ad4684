#include "bench/WindowRow.h"

#include "bench/Measure.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace porukano::bench {

namespace {

std::string Contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> Said(const std::string& out) {
    std::map<std::string, std::string> said;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            said[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return said;
}

WindowOperation OperationOf(const std::map<std::string, std::string>& said,
                            const std::string& name) {
    auto number = [&](const char* key) {
        const auto found = said.find(name + "." + key);
        if (found == said.end()) {
            throw std::runtime_error("the probe did not report " + name + "." + key);
        }
        return std::stod(found->second);
    };
    WindowOperation op;
    op.seconds = number("seconds");
    op.onScreenSeconds = number("on_screen_seconds");
    op.shownToScreenSeconds = number("shown_to_screen_seconds");
    op.cpuSeconds = number("cpu");
    op.xServerCpuSeconds = number("xserver_cpu");
    op.syncSeconds = number("sync_seconds");
    op.crcSeconds = number("crc_seconds");
    op.paints = int(number("paints"));
    op.percentPaints = int(number("percent_paints"));
    op.barPaints = int(number("bar_paints"));
    op.percentStates = int(number("percent_states"));
    op.barStates = int(number("bar_states"));
    op.barChanges = int(number("bar_changes"));
    return op;
}

}  // namespace

WindowRun RunInWindow(const fs::path& root, const std::string& program, const std::string& probe,
                      bool progressHidden) {
    // C: is the benchmark's folder, and the program starts in C:\SRC, as a user who opens it
    // from the folder of the file.
    const fs::path config = root / "config";
    fs::create_directories(config / "porukano");
    std::ofstream(config / "porukano" / "drives.ini")
        << "[drives]\nC = fixed:" << root.string() << "\n";

    const fs::path out = root / "window.out";
    const fs::path err = root / "window.err";
    RunOptions options;
    options.stdoutPath = out.string();
    options.stderrPath = err.string();
    options.stdinPath = "/dev/null";
    options.directory = (root / "SRC").string();
    options.environment = EnvironmentWith(
        {"DISPLAY", "WAYLAND_DISPLAY", "LD_PRELOAD", "PORUKANO_BENCH_PROGRESS"},
        {"QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + config.string(),
         std::string("PORUKANO_BENCH_PROGRESS=") + (progressHidden ? "hidden" : "drawn")});
    try {
        // The probe goes into the program only, not into xvfb-run's shell or the X server.
        RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "env", "LD_PRELOAD=" + probe,
                    program},
                   options);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string(e.what()) + "\nthe probe said:\n" + Contents(out) +
                                 "the program said:\n" + Contents(err));
    }
    const auto said = Said(Contents(out));
    if (said.count("end") == 0 || said.count("error") != 0) {
        throw std::runtime_error("the window run did not go through:\n" + Contents(out) +
                                 Contents(err));
    }
    return {OperationOf(said, "split"), OperationOf(said, "assemble")};
}

}  // namespace porukano::bench
