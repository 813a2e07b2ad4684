#pragma once
// A filled rectangle.

#include <QWidget>

namespace porukano::platform {

class Shape : public QWidget {
    Q_OBJECT
  public:
    explicit Shape(QWidget* parent = nullptr);
    void setFillColor(unsigned rgb);
    unsigned fillColor() const { return fill_; }
    int widthTwips() const;
    void setWidthTwips(int width);  // keeps left, top and height
    void refresh();                 // repaints at once

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    unsigned fill_ = 0;
};

}  // namespace porukano::platform
