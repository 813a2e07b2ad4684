#pragma once
// Whether a removable medium put in while a disk prompt waits answers it by itself (as OK
// would), kept in window.ini ([media] answerPrompts = false turns it off). On unless turned off.

namespace porukano {

bool MediumAnswersPrompts();

}  // namespace porukano
