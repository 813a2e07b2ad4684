#pragma once
// The catalogue's section for pkn's help: the whole help, and a page for each command.

#include <QString>

namespace porukano::texts {

// The whole help for an empty `command` or "help", else that command's; "" for a command there
// is not.
QString TerminalHelp(const QString& command);

}  // namespace porukano::texts
