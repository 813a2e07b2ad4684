#pragma once
// What pkn says and hears on the terminal: messages and progress on standard error, listings on
// standard output, answers read from standard input, and Ctrl-C (or a TERM) taken as a Stop.

#include <QString>

#include <optional>

namespace porukano::cli {

// How the program ends, as the help tells it.
enum ExitCode : int {
    ExitDone = 0,
    ExitInterrupted = 1,  // interrupted or cancelled
    ExitRefused = 2,      // refused or failed: a wrong or damaged set, a read or write error
    ExitUsage = 3,        // a bad command line
    // verify: the set is not whole, but the recovery files given with it rebuild what is missing
    // or damaged
    ExitRepairable = 4,
    // assemble -o -: the reader of standard output stopped reading (head, a closed pager). The
    // status a shell reports for a program a closed pipe ended (128 + SIGPIPE), given after the
    // run's endings have run.
    ExitReaderGone = 141,
};

// Text as it is, UTF-8, on standard error / standard output.
void WriteError(const QString& text);
void WriteOutput(const QString& text);
// One line each.
void SayError(const QString& line);
void SayOutput(const QString& line);
// A refusal or failure of pkn's own: "pkn: " and the text.
void Complain(const QString& line);

bool ErrorIsTerminal();
bool OutputIsTerminal();
// The width of the terminal on standard error; 80 when it cannot be told.
int ErrorColumns();

// From here on SIGINT, SIGTERM and SIGHUP only ask for a stop; a read of standard input that they
// interrupt gives up. SIGPIPE is ignored: a write to a reader that has gone fails instead.
void InstallStopSignals();
bool StopSignalled();

// One line from standard input, without its end of line. Nothing at the end of input, on a read
// error, or when a stop is asked for while waiting (also when one was asked for before).
std::optional<QString> ReadAnswer();

// What a wait for an answer that something else may cut short came to.
struct Heard {
    std::optional<QString> line;  // as ReadAnswer's, when a line came (or nothing: the end)
    bool woken = false;           // `wake` became ready before a whole line came
};
// As ReadAnswer, but also ends when descriptor `wake` is ready for `events` (poll's); a line
// begun then is kept for the next read.
Heard ReadAnswerOr(int wake, short events);

}  // namespace porukano::cli
