#pragma once
// Positions and sizes of controls are in twips: 1440 per inch, 15 twips to one logical pixel.

#include <QColor>
#include <QRect>
#include <QWidget>

namespace porukano::platform {

constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}
constexpr int PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

// Places `widget` at a rectangle given in twips relative to its parent's client area.
void SetRectTwips(QWidget* widget, int left, int top, int width, int height);
// The widget's rectangle in twips: exactly as last set by SetRectTwips while the widget stays
// there, else its pixel rectangle times 15.
QRect RectTwips(const QWidget* widget);

// Colours are given as RGB hexadecimal, 0xC0C0C0.
inline QColor Rgb(unsigned rgb) {
    return QColor::fromRgb(QRgb(0xFF000000u | rgb));
}
void SetBackColor(QWidget* widget, unsigned rgb);
void SetForeColor(QWidget* widget, unsigned rgb);
// The colours as set (0xRRGGBB): the background and the text colour of the widget's palette.
unsigned BackColor(const QWidget* widget);
unsigned ForeColor(const QWidget* widget);

// Help topic numbers that F1 opens (stored on the widget; 0 when it has none of its own).
void SetHelpTopic(QWidget* widget, int topic);
int HelpTopic(const QWidget* widget);
// The topic for F1 on `widget`: its own, or the nearest ancestor's, or `fallback`.
int HelpTopicFor(const QWidget* widget, int fallback);

}  // namespace porukano::platform
