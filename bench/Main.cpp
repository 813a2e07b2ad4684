// The throughput benchmark: splits and assembles files of 1, 64 and 512 MB through the program's
// own code and, in the same run and on the same files, copies them with `dd bs=512` (as many
// read and write calls as the program makes) and with `cat` (large buffers). Prints MB/s, the
// ratios to both, CPU seconds per GB, peak memory, how often the progress display changed, and
// how soon a Stop takes effect.

#include "bench/Measure.h"
#include "bench/ProgramRuns.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace porukano::bench;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = kMiB * 1024.0;

struct Options {
    std::vector<int> sizesMiB{1, 64, 512};
    int runs = 3;
    QString dir;  // where the temporary directory goes; the system's default when empty
    bool stopTest = true;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: porukano_bench [--sizes 1,64,512] [--runs N] [--dir DIR] [--no-stop]\n");
    std::exit(2);
}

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
        } else {
            Usage();
        }
    }
    return options;
}

// Incompressible, so that no layer can take a short cut over runs of equal bytes.
void WriteSourceFile(const fs::path& path, qint64 bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + path.string());
    }
    std::vector<std::uint64_t> chunk(1 << 17);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (qint64 done = 0; done < bytes;) {
        for (auto& word : chunk) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            word = state;
        }
        const qint64 n = std::min<qint64>(bytes - done, qint64(chunk.size() * sizeof(chunk[0])));
        if (::write(fd, chunk.data(), std::size_t(n)) != n) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path.string());
        }
        done += n;
    }
    ::close(fd);
}

bool SameContents(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) {
        return false;
    }
    FILE* fa = std::fopen(a.c_str(), "rb");
    FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa != nullptr && fb != nullptr;
    std::vector<char> ba(1 << 20), bb(1 << 20);
    while (same) {
        const std::size_t na = std::fread(ba.data(), 1, ba.size(), fa);
        const std::size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
        same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0;
        if (na == 0) {
            break;
        }
    }
    if (fa != nullptr) {
        std::fclose(fa);
    }
    if (fb != nullptr) {
        std::fclose(fb);
    }
    return same;
}

// The samples of one kind of step over the runs of one size, and their medians.
struct Series {
    std::vector<double> seconds, cpu, rss;
    void add(const Sample& s) {
        seconds.push_back(s.seconds);
        cpu.push_back(s.cpuSeconds);
        rss.push_back(s.peakRssMiB);
    }
    double medianSeconds() const { return Median(seconds); }
    double medianCpu() const { return Median(cpu); }
    double maxRss() const { return rss.empty() ? 0 : *std::max_element(rss.begin(), rss.end()); }
};

const char* const kDd = "dd bs=512";
const char* const kCat = "cat";
const char* const kSplit = "split";
const char* const kAssemble = "assemble";
const char* const kSplitQuiet = "split, idle yield";
const char* const kAssembleQuiet = "assemble, idle yield";
const std::vector<const char*> kRows{kDd, kCat, kSplit, kAssemble, kSplitQuiet, kAssembleQuiet};
bool IsTool(const char* row) {
    return row == kDd || row == kCat;
}

struct SizeResult {
    int sizeMiB = 0;
    std::map<std::string, Series> series;
    int maxLabelChanges = 0;
    int maxWidthChanges = 0;
};

void Expect(bool ok, const std::string& what) {
    if (!ok) {
        throw std::runtime_error(what);
    }
}

void CheckRun(const OperationRun& run, const QString& closing, const std::string& what) {
    Expect(!run.boxes.isEmpty() && run.boxes.last() == closing,
           what + " did not end with its closing message: " +
               run.boxes.join(QStringLiteral(" | ")).toStdString());
}

