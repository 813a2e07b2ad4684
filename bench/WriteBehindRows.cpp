#include "bench/WriteBehindRows.h"

#include "bench/Measure.h"
#include "engine/medium/WriteBehind.h"
#include "engine/run/AssembleFile.h"
#include "engine/run/SplitFile.h"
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
#include <tuple>
#include <utility>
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
    void DiskCountKnown(qint16) override {}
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

namespace {

// The loop device under test: an ext2 image mounted below `dir`, written at a set rate through a
// cgroup v1 blkio group that holds this process (its worker threads and the dd it starts too).
class SlowDevice {
  public:
    SlowDevice(const fs::path& dir, int sizeMiB, long long bytesPerSecond)
        : image_(dir / "slow.img"), mount_(dir / "slow") {
        fs::create_directories(mount_);
        Shell("truncate -s " + std::to_string(3 * sizeMiB + 64) + "M '" + image_.string() + "'");
        loop_ = Output("losetup -f --show '" + image_.string() + "'");
        if (loop_.rfind("/dev/loop", 0) != 0) {
            why_ = "no loop device (" + loop_ + ")";
            loop_.clear();
            return;
        }
        if (Shell("mkfs.ext2 -q " + loop_) != 0 ||
            Shell("mount " + loop_ + " '" + mount_.string() + "'") != 0) {
            why_ = "the loop device could not be made an ext2 disk";
            return;
        }
        mounted_ = true;
        struct stat st {};
        ::stat(loop_.c_str(), &st);
        group_ = kBlkio / ("porukano-bench-" + std::to_string(::getpid()));
        fs::create_directory(group_);
        std::ofstream(group_ / "cgroup.procs") << ::getpid() << "\n";
        std::ofstream(group_ / "blkio.throttle.write_bps_device")
            << major(st.st_rdev) << ":" << minor(st.st_rdev) << " " << bytesPerSecond << "\n";
    }
    ~SlowDevice() {
        if (!group_.empty()) {
            std::ofstream(kBlkio / "cgroup.procs") << ::getpid() << "\n";
            std::error_code ec;
            fs::remove(group_, ec);
        }
        if (mounted_) {
            Shell("umount '" + mount_.string() + "'");
        }
        if (!loop_.empty()) {
            Shell("losetup -d " + loop_);
        }
        std::error_code ec;
        fs::remove(image_, ec);
    }
    SlowDevice(const SlowDevice&) = delete;
    SlowDevice& operator=(const SlowDevice&) = delete;

    // Empty when the device is ready; else why it could not be made.
    const std::string& why() const { return why_; }
    const fs::path& mount() const { return mount_; }
    // Bytes the device has written since it was made: its stat file's sectors written.
    double bytesWritten() const {
        std::ifstream in("/sys/block/" + loop_.substr(5) + "/stat");
        long long field[10] = {};
        for (long long& f : field) {
            in >> f;
        }
        return double(field[6]) * 512;
    }
    void settle() const { Shell("sync -f '" + mount_.string() + "'"); }

    static inline const fs::path kBlkio = "/sys/fs/cgroup/blkio";

