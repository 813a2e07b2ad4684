#include "platform/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace porukano::platform {

namespace {

QMargins MarginsOf(const QWidget* window) {
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The frame the window manager puts round the window. Until a window has been shown its own is
// not known; the program's windows all get the same, so one that is showing tells it.
QMargins FrameMargins(const QWidget* window) {
    const QMargins own = MarginsOf(window);
    if (!own.isNull() || window->isVisible()) {
        return own;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible()) {
            const QMargins theirs = MarginsOf(other);
            if (!theirs.isNull()) {
                return theirs;
            }
        }
    }
    return {};
}

QScreen* ScreenHolding(const QRect& frame, const QWidget* window) {
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best == nullptr) {
        best = window->screen();
    }
    return best != nullptr ? best : QGuiApplication::primaryScreen();
}

class KeepOnScreenFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The show event comes before the window is mapped: moved now, it never appears outside.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            KeepOnScreen(static_cast<QWidget*>(watched));
        }
        return false;
    }
};

}  // namespace

QRect PlaceInside(const QRect& frame, const QRect& available) {
    if (available.isEmpty() || available.contains(frame)) {
        return frame;
    }
    // Right and bottom first, then left and top, so a frame too large keeps its top left inside.
    const int x =
        std::max(available.left(),
                 std::min(frame.left(), available.left() + available.width() - frame.width()));
    const int y =
        std::max(available.top(),
                 std::min(frame.top(), available.top() + available.height() - frame.height()));
    return QRect(QPoint(x, y), frame.size());
}

void KeepOnScreen(QWidget* window) {
    if (window == nullptr || !window->isWindow()) {
        return;
    }
    // A top-level window's position is that of its frame.
    const QRect frame(window->pos(), window->size().grownBy(FrameMargins(window)));
    const QScreen* screen = ScreenHolding(frame, window);
    if (screen == nullptr) {
        return;
    }
    const QRect placed = PlaceInside(frame, screen->availableGeometry());
    if (placed.topLeft() != frame.topLeft()) {
        window->move(placed.topLeft());
    }
}

void KeepOnScreenWhenShown(QWidget* window) {
    if (window != nullptr) {
        window->installEventFilter(new KeepOnScreenFilter(window));
    }
}

}  // namespace porukano::platform
