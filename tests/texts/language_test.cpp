// The language the program speaks, chosen from the locale as Qt and GNU programs read it, and the
// English that an English locale gets.

#include "texts/Language.h"
#include "cli/TerminalTexts.h"
#include "texts/Texts.h"
#include "ui/WindowTexts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace porukano::texts {
namespace {

// Checks two things: which language a set of locale variables leads to for each front end, and
// what the texts read as once a language is installed. The table rows go through Env into
// ChooseLanguage as plain values, so no row sets a variable of the process. The text tests instead
// call InstallLanguage first and then compare whole strings. The installed language outlives a
// single test, which is why the English fixture puts Japanese back when it is done.
struct LocaleRow {
    const char* name;
    LocaleEnvironment environment;
    Language window;
    Language terminal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LocaleRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const LocaleRow& row, std::ostream* out) {
    *out << row.name;
}

class LocaleChoice : public ::testing::TestWithParam<LocaleRow> {};

TEST_P(LocaleChoice, GivesEachFrontEndItsLanguage) {
    const LocaleRow& row = GetParam();
    // EXPECT rather than ASSERT, so a wrong window language does not hide the terminal's result
    // for the same row.
    EXPECT_EQ(ChooseLanguage(row.environment, FrontEnd::Window), row.window);
    EXPECT_EQ(ChooseLanguage(row.environment, FrontEnd::Terminal), row.terminal);
}

// Short names keep a table row on one line; in each row the window's language comes first, then
// the terminal's.
constexpr Language ja = Language::Japanese;
constexpr Language en = Language::English;

LocaleEnvironment Env(const char* language, const char* lcAll, const char* lcMessages,
                      const char* lang) {
    // The members are filled by position and all four are given a QString, so two swapped
    // arguments would still compile and quietly test the wrong variable.
    return {QString::fromLatin1(language), QString::fromLatin1(lcAll),
            QString::fromLatin1(lcMessages), QString::fromLatin1(lang)};
}

// For "fr:de" neither entry is translated, so LANG=en_US decides and both get English; for "fr:en"
// the first entry is skipped and the second wins over a German LANG. The lambda makes each row's
// name part of the test's name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleChoice,
    ::testing::Values(
        LocaleRow{"EnglishLang", Env("", "", "", "en_US.UTF-8"), en, en},
        LocaleRow{"BritishLang", Env("", "", "", "en_GB.ISO-8859-1"), en, en},
        LocaleRow{"JapaneseLang", Env("", "", "", "ja_JP.UTF-8"), ja, ja},
        LocaleRow{"CUtf8", Env("", "", "", "C.UTF-8"), ja, ja},
        LocaleRow{"CUtf8LowerCase", Env("", "", "", "C.utf8"), ja, ja},
        // ASCII: the window still draws Japanese, a terminal cannot show it.
        LocaleRow{"PlainC", Env("", "", "", "C"), ja, en},
        LocaleRow{"Posix", Env("", "", "", "POSIX"), ja, en},
        LocaleRow{"NothingSet", Env("", "", "", ""), ja, en},
        // No translation in German: the program's own language.
        LocaleRow{"GermanLang", Env("", "", "", "de_DE.UTF-8"), ja, ja},
        LocaleRow{"LcAllOverLang", Env("", "en_US.UTF-8", "", "ja_JP.UTF-8"), en, en},
        LocaleRow{"LcMessagesOverLang", Env("", "", "ja_JP.UTF-8", "en_US.UTF-8"), ja, ja},
        LocaleRow{"LcAllOverLcMessages", Env("", "ja_JP.UTF-8", "en_US.UTF-8", ""), ja, ja},
        // LANGUAGE, a list of preferences, before the locale: the first one translated wins.
        LocaleRow{"LanguageList", Env("fr:en", "", "", "de_DE.UTF-8"), en, en},
        LocaleRow{"LanguageJapaneseFirst", Env("ja:en", "", "", "en_US.UTF-8"), ja, ja},
        LocaleRow{"LanguageUntranslated", Env("fr:de", "", "", "en_US.UTF-8"), en, en},
        LocaleRow{"LanguageWithCountry", Env("en_GB", "", "", "ja_JP.UTF-8"), en, en},
        // Under C or POSIX, GNU programs ignore LANGUAGE.
        LocaleRow{"LanguageIgnoredUnderC", Env("en", "", "", "C.UTF-8"), ja, ja},
        LocaleRow{"LanguageIgnoredUnderPlainC", Env("ja", "C", "", ""), ja, en}),
    [](const auto& info) { return std::string(info.param.name); });

