#pragma once
// Calling an operation as the Start handler does, and checking it came back as every operation
// must.

#include <QtGlobal>

namespace porukano::testing {

// What the Start handler does before it calls an operation: StartPush goes down (StopPush up with
// it) without its handler running again, and ProcessMode names the operation.
void PressStart(qint16 mode);

// Whatever Qt opens the first time a window is shown is not the operation's to close: both
// windows are shown once before descriptors are counted.
void WarmUpWindows();

// Idle, StopPush down, the progress window hidden, and no descriptor left open.
void ExpectIdle(int descriptorsBefore);

}  // namespace porukano::testing
