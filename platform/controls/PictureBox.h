#pragma once
// A picture box showing a fixed picture on its background colour.

#include <QLabel>
#include <QPixmap>

namespace porukano::platform {

class PictureBox : public QLabel {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return picture_; }

  private:
    QPixmap picture_;
};

}  // namespace porukano::platform