SizeResult MeasureSize(const BenchDrive& drive, int sizeMiB, int runs) {
    SizeResult result;
    result.sizeMiB = sizeMiB;
    const qint64 bytes = qint64(sizeMiB) * 1024 * 1024;
    WriteSourceFile(drive.source(), bytes);
    SettleDisk();
    const std::string source = drive.source().string();
    const std::string copy = drive.copy().string();

    auto note = [&](const char* row, const OperationRun& run) {
        result.series[row].add(run.sample);
        result.maxLabelChanges = std::max(result.maxLabelChanges, run.labelChanges);
        result.maxWidthChanges = std::max(result.maxWidthChanges, run.widthChanges);
    };
    auto settle = [&] {
        drive.clearOutputs();
        SettleDisk();
    };

    for (int r = 0; r < runs; ++r) {
        settle();
        result.series[kDd].add(
            RunProgram({"dd", "if=" + source, "of=" + copy, "bs=512", "status=none"}));
        Expect(SameContents(drive.source(), drive.copy()), "dd made a different copy");

        settle();
        result.series[kCat].add(RunProgram({"cat", source}, copy));
        Expect(SameContents(drive.source(), drive.copy()), "cat made a different copy");

        for (const YieldKind yield : {YieldKind::Program, YieldKind::NoEvents}) {
            const char* splitRow = yield == YieldKind::Program ? kSplit : kSplitQuiet;
            const char* assembleRow = yield == YieldKind::Program ? kAssemble : kAssembleQuiet;
            drive.clearPiece();
            settle();
            const OperationRun split = TimeSplit(yield);
            CheckRun(split, QStringLiteral("ファイルの分割を終了しました"), "the split");
            Expect(qint64(fs::file_size(drive.piece())) == 512 + bytes,
                   "the piece is not the header and the whole file");
            note(splitRow, split);

            settle();
            const OperationRun assemble = TimeAssemble(yield);
            CheckRun(assemble, QStringLiteral("ファイルの組立てを終了しました"), "the assemble");
            Expect(SameContents(drive.source(), drive.rebuilt()),
                   "the rebuilt file differs from the source");
            note(assembleRow, assemble);
        }
    }
    return result;
}

double MiBps(double bytes, double seconds) {
    return seconds > 0 ? bytes / kMiB / seconds : 0;
}

