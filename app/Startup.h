#pragma once

#include "texts/Language.h"

#include <QString>

namespace porukano {

// The start-up routine: brings up the main window in split mode with the Stop switch down, and
// sets HelpFilePath to HelpFileFor(the executable's folder).
void Startup();

// The DOS directory the executable was started from ("C:\TOOLS", or "A:\" at a root); "" when
// no drive of the drive table holds it.
QString ProgramDirectory();
// The help file of the program in host folder `executableDirectory`, as a host path: beside the
// executable when it is there (the build tree), else in the installed tree's data folder
// (<prefix>/share/porukano for <prefix>/bin). Found by the program's own location, so the help
// opens whatever the lettered drives map. In English, the English help (Porukano.en.hlp) looked
// for the same way, and the Japanese one when there is no English one.
QString HelpFileFor(const QString& executableDirectory,
                    texts::Language language = texts::InstalledLanguage());

}  // namespace porukano
