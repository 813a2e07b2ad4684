#pragma once

#include <QString>

namespace porukano {

// The start-up routine: sets PieceExtension and BlockSize, brings up the main window in split
// mode with the Stop switch down, and forms HelpFilePath from ProgramDirectory().
void Startup();

// The DOS directory the executable was started from ("C:\TOOLS", or "A:\" at a root); "" when
// no drive of the drive table holds it.
QString ProgramDirectory();
// ProgramDirectory, one "\" only where needed, "Porukano.hlp".
QString FormHelpFilePath(const QString& programDirectory);

// Ends the program: tells the help viewer to quit, then the process ends at once. Tests replace
// the final step (the process end) with SetExitHook; when the hook returns, so does EndProgram,
// and the handler that called it returns as well.
void EndProgram();
void SetExitHook(void (*hook)());  // nullptr: end the process again
// The directory a host directory is on the drive table's drives: its DOS form, "" when no drive
// holds it.
QString DosDirectoryOf(const QString& hostDirectory);

}  // namespace porukano
