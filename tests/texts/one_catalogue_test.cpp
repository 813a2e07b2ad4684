// Every text the user reads goes through Qt's translation system, and every translation is
// finished: a Japanese sentence written out in the code outside a translate() call would stay
// Japanese under an English locale, and a text missing from a .ts file would too.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace porukano::testing {
namespace {

// Reads the program's C++ sources with a small tokenizer and holds them against its translations.
// ScanTheProgram feeds each source to Scan, which splits it with Tokens and sorts the literals
// into translate() calls and non-ASCII strings outside them. The first test looks at the strings
// outside, the second looks up each call in the compiled English translation, and the third reads
// the .ts files on their own through ReadTs. The last one runs Scan on a snippet to check the
// reader itself. The source tree must be present at run time, under the path compiled in here.
const QString kRoot = QStringLiteral(PORUKANO_SOURCE_DIR "/");
// A folder not listed here is not scanned, and a listed one that does not exist simply yields no
// files. A new folder with texts for the user has to be added.
const QStringList kFolders = {QStringLiteral("app"),    QStringLiteral("ui"),
                              QStringLiteral("engine"), QStringLiteral("cli"),
                              QStringLiteral("texts"),  QStringLiteral("platform")};

// Character literals are stored as Other with a lone quote as text; their content is dropped.
struct Token {
    enum Kind { Word, String, Other } kind;
    QString text;  // a string's value, its escapes read
    int line;
};

// The value of a C++ string literal's body (between the quotes).
QString Unescaped(const QString& body) {
    QString value;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // A backslash at the very end has nothing after it to escape, so it is kept as an ordinary
        // character.
        if (body[i] != QLatin1Char('\\') || i + 1 == body.size()) {
            value += body[i];
            continue;
        }
        // Taking the second character here keeps it from being read again: two backslashes and an
        // n give a backslash and an n, not a line break.
        const QChar next = body[++i];
        switch (next.unicode()) {
            case 'n':
                value += QLatin1Char('\n');
                break;
            case 't':
                value += QLatin1Char('\t');
                break;
            default:
                value += next;  // \\, \", \'
        }
    }
    return value;
}

