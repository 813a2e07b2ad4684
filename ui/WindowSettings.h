#pragma once
// The window's own choices are kept from one run of the program to the next in one file,
// window.ini beside the drives file ($XDG_CONFIG_HOME/porukano/).

#include <QString>
#include <QVariant>

namespace porukano {

QString WindowSettingsFile();

// The value kept under `key`, or an invalid QVariant when there is none. The file is read only
// when it is a regular file of a size a settings file can have: a FIFO there would hold the
// window's start until somebody wrote into it, and a device or a huge file would be read without
// end.
QVariant ReadWindowSetting(const QString& key);
// Keeps `value` under `key`, unless something that is no regular file stands at the file's name
// (it is left as it is, and the choice is kept for this run only).
void WriteWindowSetting(const QString& key, const QVariant& value);

}  // namespace porukano
