#pragma once
// The window's choice of recovery disks for a split: none, one or two, written after the last
// data disk. A button of the toolbar, beside the piece size, that says the choice in words
// ("回復 1"); a press opens the list of the three choices under it.

#include "platform/controls/SSRibbon.h"

#include <QtGlobal>

class QAction;
class QMenu;

namespace porukano {

class RecoveryDiskButton : public platform::SSRibbon {
    Q_OBJECT
  public:
    explicit RecoveryDiskButton(QWidget* parent = nullptr);

    qint16 choice() const { return count_; }
    // Shows `count` (0, 1 or 2) as the choice, without telling anyone.
    void setChoice(qint16 count);
    // The list of choices, as the press opens it.
    QMenu* choices() const { return menu_; }
    // The words on the button's face.
    QString caption() const;

  signals:
    void choiceChanged(qint16 count);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void Picked(qint16 count);

    QMenu* menu_;
    QAction* actions_[3];
    qint16 count_ = 0;
};

}  // namespace porukano
