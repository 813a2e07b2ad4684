// The throughput benchmark: splits and assembles files of 1, 64, 256 and 512 MB through the
// program's own code and, in the same run and on the same files, copies them with `dd bs=512`
// (as many read and write calls as the one-block program made), with `cat` (large buffers) and
// with `cat` followed by an fsync of the copy (what putting the bytes on the disk costs). Prints
// MB/s, the ratios, CPU seconds per GB, peak memory, the time spent in syncs and in CRC-32, how
// often the progress display changed, and how soon a Stop takes effect. Then the same split and
// assemble of the largest file in the real window on a real X server, and the terminal
// program's split into 1440 KiB pieces and its assemble against `split -b 1440k` and `cat`.

#include "bench/CallTimes.h"
#include "bench/Measure.h"
#include "bench/ProgramRuns.h"
#include "bench/WindowRow.h"
#include "bench/WriteBehindRows.h"
#include "engine/Crc32.h"

#include <QApplication>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using namespace porukano::bench;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = kMiB * 1024.0;

struct Options {
    std::vector<int> sizesMiB{1, 64, 256, 512};
    int runs = 3;
    QString dir;  // where the temporary directory goes; the system's default when empty
    bool stopTest = true;
    bool windowRow = true;
    bool pknRows = true;
    // Only the write-behind's rows: the window sweep and the slow disk.
    bool writeBehindRows = false;
    int slowDiskMiB = 60;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: porukano_bench [--sizes 1,64,256,512] [--runs N] [--dir DIR] [--no-stop] "
                 "[--no-window] [--no-pkn] [--write-behind [--slow-size MB]]\n");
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
        } else if (arg == "--no-window") {
            options.windowRow = false;
        } else if (arg == "--no-pkn") {
            options.pknRows = false;
        } else if (arg == "--write-behind") {
            options.writeBehindRows = true;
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
    std::vector<CallTimes> calls;  // the program's own steps only
    void add(const Sample& s) {
        seconds.push_back(s.seconds);
        cpu.push_back(s.cpuSeconds);
        rss.push_back(s.peakRssMiB);
    }
    void add(const Sample& s, const CallTimes& c) {
        add(s);
        calls.push_back(c);
    }
    double medianSeconds() const { return Median(seconds); }
    double medianCpu() const { return Median(cpu); }
    double maxRss() const { return rss.empty() ? 0 : *std::max_element(rss.begin(), rss.end()); }
    bool hasCalls() const { return !calls.empty(); }
    template <typename Of>
    double medianOf(Of of) const {
        std::vector<double> values;
        for (const CallTimes& c : calls) {
            values.push_back(of(c));
        }
        return Median(values);
    }
    double medianSync() const {
        return medianOf([](const CallTimes& c) { return c.sync.seconds; });
    }
    double medianCrc() const {
        return medianOf([](const CallTimes& c) { return c.crc.seconds; });
    }
    double medianRead() const {
        return medianOf([](const CallTimes& c) { return c.read.seconds; });
    }
    double medianWrite() const {
        return medianOf([](const CallTimes& c) { return c.write.seconds; });
    }
    // What the syncs and the CRC-32 add to the rest of the run, each run's own share, median.
    double medianCallShare() const {
        std::vector<double> shares;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const double both = calls[i].sync.seconds + calls[i].crc.seconds;
            shares.push_back(seconds[i] > both ? both / (seconds[i] - both) : 0);
        }
        return Median(shares);
    }
    // The run less its reads, writes, syncs and CRC-32: the program's own work around them.
    double medianRest() const {
        std::vector<double> rest;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const CallTimes& c = calls[i];
            rest.push_back(seconds[i] - c.sync.seconds - c.crc.seconds - c.read.seconds -
                           c.write.seconds);
        }
        return Median(rest);
    }
};

const char* const kDd = "dd bs=512";
const char* const kCat = "cat";
const char* const kCatSync = "cat + fsync";
const char* const kSplit = "split";
const char* const kAssemble = "assemble";
const char* const kSplitQuiet = "split, idle yield";
const char* const kAssembleQuiet = "assemble, idle yield";
const char* const kSplitUndrawn = "split, no progress";
const char* const kAssembleUndrawn = "assemble, no progress";
const std::vector<const char*> kRows{
    kDd,         kCat,           kCatSync,      kSplit,          kAssemble,
    kSplitQuiet, kAssembleQuiet, kSplitUndrawn, kAssembleUndrawn};

