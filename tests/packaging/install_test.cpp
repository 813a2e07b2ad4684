// `cmake --install` to a temporary prefix, as a user installs the program: the tree it lays out,
// the icons drawn from the window's own picture, the menu entry and metainfo passing their
// validators, the manual pages, and the installed program started from another folder finding
// its help whatever the drives map.

#include "platform/WinHelp.h"
#include "tests/packaging/Packaging.h"
#include "ui/BACKUPFO/Pictures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

namespace porukano::testing {
namespace {

// A file that cannot be opened reads as empty, so its absence shows up in what the caller expects
// of the contents, not here.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Googletest builds a new fixture for each test, so each one installs into a folder of its own. A
// test may therefore delete from the tree or add to it without disturbing the next.
class InstalledTree : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests may take a finished
    // install for granted.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // The canonical form: the program names its help by where it really lies.
        root = QDir(tmp.path()).canonicalPath();
        // The tree lies one level down, leaving room beside it in root for what tests create
        // themselves, such as home/me, config and pieces.
        prefix = root + QStringLiteral("/prefix");
        const Ran ran =
            RunCommand(QStringLiteral(PORUKANO_CMAKE),
                       {QStringLiteral("--install"), QStringLiteral(PORUKANO_BINARY_DIR),
                        QStringLiteral("--prefix"), prefix});
        ASSERT_EQ(ran.status, 0) << ran.said();
    }
    QString In(const QString& relative) const { return prefix + QLatin1Char('/') + relative; }

    // Owns the folder that root and prefix point into; everything under it is deleted when the
    // fixture is destroyed.
    QTemporaryDir tmp;
    QString root;
    QString prefix;
};

TEST_F(InstalledTree, HoldsTheProgramItsHelpMenuEntryIconsMetainfoAndManualPages) {
    QStringList files;
    // Hidden files are listed as well, so a stray dot file in the tree fails the comparison.
    // Folders themselves are not listed.
    for (QDirIterator it(prefix, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        files << QDir(prefix).relativeFilePath(it.next());
    }
    files.sort();
    EXPECT_EQ(files, InstalledFiles()) << files.join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(QFileInfo(In(QStringLiteral("bin/porukano"))).isExecutable());
    EXPECT_EQ(ReadAll(In(QStringLiteral("share/porukano/Porukano.hlp"))),
              ReadAll(QStringLiteral(PORUKANO_SOURCE_DIR "/help/Porukano.hlp")));
    // Where the help and the terminal program's help send the reader for the drives file.
    EXPECT_EQ(ReadAll(In(QStringLiteral("share/doc/porukano/README.md"))),
              ReadAll(QStringLiteral(PORUKANO_SOURCE_DIR "/README.md")));
}

TEST_F(InstalledTree, TheIconsAreTheWindowsOwnPictureOnAClearBackground) {
    // Pixels are compared below as whole ARGB values, alpha included, so the picture is brought to
    // a format with an alpha channel first.
    const QImage window = WindowIconPicture().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(window.size(), QSize(32, 32));
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const QImage icon(
            In(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId)));
        // A missing or unreadable icon loads as a null image, whose size is not the one wanted.
        // The test stops here, before any pixel is read.
        ASSERT_EQ(icon.size(), QSize(size, size));
        ASSERT_TRUE(icon.hasAlphaChannel());
        // Around the drawing the background is clear, at every size.
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)}) {
            EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
        }
        // At 48 pixels a square of the picture would be one and a half pixels wide, so no exact
        // comparison is possible; such sizes get only the checks above.
        if (size % 32 != 0) {
            continue;
        }
        // At whole multiples each pixel of the picture is a square of its own colour; every
        // pixel that is not background is the window's.
        const int k = size / 32;
        int clear = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb got = icon.pixel(x, y);
                if (qAlpha(got) == 0) {
                    ++clear;
                    // The mask drops the alpha byte so that only the colour is compared. At size
                    // 64, k is 2, and the icon's pixel (27, 9) is checked against the picture's
                    // pixel (13, 4).
                    EXPECT_EQ(window.pixel(x / k, y / k) & 0xFFFFFF, 0xFFFFFFu)
                        << "only white turns clear, at " << x << "," << y;
                    continue;
                }
                // A fatal check, since one wrong scale or shift would otherwise report thousands
                // of pixels.
                ASSERT_EQ(got, window.pixel(x / k, y / k)) << x << "," << y;
            }
        }
        // Together the two bounds catch an icon that is nearly all clear or nearly all filled. At
        // size 64, with 4096 pixels, the clear ones must number more than 1024 and fewer than
        // 3072.
        EXPECT_GT(clear, size * size / 4) << "the background is clear";
        EXPECT_LT(clear, size * size * 3 / 4) << "the drawing is not";
        // The white of the disk labels, inside the drawing, stays white.
        EXPECT_EQ(icon.pixel(13 * k, 4 * k), qRgba(255, 255, 255, 255));
    }
}

