#pragma once
// What to tell the user when not one lettered drive can be used: which lines of the drives file
// to correct, and what is wrong with each.

#include "platform/files/DriveTable.h"

#include <QString>

namespace porukano::platform {

// "" while some drive of the table is ready. Otherwise a text for a message box: that no drive
// can be used, the settings file and each drive's line in it ("2 行目「A = removable:/mnt」"),
// and why that drive is not ready (no folder there, nothing mounted there, no disk in it).
// The lines that name no drive are among those to correct.
QString NoReadyDriveText(const DriveTable& table);
// "" when every line of the drives file's [drives] section names a drive. A drives file that
// could not be read at all is said, with why, in place of its lines. Otherwise a text for
// a message box: the file, each line that does not ("3 行目「Q = floppy:/mnt」") and what is
// wrong with it.
QString UnusableLinesText(const DriveTable& table);

}  // namespace porukano::platform
