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
    // Repaints at once, unless the screen already shows the shape as it is: a width in twips
    // that falls on the same pixels as the one painted last has nothing new to draw.
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    unsigned fill_ = 0;
    // What the last paint drew, while the shape stays shown.
    bool painted_ = false;
    QRect paintedGeometry_;
    unsigned paintedFill_ = 0;
};

}  // namespace porukano::platform
