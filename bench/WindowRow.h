#pragma once
// The split and the assemble in the real program, started as a user starts it, on a real X
// server (Xvfb, as scripts/run starts it), the prompts answered by the window probe
// (bench/probe/WindowProbe.cpp) with the mouse.

#include <filesystem>
#include <string>

namespace porukano::bench {

// What the probe timed of one operation, from Start (or from OK at a prompt for disk 1) to the
// closing message.
struct WindowOperation {
    double seconds = -1;
    // To the closing message on the screen (its box painted and the paint taken by the X
    // server), and of that the part after the box was shown; -1 when it could not be told.
    double onScreenSeconds = -1;
    double shownToScreenSeconds = -1;
    double cpuSeconds = -1;         // the program's
    double xServerCpuSeconds = -1;  // Xvfb's over the same time
    double syncSeconds = 0;
    double crcSeconds = 0;
    int paints = 0;  // of the progress window's widgets
    int percentPaints = 0;
    int barPaints = 0;
    int percentStates = 0;  // different successive percentages that reached a paint
    int barStates = 0;      // different successive bar widths that reached a paint
    int barChanges = 0;     // how often the bar's width changed
};

struct WindowRun {
    WindowOperation split;
    WindowOperation assemble;
};

// Splits C:\SRC\DATA.BIN into C:\PIECES and assembles it into C:\OUT, C: being `root`, in one
// start of the program at `program`. `progressHidden`: the percentage and the bar are not
// drawn (a measurement of what drawing them costs). Throws std::runtime_error, with what the
// probe and the program said, when the run does not go through.
WindowRun RunInWindow(const std::filesystem::path& root, const std::string& program,
                      const std::string& probe, bool progressHidden);

}  // namespace porukano::bench
