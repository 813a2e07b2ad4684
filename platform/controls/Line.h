#pragma once
// A straight line between two points given in twips in the parent's client area, with a colour
// and a width in pixels. It takes no mouse input.

#include <QPoint>
#include <QWidget>

namespace porukano::platform {

class Line : public QWidget {
    Q_OBJECT
  public:
    explicit Line(QWidget* parent = nullptr);
    void setPoints(int x1, int y1, int x2, int y2);  // twips
    void setColor(unsigned rgb);
    void setLineWidth(int pixels);
    QPoint from() const { return from_; }  // twips
    QPoint to() const { return to_; }
    unsigned color() const { return color_; }
    int lineWidth() const { return width_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void place();
    QPoint from_, to_;
    unsigned color_ = 0;
    int width_ = 1;
};

}  // namespace porukano::platform
