#pragma once
// The help viewer: a modeless window of our own that shows the program's help file, opened at its
// contents or at a help topic number.

#include <QString>

class QWidget;

namespace porukano::platform {

enum HelpCommand : int {
    HelpContext = 1,   // data: the topic number
    HelpQuit = 2,      // close the viewer if this program opened it
    HelpContents = 3,  // show the contents page
};

// Returns true when the command was carried out. A help file that is missing or cannot be read
// shows a clear message box instead of an empty viewer, and returns false.
bool WinHelp(QWidget* window, const QString& helpFile, int command, long data);

// The help file path that F1 uses (the application's help-file setting).
void SetHelpFile(const QString& dosPath);
const QString& HelpFile();

// Whether the viewer window is open (tests), and its current topic (0 for contents).
bool HelpViewerVisible();
int HelpViewerTopic();

}  // namespace porukano::platform