// The words, string literals and other characters of a C++ source, comments left out.
std::vector<Token> Tokens(const QString& code) {
    std::vector<Token> tokens;
    int line = 1;
    // The loop has no step of its own; each branch must move i past what it read, or the loop
    // would not end.
    for (qsizetype i = 0; i < code.size();) {
        const QChar c = code[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (code.mid(i, 2) == QLatin1String("//")) {
            // Stops on the line break, not after it, so that the branch above counts the line. A
            // comment on the last line without a break gives -1, which becomes the end of the
            // code.
            i = code.indexOf(QLatin1Char('\n'), i);
            i = i < 0 ? code.size() : i;
        } else if (code.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? code.size() : end + 2;
            // The comment is skipped in one go, so its line breaks are added here to keep later
            // line numbers right.
            line += int(code.mid(i, stop - i).count(QLatin1Char('\n')));
            i = stop;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            while (j < code.size() && code[j] != c) {
                // An escape is stepped over as a pair, so an escaped quote does not end the
                // literal.
                j += code[j] == QLatin1Char('\\') ? 2 : 1;
            }
            if (c == QLatin1Char('"')) {
                tokens.push_back({Token::String, Unescaped(code.mid(i + 1, j - i - 1)), line});
            } else {
                // The content is left out on purpose: a quoted '"' must not open a string, and a
                // quoted parenthesis or comma must not count when Scan walks through a call's
                // arguments.
                tokens.push_back({Token::Other, QStringLiteral("'"), line});
            }
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            // Digits are taken as well, so a number is one Word. A wrapper such as QStringLiteral
            // becomes a Word of its own before its parenthesis and string.
            qsizetype j = i;
            while (j < code.size() && (code[j].isLetterOrNumber() || code[j] == QLatin1Char('_'))) {
                ++j;
            }
            tokens.push_back({Token::Word, code.mid(i, j - i), line});
            i = j;
        } else {
            // White space leaves no token, so literals written on successive lines end up side by
            // side, which JoinedLiteral relies on. Punctuation goes in one character at a time:
            // "::" makes two tokens.
            if (!c.isSpace()) {
                tokens.push_back({Token::Other, QString(c), line});
            }
            ++i;
        }
    }
    return tokens;
}

// One translate() call as found in the code; `where` is the "file:line" of the word translate, and
// numerus says that the call passes a count.
struct Message {
    QString context;
    QString source;
    bool numerus = false;
    QString where;
};

// Scan appends to both lists, so one object gathers the results of all files.
struct SourceScan {
    std::vector<Message> translated;  // each translate("Context", "text") of the program
    QStringList outside;              // "file:line: text" of a literal beyond ASCII elsewhere
};

bool IsBeyondAscii(const QString& text) {
    // Works on UTF-16 units; both halves of a surrogate pair lie above 0x7f, so characters outside
    // the basic plane are found too.
    for (const QChar c : text) {
        if (c.unicode() > 0x7f) {
            return true;
        }
    }
    return false;
}

// Reads adjacent string literals from `at` as one, as the compiler joins them.
QString JoinedLiteral(const std::vector<Token>& tokens, std::size_t& at) {
    // Leaves `at` on the first token that is not a string; if there is no string at `at`, it stays
    // put and the result is empty.
    QString joined;
    while (at < tokens.size() && tokens[at].kind == Token::String) {
        joined += tokens[at++].text;
    }
    return joined;
}

void Scan(const QString& relative, const QString& code, SourceScan& scan) {
    const std::vector<Token> tokens = Tokens(code);
    // Filled by the first pass and read by the second: a literal marked here belongs to a
    // translate() call and is not reported as outside.
    std::vector<bool> inTranslate(tokens.size(), false);
    // Written as i + 2 < size because the size is unsigned: size - 2 would wrap around for a
    // source of fewer than two tokens.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        // Matches the bare word, so any qualification before it does not matter. A call whose
        // context is not a literal is passed over, and non-ASCII literals in it then count as
        // outside.
        if (tokens[i].kind != Token::Word || tokens[i].text != QLatin1String("translate") ||
            tokens[i + 1].text != QLatin1String("(") || tokens[i + 2].kind != Token::String) {
            continue;
        }
        std::size_t at = i + 2;
        Message message;
        message.where = QStringLiteral("%1:%2").arg(relative).arg(tokens[i].line);
        message.context = JoinedLiteral(tokens, at);
        // Without a comma after the context this is not the expected form; nothing has been marked
        // yet, so its literals remain for the second pass.
        if (at >= tokens.size() || tokens[at].text != QLatin1String(",")) {
            continue;
        }
        ++at;
        message.source = JoinedLiteral(tokens, at);
        // translate(context, source, disambiguation, n): a fourth argument makes a plural.
        int commas = 0;
        // Starts on the token after the source text, inside the call's own parenthesis at depth 0.
        // Commas in a nested call such as f(a, b) sit at depth 1 and are not counted.
        for (std::size_t j = at, depth = 0; j < tokens.size(); ++j) {
            if (tokens[j].text == QLatin1String("(")) {
                ++depth;
            } else if (tokens[j].text == QLatin1String(")")) {
                // The comparison comes before the decrement: a closing parenthesis at depth 0 is
                // the end of the call itself, and the loop stops there.
                if (depth-- == 0) {
                    break;
                }
            } else if (tokens[j].text == QLatin1String(",") && depth == 0) {
                ++commas;
            }
        }
        // After the source, "nullptr, n" brings one comma before each argument, so two commas mean
        // four arguments and a plural.
        message.numerus = commas >= 2;
        // Covers the context and the source, since `at` is one past the source. A non-ASCII
        // literal in a later argument, such as the disambiguation, is still reported.
        for (std::size_t j = i + 2; j < at; ++j) {
            inTranslate[j] = true;
        }
        scan.translated.push_back(message);
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::String && !inTranslate[i] && IsBeyondAscii(tokens[i].text)) {
            scan.outside << QStringLiteral("%1:%2: \"%3\"")
                                .arg(relative)
                                .arg(tokens[i].line)
                                .arg(tokens[i].text);
        }
    }
}

SourceScan ScanTheProgram() {
    SourceScan scan;
    for (const QString& folder : kFolders) {
        QDirIterator files(kRoot + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            // ASSERT cannot be used in a function that returns a value. A file that does not open
            // is recorded as a failure and then scanned as empty.
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            Scan(path.mid(kRoot.size()), QString::fromUtf8(file.readAll()), scan);
        }
    }
    return scan;
}

// One message element of a .ts file: a plain one yields one form, a numerus one yields a form for
// each numerusform element.
struct TsEntry {
    QString context;
    QString source;
    bool numerus = false;
    QString type;       // "unfinished", "vanished", "obsolete" or ""
    QStringList forms;  // the translation, or its plural forms
};

struct TsFile {
    QString language;
    QString sourceLanguage;
    std::vector<TsEntry> entries;
};

TsFile ReadTs(const QString& path) {
    TsFile ts;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context;
    TsEntry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // The entry is stored at the closing tag, because its source and forms arrive as
            // separate elements before it.
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
                ts.entries.push_back(entry);
            }
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            ts.language = xml.attributes().value(QLatin1String("language")).toString();
            ts.sourceLanguage = xml.attributes().value(QLatin1String("sourcelanguage")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // A fresh entry drops the forms of the previous message. The context is copied in
            // because its name comes once, ahead of all the messages under it.
            entry = TsEntry{context, {}, false, {}, {}};
            entry.numerus =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            // With a numerus message the text lies in child elements. readElementText would raise
            // an error on them, so they are left to the numerusform branch.
            if (!entry.numerus) {
                entry.forms << xml.readElementText();
            }
        } else if (name == QLatin1String("numerusform")) {
            entry.forms << xml.readElementText();
        }
    }
    // Broken XML also ends the loop, so without this check a file cut short would pass with the
    // entries read so far.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return ts;
}

QStringList TsFiles() {
    QStringList files;
    QDirIterator found(kRoot + QStringLiteral("translations"), {QStringLiteral("*.ts")},
                       QDir::Files);
    while (found.hasNext()) {
        files << found.next();
    }
    // QDirIterator promises no order; sorting makes the test's output the same on each machine.
    files.sort();
    return files;
}

