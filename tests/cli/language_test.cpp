// pkn in the user's language: the locale chooses English or the program's Japanese for its help,
// its errors and the lines of a run, as it chooses for the window.

#include "tests/cli/CliTest.h"
#include "tests/cli/DiskRig.h"
#include "tests/support/TestDrives.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

namespace porukano::testing {
namespace {

// Runs pkn under chosen locale variables and checks the text it writes and its exit codes. Each
// row of the parameterised suite pairs an environment with the expected start of the help and the
// whole usage error; RunIn lays that environment over the options from InDir(). The PknInEnglish
// tests set LANG themselves and follow longer runs: the help pages, a split by size, the disk
// prompt and a JSON verify. Exit codes and JSON reason codes are expected to stay the same
// whatever the language, so they are compared apart from the messages.
struct LocaleRow {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* helpStart;   // how `pkn help` begins
    const char* usageError;  // what pkn says to a command line with no command
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in LocaleRow's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const LocaleRow& row, std::ostream* out) {
    *out << row.name;
}

const char* kEnglishHelp = "Usage: pkn COMMAND [OPTION]... ARGUMENT...\n";
const char* kJapaneseHelp = "使い方: pkn コマンド [オプション] 引数…\n";
const char* kEnglishError = "pkn: No command given\nRun pkn --help for usage\n";
const char* kJapaneseError = "pkn: コマンドを指定してください\n使い方は pkn --help で表示します\n";

class PknLanguage : public CliTest, public ::testing::WithParamInterface<LocaleRow> {
  protected:
    PknResult RunIn(const QStringList& arguments) const {
        PknOptions options = InDir();
        for (const auto& [name, value] : GetParam().environment) {
            // Assigning through [] lets the row win over a value that InDir() may have set for the
            // same variable; its other entries stay.
            options.environment[name] = value;
        }
        return PknProcess::Run(arguments, {}, options);
    }
};

TEST_P(PknLanguage, SpeaksTheLocalesLanguage) {
    const LocaleRow& row = GetParam();
    const PknResult help = RunIn({QStringLiteral("help")});
    EXPECT_EQ(help.exitCode, 0) << Said(help);
    EXPECT_TRUE(help.out.startsWith(QString::fromUtf8(row.helpStart))) << Said(help);
    const PknResult wrong = RunIn({});
    EXPECT_EQ(wrong.exitCode, 3) << Said(wrong);  // the exit codes do not change with the language
    // The whole error text is compared, final newline included, while the help above is matched
    // only by its beginning.
    EXPECT_EQ(wrong.err.toStdString(), row.usageError);
}

// The rows also fix which variable wins: LC_ALL beats LANG, and LANGUAGE beats LANG. In "fr:en"
// there is no French to give, so the next entry, English, is taken. A locale with no translation,
// such as de_DE, falls back to Japanese. The row names become part of the test names, so they must
// be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Locales, PknLanguage,
    ::testing::Values(
        LocaleRow{"English", {{"LANG", "en_US.UTF-8"}}, kEnglishHelp, kEnglishError},
        LocaleRow{"Japanese", {{"LANG", "ja_JP.UTF-8"}}, kJapaneseHelp, kJapaneseError},
        LocaleRow{"CUtf8", {{"LANG", "C.UTF-8"}}, kJapaneseHelp, kJapaneseError},
        // ASCII only: Japanese would be unreadable there.
        LocaleRow{"PlainC", {{"LANG", "C"}}, kEnglishHelp, kEnglishError},
        LocaleRow{"Untranslated", {{"LANG", "de_DE.UTF-8"}}, kJapaneseHelp, kJapaneseError},
        LocaleRow{"LanguageList",
                  {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:en"}},
                  kEnglishHelp,
                  kEnglishError},
        LocaleRow{"LcAllOverLang",
                  {{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}},
                  kEnglishHelp,
                  kEnglishError}),
    [](const auto& info) { return std::string(info.param.name); });

class PknInEnglish : public CliTest {};

// Every page of the help has its English, none is left Japanese.
TEST_F(PknInEnglish, HelpPagesAreAllEnglish) {
    for (const char* command : {"split", "assemble", "info", "verify"}) {
        PknOptions options = InDir();
        options.environment["LANG"] = "en_US.UTF-8";
        const PknResult page =
            PknProcess::Run({QStringLiteral("help"), QString::fromLatin1(command)}, {}, options);
        EXPECT_EQ(page.exitCode, 0) << Said(page);
        EXPECT_TRUE(page.out.startsWith(QStringLiteral("Usage: pkn %1 ").arg(command)))
            << Said(page);
        for (const QChar c : page.out) {
            // Kana, kanji and full-width punctuation all lie above 0x7F, so one untranslated
            // phrase is enough to fail. ASSERT stops at the first such character; EXPECT would
            // report a Japanese page once per character.
            ASSERT_LT(c.unicode(), 0x80) << command << ": " << page.out.toStdString();
        }
    }
}

// A split cut by size, in English from the first line to the last; the pieces are the same as
// the Japanese run's.
TEST_F(PknInEnglish, SplitsInEnglish) {
    // Each 2048-byte piece spends 512 bytes on its header and holds 1536 of data. 5000 bytes
    // therefore need four pieces, the last with 5000 - 3 * 1536 = 392 bytes.
    Write(Dir() / "DATA.BIN", TestDrives::pattern(5000, 7));
    PknOptions options = InDir();
    options.environment["LANG"] = "en_US.UTF-8";
    const PknResult split =
        PknProcess::Run({QStringLiteral("split"), QStringLiteral("DATA.BIN"),
                         QStringLiteral("parts"), QStringLiteral("--size"), QStringLiteral("2048")},
                        {}, options);
    ASSERT_EQ(split.exitCode, 0) << Said(split);
    const QStringList lines = split.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line for the file, four for the disks and one to close make six. It has to be an ASSERT,
    // as the checks below index up to lines[5].
    ASSERT_EQ(lines.size(), 6) << Said(split);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("DATA.BIN  5000 bytes  "))) << Said(split);
    EXPECT_EQ(lines[1].toStdString(), "Splitting disk #1");
    EXPECT_EQ(lines[4].toStdString(), "Splitting disk #4");
    EXPECT_EQ(lines[5].toStdString(), "The file was split (4 disks)");
    EXPECT_EQ(HeaderOf(Dir() / "parts" / "4" / "DATA.pkn").PieceNumber, 4);
}

