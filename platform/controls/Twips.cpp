#include "platform/controls/Twips.h"

#include <QPalette>
#include <QVariant>

namespace porukano::platform {

namespace {

// Layouts are written in twips, but a widget only knows pixels. The twips it was placed at are
// kept beside it so that a size that is not a whole number of pixels reads back as it was set.
constexpr const char* kRectProperty = "porukanoRectTwips";
constexpr const char* kHelpTopicProperty = "porukanoHelpTopic";

}  // namespace

void SetRectTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setProperty(kRectProperty, QRect(left, top, width, height));
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

QRect RectTwips(const QWidget* widget) {
    const QRect pixels = widget->geometry();
    const QVariant stored = widget->property(kRectProperty);
    if (stored.isValid()) {
        const QRect twips = stored.toRect();
        // Only while the widget still stands where it was put; once moved by other means its
        // pixels are the truth.
        if (QRect(TwipsToPixels(twips.x()), TwipsToPixels(twips.y()), TwipsToPixels(twips.width()),
                  TwipsToPixels(twips.height())) == pixels) {
            return twips;
        }
    }
    return QRect(PixelsToTwips(pixels.x()), PixelsToTwips(pixels.y()),
                 PixelsToTwips(pixels.width()), PixelsToTwips(pixels.height()));
}

void SetBackColor(QWidget* widget, unsigned rgb) {
    QPalette palette = widget->palette();
    // Panels paint Window, lists Base and drop-down lists Button: one colour serves them all.
    palette.setColor(QPalette::Window, Rgb(rgb));
    palette.setColor(QPalette::Base, Rgb(rgb));
    palette.setColor(QPalette::Button, Rgb(rgb));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetForeColor(QWidget* widget, unsigned rgb) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Rgb(rgb));
    palette.setColor(QPalette::Text, Rgb(rgb));
    palette.setColor(QPalette::ButtonText, Rgb(rgb));
    widget->setPalette(palette);
}

unsigned BackColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Window).rgb() & 0xFFFFFFu;
}

unsigned ForeColor(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText).rgb() & 0xFFFFFFu;
}

void SetHelpTopic(QWidget* widget, int topic) {
    widget->setProperty(kHelpTopicProperty, topic);
}

int HelpTopic(const QWidget* widget) {
    return widget->property(kHelpTopicProperty).toInt();
}

int HelpTopicFor(const QWidget* widget, int fallback) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (const int topic = HelpTopic(w); topic != 0) {
            return topic;
        }
    }
    return fallback;
}

}  // namespace porukano::platform
