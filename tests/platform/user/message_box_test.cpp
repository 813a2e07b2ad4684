// The real message boxes: the application's title, the buttons of each style in the program's
// language (Qt's own texts loaded as the program loads them), and the answer each button gives.

#include "platform/User.h"
#include "texts/Language.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>

namespace porukano::platform {
namespace {

enum class Press { Ok, Cancel, Escape };

struct Seen {
    bool found = false;
    QString title;
    QString text;
    QString ok;      // "" when the box has no such button
    QString cancel;  // likewise
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Shows a box of `style` as the program does, looks at it once it is up, and answers it.
int ShowAndAnswer(int style, Press press, Seen* seen) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;  // nothing was shown; msgBox has returned already
        }
        seen->found = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->ok = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->text() : QString();
        seen->cancel =
            box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel)->text() : QString();
        seen->icon = box->icon();
        if (press == Press::Escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        } else {
            box->button(press == Press::Ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        }
    });
    return DesktopUser().msgBox(QStringLiteral("ディスク #1 をセットしてください"), style);
}

struct Case {
    const char* name;
    int style;
    Press press;
    const char* cancel;  // the Cancel button's text, "" for none
    QMessageBox::Icon icon;
    int answer;
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

class MessageBoxStyle : public ::testing::TestWithParam<Case> {
  protected:
    static void SetUpTestSuite() {
        // Qt's own locale says English; the program's language decides the buttons all the same.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(texts::InstallLanguage(texts::Language::Japanese))
            << "Qt's Japanese translations (qt6-translations-l10n)";
        ASSERT_TRUE(texts::InstallLanguage(texts::Language::Japanese))
            << "a second call keeps them";
    }
    static void TearDownTestSuite() { QLocale::setDefault(QLocale::system()); }
};

TEST_P(MessageBoxStyle, ShowsTheApplicationsTitleAndJapaneseButtons) {
    const Case& c = GetParam();
    Seen seen;
    EXPECT_EQ(ShowAndAnswer(c.style, c.press, &seen), c.answer);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.title.toStdString(), "ポルカノ");
    EXPECT_EQ(seen.text.toStdString(), "ディスク #1 をセットしてください");
    EXPECT_EQ(seen.ok.toStdString(), "OK");
    EXPECT_EQ(seen.cancel.toStdString(), c.cancel);
    EXPECT_EQ(seen.icon, c.icon);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxStyle,
    ::testing::Values(
        Case{"OkOnly", MbOkOnly, Press::Ok, "", QMessageBox::NoIcon, IdOk},
        Case{"OkOnlyEscape", MbOkOnly, Press::Escape, "", QMessageBox::NoIcon, IdOk},
        Case{"OkCancelOk", MbOkCancel, Press::Ok, "キャンセル", QMessageBox::NoIcon, IdOk},
        Case{"OkCancelCancel", MbOkCancel, Press::Cancel, "キャンセル", QMessageBox::NoIcon,
             IdCancel},
        Case{"OkCancelEscape", MbOkCancel, Press::Escape, "キャンセル", QMessageBox::NoIcon,
             IdCancel},
        Case{"Exclamation", MbExclamation, Press::Ok, "", QMessageBox::Warning, IdOk}),
    [](const auto& info) { return std::string(info.param.name); });

// In English, Qt's own English texts: the Japanese ones are gone, not left beside.
TEST(MessageBoxInEnglish, OffersQtsEnglishButtons) {
    ASSERT_TRUE(texts::InstallLanguage(texts::Language::English));
    Seen seen;
    EXPECT_EQ(ShowAndAnswer(MbOkCancel, Press::Cancel, &seen), IdCancel);
    ASSERT_TRUE(texts::InstallLanguage(texts::Language::Japanese));
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.ok.toStdString(), "OK");
    EXPECT_EQ(seen.cancel.toStdString(), "Cancel");
}

}  // namespace
}  // namespace porukano::platform
