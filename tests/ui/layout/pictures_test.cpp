// The drawings on the buttons and mode pictures, and the window icon.

#include "ui/BACKUPFO/Pictures.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QSet>

namespace porukano {
namespace {

// Turns the pictures into images and judges them by their pixels alone: which colours occur, and
// how far the black reaches. ColoursOf serves the palette checks and BlackBox finds the drawn
// shape, whose outline is then read pixel by pixel. Both mask off the alpha byte, so the expected
// colours are plain RGB numbers.
QSet<QRgb> ColoursOf(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
        }
    }
    return colours;
}

// The smallest rectangle holding every black pixel.
QRect BlackBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == 0) {
                // The box starts as a null rectangle, which a union ignores, so the first black
                // pixel alone sets it. With no black at all it stays null and its size is 0 by 0.
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

TEST(Pictures, ButtonPicturesAre20By20InTheFourGreys) {
    const QSet<QRgb> allowed = {0x000000, 0xC0C0C0, 0x808080, 0xFFFFFF};
    const QPixmap pictures[] = {SingleDiskPicture(), DiskStackPicture(),    StartPicture(),
                                StopPicture(),       QuestionMarkPicture(), CrossPicture()};
    for (const QPixmap& picture : pictures) {
        const QImage image = picture.toImage();
        EXPECT_EQ(image.size(), QSize(20, 20));
        // This asks for a subset: a picture may use fewer than the four colours, but no other.
        EXPECT_TRUE(allowed.contains(ColoursOf(image)));
        // The background is the grey of the buttons.
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);
    }
}

TEST(Pictures, TheRunSwitchesShowASolidTriangleAndSquareInTheLowerRight) {
    const QImage triangle = StartPicture().toImage();
    const QRect t = BlackBox(triangle);
    EXPECT_EQ(t.size(), QSize(5, 9));
    // Columns and rows run from 0 to 19, so 10 is the first one of the right or lower half.
    EXPECT_GE(t.center().x(), 10);
    EXPECT_GE(t.center().y(), 10);
    // Pointing right: the tip column holds one pixel, the base column all nine.
    int base = 0;
    int tip = 0;
    for (int y = t.top(); y <= t.bottom(); ++y) {
        base += (triangle.pixel(t.left(), y) & 0xFFFFFF) == 0;
        tip += (triangle.pixel(t.right(), y) & 0xFFFFFF) == 0;
    }
    EXPECT_EQ(base, 9);
    EXPECT_EQ(tip, 1);

    const QImage square = StopPicture().toImage();
    const QRect s = BlackBox(square);
    EXPECT_EQ(s.size(), QSize(8, 8));
    EXPECT_GE(s.center().x(), 10);
    EXPECT_GE(s.center().y(), 10);
    // The box proves only how far the black reaches, so an outline would pass it too; all 64
    // pixels are read to show that the square is filled.
    for (int y = s.top(); y <= s.bottom(); ++y) {
        for (int x = s.left(); x <= s.right(); ++x) {
            EXPECT_EQ(square.pixel(x, y) & 0xFFFFFF, 0u);
        }
    }
}

TEST(Pictures, TheIconIs32By32OnWhiteWithCyanLabelsAndBlueHandles) {
    const QImage icon = WindowIconPicture().toImage();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    const QSet<QRgb> colours = ColoursOf(icon);
    EXPECT_TRUE(colours.contains(0x00FFFF));
    EXPECT_TRUE(colours.contains(0x0000FF));
    EXPECT_TRUE(colours.contains(0x000000));
    EXPECT_LE(colours.size(), 16);
}

}  // namespace
}  // namespace porukano
