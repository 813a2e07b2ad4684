#pragma once
// The user as the program meets them: modal message boxes, the beep, and the yield to the window
// system. All three go through one replaceable object so tests can play the user.

#include "platform/files/Clock.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace porukano::platform {

// Message box styles: 0 OK only, 1 OK and Cancel, 48 OK with the exclamation icon, 35 Yes, No
// and Cancel with the question icon (3 + 32); 6 OK, a button of the caller's own between them
// (its caption in BoxExtras), and Cancel.
enum MsgBoxStyle : int {
    MbOkOnly = 0,
    MbOkCancel = 1,
    MbYesNoCancel = 3,
    MbOkOtherCancel = 6,
    MbQuestion = 32,
    MbExclamation = 48,
};
// Answers: 1 OK, 2 Cancel, 6 Yes, 7 No, 8 the button of the caller's own.
enum MsgBoxAnswer : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7, IdOther = 8 };

// What a box may carry besides its text: particulars in a line of their own under it, and the
// caption of the caller's own button (MbOkOtherCancel).
struct BoxExtras {
    QString detail;
    QString otherButton;
};

// The title of every window and message box of the program, in the program's language.
QString ApplicationTitle();

// What may answer a disk prompt in the user's place: a medium put in. `fd` becomes ready (in
// poll's terms, `events`) when the removable media change; `arrived()` then says whether the disk
// asked for has come, as pressing OK would.
struct MediumArrival {
    int fd = -1;
    short events = 0;
    std::function<bool()> arrived;
};

class User {
  public:
    virtual ~User() = default;
    virtual int msgBox(const QString& text, int style) = 0;
    // The same box with its extras; a user that does not look at them answers the box alone.
    virtual int msgBoxWith(const QString& text, int style, const BoxExtras& extras) {
        (void)extras;
        return msgBox(text, style);
    }
    // A disk prompt (OK and Cancel, or OK, a button of the caller's own and Cancel) that a
    // medium put in answers as OK.
    virtual int diskPrompt(const QString& text, int style, const BoxExtras& extras,
                           const MediumArrival&) {
        return msgBoxWith(text, style, extras);
    }
    // A box with a list of `items` under its text, OK and Cancel; `initial` is chosen to begin
    // with. The index chosen at OK, or nothing at Cancel. A user that does not look at lists
    // answers the box alone, and OK keeps `initial`.
    virtual std::optional<int> choice(const QString& text, const QStringList& /*items*/,
                                      int initial) {
        if (msgBox(text, MbOkCancel) != IdOk) {
            return std::nullopt;
        }
        return initial;
    }
    virtual void beep() = 0;
    virtual void doEvents() = 0;
};

// The real user: QMessageBox titled "ポルカノ", modal to the application; QApplication::beep();
// processEvents, at most once every 5 ms of `clock` (the coarse clock unless a test gives one).
class DesktopUser : public User {
  public:
    explicit DesktopUser(const Clock& clock = CoarseClock()) : clock_(clock) {}
    int msgBox(const QString& text, int style) override;
    int msgBoxWith(const QString& text, int style, const BoxExtras& extras) override;
    int diskPrompt(const QString& text, int style, const BoxExtras& extras,
                   const MediumArrival& arrival) override;
    std::optional<int> choice(const QString& text, const QStringList& items, int initial) override;
    void beep() override;
    void doEvents() override;

  private:
    const Clock& clock_;
    std::chrono::nanoseconds lastYield_{};
};

// Installs `user` (nullptr: the desktop user again). The caller keeps ownership.
void SetUser(User* user);
User& CurrentUser();

inline int MsgBox(const QString& text, int style = MbOkOnly) {
    return CurrentUser().msgBox(text, style);
}
inline int MsgBox(const QString& text, int style, const BoxExtras& extras) {
    return CurrentUser().msgBoxWith(text, style, extras);
}
inline int DiskPromptBox(const QString& text, const MediumArrival& arrival) {
    return CurrentUser().diskPrompt(text, MbOkCancel, {}, arrival);
}
inline int DiskPromptBox(const QString& text, int style, const BoxExtras& extras,
                         const MediumArrival& arrival) {
    return CurrentUser().diskPrompt(text, style, extras, arrival);
}
inline std::optional<int> ChoiceBox(const QString& text, const QStringList& items, int initial) {
    return CurrentUser().choice(text, items, initial);
}
inline void Beep() {
    CurrentUser().beep();
}
inline void DoEvents() {
    CurrentUser().doEvents();
}

}  // namespace porukano::platform
