#pragma once
// The window program's application object. Every event goes through it, so it is the one place
// where a failure that an event handler did not expect is caught: the user is told, and the
// program goes on, instead of the process ending in the middle of the event loop.

#include <QApplication>

#include <functional>

namespace porukano {

class Application : public QApplication {
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs `deliver` (one event's delivery); an exception it lets out is shown to the user (a beep,
// then its text with the exclamation icon) and counts as an event not handled.
bool DeliverGuarded(const std::function<bool()>& deliver);

}  // namespace porukano
