#include "bench/WriteBehindRows.h"

#include "bench/Measure.h"
#include "engine/AssembleFile.h"
#include "engine/SplitFile.h"
#include "engine/WriteBehind.h"
#include "platform/files/DriveTable.h"

#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace porukano::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMiB = 1024.0 * 1024.0;

// A front end that says OK to everything and lets a hook watch the progress and ask for a stop.
class QuietFrontEnd : public OperationFrontEnd {
  public:
    void Begin(OperationKind) override {}
    void ShowFileName(const QString&) override {}
    void ShowFileSize(qint64) override {}
    void ShowFileTime(const QString&) override {}
    void ShowStage(qint16, DiskStage) override {}
    void ShowRecoveryStage(qint16, DiskStage) override {}
    void ShowProgress(qint64 blocks, qint64 total) override {
        if (onProgress) {
            onProgress(blocks, total);
        }
    }
    Answer AskForDisk(qint16) override { return Answer::Ok; }
    Answer AskForRecoveryDisk(qint16) override { return Answer::Cancel; }
    void RecoveryDiskTooSmall(qint16) override {}
    void RecoveryDisksKnown(qint16) override {}
    WithoutAnswer AskGoOnWithout(qint16) override { return WithoutAnswer::Stop; }
    void RecoveryDiskRefused(qint16, DiskRefusal) override {}
    void PieceRebuilt(qint16) override {}
    Answer AskRetryWrite() override { return Answer::Cancel; }
    void DiskRefused(qint16, DiskRefusal) override {}
    void Beep() override {}
    void Ended(const OperationResult& result) override {
        ended = Clock::now();
        outcome = result.Outcome;
    }
    bool Yield() override { return stopped; }
    bool StopAsked() override { return stopped; }
    void Stop() override { stopped = true; }

    std::function<void(qint64 blocks, qint64 total)> onProgress;
    bool stopped = false;
    Clock::time_point ended;
    OperationOutcome outcome = OperationOutcome::Failed;
};

void WriteSource(const fs::path& path, qint64 bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> run(1 << 20);
    unsigned x = 12345;
    for (qint64 done = 0; done < bytes; done += qint64(run.size())) {
        for (char& c : run) {
            x = x * 1103515245u + 12345u;
            c = char(x >> 24);
        }
        out.write(run.data(), std::streamsize(std::min<qint64>(qint64(run.size()), bytes - done)));
    }
}

void UseDrives(const fs::path& c, const fs::path& d) {
    auto& table = platform::DriveTable::instance();
    table.clear();
    table.addDrive({QChar('C'),
                    platform::DriveKind::Fixed,
                    QString::fromStdString(c.string()),
                    QStringLiteral("\\"),
                    {}});
    if (!d.empty()) {
        table.addDrive({QChar('D'),
                        platform::DriveKind::Fixed,
                        QString::fromStdString(d.string()),
                        QStringLiteral("\\"),
                        {}});
    }
}

OperationRequest SplitRequest(const QString& target, qint64 window) {
    OperationRequest request;
    request.SourcePath = QStringLiteral("C:\\SRC\\");
    request.SourceFileName = QStringLiteral("DATA.BIN");
    request.TargetPath = target;
    request.TargetFileName = QStringLiteral("DATA.pkn");
    request.WriteBehind = window;
    return request;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            text += buffer;
        }
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

