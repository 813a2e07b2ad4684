#pragma once
// A 3-D frame used to group latching buttons; draws a bevel, has no caption here.

#include <QFrame>

namespace porukano::platform {

class SSFrame : public QFrame {
    Q_OBJECT
  public:
    explicit SSFrame(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace porukano::platform
