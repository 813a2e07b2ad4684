#include "platform/controls/ListLook.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPixmap>

namespace porukano::platform {

namespace {

const QColor kBlack(0x00, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0xC0, 0xC0, 0xC0);
const QColor kDarkGrey(0x80, 0x80, 0x80);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kOlive(0x80, 0x80, 0x00);
const QColor kGreen(0x00, 0xFF, 0x00);

template <typename Draw>
QIcon Paint(Draw draw) {
    QPixmap pixmap(kListIconWidth, kListIconHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

void Box(QPainter& p, int x, int y, int w, int h, const QColor& fill) {
    p.fillRect(x, y, w, h, kBlack);
    p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

}  // namespace

// The icons are made once and kept for the life of the process: a pixmap must not outlive the
// application object, which a static one would.
const QIcon& FixedDriveIcon() {
    static const QIcon* icon = new QIcon(Paint([](QPainter& p) {
        Box(p, 0, 3, 16, 7, kGrey);
        p.fillRect(1, 4, 14, 1, kWhite);
        p.fillRect(1, 8, 14, 1, kDarkGrey);
        p.fillRect(12, 6, 2, 1, kGreen);
    }));
    return *icon;
}

const QIcon& RemovableDriveIcon() {
    static const QIcon* icon = new QIcon(Paint([](QPainter& p) {
        Box(p, 0, 2, 16, 9, kGrey);
        p.fillRect(1, 3, 14, 1, kWhite);
        p.fillRect(3, 5, 10, 2, kBlack);
        p.fillRect(1, 9, 14, 1, kDarkGrey);
    }));
    return *icon;
}

const QIcon& ClosedFolderIcon() {
    static const QIcon* icon = new QIcon(Paint([](QPainter& p) {
        Box(p, 1, 0, 6, 3, kOlive);
        Box(p, 0, 2, 15, 10, kYellow);
        p.fillRect(1, 3, 13, 1, kWhite);
    }));
    return *icon;
}

const QIcon& OpenFolderIcon() {
    static const QIcon* icon = new QIcon(Paint([](QPainter& p) {
        Box(p, 1, 0, 6, 3, kOlive);
        Box(p, 0, 2, 13, 10, kOlive);
        // The front flap lies open, tilted towards the viewer.
        const QPoint flap[] = {{3, 5}, {15, 5}, {12, 11}, {0, 11}};
        p.setPen(kBlack);
        p.setBrush(kYellow);
        p.drawPolygon(flap, 4);
    }));
    return *icon;
}

void StyleClassicList(QAbstractItemView* list) {
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::StrongFocus);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    palette.setColor(QPalette::HighlightedText, kWhite);
    palette.setColor(QPalette::WindowText, kBlack);
    palette.setColor(QPalette::Text, kBlack);
    list->setPalette(palette);
}

}  // namespace porukano::platform
