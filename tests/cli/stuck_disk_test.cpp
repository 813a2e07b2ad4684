// A Ctrl-C while a stuck disk holds the header of a piece given as a file: the disk answers it
// only once it gives the bytes, and pkn then ends as interrupted, as a Ctrl-C during the run ends
// it (exit code 1, the same words, none with -q), reads no other piece and leaves nothing.

#include "tests/cli/CliTest.h"
#include "tests/support/Ext2Image.h"
#include "tests/support/HeldReads.h"
#include "tests/support/TestDrives.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace porukano::testing {
namespace {

// The file the process's main thread waits on in a read, if it does.
std::optional<fs::path> ReadWaitedOn(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::ifstream in(proc / "syscall");
    long call = -1;
    std::string fd;
    if (!(in >> call >> fd) || (call != SYS_read && call != SYS_pread64)) {
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path file =
        fs::read_symlink(proc / "fd" / std::to_string(std::stol(fd, nullptr, 16)), ec);
    return ec ? std::nullopt : std::optional<fs::path>(file);
}

// The process has ended and waits to be reaped.
bool Ended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto name = stat.rfind(')');
    return name == std::string::npos || stat.compare(name, 3, ") Z") == 0;
}

// Looks every few milliseconds until `seen`; false when it never is (pkn's own patience).
bool WaitUntil(const std::function<bool()>& seen) {
    const auto deadline = std::chrono::steady_clock::now() + PknProcess::kPatience;
    while (!seen()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        // Waits for: the next look at what pkn's process shows in /proc.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What the file system keeps of a file in memory goes, so that its next read asks the disk.
void Uncache(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

struct QuietCase {
    const char* name;
    QStringList flags;
    QString said;  // all of standard error
};

void PrintTo(const QuietCase& row, std::ostream* out) {
    *out << row.name;
}

class StuckDisk : public CliTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(StuckDisk, ACtrlCWhileItHoldsAHeaderEndsPknOnceTheHeaderIsGiven) {
    // Disk 1's piece on one disk, the others on a second one; both stuck.
    Ext2Image first;
    Ext2Image others;
    if (!first.whyNot().empty() || !others.whyNot().empty()) {
        GTEST_SKIP() << first.whyNot() << others.whyNot();
    }
    Write(Dir() / "REPORT.DOC", TestDrives::pattern(5000, 7));
    const std::vector<fs::path> set =
        CutBySize(QStringLiteral("REPORT.DOC"), QStringLiteral("2k"), QStringLiteral("set"));
    ASSERT_GE(set.size(), 2u);
    std::vector<fs::path> pieces;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const fs::path disk = (i == 0 ? first : others).mountPoint() / std::to_string(i + 1);
        fs::create_directories(disk);
        fs::copy_file(set[i], disk / "REPORT.pkn");
        pieces.push_back(fs::canonical(disk / "REPORT.pkn"));
        Uncache(pieces.back());
    }
    fs::create_directories(Dir() / "out");

    HeldReads held;
    if (!held.whyNot().empty()) {
        GTEST_SKIP() << held.whyNot();
    }
    held.hold(HeldReads::DeviceOf(first.mountPoint()));
    held.hold(HeldReads::DeviceOf(others.mountPoint()));
    QStringList arguments{QStringLiteral("assemble")};
    arguments << GetParam().flags << QStringLiteral("-o") << QStringLiteral("out");
    for (const fs::path& piece : pieces) {
        arguments << Arg(piece);
    }
    PknProcess pkn(arguments, InDir());
    const pid_t pid = pkn.Pid();
    ASSERT_TRUE(WaitUntil([&] { return ReadWaitedOn(pid) == pieces[0]; }))
        << "pkn never read disk 1's header; it said:\n"
        << pkn.ErrorSoFar().toStdString();
    pkn.Signal(SIGINT);
    held.letGo(HeldReads::DeviceOf(first.mountPoint()));
    // Another piece's header read now would wait until the second disk is let go.
    std::optional<fs::path> readAfter;
    WaitUntil([&] {
        readAfter = ReadWaitedOn(pid);
        return Ended(pid) || (readAfter && *readAfter != pieces[0]);
    });
    held.letGo(HeldReads::DeviceOf(others.mountPoint()));
    EXPECT_FALSE(readAfter && *readAfter != pieces[0]) << "read after the Ctrl-C: " << *readAfter;
    const PknResult result = pkn.Finish();

    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_EQ(result.err, GetParam().said) << Said(result);
    EXPECT_TRUE(Listing(Dir() / "out").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pkn, StuckDisk,
    ::testing::Values(QuietCase{"Said", {}, QStringLiteral("ファイルの組立てを中断しました\n")},
                      QuietCase{"Quiet", {QStringLiteral("-q")}, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