// "%1", "%2", "%n" ... of a text, each once, sorted: a translation must keep every one.
QStringList Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%(?:[1-9]|L?n)"));
    // A set, since a translation may use a placeholder in another order or more than once: "%2 of
    // %1" and "%1: %2" compare as equal.
    QSet<QString> found;
    for (const auto& match : placeholder.globalMatch(text)) {
        found.insert(match.captured());
    }
    QStringList sorted(found.begin(), found.end());
    sorted.sort();
    return sorted;
}

TEST(OneCatalogue, NoTextBeyondAsciiStandsOutsideTheTranslationSystem) {
    const SourceScan scan = ScanTheProgram();
    EXPECT_TRUE(scan.outside.isEmpty()) << "texts to give to QCoreApplication::translate:\n"
                                        << scan.outside.join(QLatin1Char('\n')).toStdString();
    // The scan saw the program's texts at all: the catalogue's first sentence is among them.
    const bool sawPrompt =
        std::any_of(scan.translated.begin(), scan.translated.end(), [](const Message& m) {
            // Guards against a scan that finds nothing and would therefore pass. When this
            // sentence is changed in the catalogue, it has to be changed here as well.
            return m.context == QLatin1String("Texts") &&
                   m.source == QStringLiteral("ディスク #%1 をセットしてください");
        });
    EXPECT_TRUE(sawPrompt);
}

TEST(OneCatalogue, EveryTextOfTheProgramHasItsEnglish) {
    // Asked directly and not installed, so the test does not change the language of the process.
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/porukano_en.qm")))
        << "the English translation is carried as a resource";
    QStringList missing;
    for (const Message& message : ScanTheProgram().translated) {
        const QByteArray context = message.context.toUtf8();
        const QByteArray source = message.source.toUtf8();
        // A count of 2 asks for the plural form, and -1 is Qt's value for a text without a count.
        // An empty answer means that the translation has no such entry.
        const QString english = translator.translate(context.constData(), source.constData(),
                                                     nullptr, message.numerus ? 2 : -1);
        if (english.isEmpty()) {
            missing << QStringLiteral("%1: [%2] %3")
                           .arg(message.where, message.context, message.source);
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "run the update_translations target and translate:\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(OneCatalogue, EveryTranslationIsFinishedAndKeepsItsPlaceholders) {
    const QStringList files = TsFiles();
    // With no files the loop below would check nothing and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        const TsFile ts = ReadTs(path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ts.sourceLanguage.toStdString(), "ja");
        ASSERT_FALSE(ts.entries.empty());
        for (const TsEntry& entry : ts.entries) {
            SCOPED_TRACE((entry.context + QStringLiteral(": ") + entry.source).toStdString());
            // Any type at all is a failure: a finished entry still in use carries none.
            EXPECT_EQ(entry.type.toStdString(), "") << "an entry left unfinished or no longer used";
            // English has a singular and a plural.
            ASSERT_EQ(entry.forms.size(), entry.numerus ? 2 : 1);
            for (const QString& form : entry.forms) {
                EXPECT_FALSE(form.trimmed().isEmpty());
                // The sorted placeholders are joined into one string on each side, so a failure
                // shows both sets whole.
                EXPECT_EQ(Placeholders(form).join(QLatin1Char(' ')).toStdString(),
                          Placeholders(entry.source).join(QLatin1Char(' ')).toStdString())
                    << form.toStdString();
                if (ts.language == QLatin1String("en")) {
                    // The ellipsis U+2026 is the one character beyond ASCII that English may keep.
                    // It is removed from a copy, because remove() changes its string and form is
                    // const.
                    EXPECT_FALSE(IsBeyondAscii(QString(form).remove(QChar(0x2026))))
                        << "Japanese left in the English: " << form.toStdString();
                }
            }
        }
    }
}

TEST(OneCatalogue, ReadsTheCodeAsTheCompilerDoes) {
    SourceScan scan;
    // Each line holds one trap: a literal in a line comment, one in a block comment beside "a//b",
    // a source text split over two lines with a count after it, and a quoted '"' before a real
    // string.
    Scan(QStringLiteral("a.cpp"),
         QStringLiteral("x = 1;  // the closing \"終了\"\n"
                        "/* \"中断\" */ f(\"a//b\");\n"
                        "g(QCoreApplication::translate(\"Ctx\", \"分割\"\n"
                        "                              \"中\", nullptr, n));\n"
                        "c = '\"'; h(QStringLiteral(\"組立\"));\n"),
         scan);
    ASSERT_EQ(scan.translated.size(), 1u);
    EXPECT_EQ(scan.translated[0].context.toStdString(), "Ctx");
    EXPECT_EQ(scan.translated[0].source.toStdString(), "分割中");
    EXPECT_TRUE(scan.translated[0].numerus);
    EXPECT_EQ(scan.outside.join(QLatin1Char('\n')).toStdString(), "a.cpp:5: \"組立\"");
}

}  // namespace
}  // namespace porukano::testing