// The texts as an English locale shows them, and back to Japanese.
class EnglishTexts : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so no English text is compared under
    // another language.
    void SetUp() override { ASSERT_TRUE(InstallLanguage(Language::English)); }
    // Runs even when the body failed, so a later test in the same process does not inherit
    // English.
    void TearDown() override { ASSERT_TRUE(InstallLanguage(Language::Japanese)); }
};

TEST_F(EnglishTexts, SayWhatANativeToolWouldSay) {
    EXPECT_EQ(InstalledLanguage(), Language::English);
    EXPECT_EQ(DiskPrompt(2).toStdString(), "Insert disk #2");
    EXPECT_EQ(DiskStatus(OperationKind::Split, 1, DiskStage::Working).toStdString(),
              "Splitting disk #1");
    EXPECT_EQ(DiskStatus(OperationKind::Assemble, 3, DiskStage::Finished).toStdString(),
              "Disk #3 assembled");
    OperationResult finished;
    finished.Outcome = OperationOutcome::Finished;
    // A missing text becomes an empty string and fails as a mismatch, instead of throwing on
    // access.
    EXPECT_EQ(OutcomeText(OperationKind::Split, finished).value_or(QString()).toStdString(),
              "The file was split");
    EXPECT_EQ(TerminalAnswersWithMissing().toStdString(), " [Enter: OK / s: missing / q: stop] ");
    EXPECT_EQ(DiskNumberCaption(5, true).toStdString(), "DISK 5 (last)");
}

TEST_F(EnglishTexts, CountInTheSingularAndThePlural) {
    EXPECT_EQ(RecoveryDiskChoice(1).toStdString(), "1 recovery disk");
    EXPECT_EQ(RecoveryDiskChoice(2).toStdString(), "2 recovery disks");
    EXPECT_EQ(DiskCount(1).toStdString(), "1 disk in all");
    EXPECT_EQ(DiskCount(7).toStdString(), "7 disks in all");
    // Three disks are missing while two can be rebuilt: the list gives the numbers, the second
    // argument gives the limit in the brackets.
    EXPECT_EQ(TooManyMissing({2, 4, 5}, 2).toStdString(),
              "Disks #2, #4, #5 are missing or damaged (the recovery disks can rebuild only 2 "
              "disks)");
}

TEST(JapaneseTexts, AreTheTextsAsWritten) {
    // This test does not use the fixture, so it installs its language itself and does not depend
    // on what ran before.
    ASSERT_TRUE(InstallLanguage(Language::Japanese));
    EXPECT_EQ(DiskPrompt(2).toStdString(), "ディスク #2 をセットしてください");
    EXPECT_EQ(RecoveryDiskChoice(2).toStdString(), "回復ディスク 2 枚");
    EXPECT_EQ(TooManyMissing({2, 4, 5}, 2).toStdString(),
              "ディスク #2、#4、#5 がないか壊れています（回復ディスクで作り直せるのは 2 "
              "枚までです）");
    EXPECT_EQ(LanguageCode(Language::Japanese).toStdString(), "ja");
    EXPECT_EQ(LanguageCode(Language::English).toStdString(), "en");
}

}  // namespace
}  // namespace porukano::texts
