#include "cli/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace porukano::cli {

namespace {

volatile std::sig_atomic_t stopSignal = 0;
// Written by the handler: a wait wakes whichever of the program's threads the signal went to.
int stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    stopSignal = 1;
    if (stopPipe[1] >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
        errno = saved;
    }
}

void WriteTo(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// The signals that are a press of Stop: Ctrl-C, a TERM, and the hang-up of a terminal or an SSH
// connection that closed under the run.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds the stop signals back for its lifetime, so that the stop flag can be tested and the
// wait begun without a signal slipping in between: the wait lets them through atomically.
class HeldStopSignals {
  public:
    HeldStopSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (const int number : kStopSignals) {
            sigaddset(&held, number);
        }
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldStopSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    HeldStopSignals(const HeldStopSignals&) = delete;
    HeldStopSignals& operator=(const HeldStopSignals&) = delete;
    const sigset_t& before() const { return before_; }

  private:
    sigset_t before_;
};

}  // namespace

void WriteError(const QString& text) {
    WriteTo(stderr, text);
}

void WriteOutput(const QString& text) {
    WriteTo(stdout, text);
}

void SayError(const QString& line) {
    WriteTo(stderr, line + QLatin1Char('\n'));
}

void SayOutput(const QString& line) {
    WriteTo(stdout, line + QLatin1Char('\n'));
}

void Complain(const QString& line) {
    SayError(QStringLiteral("pkn: ") + line);
}

bool ErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool OutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

int ErrorColumns() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

void InstallStopSignals() {
    if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        stopPipe[0] = stopPipe[1] = -1;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a prompt blocked in its read must wake up and cancel.
    action.sa_flags = 0;
    for (const int number : kStopSignals) {
        sigaction(number, &action, nullptr);
    }
    // A reader gone from the other end of a pipe (-o - read by head, a closed terminal) is a
    // failed write the run handles, with nothing left behind, not an end without its endings.
    signal(SIGPIPE, SIG_IGN);
}

bool StopSignalled() {
    return stopSignal != 0;
}

std::optional<QString> ReadAnswer() {
    return ReadAnswerOr(-1, 0).line;
}

Heard ReadAnswerOr(int wake, short events) {
    const HeldStopSignals held;
    // What was typed of a line when a wake cut the last read short.
    static std::string line;
    for (;;) {
        if (stopSignal != 0) {
            return {};
        }
        // A stop signal taken by another thread after the test above is seen on the pipe.
        pollfd watched[3] = {
            {STDIN_FILENO, POLLIN, 0}, {stopPipe[0], POLLIN, 0}, {wake, events, 0}};
        if (::ppoll(watched, wake >= 0 ? 3 : 2, nullptr, &held.before()) < 0) {
            if (errno == EINTR) {
                continue;  // a stop signal ends the wait at the test above; any other goes on
            }
            return {};
        }
        if (watched[1].revents != 0) {
            continue;
        }
        if (wake >= 0 && (watched[2].revents & (events | POLLERR)) != 0 &&
            (watched[0].revents & (POLLIN | POLLHUP)) == 0) {
            return {std::nullopt, true};
        }
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            line.clear();
            return {};
        }
        if (c == '\n') {
            Heard heard{QString::fromUtf8(line.data(), qsizetype(line.size())), false};
            line.clear();
            return heard;
        }
        line += c;
    }
}

}  // namespace porukano::cli
