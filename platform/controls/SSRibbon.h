#pragma once
// A latching 3-D picture button. Ribbons with the same non-zero group number inside one parent
// form a group in which exactly one is down: a ribbon going down puts the others up without
// running their click handlers. A ribbon of group 0 stands alone and toggles on each press.

#include <QPixmap>
#include <QWidget>

namespace porukano::platform {

class SSRibbon : public QWidget {
    Q_OBJECT
  public:
    explicit SSRibbon(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);  // the same picture up and down
    void setGroupNumber(int group) { group_ = group; }
    int groupNumber() const { return group_; }

    bool value() const { return down_; }
    // Down from code is the same as a user's press: when the ribbon goes from up to down, its
    // partners go up and `clicked` is emitted, synchronously. Setting it up from code emits
    // nothing (a grouped ribbon is only put up by its partner going down). The user's press acts
    // when the left button goes down, so a release handler sees the ribbon already down.
    void setValue(bool down);

  signals:
    void clicked();        // the ribbon went down (grouped) or changed (group 0)
    void mouseMoved();     // the mouse moved over it
    void mouseReleased();  // a mouse button was released over it

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QPixmap picture_;
    int group_ = 0;
    bool down_ = false;
};

}  // namespace porukano::platform
