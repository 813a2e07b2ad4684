#pragma once
// The write-behind's rows: the split and the assemble on the local disk with windows of several
// sizes (how the program's window was chosen), and the split onto a slow disk, a loop device
// whose writes the kernel's blkio throttle holds to a set rate.

#include <filesystem>

namespace porukano::bench {

// On files of `sizeMiB` in `dir`: cat + fsync, then the split and the assemble through the
// engine with each window, medians of `runs`.
void PrintWindowSweep(const std::filesystem::path& dir, int sizeMiB, int runs);

// As root: a `sizeMiB` file split onto an ext2 loop device written at `bytesPerSecond`, and
// assembled onto it from a piece on the local disk, against dd bs=1M oflag=direct to the same
// device; for each the largest lead of the progress shown over the bytes the device has written
// and the time from a Stop halfway through to the end of the run, with the goals. Says why and
// returns when it cannot be made here.
void PrintSlowDisk(const std::filesystem::path& dir, int sizeMiB, long long bytesPerSecond);

}  // namespace porukano::bench