// The large sizes come from a drawing made to be scaled: at 256 pixels it has edges finer than
// the 32-pixel picture's squares, and the picture's colours.
TEST_F(InstalledTree, TheScalableIconIsADrawingOfItsOwn) {
    const QString path = In(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId));
    // With --noout xmllint only parses the file and prints no copy of it, so its status tells
    // whether the XML is well formed.
    const Ran lint = RunCommand(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    EXPECT_EQ(lint.status, 0) << lint.said();
    QSvgRenderer svg(path);
    ASSERT_TRUE(svg.isValid());
    // The view box has the size of the image drawn below, so one unit of the drawing is one pixel
    // and the block arithmetic further down holds.
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 256, 256));

    QImage icon(256, 256, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill the corners and the count of clear
    // pixels would mean nothing.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    svg.render(&painter);
    // Painting has to end before the image is saved and its pixels are read.
    painter.end();
    // Setting this variable to an existing folder keeps the rendering for a look by eye; the
    // checks do not depend on it.
    if (const QString dir = qEnvironmentVariable("PORUKANO_GRAB_DIR"); !dir.isEmpty()) {
        icon.save(QDir(dir).filePath(QStringLiteral("icon-256.png")));
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 255), QPoint(255, 255)}) {
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << corner.x() << "," << corner.y();
    }
    int clear = 0;
    int blue = 0;
    int cyan = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // fromRgba keeps the alpha value, where QColor's constructor from a QRgb would make
            // every pixel opaque.
            const QColor c = QColor::fromRgba(icon.pixel(x, y));
            // Each condition adds 0 or 1. Half-transparent edge pixels fall into none of the three
            // counts, and no pixel is both blue and cyan, since one needs green below 80 and the
            // other above 150.
            clear += c.alpha() == 0;
            blue += c.alpha() == 255 && c.blue() > 200 && c.red() < 60 && c.green() < 80;
            cyan += c.alpha() == 255 && c.blue() > 170 && c.green() > 150 && c.red() < 60;
        }
    }
    // Of 65536 pixels, more than 8192 and fewer than 49152 must be clear.
    EXPECT_GT(clear, 256 * 256 / 8) << "the background is clear";
    EXPECT_LT(clear, 256 * 256 * 3 / 4) << "the drawing is not";
    EXPECT_GT(blue, 500) << "the scissors' handles";
    EXPECT_GT(cyan, 500) << "the disks' labels";
    // The 32-pixel picture scaled up is squares of 8 by 8 of one colour each.
    int mixed = 0;
    // Each of the 1024 blocks is compared with its own top left pixel. The index i walks a block
    // row by row, so i = 10 is column 2 of row 1, and the walk stops at the first pixel that
    // differs.
    for (int by = 0; by < 32; ++by) {
        for (int bx = 0; bx < 32; ++bx) {
            const QRgb first = icon.pixel(bx * 8, by * 8);
            bool same = true;
            for (int i = 0; i < 64 && same; ++i) {
                same = icon.pixel(bx * 8 + i % 8, by * 8 + i / 8) == first;
            }
            mixed += !same;
        }
    }
    // A plain enlargement of the small picture would give 0 mixed blocks.
    EXPECT_GT(mixed, 150) << "edges finer than the picture's squares";
}

