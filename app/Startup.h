#pragma once

#include <QString>

namespace porukano {

// The start-up routine: brings up the main window in split
// mode with the Stop switch down, and forms HelpFilePath from ProgramDirectory().
void Startup();

// The DOS directory the executable was started from ("C:\TOOLS", or "A:\" at a root); "" when
// no drive of the drive table holds it.
QString ProgramDirectory();
// ProgramDirectory, one "\" only where needed, "Porukano.hlp".
QString FormHelpFilePath(const QString& programDirectory);

}  // namespace porukano