void PrintWindowSweep(const fs::path& dir, int sizeMiB, int runs) {
    fs::create_directories(dir / "SRC");
    fs::create_directories(dir / "PIECES");
    fs::create_directories(dir / "OUT");
    const qint64 bytes = qint64(sizeMiB) << 20;
    WriteSource(dir / "SRC" / "DATA.BIN", bytes);
    UseDrives(dir, {});
    const auto clear = [&] {
        std::error_code ec;
        fs::remove(dir / "PIECES" / "DATA.pkn", ec);
        fs::remove(dir / "OUT" / "DATA.BIN", ec);
        fs::remove(dir / "copy.bin", ec);
        SettleDisk();
    };

    std::vector<double> catSync;
    for (int i = 0; i < runs; ++i) {
        clear();
        const Sample s = RunProgram({"sh", "-c",
                                     "cat '" + (dir / "SRC" / "DATA.BIN").string() + "' > '" +
                                         (dir / "copy.bin").string() + "' && sync '" +
                                         (dir / "copy.bin").string() + "'"});
        catSync.push_back(s.seconds);
    }
    const double reference = Median(catSync);
    std::printf("\nWrite-behind window on the local disk, %d MB, median of %d (engine alone)\n",
                sizeMiB, runs);
    std::printf("%-26s %9s %9s %14s\n", "step", "MB/s", "s", "x cat + fsync");
    std::printf("%-26s %9.1f %9.3f %14.2f\n", "cat + fsync", bytes / kMiB / reference, reference,
                1.0);
    // 0: the program's own window, which follows the medium.
    for (const int windowMiB : {0, 1, 4, 16, 32}) {
        const qint64 window = qint64(windowMiB) << 20;
        std::vector<double> split;
        std::vector<double> assemble;
        for (int i = 0; i < runs; ++i) {
            clear();
            QuietFrontEnd splitter;
            auto start = Clock::now();
            SplitFile(SplitRequest(QStringLiteral("C:\\PIECES\\"), window), splitter);
            split.push_back(Seconds(Clock::now() - start));
            std::error_code ec;
            fs::remove(dir / "OUT" / "DATA.BIN", ec);
            SettleDisk();
            OperationRequest back;
            back.SourcePath = QStringLiteral("C:\\PIECES\\");
            back.SourceFileName = QStringLiteral("DATA.pkn");
            back.TargetPath = QStringLiteral("C:\\OUT\\");
            back.TargetFileName = QStringLiteral("DATA.BIN");
            back.WriteBehind = window;
            QuietFrontEnd assembler;
            start = Clock::now();
            AssembleFile(back, assembler);
            assemble.push_back(Seconds(Clock::now() - start));
            if (splitter.outcome != OperationOutcome::Finished ||
                assembler.outcome != OperationOutcome::Finished) {
                std::printf("  the runs with a window of %d MB did not finish\n", windowMiB);
            }
        }
        for (const auto& [name, times] :
             {std::pair{"split", &split}, std::pair{"assemble", &assemble}}) {
            const double t = Median(*times);
            std::printf("%-26s %9.1f %9.3f %14.2f\n",
                        (std::string(name) + ", window " +
                         (windowMiB ? std::to_string(windowMiB) + " MB" : "follows"))
                            .c_str(),
                        bytes / kMiB / t, t, reference / t);
        }
        std::fflush(stdout);
    }
    clear();
}

