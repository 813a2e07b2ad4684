#pragma once
// Checks of a window against its layout table: one row per control, front-most first within a
// parent.

#include "platform/controls/Label.h"
#include "platform/controls/SSPanel.h"
#include "platform/controls/Twips.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <span>

namespace porukano::testing {

struct ControlRow {
    const char* name;
    const char* kind;  // the class, without its namespace
    const char* parent;
    int left, top, width, height;  // twips
    const char* text;
    std::optional<unsigned> back = {};
    std::optional<unsigned> fore = {};
    std::optional<Qt::AlignmentFlag> align = {};
    int topic = 0;
};

inline QString TextOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const platform::Label*>(widget)) {
        return label->caption();
    }
    if (auto* panel = qobject_cast<const platform::SSPanel*>(widget)) {
        return panel->caption();
    }
    if (auto* button = qobject_cast<const QPushButton*>(widget)) {
        return button->text();
    }
    return {};
}

inline void ExpectControl(const QWidget& window, const ControlRow& row) {
    SCOPED_TRACE(row.name);
    auto* widget = window.findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(),
                 (std::string("porukano::platform::") + row.kind).c_str());
    ASSERT_NE(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(row.parent));
    EXPECT_EQ(platform::RectTwips(widget), QRect(row.left, row.top, row.width, row.height));
    EXPECT_EQ(TextOf(widget), QString::fromUtf8(row.text));
    if (row.back) {
        EXPECT_EQ(platform::BackColor(widget), *row.back);
    }
    if (row.fore) {
        EXPECT_EQ(platform::ForeColor(widget), *row.fore);
    }
    if (auto* label = qobject_cast<const QLabel*>(widget); label && row.align) {
        EXPECT_EQ(int(label->alignment() & Qt::AlignHorizontal_Mask), int(*row.align));
    }
    if (qobject_cast<const platform::Label*>(widget) != nullptr) {
        EXPECT_FALSE(widget->autoFillBackground()) << "a label lets its panel show through";
    }
    EXPECT_EQ(platform::HelpTopic(widget), row.topic);
}

// Within each parent, a row listed earlier lies in front of every later one.
inline void ExpectStacking(const QWidget& window, std::span<const ControlRow> rows) {
    QMap<QString, QList<QWidget*>> byParent;
    for (const ControlRow& row : rows) {
        if (auto* widget = window.findChild<QWidget*>(QString::fromLatin1(row.name))) {
            byParent[QString::fromLatin1(row.parent)] << widget;
        }
    }
    for (auto it = byParent.cbegin(); it != byParent.cend(); ++it) {
        const QList<QWidget*>& frontFirst = it.value();
        const QObjectList order = frontFirst.front()->parentWidget()->children();
        for (qsizetype i = 1; i < frontFirst.size(); ++i) {
            EXPECT_GT(order.indexOf(frontFirst[i - 1]), order.indexOf(frontFirst[i]))
                << frontFirst[i - 1]->objectName().toStdString() << " should lie in front of "
                << frontFirst[i]->objectName().toStdString();
        }
    }
}

// Whether the widget, drawn as it is, shows `picture` pixel for pixel somewhere on its face.
inline bool Shows(QWidget* widget, const QPixmap& picture) {
    const QImage face = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage want = picture.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + want.height() <= face.height(); ++y) {
        for (int x = 0; x + want.width() <= face.width(); ++x) {
            if (face.copy(x, y, want.width(), want.height()) == want) {
                return true;
            }
        }
    }
    return false;
}

// A help file with a contents page and the topics the windows use, in a folder beside C:'s that
// no drive maps (as the program's own folder may be); returns its host path.
inline QString WriteHelpFixture(const std::filesystem::path& cRoot) {
    const std::filesystem::path file = cRoot.parent_path() / "program" / "Porukano.hlp";
    QByteArray html = "<html><body><a name=\"contents\"></a><p>contents</p>";
    for (int topic : {1000, 4000, 5000, 6000, 7000, 8000, 9000}) {
        html += QStringLiteral("<a name=\"topic%1\"></a><p>topic %1</p>").arg(topic).toUtf8();
    }
    html += "</body></html>";
    TestDrives::writeHostFile(file, html);
    return QString::fromStdString(file.string());
}

}  // namespace porukano::testing
