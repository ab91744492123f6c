#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The interface language preference ("ui"."language" of the global preferences)
// and the language in force: the environment override, then the preference,
// then the operating system.
namespace vorlane::app_preferences {

enum class UiLanguage {
    Undecided = 0, // follow the operating system
    English = 1,
    SimplifiedChinese = 2,
    Japanese = 3,
};

struct UiLanguageOption {
    QString token;
    QString label; // in the language current when the list was built
};

// What the language in force is decided from; the no-argument functions below
// fill it from "VORLANE_LANG", the preferences and the system locale.
struct UiLanguageSources {
    QString environment;
    QString preference;
    QStringList systemUiLanguages;
    QString systemLocaleName;
};

// Trimmed, lower-cased, "-" replaced by "_".
QString normalizeLanguageToken(const QString& token);
bool isKnownLanguageToken(const QString& token);
// "en", "zh" or "ja" for a normalised token of that language, else "system".
QString canonicalLanguageToken(const QString& normalizedToken);
UiLanguage uiLanguageFromToken(const QString& token);
// The language of the first name that starts with "zh", "ja" (or is "jp") or "en".
UiLanguage uiLanguageFromLocaleNames(const QStringList& localeNames);

UiLanguage resolveUiLanguage(const UiLanguageSources& sources); // never Undecided
UiLanguage resolveUiLanguage();
// "en", "zh", "ja", or "system" when the environment says "system".
QString effectiveUiLanguage(const UiLanguageSources& sources);
QString effectiveUiLanguage();

// The stored preference, normalised; "system" when missing or not a string.
QString preferredUiLanguage();
// Stores the normalised token ("system" for an empty one); does not switch translations.
bool setPreferredUiLanguage(const QString& token);

// "system", "en", "zh", "ja" with labels translated now.
QList<UiLanguageOption> uiLanguageOptions();

} // namespace vorlane::app_preferences
