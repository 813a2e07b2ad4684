#pragma once
// Which language the program speaks, chosen from the locale as Qt and GNU programs read it, and
// the translations that make it so: the program's own texts and Qt's (the standard buttons).
// Japanese is the language the texts are written in; English is the one translation.

#include <QString>

namespace porukano::texts {

enum class Language { Japanese, English };

// The locale variables of a process, as they are set ("" for unset).
struct LocaleEnvironment {
    QString language;    // LANGUAGE: a list of languages, "fr:en"
    QString lcAll;       // LC_ALL
    QString lcMessages;  // LC_MESSAGES
    QString lang;        // LANG
};
LocaleEnvironment LocaleEnvironmentOfProcess();

// The window can draw Japanese whatever the locale's charset; a terminal under the plain C or
// POSIX locale (ASCII) cannot show it.
enum class FrontEnd { Window, Terminal };

// The messages locale is the first set of LC_ALL, LC_MESSAGES and LANG (the C locale when none
// is). Under C or POSIX, LANGUAGE is ignored, as GNU programs ignore it; C.UTF-8 keeps the
// program's Japanese, and so does plain C in the window, while pkn speaks English there.
// Otherwise the first language of LANGUAGE and then of the messages locale that the program has
// texts in wins; a locale without a translation (de_DE, fr_FR) keeps Japanese.
Language ChooseLanguage(const LocaleEnvironment& environment, FrontEnd frontEnd);

// Installs the texts of `language` in the running application: the program's English texts, or
// none for Japanese (the texts are written in it); Qt's own Japanese texts (qtbase_ja, from
// Debian's qt6-translations-l10n) for Japanese, Qt's built-in English for English. Whatever an
// earlier call installed goes first, so a test may switch back. Returns false when a translation
// could not be loaded (the texts then stay as written).
bool InstallLanguage(Language language);

// The language the last InstallLanguage installed (Japanese before any call).
Language InstalledLanguage();

// "ja" or "en", for a help file or a manual page in the user's language.
QString LanguageCode(Language language);

}  // namespace porukano::texts
