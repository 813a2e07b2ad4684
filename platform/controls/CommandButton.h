#pragma once
// A push button. The window's default button is pressed by Enter and its cancel button by Esc,
// wherever the focus is in that window (see SetDefaultAndCancel).

#include <QPushButton>

namespace porukano::platform {

class CommandButton : public QPushButton {
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);
};

// Makes Enter press `defaultButton` and Esc press `cancelButton` anywhere in `window` (either may
// be nullptr; both may be the same button).
void SetDefaultAndCancel(QWidget* window, CommandButton* defaultButton,
                         CommandButton* cancelButton);

}  // namespace porukano::platform
