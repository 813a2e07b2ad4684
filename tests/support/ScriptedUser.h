#pragma once
// A scripted user for tests: answers each message box from a queue of answers (an answer may
// first swap, eject or write-protect a simulated disk), counts beeps, and can act during a yield
// (press Stop after so many blocks). Installs itself for its lifetime.

#include "platform/User.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace porukano::testing {

struct UserEvent {
    enum Kind { Box, Beep, Choice } kind;
    QString text;    // the box's text
    int style = 0;   // the box's style
    QString status;  // what statusProbe returned at that moment (e.g. the progress status line)
    platform::BoxExtras extras;  // the box's particulars and the caption of its own button
    QStringList items;           // a choice's list
    int initial = -1;            // and the item chosen in it to begin with
};

class ScriptedUser : public platform::User {
  public:
    using BoxHandler = std::function<int(const QString& text, int style)>;
    // A choice is answered with the index of an item, or nothing for Cancel.
    using ChoiceHandler =
        std::function<std::optional<int>(const QString& text, const QStringList& items)>;

    ScriptedUser();
    ~ScriptedUser() override;

    // The next box is answered by `handler` (which may change disks first) / with `answer`.
    ScriptedUser& then(BoxHandler handler);
    ScriptedUser& thenAnswer(int answer, int times = 1);
    // The next choice (a queue of its own, beside the boxes') is answered by `handler` / with
    // the item that begins with `item` (a test failure when there is none) / with Cancel.
    ScriptedUser& thenChoose(ChoiceHandler handler);
    ScriptedUser& thenChoose(const QString& item);
    ScriptedUser& thenCancelChoice();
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
    int diskPrompt(const QString& text, int style, const platform::BoxExtras& extras,
                   const platform::MediumArrival& arrival) override;
    static constexpr int kAwaitMedium = -1;
    // Answered from the choices' queue (beyond it: a test failure and Cancel).
    std::optional<int> choice(const QString& text, const QStringList& items, int initial) override;
    // The choices offered, in order.
    std::vector<UserEvent> choices() const;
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
    bool scriptExhausted() const { return queue_.empty() && choiceQueue_.empty(); }

  private:
    std::deque<BoxHandler> queue_;
    std::deque<ChoiceHandler> choiceQueue_;
    BoxHandler fallback_;
    std::vector<UserEvent> events_;
    int yields_ = 0;
    int armedPrompts_ = 0;
};

}  // namespace porukano::testing
