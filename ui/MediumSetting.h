#pragma once
// Whether a removable medium put in while a disk prompt waits answers it by itself (as OK
// would), kept in window.ini ([media] answerPrompts = false turns it off). On unless turned off.

#include <QChar>

namespace porukano {

bool MediumAnswersPrompts();
// Whether each finished disk in drive `letter` is taken out safely (unmounted, its drive
// powered off): [media] takeOut = A (the letters of such drives; none unless set). A floppy
// drive cannot be powered off, and a user may keep a drive mounted, so it is asked per drive.
bool TakesDisksOut(QChar letter);

}  // namespace porukano
