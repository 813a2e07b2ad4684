#include "ui/BACKUPFO/RecoveryDiskButton.h"

#include "ui/WindowTexts.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace porukano {

RecoveryDiskButton::RecoveryDiskButton(QWidget* parent)
    : platform::SSRibbon(parent), menu_(new QMenu(this)) {
    auto* group = new QActionGroup(menu_);
    for (qint16 count = 0; count < 3; ++count) {
        QAction* action = menu_->addAction(texts::RecoveryDiskChoice(count));
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, count] { Picked(count); });
        actions_[count] = action;
    }
    setChoice(0);
}

void RecoveryDiskButton::setChoice(qint16 count) {
    count_ = std::clamp<qint16>(count, 0, 2);
    actions_[count_]->setChecked(true);
    setToolTip(texts::RecoveryDiskChoice(count_));
    update();
}

QString RecoveryDiskButton::caption() const {
    return texts::RecoveryDiskButtonCaption(count_);
}

// The choice in words on the button's face, greyed out with the button in assemble mode, where
// it has no use.
void RecoveryDiskButton::paintEvent(QPaintEvent* event) {
    platform::SSRibbon::paintEvent(event);
    QPainter painter(this);
    painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
    painter.drawText(rect(), Qt::AlignCenter, caption());
}

// The button itself never stays down: it only opens the list, under it as a combo box's would.
void RecoveryDiskButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        menu_->popup(mapToGlobal(rect().bottomLeft()), actions_[count_]);
    }
}

void RecoveryDiskButton::Picked(qint16 count) {
    setChoice(count);
    emit choiceChanged(count_);
}

}  // namespace porukano
