// The help file the build puts beside the program: every page the program opens is there, every
// link leads to a page, and the messages the program shows are explained.

#include "platform/HelpDocument.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

namespace porukano::platform {
namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

const QString kBuilt = QStringLiteral(PORUKANO_BINARY_DIR "/Porukano.hlp");

TEST(HelpFile, TheBuiltFileIsTheSourceAndHasEveryTopic) {
    const QByteArray built = Read(kBuilt);
    ASSERT_FALSE(built.isEmpty()) << "the build did not put Porukano.hlp beside the program";
    EXPECT_EQ(built, Read(QStringLiteral(PORUKANO_SOURCE_DIR "/help/Porukano.hlp")));
    const auto doc = HelpDocument::parse(built);
    ASSERT_TRUE(doc.has_value());
    for (const int topic : {1000, 4000, 5000, 6000, 7000, 8000, 9000}) {
        EXPECT_TRUE(doc->hasTopic(topic)) << topic;
    }
}

TEST(HelpFile, EveryLinkLeadsToAPage) {
    const QByteArray built = Read(kBuilt);
    const auto doc = HelpDocument::parse(built);
    ASSERT_TRUE(doc.has_value());
    const QString text = QString::fromUtf8(built);
    const QRegularExpression link(QStringLiteral(R"re(href="#([^"]*)")re"));
    int links = 0;
    for (auto it = link.globalMatch(text); it.hasNext(); ++links) {
        const QString fragment = it.next().captured(1);
        const auto target = HelpDocument::linkTarget(fragment);
        ASSERT_TRUE(target.has_value()) << fragment.toStdString();
        EXPECT_TRUE(*target == 0 || doc->hasTopic(*target)) << fragment.toStdString();
    }
    EXPECT_GT(links, 7);
    // Every page but the contents can be reached from the contents page.
    for (const int topic : doc->topics()) {
        EXPECT_TRUE(doc->contentsPage().contains(QStringLiteral("#topic%1\"").arg(topic))) << topic;
    }
}

TEST(HelpFile, ExplainsEveryMessageTheProgramShowsAndNoOther) {
    const QString text = QString::fromUtf8(Read(kBuilt));
    const QStringList shown = {
        QStringLiteral("ディスク #n をセットしてください"),
        QStringLiteral("ファイル名を指定してください"),
        QStringLiteral("ディスクの書込みができません"),
        QStringLiteral("ディスクの容量不足です"),
        QStringLiteral("ファイルを読込むことができません"),
        QStringLiteral("他のアプリケーションでファイルが占有されています"),
        QStringLiteral("ファイルへのアクセスが許可されていません"),
        QStringLiteral("空のファイルは分割できません"),
        QStringLiteral("1TB以上のファイルは分割できません"),
        QStringLiteral("分割ファイルが元のファイルと同じ名前のため分割できません"),
        QStringLiteral("ファイル名が正しくないため組立てできません"),
        QStringLiteral("組立てるファイルが分割ファイルと同じ名前のため組立てできません"),
        QStringLiteral("ファイルの分割を終了しました"),
        QStringLiteral("ファイルの分割を中断しました"),
        QStringLiteral("ファイルの組立てを終了しました"),
        QStringLiteral("ファイルの組立てを中断しました"),
        QStringLiteral("使用できるドライブがありません"),
        QStringLiteral("次の行は使えないため、読み飛ばしました"),
        QStringLiteral("ディスク #n のデータが壊れています"),
        QStringLiteral("組立てたファイルが元のファイルと一致しません"),
        QStringLiteral("回復ディスク #n をセットしてください"),
        QStringLiteral("回復ディスク #n に回復データが入りきりません"),
        QStringLiteral(
            "ディスクが小さすぎて回復ディスクを作れません（回復データの空きが残りません）"),
        QStringLiteral("ディスク #n なしで続けますか？"),
        QStringLiteral("回復ディスク #n のデータが壊れています"),
        QStringLiteral("このディスクには回復データがありません"),
        QStringLiteral("このディスクは別の分割の回復ディスクです"),
        QStringLiteral("この回復ディスクはもう読込みました"),
        QStringLiteral(
            "ディスク #… がないか壊れています（回復ディスクで作り直せるのは n 枚までです）"),
    };
    const QRegularExpression row(QStringLiteral(R"re(<td class="msg">([^<]*)</td>)re"));
    QStringList explained;
    for (auto it = row.globalMatch(text); it.hasNext();) {
        explained << it.next().captured(1);
    }
    for (const QString& message : shown) {
        EXPECT_TRUE(explained.contains(message)) << message.toStdString();
    }
    // A user looks a message up by its words: a row for words the program never shows misleads.
    const QString others = QStringLiteral("そのほかのメッセージ");
    for (const QString& message : explained) {
        EXPECT_TRUE(shown.contains(message) || message == others) << message.toStdString();
    }
}

// The page F1 opens on a drive list says where the drives file is, what a line says, and shows
// one for a USB stick and one for a floppy drive; the manual page has the rest.
TEST(HelpFile, TheDriveListsPageExplainsTheDrivesFile) {
    const auto doc = HelpDocument::parse(Read(kBuilt));
    ASSERT_TRUE(doc.has_value());
    const QString page = doc->topicPage(4000);
    for (const char* words :
         {"~/.config/porukano/drives.ini", "[drives]", "ドライブ名 = 種類:フォルダ", "fixed",
          "USB メモリ", "A = removable:\n", "フロッピーディスクドライブ",
          "B = removable:/media/floppy", "Q = floppy:/mnt", "man porukano"}) {
        EXPECT_TRUE(page.contains(QString::fromUtf8(words))) << words;
    }
}

TEST(HelpDocument, CutsPagesAtTheirAnchorsAndKeepsTheStyles) {
    const auto doc = HelpDocument::parse(
        "<html><head><style>h1 { color: red; }</style></head><body>"
        "<a name=\"contents\"></a><h1>Index</h1><a href=\"#topic20\">x</a>"
        "<A NAME=\"topic20\"></A><h1>Twenty</h1>"
        "<a name=\"topic7\"></a><h1>Seven</h1></body></html>");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->topics(), (QList<int>{7, 20}));
    EXPECT_TRUE(doc->contentsPage().contains(QStringLiteral("Index")));
    EXPECT_FALSE(doc->contentsPage().contains(QStringLiteral("Twenty")));
    EXPECT_TRUE(doc->topicPage(20).contains(QStringLiteral("Twenty")));
    EXPECT_FALSE(doc->topicPage(20).contains(QStringLiteral("Seven")));
    EXPECT_TRUE(doc->topicPage(20).contains(QStringLiteral("color: red")));
    EXPECT_FALSE(doc->topicPage(7).contains(QStringLiteral("</body></html></body>")));
    EXPECT_TRUE(doc->topicPage(99).contains(QStringLiteral("Index")));

    EXPECT_FALSE(HelpDocument::parse("<a name=\"topic1\"></a>no contents").has_value());
    EXPECT_FALSE(
        HelpDocument::parse(QByteArray("\xff\xfe") + "<a name=\"contents\"></a>").has_value());
    EXPECT_EQ(HelpDocument::linkTarget(QStringLiteral("contents")), 0);
    EXPECT_EQ(HelpDocument::linkTarget(QStringLiteral("topic4000")), 4000);
    EXPECT_EQ(HelpDocument::linkTarget(QStringLiteral("elsewhere")), std::nullopt);
}

}  // namespace
}  // namespace porukano::platform