  private:
    fs::path image_;
    fs::path mount_;
    std::string loop_;
    fs::path group_;
    bool mounted_ = false;
    std::string why_;
};

// What a run onto the slow device showed against what the device wrote.
struct Watched {
    double seconds = 0;
    bool finished = false;
    double lead = 0;    // bytes the progress stood beyond the device at most
    double leadAt = 0;  // how far into the file that was, in bytes
    double leadSecondsIn = 0;
};

Watched Watch(const SlowDevice& device, const std::function<void(QuietFrontEnd&)>& run) {
    QuietFrontEnd frontEnd;
    Watched watched;
    const double before = device.bytesWritten();
    const auto start = Clock::now();
    frontEnd.onProgress = [&](qint64 blocks, qint64 total) {
        // Each run's progress is shown block by block at once: its last block is the lead.
        if (blocks % RunBlocks != 0 && blocks * 512 < total) {
            return;
        }
        const double shown = std::min(double(blocks) * 512, double(total));
        const double lead = shown - (device.bytesWritten() - before);
        if (lead > watched.lead) {
            watched.lead = lead;
            watched.leadAt = shown;
            watched.leadSecondsIn = Seconds(Clock::now() - start);
        }
    };
    run(frontEnd);
    watched.seconds = Seconds(Clock::now() - start);
    watched.finished = frontEnd.outcome == OperationOutcome::Finished;
    return watched;
}

// A Stop pressed once half of the file's blocks are shown: from the press to the closing message,
// and to the end of the call.
struct Stopped {
    double toMessage = 0;
    double toReturn = 0;
    bool interrupted = false;
};

Stopped StopHalfway(const std::function<OperationOutcome(QuietFrontEnd&)>& run) {
    QuietFrontEnd frontEnd;
    Clock::time_point pressed;
    frontEnd.onProgress = [&](qint64 blocks, qint64 total) {
        if (!frontEnd.stopped && blocks * 512 >= total / 2) {
            frontEnd.stopped = true;
            pressed = Clock::now();
        }
    };
    const OperationOutcome outcome = run(frontEnd);
    Stopped stopped;
    stopped.toReturn = Seconds(Clock::now() - pressed);
    stopped.toMessage = Seconds(frontEnd.ended - pressed);
    stopped.interrupted = outcome == OperationOutcome::Interrupted;
    return stopped;
}

OperationRequest AssembleRequest(const QString& target) {
    OperationRequest request;
    request.SourcePath = QStringLiteral("C:\\PIECES\\");
    request.SourceFileName = QStringLiteral("DATA.pkn");
    request.TargetPath = target;
    request.TargetFileName = QStringLiteral("DATA.BIN");
    return request;
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

}  // namespace

void PrintSlowDisk(const fs::path& dir, int sizeMiB, long long bytesPerSecond) {
    std::printf("\nSlow disk: %d MB onto an ext2 loop device throttled to %.1f MiB/s\n", sizeMiB,
                bytesPerSecond / kMiB);
    if (::geteuid() != 0) {
        std::printf("  skipped: a loop device and the blkio throttle need root\n");
        return;
    }
    if (!fs::exists(SlowDevice::kBlkio / "blkio.throttle.write_bps_device")) {
        std::printf("  skipped: no cgroup v1 blkio controller at %s\n", SlowDevice::kBlkio.c_str());
        return;
    }
    fs::create_directories(dir / "SRC");
    fs::create_directories(dir / "PIECES");
    const qint64 bytes = qint64(sizeMiB) << 20;
    const fs::path source = dir / "SRC" / "DATA.BIN";
    WriteSource(source, bytes);
    const SlowDevice device(dir, sizeMiB, bytesPerSecond);
    if (!device.why().empty()) {
        std::printf("  skipped: %s\n", device.why().c_str());
        return;
    }
    const fs::path& mount = device.mount();
    UseDrives(dir, mount);

    // dd with direct writes: what the device takes, with nothing in the cache.
    device.settle();
    const Sample dd =
        RunProgram({"dd", "if=" + source.string(), "of=" + (mount / "dd.bin").string(), "bs=1M",
                    "oflag=direct", "status=none"});
    fs::remove(mount / "dd.bin");
    device.settle();

    const Watched split = Watch(device, [](QuietFrontEnd& frontEnd) {
        SplitFile(SplitRequest(QStringLiteral("D:\\"), 0), frontEnd);
    });
    fs::remove(mount / "DATA.pkn");
    device.settle();
    const Stopped splitStop = StopHalfway([](QuietFrontEnd& frontEnd) {
        return SplitFile(SplitRequest(QStringLiteral("D:\\"), 0), frontEnd).Outcome;
    });
    const bool splitLeft = fs::exists(mount / "DATA.pkn");
    device.settle();

    // The assemble reads its piece from the local disk and writes the rebuilt file onto the
    // slow one.
    {
        QuietFrontEnd local;
        SplitFile(SplitRequest(QStringLiteral("C:\\PIECES\\"), 0), local);
    }
    SettleDisk();
    const Watched assemble = Watch(device, [](QuietFrontEnd& frontEnd) {
        AssembleFile(AssembleRequest(QStringLiteral("D:\\")), frontEnd);
    });
    fs::remove(mount / "DATA.BIN");
    device.settle();
    const Stopped assembleStop = StopHalfway([](QuietFrontEnd& frontEnd) {
        return AssembleFile(AssembleRequest(QStringLiteral("D:\\")), frontEnd).Outcome;
    });
    bool assembleLeft = fs::exists(mount / "DATA.BIN");
    for (const auto& entry : fs::directory_iterator(mount)) {
        assembleLeft = assembleLeft || entry.path().extension() == ".pkn-part";
    }
    std::error_code ec;
    fs::remove(dir / "PIECES" / "DATA.pkn", ec);

    // The window a medium of this rate gives the write-behind: what the bar may stand beyond it
    // (a throttle that lets its bytes through unevenly measures a run more, now and then).
    const double window =
        std::clamp(double(bytesPerSecond) / 5, double(LeastWriteBehind), double(WriteBehindWindow));
    // "A few points" of the file.
    const double few = 0.05;
    std::printf("%-34s %9s %9s %10s\n", "step", "MB/s", "s", "x dd");
    std::printf("%-34s %9.2f %9.3f %10.2f\n", "dd bs=1M oflag=direct", bytes / kMiB / dd.seconds,
                dd.seconds, 1.0);
    for (const auto& [name, w] : {std::pair{"split", &split}, std::pair{"assemble", &assemble}}) {
        std::printf("%-34s %9.2f %9.3f %10.2f%s\n", name, bytes / kMiB / w->seconds, w->seconds,
                    w->seconds / dd.seconds, w->finished ? "" : "  (did not finish)");
    }
    for (const auto& [name, w] : {std::pair{"split", &split}, std::pair{"assemble", &assemble}}) {
        std::printf(
            "  %-8s largest lead of the progress over the bytes the device wrote: %.2f MB, %.1f "
            "points of the file (%.2f s of the device's writing), at %.1f MB, %.2f s in\n",
            name, w->lead / kMiB, 100 * w->lead / double(bytes), w->lead / double(bytesPerSecond),
            w->leadAt / kMiB, w->leadSecondsIn);
    }
    for (const auto& [name, st, left] : {std::tuple{"split", &splitStop, splitLeft},
                                         std::tuple{"assemble", &assembleStop, assembleLeft}}) {
        std::printf(
            "  %-8s Stop halfway through: %.3f s from the press to the closing message, %.3f s "
            "to the end of the run, %s\n",
            name, st->toMessage, st->toReturn,
            st->interrupted && !left ? "nothing left behind" : "NOT interrupted cleanly");
    }
    std::printf("Goals (%.1f MiB/s):\n", bytesPerSecond / kMiB);
    for (const auto& [name, w, st, left] :
         {std::tuple{"split", &split, &splitStop, splitLeft},
          std::tuple{"assemble", &assemble, &assembleStop, assembleLeft}}) {
        const double x = w->seconds / dd.seconds;
        const bool within = w->lead <= few * double(bytes);
        std::printf(
            "  %-8s at most 1.05x dd: %.2fx  %s; lead at most %.0f points: %.1f points (%.2f MB; "
            "the window at this rate %.2f MB)  %s; Stop within 0.5 s: %.3f s  %s\n",
            name, x, Verdict(x <= 1.05 && w->finished), 100 * few, 100 * w->lead / double(bytes),
            w->lead / kMiB, window / kMiB, Verdict(within), st->toReturn,
            Verdict(st->toReturn <= 0.5 && st->interrupted && !left));
    }
    std::fflush(stdout);
}

}  // namespace porukano::bench
