#pragma once
// pkn's commands; each returns the exit code.

#include "cli/CommandLine.h"
#include "cli/TerminalFrontEnd.h"
#include "engine/run/Operation.h"

namespace porukano::cli {

int SplitCommand(const CommandLine& line);
int AssembleCommand(const CommandLine& line);
int InfoCommand(const CommandLine& line);
int VerifyCommand(const CommandLine& line);

// A bad command line: the reason and where the help is; exit 3.
int Usage(const QString& reason);
// The exit code of a run: a cancel of the program's own (a disk it could not use) is a refusal.
int ExitOf(const OperationResult& result);

}  // namespace porukano::cli