void PrintSize(const SizeResult& r) {
    const double bytes = double(r.sizeMiB) * kMiB;
    const double dd = r.series.at(kDd).medianSeconds();
    const double cat = r.series.at(kCat).medianSeconds();
    std::printf("\n%d MB (%.0f bytes, %.0f blocks)\n", r.sizeMiB, bytes, bytes / 512);
    std::printf("  %-22s %9s %10s %8s %10s %12s\n", "", "MB/s", "x dd 512", "x cat", "CPU s/GB",
                "peak RSS MB");
    for (const char* row : kRows) {
        const Series& s = r.series.at(row);
        const double t = s.medianSeconds();
        std::printf("  %-22s %9.1f %10.2f %8.2f %10.2f ", row, MiBps(bytes, t), t > 0 ? dd / t : 0,
                    t > 0 ? cat / t : 0, s.medianCpu() / (bytes / kGiB));
        // A spawned child inherits this process's memory high-water mark up to its exec, so
        // the tools' own peak cannot be told apart from ours.
        if (IsTool(row)) {
            std::printf("%12s\n", "-");
        } else {
            std::printf("%12.1f\n", s.maxRss());
        }
    }
    const double blocks = bytes / 512;
    std::printf(
        "  the yield costs %.2f us per block in the split, %.2f us in the assemble\n",
        (r.series.at(kSplit).medianSeconds() - r.series.at(kSplitQuiet).medianSeconds()) / blocks *
            1e6,
        (r.series.at(kAssemble).medianSeconds() - r.series.at(kAssembleQuiet).medianSeconds()) /
            blocks * 1e6);
    std::printf("  progress display per run: at most %d label changes, %d bar changes\n",
                r.maxLabelChanges, r.maxWidthChanges);
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const Options options = ParseOptions(argc, argv);
    QApplication app(argc, argv);

    QTemporaryDir tmp(options.dir.isEmpty()
                          ? QDir::tempPath() + QStringLiteral("/porukano-bench-XXXXXX")
                          : options.dir + QStringLiteral("/porukano-bench-XXXXXX"));
    if (!tmp.isValid()) {
        std::fprintf(stderr, "cannot make a temporary directory\n");
        return 2;
    }

    std::string command = "porukano_bench";
    for (int i = 1; i < argc; ++i) {
        command += std::string(" ") + argv[i];
    }
    std::printf("Porukano throughput benchmark: %s\n", command.c_str());
    std::printf(
        "cores: %u; runs per size: %d (medians; peak RSS is the largest); 1 MB = 1048576 "
        "bytes\n",
        std::thread::hardware_concurrency(), options.runs);
    std::printf("files in %s; every step starts with its outputs removed and the disk synced\n",
                qPrintable(tmp.path()));
    std::printf(
        "\"idle yield\": the same run with a yield that handles no events, to show what "
        "the program's yield costs\n");

    try {
        BenchDrive drive(fs::path(tmp.path().toStdString()));
        BringUpProgram();

        std::vector<SizeResult> results;
        for (const int size : options.sizesMiB) {
            results.push_back(MeasureSize(drive, size, options.runs));
            PrintSize(results.back());
            std::fflush(stdout);
        }

        const SizeResult& smallest = results.front();
        const SizeResult& largest = results.back();
        StopRun stop;
        if (options.stopTest) {
            // The source of the largest size is still in place; press Stop halfway through.
            const double half = largest.series.at(kSplit).medianSeconds() / 2;
            drive.clearOutputs();
            drive.clearPiece();
            SettleDisk();
            stop = StopDuringSplit(drive, half);
            Expect(!stop.boxes.isEmpty() &&
                       stop.boxes.last() == QStringLiteral("ファイルの分割を中断しました"),
                   "the stopped split did not end as interrupted");
        }

        const double dd = largest.series.at(kDd).medianSeconds();
        const double split = dd / largest.series.at(kSplit).medianSeconds();
        const double assemble = dd / largest.series.at(kAssemble).medianSeconds();
        const double splitGrowth =
            largest.series.at(kSplit).maxRss() - smallest.series.at(kSplit).maxRss();
        const double assembleGrowth =
            largest.series.at(kAssemble).maxRss() - smallest.series.at(kAssemble).maxRss();
        int labels = 0;
        int widths = 0;
        for (const auto& r : results) {
            labels = std::max(labels, r.maxLabelChanges);
            widths = std::max(widths, r.maxWidthChanges);
        }

        std::printf("\nGoals, on the %d MB file:\n", largest.sizeMiB);
        std::printf("  split at 0.8x dd bs=512 or better:     %.2fx  %s\n", split,
                    Verdict(split >= 0.8));
        std::printf("  assemble at 0.8x dd bs=512 or better:  %.2fx  %s\n", assemble,
                    Verdict(assemble >= 0.8));
        std::printf(
            "  peak RSS within 10 MB of the %d MB file's: split %+.1f MB, assemble %+.1f "
            "MB  %s\n",
            smallest.sizeMiB, splitGrowth, assembleGrowth,
            Verdict(splitGrowth <= 10 && assembleGrowth <= 10));
        std::printf("  at most 100 label and 3961 bar changes per run: %d and %d  %s\n", labels,
                    widths, Verdict(labels <= 100 && widths <= 3961));
        if (options.stopTest) {
            std::printf(
                "  Stop during the split within 50 ms: %.1f ms to the closing message, "
                "%lld blocks after the press, piece %s  %s\n"
                "    (the press's own handlers take %.1f ms; deleting a just-written file of the "
                "interrupted piece's size takes %.1f ms)\n",
                stop.pressToEndMs, static_cast<long long>(stop.yieldsAfterPress),
                stop.pieceLeft ? "LEFT BEHIND" : "deleted",
                Verdict(stop.pressToEndMs >= 0 && stop.pressToEndMs <= 50 &&
                        stop.yieldsAfterPress == 0 && !stop.pieceLeft),
                stop.pressHandledMs, stop.deleteAlikeMs);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