// A piece file is a type of its own: by its name, and by the mark a finished piece carries at
// byte 306 whatever it is called. The type file passes the tool a desktop builds its database
// with.
TEST_F(InstalledTree, PieceFilesAreATypeOfTheirOwnByNameAndByTheirMark) {
    // The tool writes its database into the folder it is given, so it is run on the temporary tree
    // and not on the system's.
    const QString mime = In(QStringLiteral("share/mime"));
    const Ran built =
        RunCommand(QStringLiteral("update-mime-database"), {QStringLiteral("-V"), mime});
    EXPECT_EQ(built.status, 0) << built.said();
    // Leaving out the first letter matches both "Warning" and "warning"; the tool's status alone
    // is not relied on.
    EXPECT_FALSE(built.err.contains(QStringLiteral("arning"))) << built.said();
    // The tool writes one XML file for each type, in a folder named after the part before the
    // slash, so the type's name is also its path.
    EXPECT_TRUE(QFileInfo::exists(mime + QLatin1Char('/') + kPieceType + QStringLiteral(".xml")));

    const QString dir = root + QStringLiteral("/files");
    ASSERT_TRUE(QDir().mkpath(dir));
    // Returns the full path. The file is closed when the lambda returns, so its bytes are on disk
    // before the type lookup reads them.
    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(dir + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The mark overwrites bytes 306 to 309 and the length stays 1024. The three files separate the
    // rules: the first has only the name, the second only the mark, the third neither.
    QByteArray marked(1024, '\0');
    marked.replace(306, 4, "PKNi");
    const QString byName = write("REPORT.pkn", QByteArray(1024, '\0'));
    const QString byMark = write("copied-off-disk-2", marked);
    const QString neither = write("other", QByteArray(1024, '\0'));

    // Read as a desktop reads it: the installed tree's share folder first.
    qputenv("XDG_DATA_DIRS",
            (In(QStringLiteral("share")) + QStringLiteral(":/usr/share")).toUtf8());
    // Created after the search path is set and the tool has run, because Qt looks along that path
    // for the type data.
    const QMimeDatabase types;
    EXPECT_EQ(types.mimeTypeForFile(byName).name(), kPieceType);
    EXPECT_EQ(types.mimeTypeForFile(byMark).name(), kPieceType);
    EXPECT_NE(types.mimeTypeForFile(neither).name(), kPieceType);
    EXPECT_EQ(types.mimeTypeForName(kPieceType).comment().isEmpty(), false);
}

// Splits each line at its first equals sign, so a value may contain more of them: "Exec=porukano
// %f" gives the key Exec and the value "porukano %f". Lines without one, such as the group header,
// are skipped, and a repeated key keeps its last value. Groups are not told apart.
QMap<QString, QString> DesktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    const QStringList lines = QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) {
            keys.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return keys;
}

