#pragma once
// A push button. The window's default button is pressed by Enter and its cancel button by Esc,
// wherever the focus is in that window (see SetDefaultAndCancel).

#include <QPushButton>

namespace porukano::platform {

class CommandButton : public QPushButton {
    Q_OBJECT
  public:
    explicit CommandButton(const QString& caption, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Makes Enter press `defaultButton` and Esc press `cancelButton` anywhere in `window` (either may
// be nullptr; both may be the same button). A directory list that has a highlighted folder to
// open keeps Enter for that. Calling it again for the same window replaces both buttons.
void SetDefaultAndCancel(QWidget* window, CommandButton* defaultButton,
                         CommandButton* cancelButton);

}  // namespace porukano::platform
