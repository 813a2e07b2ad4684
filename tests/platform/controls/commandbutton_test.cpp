// Enter presses a window's default button and Esc its cancel button wherever the focus is in that
// window, a list included; a directory list with a folder to open keeps Enter for itself.

#include "platform/controls/CommandButton.h"
#include "platform/controls/DirListBox.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/controls/UserInput.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QListWidget>

namespace porukano::platform {
namespace {

struct Window {
    Window() {
        list.addItems({QStringLiteral("one"), QStringLiteral("two")});
        QObject::connect(&start, &CommandButton::clicked, [this] { ++starts; });
        QObject::connect(&exit, &CommandButton::clicked, [this] { ++exits; });
        SetDefaultAndCancel(&top, &start, &exit);
        top.show();
    }
    QWidget top;
    CommandButton start{QStringLiteral("開始"), &top};
    CommandButton exit{QStringLiteral("終了"), &top};
    QListWidget list{&top};
    int starts = 0;
    int exits = 0;
};

struct KeyCase {
    const char* name;
    Qt::Key key;
    int starts;
    int exits;
};

void PrintTo(const KeyCase& row, std::ostream* out) {
    *out << row.name;
}

class DefaultAndCancel : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DefaultAndCancel, KeyPressesItsButtonWhereverTheFocusIs) {
    Window w;
    const KeyCase& c = GetParam();
    QWidget* targets[] = {&w.start, &w.exit, &w.list, &w.top};
    for (QWidget* target : targets) {
        testing::PressKey(target, c.key);
    }
    EXPECT_EQ(w.starts, c.starts * 4);
    EXPECT_EQ(w.exits, c.exits * 4);
}

INSTANTIATE_TEST_SUITE_P(Keys, DefaultAndCancel,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return, 1, 0},
                                           KeyCase{"Enter", Qt::Key_Enter, 1, 0},
                                           KeyCase{"Escape", Qt::Key_Escape, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultAndCancel, KeysOfAnotherWindowAreLeftAlone) {
    Window w;
    QWidget other;
    QListWidget otherList(&other);
    other.show();
    testing::PressKey(&otherList, Qt::Key_Return);
    testing::PressKey(&otherList, Qt::Key_Escape);
    EXPECT_EQ(w.starts, 0);
    EXPECT_EQ(w.exits, 0);
}

TEST(DefaultAndCancel, OneButtonCanBeBothAndADisabledOneIsNotPressed) {
    QWidget top;
    CommandButton stop(QStringLiteral("中断"), &top);
    int stops = 0;
    QObject::connect(&stop, &CommandButton::clicked, [&] { ++stops; });
    SetDefaultAndCancel(&top, &stop, &stop);
    top.show();
    testing::PressKey(&top, Qt::Key_Return);
    testing::PressKey(&top, Qt::Key_Escape);
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(stop.isDefault());

    stop.setEnabled(false);
    testing::PressKey(&top, Qt::Key_Return);
    EXPECT_EQ(stops, 2);
}

TEST(DefaultAndCancel, SettingThemAgainReplacesBothButtons) {
    Window w;
    CommandButton other(QStringLiteral("他"), &w.top);
    other.show();
    int others = 0;
    QObject::connect(&other, &CommandButton::clicked, [&] { ++others; });
    SetDefaultAndCancel(&w.top, &other, nullptr);
    testing::PressKey(&w.list, Qt::Key_Return);
    testing::PressKey(&w.list, Qt::Key_Escape);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(w.starts, 0);
    EXPECT_EQ(w.exits, 0);
    EXPECT_FALSE(w.start.isDefault());
}

TEST(DefaultAndCancel, DirectoryListOpensAHighlightedFolderBeforeEnterReachesTheDefault) {
    testing::TestDrives drives;
    MakeDir(QStringLiteral("C:\\DATA"));
    QWidget top;
    CommandButton start(QStringLiteral("開始"), &top);
    DirListBox dir(&top);
    dir.setGeometry(0, 30, 180, 100);
    int starts = 0;
    QObject::connect(&start, &CommandButton::clicked, [&] { ++starts; });
    SetDefaultAndCancel(&top, &start, nullptr);
    top.show();
    ASSERT_EQ(dir.path(), QStringLiteral("C:\\"));

    dir.setCurrentRow(1);
    testing::PressKey(&dir, Qt::Key_Return);
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\DATA"));
    EXPECT_EQ(starts, 0);

    testing::PressKey(&dir, Qt::Key_Return);
    EXPECT_EQ(dir.path(), QStringLiteral("C:\\DATA"));
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace porukano::platform
