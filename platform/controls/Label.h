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
    // A caption wider than the label is drawn cut in its middle ("REPORT…2026.DOC") and shown
    // whole as the label's tooltip; caption() is always the whole text.
    void setElideMiddle(bool on);
    // The text as it is drawn.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateToolTip();
    bool elideMiddle_ = false;
};

}  // namespace porukano::platform
