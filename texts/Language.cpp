/*
 * Settles from the locale variables whether the program speaks Japanese or English, then loads the
 * translator that choice needs. LocaleEnvironmentOfProcess takes a snapshot, ChooseLanguage turns
 * it into a Language without looking at the process itself, and InstallLanguage acts on the
 * result. The translators in use and the language last asked for are kept in file-level variables
 * that InstallLanguage changes. New translators get the application object as parent, so it must
 * exist before InstallLanguage is called.
 */
#include "texts/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <optional>

namespace porukano::texts {

namespace {

// "en_US.UTF-8@euro" -> "en"; "C.UTF-8" -> "C".
QString LanguageOf(const QString& locale) {
    qsizetype end = locale.size();
    for (const QChar stop : {QLatin1Char('_'), QLatin1Char('.'), QLatin1Char('@')}) {
        const qsizetype at = locale.indexOf(stop);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    return locale.left(end);
}

QString CharsetOf(const QString& locale) {
    const qsizetype dot = locale.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        return {};
    }
    // In "en_US.UTF-8@euro" the dot is at 5 and the @ at 11, so the five characters from 6 on,
    // "UTF-8", are taken; without an @, the -1 takes the rest.
    const qsizetype at = locale.indexOf(QLatin1Char('@'), dot);
    return locale.mid(dot + 1, at < 0 ? -1 : at - dot - 1);
}

bool IsUtf8(const QString& charset) {
    return charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0 ||
           charset.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0;
}

std::optional<Language> TranslatedLanguage(const QString& locale) {
    const QString language = LanguageOf(locale);
    if (language == QLatin1String("ja")) {
        return Language::Japanese;
    }
    if (language == QLatin1String("en")) {
        return Language::English;
    }
    return std::nullopt;
}

Language installed = Language::Japanese;
QTranslator* programTexts = nullptr;
QTranslator* qtTexts = nullptr;

void Remove(QTranslator*& translator) {
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
}

// Loads and installs one translation; owned by the application, so it goes when the
// application does.
bool Install(QTranslator*& slot, const QString& file, const QString& folder) {
    // The slot is written only on success, so after a failure it keeps the null that Remove left
    // there.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(file, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    slot = translator;
    return true;
}

}  // namespace

LocaleEnvironment LocaleEnvironmentOfProcess() {
    // The order must match the fields of LocaleEnvironment, since all four are plain strings and a
    // swap would still compile.
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
            qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG")};
}

Language ChooseLanguage(const LocaleEnvironment& environment, FrontEnd frontEnd) {
    QString messages = QStringLiteral("C");
    for (const QString* value : {&environment.lcAll, &environment.lcMessages, &environment.lang}) {
        // A variable set to nothing counts as unset.
        if (!value->isEmpty()) {
            messages = *value;
            break;
        }
    }
    const QString language = LanguageOf(messages);
    if (language == QLatin1String("C") || language == QLatin1String("POSIX")) {
        const bool ascii = !IsUtf8(CharsetOf(messages));
        return ascii && frontEnd == FrontEnd::Terminal ? Language::English : Language::Japanese;
    }
    QStringList candidates = environment.language.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // With LANGUAGE "fr:en" and LANG "de_DE.UTF-8" the candidates are fr, en and de_DE.UTF-8; fr
    // has no texts, so en wins.
    candidates << messages;
    for (const QString& candidate : candidates) {
        if (const std::optional<Language> chosen = TranslatedLanguage(candidate)) {
            return *chosen;
        }
    }
    return Language::Japanese;
}

bool InstallLanguage(Language language) {
    // Both slots are emptied whatever the new language is, so at most one of them is filled
    // afterwards.
    Remove(programTexts);
    Remove(qtTexts);
    installed = language;
    switch (language) {
        case Language::English:
            return Install(programTexts, QStringLiteral("porukano_en"), QStringLiteral(":/i18n"));
        case Language::Japanese:
            return Install(qtTexts, QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    return false;
}

Language InstalledLanguage() {
    return installed;
}

QString LanguageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ja");
}

}  // namespace porukano::texts