TEST_F(InstalledTree, TheMenuEntryNamesTheProgramInJapaneseAndPassesItsValidator) {
    const QString path = In(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const Ran ran = RunCommand(QStringLiteral("desktop-file-validate"), {path});
    EXPECT_EQ(ran.status, 0) << ran.said();
    // The validator can print hints and still end with status 0, so its output has to be empty
    // too.
    EXPECT_EQ(ran.out + ran.err, QString()) << "no hint either";

    const auto keys = DesktopEntry(path);
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Porukano"));
    EXPECT_EQ(keys.value(QStringLiteral("Name[ja]")), QStringLiteral("ポルカノ"));
    // A file manager opens a piece with it, handing over the file's path.
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("porukano %f"));
    // Lists in a desktop entry end with a semicolon. Comparing the whole value also proves that no
    // other type is claimed.
    EXPECT_EQ(keys.value(QStringLiteral("MimeType")), kPieceType + QLatin1Char(';'));
    for (const char* key :
         {"GenericName", "GenericName[ja]", "Comment", "Keywords", "Keywords[ja]"}) {
        // A key that is absent gives an empty value, so this covers both a missing key and a blank
        // one.
        EXPECT_FALSE(keys.value(QLatin1String(key)).isEmpty()) << key;
    }
    EXPECT_TRUE(keys.value(QStringLiteral("Keywords")).contains(QStringLiteral("floppy;")));
    // An icon name, not a path: the desktop looks it up in the icon theme, where the installed
    // pictures carry the same name.
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), kAppId);
    // Split into whole entries, so that a longer category containing the word would not pass.
    EXPECT_TRUE(keys.value(QStringLiteral("Categories"))
                    .split(QLatin1Char(';'))
                    .contains(QStringLiteral("Utility")));
    EXPECT_TRUE(keys.value(QStringLiteral("Comment")).contains(QStringLiteral("removable disks")));
    const QString comment = keys.value(QStringLiteral("Comment[ja]"));
    EXPECT_TRUE(comment.contains(QStringLiteral("ディスク"))) << comment.toStdString();
}

TEST_F(InstalledTree, TheMetainfoDescribesThisReleaseAndPassesItsValidator) {
    const QString path = In(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    // With --no-net the result does not depend on whether the addresses in the file can be
    // reached.
    const Ran ran = RunCommand(QStringLiteral("appstreamcli"),
                               {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                QStringLiteral("--explain"), path});
    EXPECT_EQ(ran.status, 0) << ran.said();
    // The multiline option lets ^ match at the start of each line, so an error or warning line
    // anywhere in the output fails the test, whatever the status was.
    EXPECT_FALSE(ran.out.contains(
        QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)))
        << ran.said();

    // What follows searches the raw text, so spacing, attribute order and quotes in the file have
    // to match these strings exactly.
    const QString xml = QString::fromUtf8(ReadAll(path));
    EXPECT_TRUE(xml.contains(QStringLiteral("<id>%1</id>").arg(kAppId)));
    EXPECT_TRUE(xml.contains(
        QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kAppId)));
    // English for any locale, Japanese for a Japanese one.
    EXPECT_TRUE(xml.contains(QStringLiteral("<name>Porukano</name>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<name xml:lang=\"ja\">ポルカノ</name>")));
    // The tag is left open, since further attributes may follow the version.
    EXPECT_TRUE(xml.contains(QStringLiteral("<release version=\"%1\"").arg(kVersion)));
    // Compared with the flag in both directions: a tree without pkn must not announce it.
    EXPECT_EQ(xml.contains(QStringLiteral("<binary>pkn</binary>")), kHasPkn);
    EXPECT_TRUE(xml.contains(QStringLiteral("<project_license>MIT</project_license>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<mediatype>%1</mediatype>").arg(kPieceType)));
}

// `man` as lintian runs it: warnings on, UTF-8 in and out.
Ran Man(const QString& page) {
    // LC_ALL outranks the other locale variables the test run may have inherited, and a fixed
    // MANWIDTH keeps the layout independent of the terminal.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    return RunCommand(QStringLiteral("man"),
                      {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                       QStringLiteral("-l"), page},
                      QString(), environment);
}

