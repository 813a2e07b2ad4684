#include "bench/WindowSuite.h"

#include "bench/CopyTools.h"
#include "bench/Files.h"

#include <filesystem>

namespace porukano::bench {

namespace fs = std::filesystem;

WindowResult MeasureWindow(const BenchDrive& drive, int sizeMiB, int runs) {
    WindowResult result;
    result.sizeMiB = sizeMiB;
    const qint64 bytes = qint64(sizeMiB) * 1024 * 1024;
    WriteSourceFile(drive.source(), bytes);
    SettleDisk();
    const fs::path root = drive.source().parent_path().parent_path();
    for (int r = 0; r < runs; ++r) {
        TimeCopyTools(drive, result.tools, Tools::All);
        for (const bool hidden : {false, true}) {
            drive.clearOutputs();
            drive.clearPiece();
            SettleDisk();
            const WindowRun run = RunInWindow(root, PORUKANO_PROGRAM, PORUKANO_BENCH_PROBE, hidden);
            Expect(qint64(fs::file_size(drive.piece())) == 512 + bytes,
                   "the window's piece is not the header and the whole file");
            Expect(SameContents(drive.source(), drive.rebuilt()),
                   "the window's rebuilt file differs from the source");
            (hidden ? result.splitHidden : result.split).add(run.split);
            (hidden ? result.assembleHidden : result.assemble).add(run.assemble);
        }
    }
    return result;
}

}  // namespace porukano::bench
