#pragma once
// The window's piece size is kept from one run of the program to the next, in window.ini beside
// the drives file ($XDG_CONFIG_HOME/porukano/).

#include <QtGlobal>

namespace porukano {

// 0 (as much as the disk takes) when nothing was kept, or what was kept cannot be a size.
qint64 RememberedPieceSize();
void RememberPieceSize(qint64 bytes);

}  // namespace porukano
