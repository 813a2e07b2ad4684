#include "bench/Options.h"

#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace porukano::bench {

namespace {

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: porukano_bench [--sizes 1,64,256,1024] [--runs N] [--dir DIR] [--no-stop] "
                 "[--no-window] [--screen-size MB] [--no-pkn] [--write-behind | --slow-disk] "
                 "[--slow-size MB]\n");
    std::exit(2);
}

}  // namespace

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--sizes" && hasValue) {
            options.sizesMiB.clear();
            for (const QString& part : QString(argv[++i]).split(QLatin1Char(','))) {
                bool ok = false;
                const int size = part.toInt(&ok);
                // The header counts bytes in a signed 32-bit number.
                if (!ok || size < 1 || size > 2047) {
                    Usage();
                }
                options.sizesMiB.push_back(size);
            }
        } else if (arg == "--runs" && hasValue) {
            options.runs = std::atoi(argv[++i]);
            if (options.runs < 1) {
                Usage();
            }
        } else if (arg == "--dir" && hasValue) {
            options.dir = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--no-stop") {
            options.stopTest = false;
        } else if (arg == "--no-window") {
            options.windowRow = false;
        } else if (arg == "--screen-size" && hasValue) {
            options.screenMiB = std::atoi(argv[++i]);
            if (options.screenMiB < 1 || options.screenMiB > 2047) {
                Usage();
            }
        } else if (arg == "--no-pkn") {
            options.pknRows = false;
        } else if (arg == "--write-behind") {
            options.writeBehindRows = true;
        } else if (arg == "--slow-disk") {
            options.slowDiskRows = true;
        } else if (arg == "--slow-size" && hasValue) {
            options.slowDiskMiB = std::atoi(argv[++i]);
            if (options.slowDiskMiB < 1) {
                Usage();
            }
        } else {
            Usage();
        }
    }
    return options;
}

}  // namespace porukano::bench
