#pragma once
// A bevelled 3-D panel that holds other controls and may carry a centred caption.

#include <QFrame>
#include <QString>

namespace porukano::platform {

class SSPanel : public QFrame {
    Q_OBJECT
  public:
    explicit SSPanel(QWidget* parent = nullptr);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);  // repaints at once

  signals:
    void mouseMoved();  // the mouse moved over the panel's own surface

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    QString caption_;
};

}  // namespace porukano::platform
