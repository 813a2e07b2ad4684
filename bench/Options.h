#pragma once
// What the benchmark is asked to run, from its command line.

#include <QString>

#include <vector>

namespace porukano::bench {

struct Options {
    std::vector<int> sizesMiB{1, 64, 256, 1024};
    int runs = 3;
    QString dir;  // where the temporary directory goes; the system's default when empty
    bool stopTest = true;
    bool windowRow = true;
    // The small file whose closing message is timed to the screen in the real window.
    int screenMiB = 16;
    bool pknRows = true;
    // Only the write-behind's rows: the window sweep and the slow disk.
    bool writeBehindRows = false;
    // Only the slow-disk rows.
    bool slowDiskRows = false;
    // The file of the 10 MiB/s row; the 2 MiB/s row takes a fifth of it.
    int slowDiskMiB = 60;
};

// Exits with the usage line on an argument it does not know.
Options ParseOptions(int argc, char** argv);

}  // namespace porukano::bench
