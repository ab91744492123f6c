/*
 * Turns theme choices into stored text and back, and works out which theme applies. The first half
 * converts between tokens and enum values; the second reads and writes them under "ui" in the
 * preferences document. A mode picks between a light and a dark slot, each slot holds a theme, and
 * effectiveThemeId joins the two. No choice is cached here, so each getter asks for the document
 * again.
 */
#include "app/ui/appearance/Theme.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "compat/ColorScheme.h"

#include <QJsonValue>

#include <array>

namespace vorlane {

namespace {

// The position is the ThemeId value: "nord" at index 10 is ThemeId::Nord. Keep the order in step
// with the enum, or stored tokens load as another theme.
constexpr std::array<const char*, 16> kThemeTokens = {"light", "dark", "legacy", "legacy_light", "midnight", "forest",
    "paper", "lavender", "catppuccin_mocha", "catppuccin_latte", "nord", "noah", "yuzu", "sky", "dracula",
    "tokyo_night"};
// Bit i is set when the theme with value i is dark: bits 1, 2, 4, 8, 10, 11, 14 and 15. A new dark
// theme needs its bit here as well as its token above.
constexpr unsigned kDarkThemeMask = 0xCD16u;

} // namespace

ThemeId themeIdFromToken(const QString& token)
{
    const QString t = token.trimmed().toLower();
    for (std::size_t i = 0; i < kThemeTokens.size(); ++i) {
        if (t == QLatin1String(kThemeTokens[i]))
            return static_cast<ThemeId>(i);
    }
    return ThemeId::Dark;
}

QString themeIdToken(ThemeId id)
{
    const int i = static_cast<int>(id);
    if (i < 0 || i >= int(kThemeTokens.size()))
        return QStringLiteral("dark");
    return QString::fromLatin1(kThemeTokens[std::size_t(i)]);
}

bool isDarkThemeId(ThemeId id)
{
    const int i = static_cast<int>(id);
    if (i < 0 || i > 15)
        return false;
    return (kDarkThemeMask >> i) & 1u;
}

ThemeMode themeModeFromToken(const QString& token)
{
    const QString t = token.trimmed().toLower();
    if (t == QLatin1String("light"))
        return ThemeMode::Light;
    if (t == QLatin1String("dark"))
        return ThemeMode::Dark;
    if (t == QLatin1String("legacy"))
        return ThemeMode::Legacy;
    return ThemeMode::System;
}

QString themeModeToken(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::Legacy:
        return QStringLiteral("legacy");
    default:
        return QStringLiteral("system");
    }
}

bool isDarkThemeMode(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::Light:
        return false;
    case ThemeMode::Dark:
    case ThemeMode::Legacy:
        return true;
    default:
        return compat::systemColorScheme() != compat::ColorScheme::Light;
    }
}

} // namespace vorlane

namespace vorlane::app_preferences {

namespace {

const QLatin1String kUi("ui");
const QLatin1String kTheme("theme");
const QLatin1String kLightSlot("light_theme");

void storeUiKey(const QString& key, const QString& value)
{
    updatePreferencesDocument([&](QJsonObject& document) {
        // toObject() gives a copy, so the changed "ui" has to be inserted back; its other keys
        // survive. A "ui" that is missing or not an object starts empty.
        QJsonObject ui = document.value(kUi).toObject();
        ui.insert(key, value);
        document.insert(kUi, ui);
    });
}

} // namespace

QString themeModeTokenFromDocument(const QJsonObject& document)
{
    const QJsonValue value = document.value(kUi).toObject().value(kTheme);
    return value.isString() ? value.toString() : QStringLiteral("system");
}

ThemeId themeIdForSlotFromDocument(const QJsonObject& document, const QString& key)
{
    // Any key but "light_theme" is treated as a dark slot.
    const bool lightSlot = key == kLightSlot;
    const QJsonValue value = document.value(kUi).toObject().value(key);
    const QString token = value.isString() ? value.toString() : (lightSlot ? QStringLiteral("light") : QStringLiteral("dark"));
    const ThemeId id = themeIdFromToken(token);
    // Equal flags mean a misfit: "nord" in the light slot is dark, so true == true and Light is
    // returned. An unknown token there first reads as Dark and ends as Light by the same test.
    if (isDarkThemeId(id) == lightSlot)
        return lightSlot ? ThemeId::Light : ThemeId::Dark;
    return id;
}

ThemeMode preferredThemeMode()
{
    return themeModeFromToken(themeModeTokenFromDocument(readPreferencesDocument()));
}

ThemeId preferredThemeIdForSlot(const QString& key)
{
    return themeIdForSlotFromDocument(readPreferencesDocument(), key);
}

ThemeId preferredLightThemeId()
{
    return preferredThemeIdForSlot(QStringLiteral("light_theme"));
}

ThemeId preferredDarkThemeId()
{
    return preferredThemeIdForSlot(QStringLiteral("dark_theme"));
}

void setPreferredThemeMode(ThemeMode mode)
{
    storeUiKey(kTheme, themeModeToken(mode));
}

void setPreferredThemeIdForSlot(const QString& key, ThemeId id)
{
    storeUiKey(key, themeIdToken(id));
}

void setPreferredLightThemeId(ThemeId id)
{
    setPreferredThemeIdForSlot(QStringLiteral("light_theme"), id);
}

void setPreferredDarkThemeId(ThemeId id)
{
    setPreferredThemeIdForSlot(QStringLiteral("dark_theme"), id);
}

ThemeId effectiveThemeId()
{
    const ThemeMode mode = preferredThemeMode();
    // Tested first because isDarkThemeMode is also true for Legacy, and the dark slot's theme
    // would be returned instead.
    if (mode == ThemeMode::Legacy)
        return ThemeId::Legacy;
    return isDarkThemeMode(mode) ? preferredDarkThemeId() : preferredLightThemeId();
}

} // namespace vorlane::app_preferences
