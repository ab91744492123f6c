/*
 * Pins the mapping between theme tokens, numeric ids and darkness, then how a theme is chosen from
 * a preferences document and from the stored preferences. The mode selects the light or the dark
 * slot, and the slot holds the theme id, so the effective theme follows from both. The last test
 * works on stored state, so the order of its setters matters.
 */
#include "app/ui/appearance/Theme.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::app_preferences;

TEST(Theme, TokensAndDarkness)
{
    // Each row is checked from token to id and back, so renumbering or renaming a theme fails
    // here. Darkness follows no pattern in the ids, which is why it is listed per row.
    const struct {
        const char* token;
        int id;
        bool dark;
    } themes[] = {{"light", 0, false}, {"dark", 1, true}, {"legacy", 2, true}, {"legacy_light", 3, false},
        {"midnight", 4, true}, {"forest", 5, false}, {"paper", 6, false}, {"lavender", 7, false},
        {"catppuccin_mocha", 8, true}, {"catppuccin_latte", 9, false}, {"nord", 10, true}, {"noah", 11, true},
        {"yuzu", 12, false}, {"sky", 13, false}, {"dracula", 14, true}, {"tokyo_night", 15, true}};
    for (const auto& t : themes) {
        const ThemeId id = themeIdFromToken(QString::fromLatin1(t.token));
        EXPECT_EQ(int(id), t.id) << t.token;
        EXPECT_EQ(themeIdToken(id), QString::fromLatin1(t.token));
        EXPECT_EQ(isDarkThemeId(id), t.dark) << t.token;
    }
    // Tokens are trimmed and matched in any letter case. Unknown and empty ones give id 1, the
    // dark theme.
    EXPECT_EQ(int(themeIdFromToken(QStringLiteral("  DRACULA "))), 14);
    EXPECT_EQ(int(themeIdFromToken(QStringLiteral("solarized"))), 1);
    EXPECT_EQ(int(themeIdFromToken(QString())), 1);
    // 16 is one past the last id in the table. Its token falls back to "dark" while the darkness
    // query answers false, so one answer cannot be derived from the other.
    EXPECT_EQ(themeIdToken(ThemeId(16)), QStringLiteral("dark"));
    EXPECT_FALSE(isDarkThemeId(ThemeId(16)));

    EXPECT_EQ(themeModeFromToken(QStringLiteral(" Light ")), ThemeMode::Light);
    EXPECT_EQ(themeModeFromToken(QStringLiteral("legacy")), ThemeMode::Legacy);
    EXPECT_EQ(themeModeFromToken(QStringLiteral("auto")), ThemeMode::System);
    EXPECT_EQ(themeModeToken(ThemeMode(7)), QStringLiteral("system"));
    EXPECT_FALSE(isDarkThemeMode(ThemeMode::Light));
    EXPECT_TRUE(isDarkThemeMode(ThemeMode::Legacy));
    // The offscreen platform reports no colour scheme: the system mode counts as dark.
    EXPECT_TRUE(isDarkThemeMode(ThemeMode::System));
}

TEST(Theme, SlotsFallBackWhenDarknessDoesNotFit)
{
    // Both slots hold a theme of the wrong darkness, dracula being dark and paper light. Each slot
    // then falls back to its own plain theme, not to the theme in the other slot.
    const QJsonObject doc = QJsonDocument::fromJson(
        R"({"ui":{"light_theme":"dracula","dark_theme":"paper"}})").object();
    EXPECT_EQ(themeIdForSlotFromDocument(doc, QStringLiteral("light_theme")), ThemeId::Light);
    EXPECT_EQ(themeIdForSlotFromDocument(doc, QStringLiteral("dark_theme")), ThemeId::Dark);
    const QJsonObject nord = QJsonDocument::fromJson(R"({"ui":{"dark_theme":"nord","light_theme":"sky"}})").object();
    EXPECT_EQ(themeIdForSlotFromDocument(nord, QStringLiteral("dark_theme")), ThemeId::Nord);
    EXPECT_EQ(themeIdForSlotFromDocument(nord, QStringLiteral("light_theme")), ThemeId::Sky);
    EXPECT_EQ(themeModeTokenFromDocument(QJsonObject()), QStringLiteral("system"));
}

TEST(Theme, StoredChoicesGoThroughPreferences)
{
    // Legacy is not stored as a mode. It becomes mode "dark" plus "legacy" in the dark slot, so
    // the mode reads back as Dark and only the effective id still shows Legacy.
    setPreferredThemeMode(ThemeMode::Legacy);
    const QJsonObject ui = readPreferencesDocument().value(QStringLiteral("ui")).toObject();
    EXPECT_EQ(ui.value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
    EXPECT_EQ(ui.value(QStringLiteral("dark_theme")).toString(), QStringLiteral("legacy"));
    EXPECT_EQ(preferredThemeMode(), ThemeMode::Dark);
    EXPECT_EQ(effectiveThemeId(), ThemeId::Legacy);

    setPreferredThemeMode(ThemeMode::Light);
    setPreferredLightThemeId(ThemeId::Yuzu);
    // Filling the dark slot while the light mode is active must not change the effective theme; it
    // only shows after the mode switch below.
    setPreferredDarkThemeId(ThemeId::TokyoNight);
    EXPECT_EQ(preferredLightThemeId(), ThemeId::Yuzu);
    EXPECT_EQ(preferredDarkThemeId(), ThemeId::TokyoNight);
    EXPECT_EQ(effectiveThemeId(), ThemeId::Yuzu);
    setPreferredThemeMode(ThemeMode::Dark);
    EXPECT_EQ(effectiveThemeId(), ThemeId::TokyoNight);
}