void PrintSlowDisk(const fs::path& dir, int sizeMiB, long long bytesPerSecond) {
    std::printf("\nSlow disk: %d MB split onto an ext2 loop device throttled to %.1f MB/s\n",
                sizeMiB, bytesPerSecond / kMiB);
    if (::geteuid() != 0) {
        std::printf("  skipped: a loop device and the blkio throttle need root\n");
        return;
    }
    const fs::path blkio = "/sys/fs/cgroup/blkio";
    if (!fs::exists(blkio / "blkio.throttle.write_bps_device")) {
        std::printf("  skipped: no cgroup v1 blkio controller at %s\n", blkio.c_str());
        return;
    }
    const fs::path image = dir / "slow.img";
    const fs::path mount = dir / "slow";
    fs::create_directories(mount);
    fs::create_directories(dir / "SRC");
    const qint64 bytes = qint64(sizeMiB) << 20;
    WriteSource(dir / "SRC" / "DATA.BIN", bytes);
    Shell("truncate -s " + std::to_string(3 * sizeMiB + 64) + "M '" + image.string() + "'");
    const std::string loop = Output("losetup -f --show '" + image.string() + "'");
    if (loop.rfind("/dev/loop", 0) != 0) {
        std::printf("  skipped: no loop device (%s)\n", loop.c_str());
        return;
    }
    const std::string name = loop.substr(5);
    const fs::path group = blkio / ("porukano-bench-" + std::to_string(::getpid()));
    bool mounted = false;
    const auto cleanUp = [&] {
        std::ofstream(blkio / "cgroup.procs") << ::getpid() << "\n";
        std::error_code ec;
        fs::remove(group, ec);
        if (mounted) {
            Shell("umount '" + mount.string() + "'");
        }
        Shell("losetup -d " + loop);
        fs::remove(image, ec);
    };
    if (Shell("mkfs.ext2 -q " + loop) != 0 ||
        Shell("mount " + loop + " '" + mount.string() + "'") != 0) {
        std::printf("  skipped: the loop device could not be made an ext2 disk\n");
        cleanUp();
        return;
    }
    mounted = true;
    struct stat st {};
    ::stat(loop.c_str(), &st);
    fs::create_directory(group);
    // The whole process, its worker threads and the dd it starts, writes at the set rate.
    std::ofstream(group / "cgroup.procs") << ::getpid() << "\n";
    std::ofstream(group / "blkio.throttle.write_bps_device")
        << major(st.st_rdev) << ":" << minor(st.st_rdev) << " " << bytesPerSecond << "\n";
    const auto sectorsWritten = [&] {
        std::ifstream in("/sys/block/" + name + "/stat");
        long long field[10] = {};
        for (long long& f : field) {
            in >> f;
        }
        return field[6];
    };
    const auto settle = [&] { Shell("sync -f '" + mount.string() + "'"); };

    // dd with direct writes: what the device takes, with nothing in the cache.
    settle();
    const Sample dd =
        RunProgram({"dd", "if=" + (dir / "SRC" / "DATA.BIN").string(),
                    "of=" + (mount / "dd.bin").string(), "bs=1M", "oflag=direct", "status=none"});
    fs::remove(mount / "dd.bin");
    settle();

    UseDrives(dir, mount);
    QuietFrontEnd splitter;
    const long long before = sectorsWritten();
    double lead = 0;
    double leadShare = 0;
    splitter.onProgress = [&](qint64 blocks, qint64 total) {
        if (blocks % RunBlocks != 0) {
            return;
        }
        const double shown = double(blocks) * 512;
        const double there = double(sectorsWritten() - before) * 512;
        lead = std::max(lead, shown - there);
        leadShare = std::max(leadShare, (shown - there) / double(total));
    };
    auto start = Clock::now();
    SplitFile(SplitRequest(QStringLiteral("D:\\"), 0), splitter);
    const double split = Seconds(Clock::now() - start);
    const bool finished = splitter.outcome == OperationOutcome::Finished;
    fs::remove(mount / "DATA.pkn");
    settle();

    // A Stop halfway through the blocks.
    QuietFrontEnd stopper;
    Clock::time_point pressed;
    stopper.onProgress = [&](qint64 blocks, qint64 total) {
        if (!stopper.stopped && qint64(blocks) * 512 >= total / 2) {
            stopper.stopped = true;
            pressed = Clock::now();
        }
    };
    SplitFile(SplitRequest(QStringLiteral("D:\\"), 0), stopper);
    const double stopToEnd = Seconds(stopper.ended - pressed);
    const bool interrupted =
        stopper.outcome == OperationOutcome::Interrupted && !fs::exists(mount / "DATA.pkn");
    cleanUp();

    std::printf("%-34s %9s %9s %10s\n", "step", "MB/s", "s", "x dd");
    std::printf("%-34s %9.2f %9.3f %10.2f\n", "dd bs=1M oflag=direct", bytes / kMiB / dd.seconds,
                dd.seconds, 1.0);
    std::printf("%-34s %9.2f %9.3f %10.2f%s\n", "split", bytes / kMiB / split, split,
                split / dd.seconds, finished ? "" : "  (did not finish)");
    std::printf(
        "  largest lead of the progress over the bytes the device wrote: %.2f MB "
        "(%.1f %% of the file; window from %.0f to %.0f MB)\n",
        lead / kMiB, 100 * leadShare, LeastWriteBehind / kMiB, WriteBehindWindow / kMiB);
    std::printf("  Stop halfway through: %.3f s from the press to the end of the run%s\n",
                stopToEnd, interrupted ? ", the piece deleted" : "  (NOT interrupted cleanly)");
}

}  // namespace porukano::bench
