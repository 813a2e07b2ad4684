#pragma once

#include <QString>

namespace porukano {

// The file the program was started with (a file manager's "open with", `porukano REPORT.pkn`):
// a host path, a file:// address or a DOS path ("A:\REPORT.pkn"). A piece file puts the window
// in assemble mode with that piece chosen, any other file in split mode with it chosen, as the
// user's own choices in the lists would. A file the drives cannot reach, or that is not there, is
// said in a message and chooses nothing.
void OpenGivenFile(const QString& argument);

}  // namespace porukano