TEST_F(InstalledTree, TheManualPagesReadCleanly) {
    struct Page {
        QString path;
        const char* name;
    };
    QList<Page> pages = {
        {In(QStringLiteral("share/man/man1/porukano.1.gz")), "porukano - carry one large file"},
        // The terminal program's page, whether or not this tree builds the program yet.
        {QStringLiteral(PORUKANO_SOURCE_DIR "/packaging/pkn.1"), "pkn - split, assemble"},
    };
    if (kHasPkn) {
        pages.append({In(QStringLiteral("share/man/man1/pkn.1.gz")), "pkn - split, assemble"});
    }
    for (const Page& page : pages) {
        SCOPED_TRACE(page.path.toStdString());
        const Ran ran = Man(page.path);
        EXPECT_EQ(ran.status, 0) << ran.said();
        // Formatting warnings go to the error stream and need not change the status, so that
        // stream has to stay empty.
        EXPECT_EQ(ran.err, QString()) << ran.said();
        // simplified() turns line breaks and runs of spaces into single spaces, so the phrase is
        // found even where the page wraps it.
        EXPECT_TRUE(ran.out.simplified().contains(QString::fromUtf8(page.name))) << ran.said();
    }
    EXPECT_TRUE(Man(In(QStringLiteral("share/man/man1/porukano.1.gz")))
                    .out.contains(QStringLiteral("分解")))
        << "the Japanese words come through";
}

