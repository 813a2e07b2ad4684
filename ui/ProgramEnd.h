#pragma once
// The ways the window program ends: Exit, Esc, closing the main window, or a signal to end.

namespace porukano {

// Ends the program: tells the help viewer to quit, then the process ends at once. While an
// operation runs, it is first asked to stop (an open message box is dismissed as if cancelled),
// and the program ends once the operation's interrupted ending has cleaned up after it.
// Tests replace the final step (the process end) with SetExitHook; when the hook returns, so
// does EndProgram, and the handler that called it returns as well.
void EndProgram();
void SetExitHook(void (*hook)());  // nullptr: end the process again
// Whether an end of the program waits for the running operation.
bool ExitPending();
// From now on SIGTERM, SIGINT and SIGHUP end the program as closing its window does, through
// the event loop, so a running operation still cleans up first.
void EndProgramOnSignals();

}  // namespace porukano
