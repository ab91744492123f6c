/*
 * Decides the interface language by asking several sources in order and taking the first that
 * names a supported one, with English as the last resort. Tokens are normalised and then looked up
 * in one table, while system locale names are matched by prefix. The overloads without arguments
 * collect the current sources and pass them to the overloads that decide, so the decision depends
 * only on its argument. The preference is read from and written to the shared preferences
 * document.
 */
#include "app/ui/settings/UiLanguage.h"

#include "app/ui/settings/PreferencesDocument.h"

#include <QJsonValue>
#include <QLocale>
#include <QtGlobal>

#include <array>

using namespace Qt::StringLiterals;

namespace vorlane::app_preferences {

namespace {

struct KnownToken {
    QLatin1StringView token;
    UiLanguage language;
};

// Lookup is exact, so tokens must be in normalised form: lower case, with underscores. "system" is
// listed so that it counts as known while still deciding nothing.
constexpr std::array<KnownToken, 12> kKnownTokens = { {
    { "system"_L1, UiLanguage::Undecided },
    { "en"_L1, UiLanguage::English },
    { "en_us"_L1, UiLanguage::English },
    { "en_gb"_L1, UiLanguage::English },
    { "zh"_L1, UiLanguage::SimplifiedChinese },
    { "zh_cn"_L1, UiLanguage::SimplifiedChinese },
    { "zh_hans"_L1, UiLanguage::SimplifiedChinese },
    { "zh_hans_cn"_L1, UiLanguage::SimplifiedChinese },
    { "cn"_L1, UiLanguage::SimplifiedChinese },
    { "ja"_L1, UiLanguage::Japanese },
    { "ja_jp"_L1, UiLanguage::Japanese },
    { "jp"_L1, UiLanguage::Japanese },
} };

// Expects a normalised token. Null means unknown, which callers can tell apart from "system", a
// known entry holding Undecided.
const KnownToken* findKnown(const QString& normalized)
{
    for (const KnownToken& known : kKnownTokens) {
        if (normalized == known.token)
            return &known;
    }
    return nullptr;
}

QString tokenOf(UiLanguage language)
{
    switch (language) {
    case UiLanguage::SimplifiedChinese:
        return u"zh"_s;
    case UiLanguage::Japanese:
        return u"ja"_s;
    // Undecided would also become "en", so canonicalLanguageToken filters it out before calling.
    default:
        return u"en"_s;
    }
}

UiLanguageSources currentSources()
{
    UiLanguageSources sources;
    // An unset variable gives an empty string, which the resolvers skip.
    sources.environment = QString::fromUtf8(qgetenv("VORLANE_LANG"));
    sources.preference = preferredUiLanguage();
    const QLocale system = QLocale::system();
    sources.systemUiLanguages = system.uiLanguages();
    sources.systemLocaleName = system.name();
    return sources;
}

} // namespace

QString normalizeLanguageToken(const QString& token)
{
    // "zh-Hans-CN" becomes "zh_hans_cn", the spelling used in the table.
    return token.trimmed().toLower().replace(u'-', u'_');
}

bool isKnownLanguageToken(const QString& token)
{
    return findKnown(normalizeLanguageToken(token)) != nullptr;
}

QString canonicalLanguageToken(const QString& normalizedToken)
{
    // The argument is not normalised here: "jp" gives "ja", but "JP" is not found and gives
    // "system".
    const KnownToken* known = findKnown(normalizedToken);
    if (!known || known->language == UiLanguage::Undecided)
        return u"system"_s;
    return tokenOf(known->language);
}

UiLanguage uiLanguageFromToken(const QString& token)
{
    const KnownToken* known = findKnown(normalizeLanguageToken(token));
    // Undecided stands for both "system" and unknown text; use isKnownLanguageToken to tell them
    // apart.
    return known ? known->language : UiLanguage::Undecided;
}

UiLanguage uiLanguageFromLocaleNames(const QStringList& localeNames)
{
    // List order is the user's priority, and unsupported names are skipped: "fr-FR" followed by
    // "ja-JP" gives Japanese. Prefixes also accept regions absent from the table, such as "en-AU".
    for (const QString& name : localeNames) {
        const QString normalized = normalizeLanguageToken(name);
        if (normalized.startsWith("zh"_L1))
            return UiLanguage::SimplifiedChinese;
        if (normalized.startsWith("ja"_L1) || normalized == "jp"_L1)
            return UiLanguage::Japanese;
        if (normalized.startsWith("en"_L1))
            return UiLanguage::English;
    }
    return UiLanguage::Undecided;
}

UiLanguage resolveUiLanguage(const UiLanguageSources& sources)
{
    const QString environment = sources.environment.trimmed();
    if (!environment.isEmpty()) {
        const UiLanguage fromEnvironment = uiLanguageFromToken(environment);
        // "system" or unknown text in the environment does not end the search; the preference is
        // asked next.
        if (fromEnvironment != UiLanguage::Undecided)
            return fromEnvironment;
    }
    const UiLanguage fromPreference = uiLanguageFromToken(sources.preference);
    if (fromPreference != UiLanguage::Undecided)
        return fromPreference;
    const UiLanguage fromUiLanguages = uiLanguageFromLocaleNames(sources.systemUiLanguages);
    if (fromUiLanguages != UiLanguage::Undecided)
        return fromUiLanguages;
    const QString localeName = normalizeLanguageToken(sources.systemLocaleName);
    if (localeName.startsWith("zh"_L1))
        return UiLanguage::SimplifiedChinese;
    if (localeName.startsWith("ja"_L1) || localeName == "jp"_L1)
        return UiLanguage::Japanese;
    // English needs no test of its own, since names such as "de_DE" or "C" end here too.
    return UiLanguage::English;
}

UiLanguage resolveUiLanguage()
{
    return resolveUiLanguage(currentSources());
}

QString effectiveUiLanguage(const UiLanguageSources& sources)
{
    const QString environment = sources.environment.trimmed();
    // A known environment token wins even when it is "system". With environment "system" and
    // preference "ja" this returns "system", whereas resolveUiLanguage gives Japanese.
    if (!environment.isEmpty() && isKnownLanguageToken(environment))
        return canonicalLanguageToken(normalizeLanguageToken(environment));
    if (isKnownLanguageToken(sources.preference)) {
        const QString canonical = canonicalLanguageToken(normalizeLanguageToken(sources.preference));
        if (canonical != "system"_L1)
            return canonical;
    }
    // Neither the environment nor the preference named a language by now, so the answer comes from
    // the system sources or the English default.
    return tokenOf(resolveUiLanguage(sources));
}

QString effectiveUiLanguage()
{
    return effectiveUiLanguage(currentSources());
}

QString preferredUiLanguage()
{
    // A missing or non-object "ui" reads as an empty object, so it ends in the "system" case
    // below.
    const QJsonValue stored = readPreferencesDocument().value("ui"_L1).toObject().value("language"_L1);
    if (!stored.isString())
        return u"system"_s;
    // Unknown text is returned as stored; the resolvers treat it as undecided.
    return normalizeLanguageToken(stored.toString());
}

bool setPreferredUiLanguage(const QString& token)
{
    QString normalized = normalizeLanguageToken(token);
    if (normalized.isEmpty())
        normalized = u"system"_s;
    return updatePreferencesDocument([&normalized](QJsonObject& document) {
        // The nested object is a copy, so it must be inserted back for the change to take effect.
        // Other keys under "ui" are kept.
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert("language"_L1, normalized);
        document.insert("ui"_L1, ui);
    });
}

QList<UiLanguageOption> uiLanguageOptions()
{
    // Each token must also be in kKnownTokens, or a saved choice would be read back as undecided.
    return {
        { u"system"_s, qtTrId("dialog.preferences.language.system") },
        { u"en"_s, qtTrId("dialog.preferences.language.english") },
        { u"zh"_s, qtTrId("dialog.preferences.language.chinese") },
        { u"ja"_s, qtTrId("dialog.preferences.language.japanese") },
    };
}

} // namespace vorlane::app_preferences
