#include "platform/controls/CommandButton.h"

#include "platform/controls/Bevel.h"
#include "platform/controls/DirListBox.h"
#include "platform/controls/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QVariant>

namespace porukano::platform {

namespace {

// Watches every key the application delivers and turns Enter and Esc aimed at any widget of one
// window into presses of that window's default and cancel buttons. It watches the application
// rather than the window because a focused list would otherwise take the keys first.
class KeyRouter : public QObject {
  public:
    explicit KeyRouter(QWidget* window) : QObject(window), window_(window) {
        qApp->installEventFilter(this);
    }
    ~KeyRouter() override {
        if (qApp != nullptr) {
            qApp->removeEventFilter(this);
        }
    }

    QPointer<CommandButton> defaultButton;
    QPointer<CommandButton> cancelButton;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != window_) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A directory list with a highlighted folder opens it; pressing Enter again, with
            // nothing left to open, reaches the default button.
            if (auto* dir = qobject_cast<DirListBox*>(widget); dir && dir->hasEntryToOpen()) {
                return false;
            }
            return press(defaultButton);
        }
        if (key == Qt::Key_Escape) {
            return press(cancelButton);
        }
        return false;
    }

  private:
    bool press(CommandButton* button) const {
        if (button == nullptr || !button->isEnabled() || !button->isVisibleTo(window_)) {
            return false;
        }
        button->click();
        return true;
    }

    QWidget* window_;
};

}  // namespace

CommandButton::CommandButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    setFocusPolicy(Qt::StrongFocus);
    SetForeColor(this, 0x000000);
}

void CommandButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect r = rect();
    painter.fillRect(r, kBevelFace);
    // The outline has its corner pixels cut, which rounds the button a little.
    painter.fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 1), kBevelFrame);
    painter.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 2, 1), kBevelFrame);
    painter.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), kBevelFrame);
    painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), kBevelFrame);
    r.adjust(1, 1, -1, -1);
    if (isDefault()) {
        DrawOutline(painter, r, kBevelFrame);
        r.adjust(1, 1, -1, -1);
    }
    const bool pressed = isDown();
    if (pressed) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), kBevelShadow);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), kBevelShadow);
    } else {
        DrawBevel(painter, r, 2, true);
    }
    const QRect textRect = r.adjusted(2, 2, -2, -2).translated(pressed ? 1 : 0, pressed ? 1 : 0);
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : kBevelShadow);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        const QRect textBox = painter.fontMetrics().boundingRect(textRect, Qt::AlignCenter, text());
        focus.rect = textBox.adjusted(-2, -1, 2, 1).intersected(textRect.adjusted(-1, -1, 1, 1));
        focus.backgroundColor = kBevelFace;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void SetDefaultAndCancel(QWidget* window, CommandButton* defaultButton,
                         CommandButton* cancelButton) {
    // One router per window, found again through the window itself.
    constexpr const char* kRouterProperty = "porukanoKeyRouter";
    auto* router = static_cast<KeyRouter*>(window->property(kRouterProperty).value<QObject*>());
    if (router == nullptr) {
        router = new KeyRouter(window);
        window->setProperty(kRouterProperty, QVariant::fromValue<QObject*>(router));
    }
    if (router->defaultButton != nullptr && router->defaultButton != defaultButton) {
        router->defaultButton->setDefault(false);
    }
    router->defaultButton = defaultButton;
    router->cancelButton = cancelButton;
    if (defaultButton != nullptr) {
        defaultButton->setDefault(true);
    }
}

}  // namespace porukano::platform
