#pragma once
// The window's own choices are kept from one run of the program to the next in one file,
// window.ini beside the drives file ($XDG_CONFIG_HOME/porukano/).

#include <QString>

namespace porukano {

QString WindowSettingsFile();

}  // namespace porukano
