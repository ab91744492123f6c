#pragma once

#include <QJsonObject>
#include <QString>

namespace vorlane {

enum class ThemeId : int {
    Light = 0,
    Dark = 1,
    Legacy = 2,
    LegacyLight = 3,
    Midnight = 4,
    Forest = 5,
    Paper = 6,
    Lavender = 7,
    CatppuccinMocha = 8,
    CatppuccinLatte = 9,
    Nord = 10,
    Noah = 11,
    Yuzu = 12,
    Sky = 13,
    Dracula = 14,
    TokyoNight = 15,
};

enum class ThemeMode : int { System = 0, Light = 1, Dark = 2, Legacy = 3 };

// Trimmed, lower-cased token; anything unknown gives Dark.
ThemeId themeIdFromToken(const QString& token);
QString themeIdToken(ThemeId id);
bool isDarkThemeId(ThemeId id);

ThemeMode themeModeFromToken(const QString& token);
QString themeModeToken(ThemeMode mode);
// System follows the platform's colour scheme and counts as dark when it reports none.
bool isDarkThemeMode(ThemeMode mode);

} // namespace vorlane

namespace vorlane::app_preferences {

// "ui"."theme" of a preferences document, "system" when missing or not a string.
QString themeModeTokenFromDocument(const QJsonObject& document);
// The theme stored for a slot ("light_theme" or "dark_theme") of a document; a theme
// whose darkness does not suit the slot reads as the slot's fallback.
ThemeId themeIdForSlotFromDocument(const QJsonObject& document, const QString& key);

ThemeMode preferredThemeMode();
ThemeId preferredThemeIdForSlot(const QString& key);
ThemeId preferredLightThemeId();
ThemeId preferredDarkThemeId();
void setPreferredThemeMode(ThemeMode mode);
void setPreferredThemeIdForSlot(const QString& key, ThemeId id);
void setPreferredLightThemeId(ThemeId id);
void setPreferredDarkThemeId(ThemeId id);

// The theme on screen for the stored choices: legacy mode shows the legacy theme,
// otherwise the dark or light slot by the mode.
ThemeId effectiveThemeId();

} // namespace vorlane::app_preferences
