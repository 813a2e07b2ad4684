// Every Japanese text the windows and pkn show comes from the catalogue: a sentence written out in
// the program's code elsewhere would be missed by a translation and could drift from the same
// words shown by the other front end. The file layer's own texts stay with it, below the engine.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

namespace porukano::testing {
namespace {

const QStringList kCatalogue = {
    QStringLiteral("texts/Texts.cpp"),
    QStringLiteral("texts/WindowTexts.cpp"),
    QStringLiteral("texts/TerminalTexts.cpp"),
    QStringLiteral("texts/TerminalHelp.cpp"),
};

// The code of a line, without a comment at its end; a "//" inside a string literal stays.
QString CodeOf(const QString& line) {
    bool inString = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inString && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            inString = !inString;
        } else if (!inString && line.mid(i, 2) == QLatin1String("//")) {
            return line.left(i);
        }
    }
    return line;
}

// "file:line: text" for each line of code outside the catalogue that holds a literal with a
// character beyond ASCII.
QStringList TextsOutsideTheCatalogue() {
    static const QRegularExpression literal(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*[^\\x00-\\x7f]"));
    const QString root = QStringLiteral(PORUKANO_SOURCE_DIR "/");
    QStringList found;
    for (const QString& folder : {QStringLiteral("app"), QStringLiteral("ui"),
                                  QStringLiteral("engine"), QStringLiteral("cli")}) {
        QDirIterator files(root + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = path.mid(root.size());
            if (kCatalogue.contains(relative)) {
                continue;
            }
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
            QTextStream in(&file);
            for (int number = 1; !in.atEnd(); ++number) {
                const QString line = in.readLine();
                if (CodeOf(line).contains(literal)) {
                    found << QStringLiteral("%1:%2: %3")
                                 .arg(relative)
                                 .arg(number)
                                 .arg(line.trimmed());
                }
            }
        }
    }
    return found;
}

TEST(OneCatalogue, HoldsEveryJapaneseTextOfTheProgram) {
    const QStringList found = TextsOutsideTheCatalogue();
    EXPECT_TRUE(found.isEmpty()) << "texts to move into engine/*Texts.cpp:\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

TEST(OneCatalogue, ACommentIsNoTextButAStringIs) {
    EXPECT_EQ(CodeOf(QStringLiteral("x = 1;  // the closing \"終了\"")),
              QStringLiteral("x = 1;  "));
    EXPECT_EQ(CodeOf(QStringLiteral("f(\"a//b\");  // c")), QStringLiteral("f(\"a//b\");  "));
}

}  // namespace
}  // namespace porukano::testing
