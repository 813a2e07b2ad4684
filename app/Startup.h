#pragma once

#include <QString>

namespace porukano {

// The start-up routine: sets PieceExtension and BlockSize, brings up the main window in split
// mode with the Stop switch down, and sets HelpFilePath to HelpFileFor(the executable's folder).
void Startup();

// The DOS directory the executable was started from ("C:\TOOLS", or "A:\" at a root); "" when
// no drive of the drive table holds it.
QString ProgramDirectory();
// The help file of the program in host folder `executableDirectory`, as a host path: beside the
// executable when it is there (the build tree), else in the installed tree's data folder
// (<prefix>/share/porukano for <prefix>/bin). Found by the program's own location, so the help
// opens whatever the lettered drives map.
QString HelpFileFor(const QString& executableDirectory);

// Ends the program: tells the help viewer to quit, then the process ends at once. Tests replace
// the final step (the process end) with SetExitHook; when the hook returns, so does EndProgram,
// and the handler that called it returns as well.
void EndProgram();
void SetExitHook(void (*hook)());  // nullptr: end the process again
// The directory a host directory is on the drive table's drives: its DOS form, "" when no drive
// holds it.
QString DosDirectoryOf(const QString& hostDirectory);

}  // namespace porukano