struct SizeResult {
    int sizeMiB = 0;
    std::map<std::string, Series> series;
    int maxLabelChanges = 0;
    int maxWidthChanges = 0;
    std::vector<double> crcSecondsPerGiB;  // CRC-32 in memory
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

// The copy tools, on the same file as the program in the same run.
enum class Tools { DdAndCat, CatAndCatSync, All };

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

// Seconds per GiB of the engine's CRC-32 over a run of 256 KiB in memory: the CRC of a run just
// read, as the split and the assemble compute it.
double CrcSecondsPerGiB(const fs::path& source, qint64 bytes) {
    std::vector<char> run(256 * 1024);
    FILE* in = std::fopen(source.c_str(), "rb");
    Expect(in != nullptr && std::fread(run.data(), 1, run.size(), in) > 0, "cannot read source");
    std::fclose(in);
    const qint64 total = std::max<qint64>(bytes, 64 << 20);
    Meter meter;
    meter.start();
    quint32 crc = 0;
    for (qint64 done = 0; done < total; done += qint64(run.size())) {
        crc = porukano::Crc32(crc, run.data(), qint64(run.size()));
    }
    const Sample s = meter.stop();
    // Keeps the loop from being optimised away.
    if (crc == 0x12345678u) {
        std::printf(" ");
    }
    return s.seconds / (double(total) / kGiB);
}

SizeResult MeasureSize(const BenchDrive& drive, int sizeMiB, int runs) {
    SizeResult result;
    result.sizeMiB = sizeMiB;
    const qint64 bytes = qint64(sizeMiB) * 1024 * 1024;
    WriteSourceFile(drive.source(), bytes);
    SettleDisk();

    auto note = [&](const char* row, const OperationRun& run) {
        result.series[row].add(run.sample, run.calls);
        result.maxLabelChanges = std::max(result.maxLabelChanges, run.labelChanges);
        result.maxWidthChanges = std::max(result.maxWidthChanges, run.widthChanges);
    };
    auto settle = [&] {
        drive.clearOutputs();
        SettleDisk();
    };

    for (int r = 0; r < runs; ++r) {
        TimeCopyTools(drive, result.series, Tools::All);
        struct Variant {
            YieldKind yield;
            Drawing drawing;
            const char* splitRow;
            const char* assembleRow;
        };
        for (const Variant& v :
             {Variant{YieldKind::Program, Drawing::Progress, kSplit, kAssemble},
              Variant{YieldKind::NoEvents, Drawing::Progress, kSplitQuiet, kAssembleQuiet},
              Variant{YieldKind::Program, Drawing::NoProgress, kSplitUndrawn, kAssembleUndrawn}}) {
            const char* splitRow = v.splitRow;
            const char* assembleRow = v.assembleRow;
            drive.clearPiece();
            settle();
            const OperationRun split = TimeSplit(v.yield, v.drawing);
            CheckRun(split, QStringLiteral("ファイルの分割を終了しました"), "the split");
            Expect(qint64(fs::file_size(drive.piece())) == 512 + bytes,
                   "the piece is not the header and the whole file");
            note(splitRow, split);

            settle();
            const OperationRun assemble = TimeAssemble(v.yield, v.drawing);
            CheckRun(assemble, QStringLiteral("ファイルの組立てを終了しました"), "the assemble");
            Expect(SameContents(drive.source(), drive.rebuilt()),
                   "the rebuilt file differs from the source");
            note(assembleRow, assemble);
        }
        result.crcSecondsPerGiB.push_back(CrcSecondsPerGiB(drive.source(), bytes));
    }
    return result;
}

double MiBps(double bytes, double seconds) {
    return seconds > 0 ? bytes / kMiB / seconds : 0;
}

double Ratio(double reference, double seconds) {
    return seconds > 0 ? reference / seconds : 0;
}

void PrintSize(const SizeResult& r) {
    const double bytes = double(r.sizeMiB) * kMiB;
    const double gib = bytes / kGiB;
    const double dd = r.series.at(kDd).medianSeconds();
    const double cat = r.series.at(kCat).medianSeconds();
    const double catSync = r.series.at(kCatSync).medianSeconds();
    std::printf("\n%d MB (%.0f bytes, %.0f blocks)\n", r.sizeMiB, bytes, bytes / 512);
    std::printf("  %-22s %8s %8s %7s %9s %9s %10s %8s %8s %9s\n", "", "MB/s", "x dd 512", "x cat",
                "x cat+fs", "CPU s/GB", "peak MB", "sync s", "CRC s", "sync+CRC");
    for (const char* row : kRows) {
        const Series& s = r.series.at(row);
        const double t = s.medianSeconds();
        std::printf("  %-22s %8.1f %8.2f %7.2f %9.2f %9.2f ", row, MiBps(bytes, t), Ratio(dd, t),
                    Ratio(cat, t), Ratio(catSync, t), s.medianCpu() / gib);
        if (!s.hasCalls()) {
            // A spawned child's high-water mark starts at this process's, so the tools' own
            // peak cannot be told apart from ours; their syncs are not timed call by call.
            std::printf("%10s %8s %8s %9s\n", "-", "-", "-", "-");
        } else {
            std::printf("%10.1f %8.3f %8.3f %8.1f%%\n", s.maxRss(), s.medianSync(), s.medianCrc(),
                        100 * s.medianCallShare());
        }
    }
    const double crc = Median(r.crcSecondsPerGiB);
    std::printf(
        "  CRC-32 (engine/Crc32.h) over a 256 KiB run in memory: %.1f GB/s, %.3f s/GB, so %.3f s "
        "for one pass over this file\n",
        crc > 0 ? 1 / crc : 0, crc, crc * gib);
    std::printf("  the fsync after cat costs %.3f s here (cat + fsync less cat)\n", catSync - cat);
    for (const char* row : {kSplit, kAssemble}) {
        const Series& s = r.series.at(row);
        std::printf(
            "  where the %s's %.3f s go: read %.3f, write %.3f, sync %.3f, CRC-32 %.3f, the "
            "rest %.3f (medians)\n",
            row, s.medianSeconds(), s.medianRead(), s.medianWrite(), s.medianSync(), s.medianCrc(),
            s.medianRest());
    }
    const double blocks = bytes / 512;
    std::printf(
        "  the yield costs %.2f us per block in the split, %.2f us in the assemble\n",
        (r.series.at(kSplit).medianSeconds() - r.series.at(kSplitQuiet).medianSeconds()) / blocks *
            1e6,
        (r.series.at(kAssemble).medianSeconds() - r.series.at(kAssembleQuiet).medianSeconds()) /
            blocks * 1e6);
    for (const auto& [name, drawn, undrawn] :
         {std::tuple{"split", kSplit, kSplitUndrawn},
          std::tuple{"assemble", kAssemble, kAssembleUndrawn}}) {
        const double t = r.series.at(drawn).medianSeconds();
        const double cost = t - r.series.at(undrawn).medianSeconds();
        std::printf("  drawing the percentage and the bar: %.3f s of the %s (%.0f%%)\n", cost, name,
                    t > 0 ? 100 * cost / t : 0);
    }
    std::printf("  progress display per run: at most %d label changes, %d bar changes\n",
                r.maxLabelChanges, r.maxWidthChanges);
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// ---- the real window under Xvfb -------------------------------------------------------------

struct WindowSeries {
    std::vector<double> seconds, cpu, xCpu, sync, crc, paints;
    std::vector<int> percentStates, barStates, barChanges;
    void add(const WindowOperation& op) {
        seconds.push_back(op.seconds);
        cpu.push_back(op.cpuSeconds);
        xCpu.push_back(op.xServerCpuSeconds);
        sync.push_back(op.syncSeconds);
        crc.push_back(op.crcSeconds);
        paints.push_back(op.paints);
        percentStates.push_back(op.percentStates);
        barStates.push_back(op.barStates);
        barChanges.push_back(op.barChanges);
    }
    // Whether, in every run, each change of the bar and each of the 100 percentages reached a
    // paint of its own.
    bool everyChangeDrawn() const {
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            if (percentStates[i] < 100 || barStates[i] < barChanges[i]) {
                return false;
            }
        }
        return !seconds.empty();
    }
};

struct WindowResult {
    int sizeMiB = 0;
    std::map<std::string, Series> tools;
    WindowSeries split, assemble, splitHidden, assembleHidden;
};

WindowResult MeasureWindow(const BenchDrive& drive, int sizeMiB, int runs) {
    WindowResult result;
    result.sizeMiB = sizeMiB;
    const qint64 bytes = qint64(sizeMiB) * 1024 * 1024;
    WriteSourceFile(drive.source(), bytes);
    SettleDisk();
    const fs::path root = drive.source().parent_path().parent_path();
    for (int r = 0; r < runs; ++r) {
        TimeCopyTools(drive, result.tools, Tools::DdAndCat);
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

void PrintWindow(const WindowResult& r) {
    const double bytes = double(r.sizeMiB) * kMiB;
    const double gib = bytes / kGiB;
    const double dd = r.tools.at(kDd).medianSeconds();
    const double cat = r.tools.at(kCat).medianSeconds();
    std::printf(
        "\n%d MB in the real window under Xvfb (the program as a user starts it, the prompts "
        "answered with the mouse; from OK at the prompt for disk 1 to the closing message)\n",
        r.sizeMiB);
    std::printf("  %-34s %8s %8s %7s %9s %9s %8s %8s %7s\n", "", "MB/s", "x dd 512", "x cat",
                "CPU s/GB", "X s/GB", "sync s", "CRC s", "paints");
    for (const char* tool : {kDd, kCat}) {
        const Series& s = r.tools.at(tool);
        const double t = s.medianSeconds();
        std::printf("  %-34s %8.1f %8.2f %7.2f %9.2f\n", tool, MiBps(bytes, t), Ratio(dd, t),
                    Ratio(cat, t), s.medianCpu() / gib);
    }
    const std::pair<const char*, const WindowSeries*> rows[] = {
        {"split", &r.split},
        {"assemble", &r.assemble},
        {"split, progress not drawn", &r.splitHidden},
        {"assemble, progress not drawn", &r.assembleHidden}};
    for (const auto& [name, s] : rows) {
        const double t = Median(s->seconds);
        std::printf("  %-34s %8.1f %8.2f %7.2f %9.2f %9.2f %8.3f %8.3f %7.0f\n", name,
                    MiBps(bytes, t), Ratio(dd, t), Ratio(cat, t), Median(s->cpu) / gib,
                    Median(s->xCpu) / gib, Median(s->sync), Median(s->crc), Median(s->paints));
    }
    for (const auto& [name, s] : {rows[0], rows[1]}) {
        const double drawn = Median(s->seconds);
        const double hidden = Median((s == &r.split ? r.splitHidden : r.assembleHidden).seconds);
        std::printf(
            "  %s: drawing the percentage and the bar takes %.3f s of %.3f s (%.0f%%); per run "
            "%d percentages and %d of %d bar widths reached a paint\n",
            name, drawn - hidden, drawn, drawn > 0 ? 100 * (drawn - hidden) / drawn : 0,
            *std::min_element(s->percentStates.begin(), s->percentStates.end()),
            *std::min_element(s->barStates.begin(), s->barStates.end()),
            *std::max_element(s->barChanges.begin(), s->barChanges.end()));
    }
}

// ---- the terminal program --------------------------------------------------------------------

#ifdef PORUKANO_PKN
struct PknResult {
    int sizeMiB = 0;
    std::map<std::string, Series> series;
};

const char* const kCutTool = "split -b 1440k";
const char* const kJoinTool = "cat of those pieces";
const char* const kPknSplit = "pkn split --size 1440k";
const char* const kPknAssemble = "pkn assemble";

std::vector<fs::path> Listed(const fs::path& dir, bool recursive) {
    std::vector<fs::path> found;
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.is_regular_file()) {
                found.push_back(e.path());
            }
        }
    } else {
        for (const auto& e : fs::directory_iterator(dir)) {
            found.push_back(e.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Runs `argv` with the call timers inside it (bench/probe/CallsReport.cpp).
std::pair<Sample, CallTimes> RunTimingCalls(const std::vector<std::string>& argv,
                                            RunOptions options, const fs::path& report) {
    std::error_code ec;
    fs::remove(report, ec);
    options.environment = EnvironmentWith({}, {std::string("LD_PRELOAD=") + PORUKANO_BENCH_CALLS,
                                               "PORUKANO_BENCH_CALLS=" + report.string()});
    const Sample sample = RunProgram(argv, options);
    std::map<std::string, double> said;
    std::ifstream in(report);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) {
            said[line.substr(0, eq)] = std::stod(line.substr(eq + 1));
        }
    }
    Expect(said.size() == 12, argv[0] + " did not report its calls");
    auto tally = [&](const std::string& name) {
        return CallTally{std::int64_t(said[name + ".calls"]), said[name + ".seconds"],
                         std::int64_t(said[name + ".bytes"])};
    };
    return {sample, CallTimes{tally("sync"), tally("crc"), tally("read"), tally("write")}};
}

PknResult MeasurePkn(const BenchDrive& drive, int sizeMiB, int runs) {
    PknResult result;
    result.sizeMiB = sizeMiB;
    const qint64 bytes = qint64(sizeMiB) * 1024 * 1024;
    const fs::path root = drive.source().parent_path().parent_path();
    const fs::path cut = root / "CUT";
    const fs::path sets = root / "SETS";
    const fs::path report = root / "pkn.calls";
    WriteSourceFile(drive.source(), bytes);
    SettleDisk();
    auto clear = [&] {
        std::error_code ec;
        fs::remove_all(cut, ec);
        fs::remove_all(sets, ec);
        drive.clearOutputs();
        fs::create_directories(cut);
        fs::create_directories(sets);
        SettleDisk();
    };
    for (int r = 0; r < runs; ++r) {
        TimeCopyTools(drive, result.series, Tools::CatAndCatSync);

        clear();
        result.series[kCutTool].add(RunProgram(
            {"split", "-b", "1440k", drive.source().string(), (cut / "DATA.").string()}));
        std::vector<std::string> join{"cat"};
        for (const auto& p : Listed(cut, false)) {
            join.push_back(p.string());
        }
        RunOptions toCopy;
        toCopy.stdoutPath = drive.copy().string();
        SettleDisk();
        result.series[kJoinTool].add(RunProgram(join, toCopy));
        Expect(SameContents(drive.source(), drive.copy()), "split and cat made a different copy");

        // Its messages (one line a disk) go to a file, not between the benchmark's rows.
        RunOptions quiet;
        quiet.stdinPath = "/dev/null";
        quiet.stderrPath = (root / "pkn.err").string();
        clear();
        const auto [split, splitCalls] = RunTimingCalls(
            {PORUKANO_PKN, "split", "--size", "1440k", drive.source().string(), sets.string()},
            quiet, report);
        result.series[kPknSplit].add(split, splitCalls);
        std::vector<std::string> assemble{PORUKANO_PKN, "assemble"};
        for (const auto& p : Listed(sets, true)) {
            assemble.push_back(p.string());
        }
        assemble.push_back("-o");
        assemble.push_back(drive.rebuilt().string());
        SettleDisk();
        const auto [joined, joinedCalls] = RunTimingCalls(assemble, quiet, report);
        result.series[kPknAssemble].add(joined, joinedCalls);
        Expect(SameContents(drive.source(), drive.rebuilt()),
               "pkn's rebuilt file differs from the source");
    }
    clear();
    return result;
}

void PrintPkn(const PknResult& r) {
    const double bytes = double(r.sizeMiB) * kMiB;
    const double gib = bytes / kGiB;
    const double cat = r.series.at(kCat).medianSeconds();
    const double catSync = r.series.at(kCatSync).medianSeconds();
    std::printf("\n%d MB through the terminal program, pieces of 1440 KiB (%.0f pieces)\n",
                r.sizeMiB, std::ceil(bytes / (1440.0 * 1024 - 512)));
    std::printf("  %-26s %8s %9s %7s %9s %9s %8s %8s\n", "", "MB/s", "x its ref", "x cat",
                "x cat+fs", "CPU s/GB", "sync s", "CRC s");
    const std::pair<const char*, const char*> rows[] = {
        {kCat, nullptr},      {kCatSync, nullptr},   {kCutTool, nullptr},
        {kJoinTool, nullptr}, {kPknSplit, kCutTool}, {kPknAssemble, kJoinTool}};
    for (const auto& [row, reference] : rows) {
        const Series& s = r.series.at(row);
        const double t = s.medianSeconds();
        std::printf("  %-26s %8.1f ", row, MiBps(bytes, t));
        if (reference != nullptr) {
            std::printf("%9.2f ", Ratio(r.series.at(reference).medianSeconds(), t));
        } else {
            std::printf("%9s ", "-");
        }
        std::printf("%7.2f %9.2f %9.2f ", Ratio(cat, t), Ratio(catSync, t), s.medianCpu() / gib);
        if (s.hasCalls()) {
            std::printf("%8.3f %8.3f\n", s.medianSync(), s.medianCrc());
        } else {
            std::printf("%8s %8s\n", "-", "-");
        }
    }
    std::printf(
        "  (\"x its ref\": pkn split against split -b 1440k, pkn assemble against cat of "
        "split's pieces)\n");
    for (const char* row : {kPknSplit, kPknAssemble}) {
        const Series& s = r.series.at(row);
        std::printf(
            "  where the %s's %.3f s go: read %.3f, write %.3f, sync %.3f (%lld calls), CRC-32 "
            "%.3f, the rest %.3f (medians)\n",
            row, s.medianSeconds(), s.medianRead(), s.medianWrite(), s.medianSync(),
            static_cast<long long>(s.calls.front().sync.calls), s.medianCrc(), s.medianRest());
    }
}
#endif

// "Debian GNU/Linux 12 (bookworm)", as /etc/os-release names the system.
std::string SystemName() {
    std::ifstream release("/etc/os-release");
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string name = line.substr(12);
            name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
            return name;
        }
    }
    return "unknown system";
}