// The disk prompt and its answers in English; a disk not changed and a stop said so too.
TEST_F(PknInEnglish, AsksForTheNextDiskInEnglish) {
    // 100000 bytes do not fit on one disk of 64 KiB, so pkn has to ask for the second. Where the
    // rig cannot be set up the test is skipped, not failed.
    DiskRig rig(2, 64 * 1024);
    if (!rig.Failure().isEmpty()) {
        GTEST_SKIP() << rig.Failure().toStdString();
    }
    Write(rig.Work() / "SMALL.BIN", TestDrives::pattern(100000, 5));
    rig.Insert(1);
    const QString prompt = QStringLiteral("\aInsert disk #2 [Enter: OK / q: stop] ");
    PknProcess pkn({QStringLiteral("split"), QStringLiteral("SMALL.BIN"), Arg(rig.Drive())},
                   {rig.Work(), false, {{"LANG", "en_US.UTF-8"}}});
    ASSERT_TRUE(pkn.WaitForError(prompt)) << pkn.ErrorSoFar().toStdString();
    pkn.Type({});  // disk 1 still in
    // The first prompt is still in the collected output, so the wait is for a second occurrence;
    // waiting for one would succeed at once, before pkn had answered.
    ASSERT_TRUE(pkn.WaitForError(prompt, 2)) << pkn.ErrorSoFar().toStdString();
    EXPECT_TRUE(pkn.ErrorSoFar().contains(
        QStringLiteral("The disk was not changed (disk #1 is still in)")));
    pkn.Type(QStringLiteral("q"));
    const PknResult result = pkn.Finish();
    EXPECT_EQ(result.exitCode, 1) << Said(result);
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("Splitting the file was stopped\n")))
        << Said(result);
}

// --json keeps its codes in every language; only the message beside them is translated.
TEST_F(PknInEnglish, VerifyInJsonGivesTheSameCodesInEveryLanguage) {
    Write(Dir() / "DATA.BIN", TestDrives::pattern(5000, 9));
    const std::vector<std::filesystem::path> pieces =
        CutBySize(QStringLiteral("DATA.BIN"), QStringLiteral("2048"), QStringLiteral("parts"));
    ASSERT_EQ(pieces.size(), 4u);
    // Sealing comes before the damage so that the stored checks are those of the good data. In the
    // other order there would be no mismatch to find.
    Seal(pieces);
    Damage(pieces[1], 10);
    Write(Dir() / "NOTES.TXT", "notes");
    QStringList arguments = {QStringLiteral("verify"), QStringLiteral("--json"),
                             QStringLiteral("NOTES.TXT")};
    for (const auto& piece : pieces) {
        arguments << Arg(piece);
    }
    std::map<std::string, QJsonObject> said;
    for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        PknOptions options = InDir();
        options.environment["LANG"] = lang;
        const PknResult verify = PknProcess::Run(arguments, {}, options);
        EXPECT_EQ(verify.exitCode, 2) << Said(verify);
        said[lang] = QJsonDocument::fromJson(verify.out.toUtf8()).object();
    }
    // The disks are listed from disk 1 upwards, so index 1 is disk 2, the damaged piece. NOTES.TXT
    // is named first on the command line but is listed under "others".
    const auto disk2 = [&](const char* lang) {
        return said[lang][QStringLiteral("disks")].toArray()[1].toObject();
    };
    const auto other = [&](const char* lang) {
        return said[lang][QStringLiteral("others")].toArray()[0].toObject();
    };
    for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        EXPECT_EQ(disk2(lang)[QStringLiteral("reason")].toString().toStdString(), "data-damaged");
        EXPECT_EQ(other(lang)[QStringLiteral("reason")].toString().toStdString(), "no-header");
    }
    EXPECT_EQ(disk2("en_US.UTF-8")[QStringLiteral("message")].toString().toStdString(),
              "Damaged data (the checksum does not match)");
    EXPECT_EQ(disk2("ja_JP.UTF-8")[QStringLiteral("message")].toString().toStdString(),
              "データが壊れています（検査値が合いません）");
    EXPECT_EQ(other("en_US.UTF-8")[QStringLiteral("message")].toString().toStdString(),
              "Not a piece file (no 512-byte header)");
}

}  // namespace
}  // namespace porukano::testing
