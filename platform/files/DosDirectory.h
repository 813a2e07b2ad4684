#pragma once

#include <QString>

namespace porukano::platform {

// The directory a host directory is on the drive table's drives: its DOS form ("C:\TOOLS", or
// "A:\" at a root), "" when no drive holds it. The deepest drive root that holds it wins.
QString DosDirectoryOf(const QString& hostDirectory);

}  // namespace porukano::platform
