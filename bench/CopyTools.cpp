#include "bench/CopyTools.h"

#include "bench/Files.h"

namespace porukano::bench {

void TimeCopyTools(const BenchDrive& drive, std::map<std::string, Series>& series, Tools tools) {
    const std::string source = drive.source().string();
    const std::string copy = drive.copy().string();
    auto settle = [&] {
        drive.clearOutputs();
        SettleDisk();
    };
    if (tools != Tools::CatAndCatSync) {
        settle();
        series[kDd].add(RunProgram({"dd", "if=" + source, "of=" + copy, "bs=512", "status=none"}));
        Expect(SameContents(drive.source(), drive.copy()), "dd made a different copy");
    }

    settle();
    RunOptions toCopy;
    toCopy.stdoutPath = copy;
    series[kCat].add(RunProgram({"cat", source}, toCopy));
    Expect(SameContents(drive.source(), drive.copy()), "cat made a different copy");

    if (tools != Tools::DdAndCat) {
        // coreutils' sync with a file name is an fsync of that file.
        settle();
        series[kCatSync].add(
            RunProgram({"sh", "-c", "cat \"$1\" >\"$2\" && exec sync \"$2\"", "sh", source, copy}));
        Expect(SameContents(drive.source(), drive.copy()), "cat + fsync made a different copy");
    }
}

}  // namespace porukano::bench
