#pragma once
// A label: transparent background, black text unless told otherwise, no border.

#include <QLabel>

namespace porukano::platform {

class Label : public QLabel {
    Q_OBJECT
  public:
    explicit Label(QWidget* parent = nullptr);
    QString caption() const { return text(); }
    void setCaption(const QString& caption);  // sets the text; repainted at the next paint
    void refresh();                           // repaints at once
    void setAlignmentLeft();
    void setAlignmentRight();
    void setAlignmentCenter();
};

}  // namespace porukano::platform
