#pragma once
// The light and shadow edges that make a flat grey rectangle look raised or sunken.

#include <QColor>
#include <QPainter>
#include <QRect>

namespace porukano::platform {

inline const QColor kBevelLight = QColor(0xFF, 0xFF, 0xFF);
inline const QColor kBevelShadow = QColor(0x80, 0x80, 0x80);
inline const QColor kBevelFace = QColor(0xC0, 0xC0, 0xC0);
inline const QColor kBevelFrame = QColor(0x00, 0x00, 0x00);

// Draws `width` pixels of bevel just inside `rect`: light on the top and left and shadow on the
// bottom and right when raised, the other way round when sunken.
void DrawBevel(QPainter& painter, const QRect& rect, int width, bool raised);

// A one-pixel outline just inside `rect`.
void DrawOutline(QPainter& painter, const QRect& rect, const QColor& color);

}  // namespace porukano::platform
