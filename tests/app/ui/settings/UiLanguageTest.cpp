/*
 * Pins how the interface language is chosen: single tokens are normalised, locale names are
 * searched in order, and the two are combined with the environment and the stored preference. The
 * last test covers the full chain by passing all sources in one struct, so nothing is read from
 * the real environment or system. Undecided and the token "system" stand for no choice at one
 * stage, which leaves the decision to the next.
 */
#include "app/ui/settings/UiLanguage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace prefs = vorlane::app_preferences;
using prefs::UiLanguage;

namespace {

TEST(UiLanguageTest, TokensNormaliseToTheirLanguage)
{
    struct Case {
        QString token;
        bool known;
        UiLanguage language;
        QString canonical;
    };
    // Unknown tokens share the language and canonical form of "system"; only the known flag tells
    // them apart. "zh-TW" is unknown here, although a locale name of that kind is accepted as
    // Chinese below.
    const Case cases[] = {
        { u"system"_s, true, UiLanguage::Undecided, u"system"_s },
        { u" EN-us "_s, true, UiLanguage::English, u"en"_s },
        { u"en_GB"_s, true, UiLanguage::English, u"en"_s },
        { u"zh-Hans-CN"_s, true, UiLanguage::SimplifiedChinese, u"zh"_s },
        { u"zh_hans"_s, true, UiLanguage::SimplifiedChinese, u"zh"_s },
        { u"CN"_s, true, UiLanguage::SimplifiedChinese, u"zh"_s },
        { u"JA-jp"_s, true, UiLanguage::Japanese, u"ja"_s },
        { u"jp"_s, true, UiLanguage::Japanese, u"ja"_s },
        { u"zh-TW"_s, false, UiLanguage::Undecided, u"system"_s },
        { u"fr"_s, false, UiLanguage::Undecided, u"system"_s },
        { u""_s, false, UiLanguage::Undecided, u"system"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token.toStdString());
        EXPECT_EQ(prefs::isKnownLanguageToken(c.token), c.known);
        EXPECT_EQ(prefs::uiLanguageFromToken(c.token), c.language);
        // Canonicalising takes an already normalised token, so the order of the two calls matters:
        // " EN-us " first becomes "en_us" and then "en".
        EXPECT_EQ(prefs::canonicalLanguageToken(prefs::normalizeLanguageToken(c.token)), c.canonical);
    }
    // Normalising trims, lowers the case and turns hyphens into underscores, but keeps the region
    // part.
    EXPECT_EQ(prefs::normalizeLanguageToken(u" Zh-Hans-CN\t"_s), u"zh_hans_cn"_s);
}

TEST(UiLanguageTest, LocaleNamesDecideByTheFirstMatchingName)
{
    // Names that match no supported language are passed over: French is skipped and Japanese wins
    // because it stands before English. With no match at all the result is Undecided, so the
    // caller must supply the fallback.
    EXPECT_EQ(prefs::uiLanguageFromLocaleNames({ u"fr-FR"_s, u"ja-JP"_s, u"en-US"_s }), UiLanguage::Japanese);
    EXPECT_EQ(prefs::uiLanguageFromLocaleNames({ u"de"_s, u"zh-Hant-TW"_s }), UiLanguage::SimplifiedChinese);
    EXPECT_EQ(prefs::uiLanguageFromLocaleNames({ u"JP"_s }), UiLanguage::Japanese);
    EXPECT_EQ(prefs::uiLanguageFromLocaleNames({ u"en-GB"_s, u"ja"_s }), UiLanguage::English);
    EXPECT_EQ(prefs::uiLanguageFromLocaleNames({ u"fr-FR"_s }), UiLanguage::Undecided);
    EXPECT_EQ(prefs::uiLanguageFromLocaleNames({}), UiLanguage::Undecided);
}

TEST(UiLanguageTest, EnvironmentThenPreferenceThenSystem)
{
    struct Case {
        const char* name;
        prefs::UiLanguageSources sources;
        QString effective;
        UiLanguage resolved;
    };
    // Each source list gives the environment, the preference, the system's interface languages and
    // its locale name, in that order of priority. In "locale name decides" the unknown preference
    // acts like "system" and the language list is empty, so "zh_TW" yields "zh". If every stage
    // fails, the result is English.
    const Case cases[] = {
        { "environment wins", { u"JA-jp"_s, u"zh"_s, { u"en-US"_s }, u"en_US"_s }, u"ja"_s, UiLanguage::Japanese },
        { "unknown environment ignored", { u"fr"_s, u"zh"_s, { u"ja-JP"_s }, u"ja_JP"_s }, u"zh"_s,
            UiLanguage::SimplifiedChinese },
        { "blank environment ignored", { u"  "_s, u"en"_s, { u"ja-JP"_s }, u"ja_JP"_s }, u"en"_s, UiLanguage::English },
        // "system" in the environment is taken as a token of its own (English files).
        { "environment says system", { u"system"_s, u"system"_s, { u"ja-JP"_s }, u"ja_JP"_s }, u"system"_s,
            UiLanguage::Japanese },
        { "long preference", { QString(), u"zh_hans_cn"_s, { u"en-US"_s }, u"en_US"_s }, u"zh"_s,
            UiLanguage::SimplifiedChinese },
        { "system preference, later ui language", { QString(), u"system"_s, { u"fr-FR"_s, u"ja-JP"_s }, u"fr_FR"_s },
            u"ja"_s, UiLanguage::Japanese },
        { "nothing matches", { QString(), u"system"_s, { u"fr-FR"_s }, u"fr_FR"_s }, u"en"_s, UiLanguage::English },
        { "locale name decides", { QString(), u"klingon"_s, {}, u"zh_TW"_s }, u"zh"_s, UiLanguage::SimplifiedChinese },
        { "locale name jp", { QString(), u"system"_s, { u"de-DE"_s }, u"jp"_s }, u"ja"_s, UiLanguage::Japanese },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The token and the language agree in each row but one: with "system" in the environment
        // the token stays "system", while the language is still resolved from the system to
        // Japanese.
        EXPECT_EQ(prefs::effectiveUiLanguage(c.sources), c.effective);
        EXPECT_EQ(prefs::resolveUiLanguage(c.sources), c.resolved);
    }
}

} // namespace