// Bash completes pkn's commands, each command's options, sizes and piece files from the script
// the package installs; zsh reads its own script without a fault.
TEST_F(InstalledTree, CompletesPknInBashAndZsh) {
    if (!kHasPkn) {
        GTEST_SKIP() << "this tree builds no pkn";
    }
    // The script runs with root as its working folder, so "pieces/" typed as a word resolves to
    // this folder.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("pieces")));
    for (const char* name : {"pieces/REPORT.pkn", "pieces/NOTES.TXT"}) {
        QFile file(root + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString bash = In(QStringLiteral("share/bash-completion/completions/pkn"));
    // Plays the part of bash's completion. The word "bash" after the script text becomes $0 and
    // the completion file $1; after the shift only the typed words remain. The last word is the
    // one being completed: for pkn and "as", $# is 2 and COMP_CWORD is 1. An empty last word
    // stands for a cursor after a space. The candidates come back sorted.
    const auto complete = [&](const QStringList& words) {
        const Ran ran =
            RunCommand(QStringLiteral("bash"),
                       QStringList{QStringLiteral("-c"),
                                   QStringLiteral("source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
                                                  "COMP_CWORD=$(($# - 1)); _pkn; printf '%s\\n' "
                                                  "\"${COMPREPLY[@]}\""),
                                   QStringLiteral("bash"), bash} +
                           words,
                       root);
        EXPECT_EQ(ran.status, 0) << ran.said();
        EXPECT_EQ(ran.err, QString()) << ran.said();
        // With no candidates printf still prints one newline; skipping empty parts turns that into
        // an empty list.
        QStringList offered = ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        offered.sort();
        return offered;
    };
    const QString pkn = QStringLiteral("pkn");
    EXPECT_EQ(
        complete({pkn, QString()}),
        (QStringList{QStringLiteral("--help"), QStringLiteral("--version"),
                     QStringLiteral("assemble"), QStringLiteral("help"), QStringLiteral("info"),
                     QStringLiteral("split"), QStringLiteral("verify")}));
    EXPECT_EQ(complete({pkn, QStringLiteral("as")}), QStringList{QStringLiteral("assemble")});
    EXPECT_EQ(complete({pkn, QStringLiteral("split"), QStringLiteral("F"), QStringLiteral("--")}),
              (QStringList{QStringLiteral("--eject"), QStringLiteral("--force"),
                           QStringLiteral("--help"), QStringLiteral("--quiet"),
                           QStringLiteral("--recovery"), QStringLiteral("--size")}));
    EXPECT_EQ(complete({pkn, QStringLiteral("split"), QStringLiteral("F"), QStringLiteral("D"),
                        QStringLiteral("--recovery"), QString()}),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(complete({pkn, QStringLiteral("split"), QStringLiteral("F"), QStringLiteral("D"),
                        QStringLiteral("--size"), QStringLiteral("1.")}),
              QStringList{QStringLiteral("1.2MB")});
    // NOTES.TXT lies in the same folder and must not be offered.
    EXPECT_EQ(complete({pkn, QStringLiteral("verify"), QStringLiteral("pieces/")}),
              QStringList{QStringLiteral("pieces/REPORT.pkn")});
    // Asks only that "-" is among the candidates, since others may be offered beside it.
    EXPECT_TRUE(complete({pkn, QStringLiteral("assemble"), QStringLiteral("pieces/REPORT.pkn"),
                          QStringLiteral("-o"), QString()})
                    .contains(QStringLiteral("-")));

    const QString zsh = In(QStringLiteral("share/zsh/vendor-completions/_pkn"));
    // zsh's completion system reads this tag from the first line to learn which command the file
    // serves, so nothing may stand before it.
    EXPECT_TRUE(ReadAll(zsh).startsWith("#compdef pkn\n"));
    // With -n zsh parses the script without running it.
    const Ran parsed = RunCommand(QStringLiteral("zsh"), {QStringLiteral("-n"), zsh});
    EXPECT_EQ(parsed.status, 0) << parsed.said();
}

// ---- the program itself, started as a user would --------------------------------------------

enum class Tree { Installed, Build, InstalledWithoutHelp };
// CMappedAway writes a drives.ini that puts C: on the user's home; Default writes none.
enum class Drives { CMappedAway, Default };

// One row of the table below. The rows are filled by position, so the order of the fields matters,
// and name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct Start {
    const char* name;
    Tree tree;
    Drives drives;
    const char* press;     // PORUKANO_PROBE_PRESS
    int topic;             // the help page expected, 0 for contents; -1: the missing-help message
    bool english = false;  // started under an English locale
};

// Googletest finds this by the argument's type and prints the row's name where it would otherwise
// dump its bytes.
void PrintTo(const Start& row, std::ostream* out) {
    *out << row.name;
}

// Inherits the install step, so every row starts from a fresh tree, including those that run the
// build tree's program.
class StartedProgram : public InstalledTree, public ::testing::WithParamInterface<Start> {};

// What the program's own viewer shows first for `topic` of the help file it ships.
QString FirstLineOf(int topic, bool english) {
    // The text is taken from the source tree's help, so the expectation does not depend on the
    // installed copy under test.
    const QString help = english ? QStringLiteral(PORUKANO_SOURCE_DIR "/help/Porukano.en.hlp")
                                 : QStringLiteral(PORUKANO_SOURCE_DIR "/help/Porukano.hlp");
    EXPECT_TRUE(platform::WinHelp(
        nullptr, help, topic == 0 ? platform::HelpContents : platform::HelpContext, topic));
    const QString line = platform::HelpViewerText().section(QLatin1Char('\n'), 0, 0);
    // Tells the viewer to quit, so that it is not left open for whatever this process runs next.
    platform::WinHelp(nullptr, help, platform::HelpQuit, 0);
    return line;
}

// Reads lines of the form key=value. Only the first equals sign separates, so "viewer=a=b" gives
// "a=b"; a line without one becomes a key with an empty value.
QMap<QString, QString> Report(const QString& out) {
    QMap<QString, QString> said;
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        said.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return said;
}

TEST_P(StartedProgram, FromAnotherFolderFindsItsHelp) {
    const Start& c = GetParam();
    const QString program = c.tree == Tree::Build ? QStringLiteral(PORUKANO_BINARY_DIR "/porukano")
                                                  : In(QStringLiteral("bin/porukano"));
    // Only the Japanese help goes, which is enough because the row that uses this tree runs in
    // Japanese.
    if (c.tree == Tree::InstalledWithoutHelp) {
        ASSERT_TRUE(QFile::remove(In(QStringLiteral("share/porukano/Porukano.hlp"))));
    }
    // Started from a folder of the user's, far from the program's; with C: mapped onto the
    // user's home, no drive holds the program's folder.
    const QString home = root + QStringLiteral("/home/me");
    const QString work = home + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/config/porukano")));
    // The folder above is made in either case, so with Default the program finds an empty
    // configuration there and not the one of whoever runs the tests. Here the file is closed at
    // the end of the block, before the program starts.
    if (c.drives == Drives::CMappedAway) {
        QFile ini(root + QStringLiteral("/config/porukano/drives.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[drives]\nC = fixed:%1\n").arg(home).toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the display variables the program cannot reach a real screen. LANGUAGE has to go
    // because it can outrank even LC_ALL in the choice of messages.
    for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_MESSAGES"}) {
        environment.remove(QString::fromLatin1(gone));
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // C.UTF-8: no Japanese locale, and the program speaks its Japanese all the same.
    environment.insert(QStringLiteral("LC_ALL"),
                       c.english ? QStringLiteral("en_US.UTF-8") : QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    // Loads the probe library into the unchanged program. The next variable tells it what to
    // press, and its findings come back on standard output for Report to read.
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PORUKANO_USER_PROBE));
    environment.insert(QStringLiteral("PORUKANO_PROBE_PRESS"), QString::fromLatin1(c.press));

    const Ran ran = RunCommand(program, {}, work, environment, 60);
    // Checked before the status, which means nothing for a program stopped at the 60-second limit.
    ASSERT_TRUE(ran.finished) << ran.said();
    ASSERT_EQ(ran.status, 0) << ran.said();
    const auto said = Report(ran.out);
    // The button's text shows which language was really chosen, before any help text is compared.
    EXPECT_EQ(said.value(QStringLiteral("cancel")),
              c.english ? QStringLiteral("Cancel") : QStringLiteral("キャンセル"))
        << ran.said();
    EXPECT_EQ(said.value(QStringLiteral("desktop")), kAppId) << ran.said();
    // Converted to strings because comparing the char pointers would compare addresses. F1 opens
    // the topic of the focused control, so a wrong focus would explain a wrong topic.
    if (QString::fromLatin1(c.press) == QLatin1String("F1")) {
        EXPECT_EQ(said.value(QStringLiteral("focus")), QStringLiteral("StartCommand"));
    }
    // The message must name the full path below the prefix, which shows where the program looked,
    // and no viewer may have opened.
    if (c.topic < 0) {
        EXPECT_EQ(said.value(QStringLiteral("box")),
                  QStringLiteral("ヘルプファイル %1 が見つかりません。")
                      .arg(In(QStringLiteral("share/porukano/Porukano.hlp"))))
            << ran.said();
        EXPECT_FALSE(said.contains(QStringLiteral("viewer")));
    } else {
        EXPECT_FALSE(said.contains(QStringLiteral("box"))) << ran.said();
        const QString expected = FirstLineOf(c.topic, c.english);
        // A missing "viewer" line also reads as empty, so an empty expectation would let the
        // comparison below pass with no help shown.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(said.value(QStringLiteral("viewer")), expected) << ran.said();
    }
}

// The lambda names each case after its row, giving names that end in, for example,
// FromAnotherFolderFindsItsHelp/HelpMissingSaysSo, so a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(
    Trees, StartedProgram,
    ::testing::Values(
        // F1 on the focused 開始 button opens its topic, 8000.
        Start{"InstalledCMappedAwayF1", Tree::Installed, Drives::CMappedAway, "F1", 8000},
        Start{"InstalledCMappedAwayHelpButton", Tree::Installed, Drives::CMappedAway, "HelpPush",
              0},
        Start{"InstalledDefaultDrivesF1", Tree::Installed, Drives::Default, "F1", 8000},
        Start{"BuildTreeCMappedAwayF1", Tree::Build, Drives::CMappedAway, "F1", 8000},
        Start{"BuildTreeCMappedAwayHelpButton", Tree::Build, Drives::CMappedAway, "HelpPush", 0},
        Start{"HelpMissingSaysSo", Tree::InstalledWithoutHelp, Drives::CMappedAway, "F1", -1},
        // Under an English locale: Qt's English buttons and the English help, installed.
        Start{"InstalledInEnglishF1", Tree::Installed, Drives::CMappedAway, "F1", 8000, true},
        Start{"InstalledInEnglishHelpButton", Tree::Installed, Drives::CMappedAway, "HelpPush", 0,
              true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukano::testing
