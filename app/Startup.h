#pragma once

#include <QString>

namespace porukano {

// The start-up routine: sets PieceExtension and BlockSize, brings up the main window in split
// mode with the Stop switch down, and forms HelpFilePath from ProgramDirectory().
void Startup();

// The DOS directory the executable was started from ("C:\TOOLS", or "A:\" at a root).
QString ProgramDirectory();
// ProgramDirectory, one "\" only where needed, "Porukano.hlp".
QString FormHelpFilePath(const QString& programDirectory);

// Ends the program: tells the help viewer to quit, then the process ends at once. Tests replace
// the final step (the process end) with SetExitHook.
[[noreturn]] void EndProgram();
void SetExitHook(void (*hook)());  // called instead of ending the process; must not return

}  // namespace porukano
