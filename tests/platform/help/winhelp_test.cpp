// The help viewer opens the program's help file at its contents or a topic, closes on quit, and
// tells the user plainly when the file cannot be shown, never opening an empty window.

#include "platform/WinHelp.h"
#include "platform/User.h"
#include "platform/controls/Twips.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>

#include <filesystem>

namespace porukano::platform {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedUser;
using testing::TestDrives;

QByteArray SourceHelpFile() {
    QFile file(QStringLiteral(PORUKANO_SOURCE_DIR "/help/Porukano.hlp"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

const QString kHelpPath = QStringLiteral("C:\\TOOLS\\Porukano.hlp");

class Help : public ::testing::Test {
  protected:
    void SetUp() override {
        TestDrives::writeHostFile(drives.cRoot() / "TOOLS" / "Porukano.hlp", SourceHelpFile());
    }
    void TearDown() override { WinHelp(nullptr, kHelpPath, HelpQuit, 0); }
    TestDrives drives;
    ScriptedUser user;
};

TEST_F(Help, ContentsTopicAndQuit) {
    QWidget window;
    ASSERT_TRUE(WinHelp(&window, kHelpPath, HelpContents, 0));
    EXPECT_TRUE(HelpViewerVisible());
    EXPECT_EQ(HelpViewerTopic(), 0);
    EXPECT_TRUE(HelpViewerText().contains(QStringLiteral("目次")));

    ASSERT_TRUE(WinHelp(&window, kHelpPath, HelpContext, 4000));
    EXPECT_EQ(HelpViewerTopic(), 4000);
    EXPECT_TRUE(HelpViewerText().contains(QStringLiteral("フォルダ一覧")));
    EXPECT_FALSE(HelpViewerText().contains(QStringLiteral("ポルカノ ヘルプ 目次")));

    QWidget* viewer = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == QStringLiteral("ポルカノ ヘルプ")) {
            viewer = top;
        }
    }
    ASSERT_NE(viewer, nullptr);
    if (const QString dir = qEnvironmentVariable("PORUKANO_GRAB_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(viewer->grab().save(QDir(dir).filePath(QStringLiteral("help-4000.png"))));
    }

    ASSERT_TRUE(WinHelp(&window, kHelpPath, HelpContext, 4321));  // a topic the file lacks
    EXPECT_EQ(HelpViewerTopic(), 0);

    EXPECT_TRUE(WinHelp(&window, kHelpPath, HelpQuit, 0));
    EXPECT_FALSE(HelpViewerVisible());
    EXPECT_EQ(HelpViewerText(), QString());
    EXPECT_TRUE(WinHelp(&window, kHelpPath, HelpQuit, 0));  // nothing left to close
    EXPECT_EQ(user.boxes(), 0);
}

TEST_F(Help, EveryTopicTheProgramAsksForHasItsOwnPage) {
    QStringList firstLines;
    for (const int topic : {1000, 4000, 5000, 6000, 7000, 8000, 9000}) {
        ASSERT_TRUE(WinHelp(nullptr, kHelpPath, HelpContext, topic));
        EXPECT_EQ(HelpViewerTopic(), topic);
        firstLines << HelpViewerText().section(QLatin1Char('\n'), 0, 0);
    }
    firstLines.removeDuplicates();
    EXPECT_EQ(firstLines.size(), 7) << firstLines.join(QLatin1Char('|')).toStdString();
}

TEST_F(Help, F1OpensTheTopicOfTheWidgetOrOfTheWindow) {
    SetHelpFile(kHelpPath);
    QWidget window;
    QWidget button(&window);
    QWidget label(&window);
    SetHelpTopic(&button, 5000);

    ASSERT_TRUE(ShowContextHelp(&button));
    EXPECT_EQ(HelpViewerTopic(), 5000);
    ASSERT_TRUE(ShowContextHelp(&label));
    EXPECT_EQ(HelpViewerTopic(), 1000);
    SetHelpTopic(&window, 9000);
    ASSERT_TRUE(ShowContextHelp(&label));
    EXPECT_EQ(HelpViewerTopic(), 9000);
    SetHelpFile(QString());
}

struct BadFile {
    const char* name;
    const char* dosPath;
    const char* says;  // what the message must contain besides the file's name
};

class HelpFileFault : public Help, public ::testing::WithParamInterface<BadFile> {
  protected:
    void SetUp() override {
        Help::SetUp();
        // Not ours: binary bytes, and a valid text file without our pages.
        TestDrives::writeHostFile(drives.cRoot() / "OLD.HLP", QByteArray("?_\x03\x00\xff\xfe", 6));
        TestDrives::writeHostFile(drives.cRoot() / "PLAIN.HLP", "<html><body>hello</body></html>");
        fs::create_directories(drives.cRoot() / "DIR.HLP");
    }
};

TEST_P(HelpFileFault, ShowsAMessageNamingTheFileAndNoViewer) {
    const QString path = QString::fromUtf8(GetParam().dosPath);
    user.thenAnswer(IdOk);
    EXPECT_FALSE(WinHelp(nullptr, path, HelpContents, 0));
    EXPECT_FALSE(HelpViewerVisible());
    ASSERT_EQ(user.boxes(), 1);
    EXPECT_EQ(user.events()[0].style, int(MbExclamation));
    EXPECT_TRUE(user.events()[0].text.contains(path)) << user.events()[0].text.toStdString();
    EXPECT_TRUE(user.events()[0].text.contains(QString::fromUtf8(GetParam().says)))
        << user.events()[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HelpFileFault,
    ::testing::Values(BadFile{"Missing", "C:\\NONE\\Porukano.hlp", "見つかりません"},
                      BadFile{"NoDiskInDrive", "A:\\Porukano.hlp", "見つかりません"},
                      BadFile{"NoSuchDrive", "Q:\\Porukano.hlp", "見つかりません"},
                      BadFile{"Directory", "C:\\DIR.HLP", "読込むことができません"},
                      BadFile{"NotText", "C:\\OLD.HLP", "表示できません"},
                      BadFile{"NoPages", "C:\\PLAIN.HLP", "表示できません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Help, AFileGoneWhileTheViewerIsOpenKeepsThePageShown) {
    ASSERT_TRUE(WinHelp(nullptr, kHelpPath, HelpContext, 6000));
    const QString shown = HelpViewerText();
    fs::remove(drives.cRoot() / "TOOLS" / "Porukano.hlp");
    user.thenAnswer(IdOk);
    EXPECT_FALSE(WinHelp(nullptr, kHelpPath, HelpContext, 7000));
    EXPECT_EQ(user.boxes(), 1);
    EXPECT_TRUE(HelpViewerVisible());
    EXPECT_EQ(HelpViewerTopic(), 6000);
    EXPECT_EQ(HelpViewerText(), shown);
}

TEST_F(Help, NoHelpFileSetIsReportedToo) {
    user.thenAnswer(IdOk);
    EXPECT_FALSE(WinHelp(nullptr, QString(), HelpContents, 0));
    EXPECT_EQ(user.boxes(), 1);
    EXPECT_FALSE(HelpViewerVisible());
}

}  // namespace
}  // namespace porukano::platform