// The kind of file system `path` is on: what the syncs have to write to.
std::string FileSystemOf(const QString& path) {
    struct statfs info {};
    if (statfs(path.toLocal8Bit().constData(), &info) != 0) {
        return "unknown";
    }
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:
            return "ext2/3/4";
        case 0x01021994:
            return "tmpfs (nothing for a sync to write)";
        case 0x9123683E:
            return "btrfs";
        case 0x58465342:
            return "xfs";
        default:
            return "file system type " + std::to_string(static_cast<unsigned long>(info.f_type));
    }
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
    std::printf("system: %s; files in %s, on %s\n", SystemName().c_str(), qPrintable(tmp.path()),
                FileSystemOf(tmp.path()).c_str());
    std::printf("every step starts with its outputs removed and the disk synced\n");
    std::printf(
        "\"idle yield\": the same run with a yield that handles no events, to show what the "
        "program's yield costs\n"
        "\"no progress\": the same run with the percentage and the bar not drawn, to show what "
        "drawing them costs\n"
        "\"sync s\", \"CRC s\": time inside fsync/fdatasync/syncfs/sync_file_range and inside "
        "CRC-32, timed call by call;\n"
        "\"sync+CRC\": that time against the rest of the run (what the run would take without "
        "them)\n");

    if (options.writeBehindRows) {
        const fs::path root(tmp.path().toStdString());
        PrintWindowSweep(root / "sweep", options.sizesMiB.back(), options.runs);
        PrintSlowDisk(root / "slow", options.slowDiskMiB, 10LL << 20);
        return 0;
    }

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
            // The source of the largest size is still in place; press Stop halfway through its
            // blocks: the sync of the finished piece comes after them, at the end.
            const Series& split = largest.series.at(kSplit);
            const double half = (split.medianSeconds() - split.medianSync()) / 2;
            drive.clearOutputs();
            drive.clearPiece();
            SettleDisk();
            stop = StopDuringSplit(drive, half);
            Expect(!stop.boxes.isEmpty() &&
                       stop.boxes.last() == QStringLiteral("ファイルの分割を中断しました"),
                   "the stopped split did not end as interrupted");
        }

        WindowResult window;
        if (options.windowRow) {
            window = MeasureWindow(drive, largest.sizeMiB, options.runs);
            PrintWindow(window);
            std::fflush(stdout);
        }
