#pragma once
// The window's count of recovery disks is kept from one run of the program to the next, in
// window.ini beside the piece size.

#include <QtGlobal>

namespace porukano {

// 0 when nothing was kept, or what was kept is no count the split takes (0, 1 or 2).
qint16 RememberedRecoveryDisks();
void RememberRecoveryDisks(qint16 count);

}  // namespace porukano
