// Draws the desktop's icon files from the picture the main window carries as its own icon
// (WindowIconPicture, the same code the window uses), so the menu entry and the window can never
// show two different drawings:
//
//     porukano_icon DIR ID SIZE...     writes DIR/<SIZE>x<SIZE>/apps/ID.png for each SIZE
//
// The picture is 32 x 32 pixel art on white. The white around the drawing becomes transparent,
// as a desktop icon's background is; the white inside it (the disk labels, the handles' holes)
// stays. Each size is drawn by enlarging every pixel to a square (nearest neighbour) up to a
// common multiple of 32 and the size, then averaging whole squares down, so multiples of 32 stay
// sharp and the other sizes get even edges.

#include "ui/BACKUPFO/Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QTextStream>

#include <numeric>
#include <vector>

namespace {

// The white that reaches the picture's edge (4-connected) is the background.
QImage WithoutBackground(const QImage& picture) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    std::vector<QPoint> todo;
    for (int x = 0; x < image.width(); ++x) {
        todo.emplace_back(x, 0);
        todo.emplace_back(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        todo.emplace_back(0, y);
        todo.emplace_back(image.width() - 1, y);
    }
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (!image.rect().contains(p) || image.pixel(p) != background) {
            continue;
        }
        image.setPixel(p, qRgba(0, 0, 0, 0));
        todo.emplace_back(p.x() + 1, p.y());
        todo.emplace_back(p.x() - 1, p.y());
        todo.emplace_back(p.x(), p.y() + 1);
        todo.emplace_back(p.x(), p.y() - 1);
    }
    return image;
}

QImage AtSize(const QImage& art, int size) {
    const int common = std::gcd(size, art.width());
    const int up = size / common;
    QImage big = art.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                     .scaled(art.width() * up, art.height() * up, Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    if (big.width() != size) {
        big = big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return big.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);  // a pixmap needs one
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        err << "usage: porukano_icon DIR ID SIZE...\n";
        return 2;
    }
    const QDir dir(args[1]);
    const QString id = args[2];
    const QImage art = WithoutBackground(porukano::WindowIconPicture().toImage());
    for (int i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            err << "porukano_icon: not a size: " << args[i] << "\n";
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = dir.filePath(folder + QLatin1Char('/') + id + QStringLiteral(".png"));
        if (!dir.mkpath(folder) || !AtSize(art, size).save(file, "PNG")) {
            err << "porukano_icon: cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
