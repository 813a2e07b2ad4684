#pragma once
// A scripted user for tests: answers each message box from a queue of answers (an answer may
// first swap, eject or write-protect a simulated disk), counts beeps, and can act during a yield
// (press Stop after so many blocks). Installs itself for its lifetime.

#include "platform/User.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace porukano::testing {

struct UserEvent {
    enum Kind { Box, Beep } kind;
    QString text;    // the box's text
    int style = 0;   // the box's style
    QString status;  // what statusProbe returned at that moment (e.g. the progress status line)
    platform::BoxExtras extras;  // the box's particulars and the caption of its own button
};

class ScriptedUser : public platform::User {
  public:
    using BoxHandler = std::function<int(const QString& text, int style)>;

    ScriptedUser();
    ~ScriptedUser() override;

    // The next box is answered by `handler` (which may change disks first) / with `answer`.
    ScriptedUser& then(BoxHandler handler);
    ScriptedUser& thenAnswer(int answer, int times = 1);
    // Boxes beyond the queue: answered by this (default: a test failure and Cancel, so a script
    // that runs out never hangs a test).
    void setFallback(BoxHandler handler) { fallback_ = std::move(handler); }
    // A fallback that acknowledges messages but fails the test at a disk prompt (style 1),
    // answering Cancel, so every prompt must be scripted.
    void promptsMustBeScripted();

    // The last two events are a beep and a style-48 box saying `text`.
    void expectFailureMessage(const QString& text) const;

    // Called at every yield, after pending events were handled.
    std::function<void()> onYield;
    // Recorded with every event (the status line of the progress window, typically).
    std::function<QString()> statusProbe;
    // Whether a yield also handles the real pending events (default true).
    bool processRealEvents = true;

    int msgBox(const QString& text, int style) override;
    int msgBoxWith(const QString& text, int style, const platform::BoxExtras& extras) override;
    // As msgBox; a handler that answers kAwaitMedium leaves the prompt to be answered by the
    // medium it puts in (a test failure and Cancel when none comes).
    int diskPrompt(const QString& text, const platform::MediumArrival& arrival) override;
    static constexpr int kAwaitMedium = -1;
    // The disk prompts a medium put in could have answered.
    int armedPrompts() const { return armedPrompts_; }
    void beep() override;
    void doEvents() override;

    const std::vector<UserEvent>& events() const { return events_; }
    QStringList boxTexts() const;
    // The particulars under each box's text, one for every box ("" for a box without).
    QStringList boxDetails() const;
    // Each event as one line: "box 1 ディスク #1 をセットしてください [status]" / "beep [status]".
    QStringList transcript() const;
    int beeps() const;
    int boxes() const;
    int yields() const { return yields_; }
    bool scriptExhausted() const { return queue_.empty(); }

  private:
    std::deque<BoxHandler> queue_;
    BoxHandler fallback_;
    std::vector<UserEvent> events_;
    int yields_ = 0;
    int armedPrompts_ = 0;
};

}  // namespace porukano::testing
