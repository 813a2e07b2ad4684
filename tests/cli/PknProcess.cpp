#include "tests/cli/PknProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace fs = std::filesystem;

namespace porukano::testing {

namespace {

void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

fs::path PknProcess::Binary() {
    return fs::path(PORUKANO_BINARY_DIR) / "pkn";
}

PknProcess::PknProcess(const QStringList& arguments, PknOptions options) {
    int input[2], output[2] = {-1, -1}, error[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    if (options.outputTerminal) {
        termios mode{};
        cfmakeraw(&mode);
        if (::openpty(&output[0], &output[1], nullptr, &mode, nullptr) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return;
        }
        ::fcntl(output[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(output[1], F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(output, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    if (options.errorTerminal) {
        termios mode{};
        cfmakeraw(&mode);
        winsize size{};
        size.ws_col = static_cast<unsigned short>(options.columns);
        size.ws_row = 30;
        if (::openpty(&error[0], &error[1], nullptr, &mode, &size) != 0) {
            ADD_FAILURE() << "openpty: " << std::strerror(errno);
            return;
        }
        ::fcntl(error[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(error[1], F_SETFD, FD_CLOEXEC);
    } else if (::pipe2(error, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    std::vector<std::string> args{(options.program.empty() ? Binary() : options.program).string()};
    for (const QString& argument : arguments) {
        args.push_back(argument.toStdString());
    }
    std::vector<char*> argv;
    for (std::string& argument : args) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // A pkn that has ended must not take the test with it when the test types on.
    ::signal(SIGPIPE, SIG_IGN);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(error[1], STDERR_FILENO);
        // The test runner may ignore or hold signals; pkn must see them as a shell gives them.
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGTERM, SIG_DFL);
        ::signal(SIGPIPE, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0) {
            ::_exit(126);
        }
        for (const auto& [name, value] : options.environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        if (options.user >= 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(options.user)) != 0 ||
             ::setuid(uid_t(options.user)) != 0)) {
            ::_exit(125);
        }
        if (options.fileSizeLimit > 0) {
            const rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
            ::signal(SIGXFSZ, SIG_DFL);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                ::_exit(124);
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(error[1]);
    in_ = input[1];
    out_ = output[0];
    err_ = error[0];
    if (pid_ < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
    }
}

PknProcess::~PknProcess() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
}

bool PknProcess::Pump(std::chrono::milliseconds wait) {
    std::vector<pollfd> fds;
    if (out_ >= 0) {
        fds.push_back({out_, POLLIN, 0});
    }
    if (err_ >= 0) {
        fds.push_back({err_, POLLIN, 0});
    }
    if (fds.empty()) {
        return false;
    }
    if (::poll(fds.data(), nfds_t(fds.size()), int(wait.count())) <= 0) {
        return true;
    }
    for (const pollfd& fd : fds) {
        if (fd.revents == 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
        int& which = fd.fd == out_ ? out_ : err_;
        if (n > 0) {
            (fd.fd == out_ ? outBytes_ : errBytes_).append(buffer, n);
        } else if (n == 0 || errno != EINTR) {
            // The end of a pipe, or of a terminal whose last holder has gone (EIO).
            CloseFd(which);
        }
    }
    return true;
}

bool PknProcess::WaitForError(const QString& text, int times) {
    const QByteArray wanted = text.toUtf8();
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (errBytes_.count(wanted) < times) {
        if (std::chrono::steady_clock::now() > deadline || !Pump(std::chrono::milliseconds(50))) {
            return errBytes_.count(wanted) >= times;
        }
    }
    return true;
}

void PknProcess::Type(const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    ASSERT_EQ(::write(in_, bytes.constData(), std::size_t(bytes.size())), bytes.size());
}

void PknProcess::CloseInput() {
    CloseFd(in_);
}

void PknProcess::Signal(int number) {
    ASSERT_GT(pid_, 0);
    ASSERT_EQ(::kill(pid_, number), 0);
}

QString PknProcess::ErrorSoFar() const {
    return QString::fromUtf8(errBytes_);
}

PknResult PknProcess::Finish() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (Pump(std::chrono::milliseconds(50)) && std::chrono::steady_clock::now() < deadline) {
    }
    PknResult result;
    if (pid_ > 0 && !reaped_) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "pkn did not end; it said:\n" << ErrorSoFar().toStdString();
            ::kill(pid_, SIGKILL);
        }
        ::waitpid(pid_, &status_, 0);
        reaped_ = true;
    }
    if (WIFEXITED(status_)) {
        result.exitCode = WEXITSTATUS(status_);
    }
    result.out = QString::fromUtf8(outBytes_);
    result.outBytes = outBytes_;
    result.err = QString::fromUtf8(errBytes_);
    return result;
}

PknResult PknProcess::Run(const QStringList& arguments, const QByteArray& input,
                          PknOptions options) {
    PknProcess pkn(arguments, std::move(options));
    if (!input.isEmpty()) {
        EXPECT_EQ(::write(pkn.in_, input.constData(), std::size_t(input.size())), input.size());
    }
    pkn.CloseInput();
    return pkn.Finish();
}

QString Visible(const QString& text) {
    QString shown = text;
    shown.replace(QLatin1Char('\a'), QStringLiteral("<BEL>"));
    shown.replace(QLatin1Char('\r'), QStringLiteral("<CR>"));
    return shown;
}

}  // namespace porukano::testing