#ifdef PORUKANO_PKN
        PknResult pkn;
        if (options.pknRows) {
            pkn = MeasurePkn(drive, largest.sizeMiB, options.runs);
            PrintPkn(pkn);
            std::fflush(stdout);
        }
#endif

        std::printf("\nGoals:\n");
        for (const SizeResult& r : results) {
            if (r.sizeMiB != 256 && r.sizeMiB != 512) {
                continue;
            }
            const double gib = double(r.sizeMiB) * kMiB / kGiB;
            const double cat = r.series.at(kCat).medianSeconds();
            for (const char* row : {kSplit, kAssemble}) {
                const Series& s = r.series.at(row);
                const double x = Ratio(cat, s.medianSeconds());
                const double cpu = s.medianCpu() / gib;
                std::printf(
                    "  %d MB %-9s at 0.5x cat or better: %.2fx  %s (%.2fx without the time in "
                    "syncs); at most 1.0 CPU s/GB: %.2f  %s\n",
                    r.sizeMiB, row, x, Verdict(x >= 0.5),
                    Ratio(cat, s.medianSeconds() - s.medianSync()), cpu, Verdict(cpu <= 1.0));
            }
            if (r.sizeMiB == 512) {
                for (const char* row : {kSplit, kAssemble}) {
                    const double share = r.series.at(row).medianCallShare();
                    std::printf(
                        "  512 MB %-9s syncs and CRC-32 at most 5%% on top of the rest: %.1f%%  "
                        "%s\n",
                        row, 100 * share, Verdict(share <= 0.05));
                }
            }
        }
        double growth = 0;
        for (const SizeResult& r : results) {
            for (const char* row : {kSplit, kAssemble}) {
                growth =
                    std::max(growth, r.series.at(row).maxRss() - smallest.series.at(row).maxRss());
            }
        }
        std::printf("  peak RSS within 10 MB of the %d MB row's: at most %+.1f MB  %s\n",
                    smallest.sizeMiB, growth, Verdict(growth <= 10));
        int labels = 0;
        int widths = 0;
        for (const auto& r : results) {
            labels = std::max(labels, r.maxLabelChanges);
            widths = std::max(widths, r.maxWidthChanges);
        }
        std::printf("  at most 100 label and 3961 bar changes per run: %d and %d  %s\n", labels,
                    widths, Verdict(labels <= 100 && widths <= 3961));
        if (options.stopTest) {
            std::printf(
                "  Stop halfway through the %d MB split: %lld blocks after the press (the last "
                "shown before it: %lld), piece %s  %s\n"
                "    %.1f ms from the press to the closing message, %lld yields; the press's own "
                "handlers take %.1f ms; deleting a just-written file of the interrupted piece's "
                "size takes %.1f ms\n",
                largest.sizeMiB, static_cast<long long>(stop.blocksAfterPress),
                static_cast<long long>(stop.blockAtPress),
                stop.pieceLeft ? "LEFT BEHIND" : "deleted",
                Verdict(stop.blocksAfterPress == 0 && !stop.pieceLeft), stop.pressToEndMs,
                static_cast<long long>(stop.yieldsAfterPress), stop.pressHandledMs,
                stop.deleteAlikeMs);
        }
        if (options.windowRow) {
            const double cat = window.tools.at(kCat).medianSeconds();
            for (const auto& [row, s] :
                 {std::pair{kSplit, &window.split}, std::pair{kAssemble, &window.assemble}}) {
                const double x = Ratio(cat, Median(s->seconds));
                std::vector<double> unsynced;
                for (std::size_t i = 0; i < s->seconds.size(); ++i) {
                    unsynced.push_back(s->seconds[i] - s->sync[i]);
                }
                std::printf(
                    "  %d MB %-9s in the real window at 0.35x cat or better: %.2fx  %s (%.2fx "
                    "without the time in syncs)\n",
                    window.sizeMiB, row, x, Verdict(x >= 0.35), Ratio(cat, Median(unsynced)));
            }
            const bool drawn =
                window.split.everyChangeDrawn() && window.assemble.everyChangeDrawn();
            std::printf(
                "  in the real window every percentage and every bar width reached a paint: %s\n",
                Verdict(drawn));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
