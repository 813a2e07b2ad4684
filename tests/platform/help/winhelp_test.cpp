// The help viewer opens the program's help file at its contents or a topic, closes on quit, and
// tells the user plainly when the file cannot be shown, never opening an empty window.

#include "platform/WinHelp.h"
#include "platform/User.h"
#include "platform/controls/Twips.h"
#include "tests/support/ScriptedUser.h"
#include "tests/support/TestDrives.h"
#include "texts/Language.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

// The help file lies in a folder of this machine that no drive maps (C: is a temporary folder
// of its own, A: a simulated drive): the viewer takes a host path, as the system's would.
class Help : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        TestDrives::writeHostFile(Host("TOOLS/Porukano.hlp"), SourceHelpFile());
        helpPath = HostText("TOOLS/Porukano.hlp");
    }
    void TearDown() override { WinHelp(nullptr, helpPath, HelpQuit, 0); }
    fs::path Host(const char* relative) const {
        return fs::path(folder.path().toStdString()) / relative;
    }
    QString HostText(const char* relative) const {
        return QString::fromStdString(Host(relative).string());
    }
    QTemporaryDir folder;
    TestDrives drives;
    ScriptedUser user;
    QString helpPath;
};

TEST_F(Help, ContentsTopicAndQuit) {
    QWidget window;
    ASSERT_TRUE(WinHelp(&window, helpPath, HelpContents, 0));
    EXPECT_TRUE(HelpViewerVisible());
    EXPECT_EQ(HelpViewerTopic(), 0);
    EXPECT_TRUE(HelpViewerText().contains(QStringLiteral("目次")));

    ASSERT_TRUE(WinHelp(&window, helpPath, HelpContext, 4000));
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

    ASSERT_TRUE(WinHelp(&window, helpPath, HelpContext, 4321));  // a topic the file lacks
    EXPECT_EQ(HelpViewerTopic(), 0);

    EXPECT_TRUE(WinHelp(&window, helpPath, HelpQuit, 0));
    EXPECT_FALSE(HelpViewerVisible());
    EXPECT_EQ(HelpViewerText(), QString());
    EXPECT_TRUE(WinHelp(&window, helpPath, HelpQuit, 0));  // nothing left to close
    EXPECT_EQ(user.boxes(), 0);
}

TEST_F(Help, EveryTopicTheProgramAsksForHasItsOwnPage) {
    QStringList firstLines;
    for (const int topic : {1000, 4000, 5000, 6000, 7000, 8000, 9000}) {
        ASSERT_TRUE(WinHelp(nullptr, helpPath, HelpContext, topic));
        EXPECT_EQ(HelpViewerTopic(), topic);
        firstLines << HelpViewerText().section(QLatin1Char('\n'), 0, 0);
    }
    firstLines.removeDuplicates();
    EXPECT_EQ(firstLines.size(), 7) << firstLines.join(QLatin1Char('|')).toStdString();
}

TEST_F(Help, F1OpensTheTopicOfTheWidgetOrOfTheWindow) {
    SetHelpFile(helpPath);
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
    const char* path;  // in the test's host folder; a path of the lettered drives as it is
    bool onTheHost;
    const char* says;  // what the message must contain besides the file's name
};

void PrintTo(const BadFile& row, std::ostream* out) {
    *out << row.name;
}

class HelpFileFault : public Help, public ::testing::WithParamInterface<BadFile> {
  protected:
    void SetUp() override {
        Help::SetUp();
        // Not ours: binary bytes, and a valid text file without our pages.
        TestDrives::writeHostFile(Host("OLD.HLP"), QByteArray("?_\x03\x00\xff\xfe", 6));
        TestDrives::writeHostFile(Host("PLAIN.HLP"), "<html><body>hello</body></html>");
        fs::create_directories(Host("DIR.HLP"));
        // The help file on C:, where a lettered-drive path would find it.
        TestDrives::writeHostFile(drives.cRoot() / "TOOLS" / "Porukano.hlp", SourceHelpFile());
    }
};

TEST_P(HelpFileFault, ShowsAMessageNamingTheFileAndNoViewer) {
    const QString path =
        GetParam().onTheHost ? HostText(GetParam().path) : QString::fromUtf8(GetParam().path);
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
    ::testing::Values(BadFile{"Missing", "NONE/Porukano.hlp", true, "見つかりません"},
                      BadFile{"MissingInItsFolder", "Porukano.hlp", true, "見つかりません"},
                      BadFile{"BelowAFile", "OLD.HLP/Porukano.hlp", true, "見つかりません"},
                      // The viewer reads no lettered drive: C:\TOOLS\Porukano.hlp is there
                      // on C:, and still no file of this machine.
                      BadFile{"ADrivePath", "C:\\TOOLS\\Porukano.hlp", false, "見つかりません"},
                      BadFile{"Directory", "DIR.HLP", true, "読込むことができません"},
                      BadFile{"NotText", "OLD.HLP", true, "表示できません"},
                      BadFile{"NoPages", "PLAIN.HLP", true, "表示できません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Help, AFileGoneWhileTheViewerIsOpenKeepsThePageShown) {
    ASSERT_TRUE(WinHelp(nullptr, helpPath, HelpContext, 6000));
    const QString shown = HelpViewerText();
    fs::remove(Host("TOOLS/Porukano.hlp"));
    user.thenAnswer(IdOk);
    EXPECT_FALSE(WinHelp(nullptr, helpPath, HelpContext, 7000));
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

// The English help has every page of the Japanese one, each reached by the same topic number, and
// the viewer's own words in English when the program speaks it.
TEST_F(Help, TheEnglishHelpHasEveryTopicOfTheJapanese) {
    QFile file(QStringLiteral(PORUKANO_SOURCE_DIR "/help/Porukano.en.hlp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TestDrives::writeHostFile(Host("TOOLS/Porukano.en.hlp"), file.readAll());
    const QString english = HostText("TOOLS/Porukano.en.hlp");
    // A viewer closed by an earlier test goes at the next turn of the event loop; a new one
    // takes the language of its time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(texts::InstallLanguage(texts::Language::English));
    ASSERT_TRUE(WinHelp(nullptr, english, HelpContents, 0));
    EXPECT_TRUE(HelpViewerText().contains(QStringLiteral("Porukano Help: Contents")));
    bool titled = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        titled =
            titled || (top->isVisible() && top->windowTitle() == QStringLiteral("Porukano Help"));
    }
    EXPECT_TRUE(titled);
    for (int topic : {1000, 3000, 4000, 5000, 6000, 6100, 7000, 8000, 9000}) {
        ASSERT_TRUE(WinHelp(nullptr, english, HelpContext, topic));
        EXPECT_EQ(HelpViewerTopic(), topic);
        const QString page = HelpViewerText();
        EXPECT_FALSE(page.isEmpty()) << topic;
        for (const QChar c : page) {
            // The arrows and the multiplication sign of the toolbar's pictures are all it shares.
            if (c.unicode() >= 0x3000) {
                ADD_FAILURE() << "Japanese in English topic " << topic << ": "
                              << page.toStdString();
                break;
            }
        }
        ASSERT_TRUE(WinHelp(nullptr, helpPath, HelpContext, topic));
        EXPECT_EQ(HelpViewerTopic(), topic) << "the Japanese help has topic " << topic;
    }
    EXPECT_TRUE(WinHelp(nullptr, english, HelpQuit, 0));
    ASSERT_TRUE(texts::InstallLanguage(texts::Language::Japanese));
}

}  // namespace
}  // namespace porukano::platform
