#pragma once
// pkn run as the user runs it: a child process with pipes for its input and its two outputs (or
// a terminal for its standard error), which a test reads while it runs, types into and signals.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace porukano::testing {

struct PknResult {
    int exitCode = -1;  // -1 when it did not exit by itself
    QString out, err;
    QByteArray outBytes;  // standard output as it came, for a file written there
};

struct PknOptions {
    std::filesystem::path workingDir;  // the test's own when empty
    // Standard error a terminal (a pseudo-terminal the test reads) instead of a pipe.
    bool errorTerminal = false;
    std::map<std::string, std::string> environment;  // set on top of the test's
    // Run as this user (and group) instead of the test's own; -1 for the test's.
    int user = -1;
    // The program to run; the built pkn when empty.
    std::filesystem::path program{};
    int columns = 100;  // of the terminal on standard error
    // The longest file pkn may write (RLIMIT_FSIZE), as a FAT32 stick's 4 GiB - 1 stands in the
    // way of a longer one; 0 for no limit. SIGXFSZ is left as a shell leaves it: pkn must ignore
    // it itself.
    long long fileSizeLimit = 0;
    // Standard output a terminal as well, as when nothing takes it from pkn.
    bool outputTerminal = false;
};

class PknProcess {
  public:
    static constexpr std::chrono::seconds kPatience{120};

    PknProcess(const QStringList& arguments, PknOptions options = {});
    ~PknProcess();
    PknProcess(const PknProcess&) = delete;
    PknProcess& operator=(const PknProcess&) = delete;

    // Waits until standard error has said `text` `times` times; false when it ends or time runs
    // out first.
    bool WaitForError(const QString& text, int times = 1);
    // One line of answer on standard input.
    void Type(const QString& line);
    void CloseInput();
    void Signal(int number);
    // The process, for a test that looks at it in /proc while it runs.
    pid_t Pid() const { return pid_; }
    // Waits for the end: its exit code and everything it wrote.
    PknResult Finish();
    QString ErrorSoFar() const;

    // Runs pkn to its end with `input` on standard input (then its end).
    static PknResult Run(const QStringList& arguments, const QByteArray& input = {},
                         PknOptions options = {});
    static std::filesystem::path Binary();

  private:
    // Reads what is there, waiting at most `wait`; false once both outputs are closed.
    bool Pump(std::chrono::milliseconds wait);

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    QByteArray outBytes_, errBytes_;
    int status_ = 0;
    bool reaped_ = false;
};

// A copy of `text` in which the bell and the carriage return are shown as "<BEL>" and "<CR>".
QString Visible(const QString& text);

}  // namespace porukano::testing
