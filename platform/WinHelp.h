#pragma once
// The help viewer: a modeless window of our own that shows the program's help file, opened at its
// contents or at a help topic number.
//
// The help file is UTF-8 HTML. Each page starts with an empty anchor, <a name="contents"></a>
// for the contents page and <a name="topic1000"></a> for topic 1000, and runs to the next such
// anchor or the end of the body; links to "#contents" or "#topicN" turn the viewer's pages.

#include <QString>

class QWidget;

namespace porukano::platform {

enum HelpCommand : int {
    HelpContext = 1,   // data: the topic number
    HelpQuit = 2,      // close the viewer if this program opened it
    HelpContents = 3,  // show the contents page
};

// `helpFile` is the help file's path on this machine ("/usr/share/porukano/Porukano.hlp"), not a
// path on the lettered drives. Returns true when the command was carried out. A help file that is
// missing or cannot be read shows a clear message box instead of an empty viewer, and returns
// false. A topic the file does not have shows its contents page.
bool WinHelp(QWidget* window, const QString& helpFile, int command, long data);

// The help file path that F1 uses (the application's help-file setting).
void SetHelpFile(const QString& path);
const QString& HelpFile();

// F1 on `widget`: opens HelpFile() at the widget's topic (HelpTopicFor), 1000 when it and its
// ancestors have none.
bool ShowContextHelp(QWidget* widget);

// Whether the viewer window is open (tests), and its current topic (0 for contents).
bool HelpViewerVisible();
int HelpViewerTopic();
// The text of the page the viewer shows ("" when it is closed).
QString HelpViewerText();

}  // namespace porukano::platform
