#pragma once
// Windows kept inside the screen. Each window has its own stored position, which suits the
// screen it was laid out for; on a smaller screen part of the window, its buttons included, would
// lie beyond the edge where no one can reach it.

#include <QMargins>
#include <QRect>

class QWidget;

namespace porukano::platform {

// Where a window whose frame is `frame` goes so that all of it lies inside `available`: `frame`
// itself when it fits; else moved, as little as it takes, back inside; a frame larger than
// `available` has its top left corner at that of `available`, so its title and its first
// controls stay in reach. The size never changes.
QRect PlaceInside(const QRect& frame, const QRect& available);

// From now on, each time `window` is shown it is moved inside the available area of its screen
// (the one that holds most of it) when its position would leave any of it outside. A window that
// fits stays where it is.
void KeepOnScreenWhenShown(QWidget* window);
// Does it once, now.
void KeepOnScreen(QWidget* window);

}  // namespace porukano::platform
