// One set of controls drawn off screen and checked where a classic grey 3-D look decides it:
// light and shadow edges, pressed and raised buttons, transparent labels, filled shapes, and
// Japanese text drawn as real glyphs. With PORUKANO_GRAB_DIR set, the picture is kept there.

#include "platform/controls/CommandButton.h"
#include "platform/controls/DirListBox.h"
#include "platform/controls/DriveListBox.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/Line.h"
#include "platform/controls/SSFrame.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/SSRibbon.h"
#include "platform/controls/Shape.h"
#include "platform/controls/Twips.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <filesystem>

namespace porukano::platform {
namespace {

QRgb At(const QImage& image, const QWidget* widget, QPoint local) {
    const QPoint p = widget->mapTo(widget->window(), local);
    return image.pixel(p) & 0xFFFFFFu;
}

QPixmap Square(int size) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Rgb(0xC0C0C0));
    QPainter painter(&pixmap);
    painter.fillRect(20 - size - 2, 20 - size - 2, size, size, Qt::black);
    return pixmap;
}

// What a glyph looks like in `font`: two different characters that the font cannot draw come out
// as the same empty box.
QImage Glyph(const QFont& font, QChar c) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(c));
    return image;
}

TEST(Look, ControlSetDrawsItsBevelsButtonsLabelsAndText) {
    testing::TestDrives drives;
    std::filesystem::create_directories(drives.cRoot() / "DATA");
    testing::TestDrives::writeHostFile(drives.cRoot() / "REPORT.DOC", "x");

    QWidget window;
    SetBackColor(&window, 0xC0C0C0);
    SetRectTwips(&window, 0, 0, 7470, 2400);
    SSPanel toolbar(&window);
    SetRectTwips(&toolbar, 120, 120, 7215, 615);
    SSFrame frame(&toolbar);
    SetRectTwips(&frame, 600, 120, 735, 375);
    SSRibbon start(&frame), stop(&frame);
    SetRectTwips(&stop, 360, 0, 375, 375);
    SetRectTwips(&start, 0, 0, 375, 375);
    start.setGroupNumber(1);
    stop.setGroupNumber(1);
    start.setPicture(Square(5));
    stop.setPicture(Square(8));
    stop.setValue(true);

    SSPanel central(&window);
    SetRectTwips(&central, 120, 840, 7215, 1455);
    CommandButton startCommand(QStringLiteral("開始"), &central);
    SetRectTwips(&startCommand, 5880, 240, 1215, 615);
    CommandButton exitCommand(QStringLiteral("終了"), &central);
    SetRectTwips(&exitCommand, 5880, 960, 1215, 375);
    SetDefaultAndCancel(&window, &startCommand, &exitCommand);
    Label caption(&central);
    SetRectTwips(&caption, 3000, 120, 1215, 255);
    caption.setAlignmentCenter();
    caption.setCaption(QStringLiteral("分解"));
    Shape track(&central), bar(&central);
    SetRectTwips(&bar, 3000, 600, 600, 255);
    SetRectTwips(&track, 3000, 600, 1200, 255);
    bar.setFillColor(0x00FFFF);
    track.setFillColor(0xFFFFE0);
    bar.raise();
    Line line(&central);
    line.setPoints(3000, 1080, 4200, 1080);
    line.setColor(0x808080);
    line.setLineWidth(2);
    FileListBox files(&central);
    SetRectTwips(&files, 120, 120, 1400, 1200);
    SetBackColor(&files, 0xFFFFE0);
    DirListBox dir(&central);
    SetRectTwips(&dir, 1600, 120, 1300, 900);
    SetBackColor(&dir, 0xFFFFE0);
    DriveListBox drive(&central);
    SetRectTwips(&drive, 1600, 1020, 1300, 390);
    SetBackColor(&drive, 0xFFFFE0);
    window.show();
    startCommand.setFocus();

    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    if (const QString dirName = qEnvironmentVariable("PORUKANO_GRAB_DIR"); !dirName.isEmpty()) {
        EXPECT_TRUE(image.save(QDir(dirName).filePath(QStringLiteral("controls.png"))));
        // Four times as large, pixel for pixel, to judge the bevels by eye.
        EXPECT_TRUE(image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .save(QDir(dirName).filePath(QStringLiteral("controls-x4.png"))));
    }

    // Raised panels: light top-left, shadow bottom-right, grey face.
    EXPECT_EQ(At(image, &toolbar, {0, 0}), 0xFFFFFFu);
    EXPECT_EQ(At(image, &toolbar, {toolbar.width() - 1, toolbar.height() - 1}), 0x808080u);
    EXPECT_EQ(At(image, &toolbar, {5, 5}), 0xC0C0C0u);
    // A ribbon that is down is sunken, one that is up is raised; both in a black outline.
    EXPECT_EQ(At(image, &stop, {1, 1}), 0x808080u);
    EXPECT_EQ(At(image, &start, {1, 1}), 0xFFFFFFu);
    EXPECT_EQ(At(image, &start, {0, 0}), 0x000000u);
    // The picture moves one pixel down and right when pressed: the stop square's corner.
    EXPECT_EQ(At(image, &stop, {2 + 10 + 1, 2 + 10 + 1}), 0x000000u);
    // The label lets the panel's grey through around its text.
    EXPECT_EQ(At(image, &caption, {1, caption.height() - 1}), 0xC0C0C0u);
    // The bar lies in front of its track.
    EXPECT_EQ(At(image, &bar, {bar.width() / 2, 5}), 0x00FFFFu);
    EXPECT_EQ(At(image, &track, {track.width() - 3, 5}), 0xFFFFE0u);
    EXPECT_EQ(At(image, &central, {200, 72}), 0x808080u);  // the line, 2 pixels thick
    EXPECT_EQ(At(image, &central, {200, 73}), 0x808080u);
    // The default button wears a second black outline.
    EXPECT_EQ(At(image, &startCommand, {1, 1}), 0x000000u);
    EXPECT_EQ(At(image, &exitCommand, {1, 1}), 0xFFFFFFu);
    // The lists keep their light yellow.
    EXPECT_EQ(At(image, &files, {files.width() - 4, files.height() - 4}), 0xFFFFE0u);
    EXPECT_EQ(files.count(), 1);
    EXPECT_EQ(dir.count(), 2);

    const QImage open = Glyph(startCommand.font(), QChar(0x958B));   // 開
    const QImage begin = Glyph(startCommand.font(), QChar(0x59CB));  // 始
    EXPECT_NE(open, begin) << "no font with Japanese glyphs";
    EXPECT_NE(open, Glyph(startCommand.font(), QChar(' ')));
}

}  // namespace
}  // namespace porukano::platform
