/*
 * Converts the background settings to and from JSON and keeps them in range. Reading checks the
 * type of each entry and falls back to a default, so a damaged or partial object still gives a
 * usable record. Reading and writing both pass through normalizeAppBackgroundSettings, so limits
 * are held there and in clampOverlayAlpha alone. The token and alpha tables drive both directions,
 * which keeps the names read and the names written the same.
 */
#include "app/ui/appearance/AppBackgroundSettings.h"

#include <QDir>
#include <QJsonValue>

#include <array>
#include <cmath>

namespace vorlane::app_preferences {

namespace {

// The index of a token is cast straight to AppBackgroundSizeMode, so the order here must match the
// enum's values. The first entry is also the fallback.
constexpr std::array<const char*, 5> kSizeTokens = {"cover", "contain", "stretch", "center", "repeat"};
// Tied to AppBackgroundPosition in the same way; reordering would change the meaning of stored
// positions.
constexpr std::array<const char*, 9> kPositionTokens = {"center", "left", "right", "top", "bottom", "left_top",
    "right_top", "left_bottom", "right_bottom"};

// Every alpha field with its JSON key; the panel is handled apart (it has fallback keys).
struct AlphaField {
    const char* key;
    int AppBackgroundOverlayAlpha::*member;
};
// Reading, clamping and writing loop over this table, so a new alpha field needs an entry here to
// be stored at all.
constexpr std::array<AlphaField, 13> kAlphaFields = {{
    {"toolbar_dark", &AppBackgroundOverlayAlpha::toolbarDark},
    {"toolbar_light", &AppBackgroundOverlayAlpha::toolbarLight},
    {"status_dark", &AppBackgroundOverlayAlpha::statusDark},
    {"status_light", &AppBackgroundOverlayAlpha::statusLight},
    {"panel", &AppBackgroundOverlayAlpha::panel},
    {"card_dark", &AppBackgroundOverlayAlpha::cardDark},
    {"card_light", &AppBackgroundOverlayAlpha::cardLight},
    {"editor_header_dark", &AppBackgroundOverlayAlpha::editorHeaderDark},
    {"editor_header_light", &AppBackgroundOverlayAlpha::editorHeaderLight},
    {"input_dark", &AppBackgroundOverlayAlpha::inputDark},
    {"input_light", &AppBackgroundOverlayAlpha::inputLight},
    {"code_editor_dark", &AppBackgroundOverlayAlpha::codeEditorDark},
    {"code_editor_light", &AppBackgroundOverlayAlpha::codeEditorLight},
}};

// " Left-Top " becomes "left_top", the spelling used in the tables.
QString normalizedToken(const QString& token)
{
    return token.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
}

template <std::size_t N>
int tokenIndex(const std::array<const char*, N>& tokens, const QString& token)
{
    const QString t = normalizedToken(token);
    for (std::size_t i = 0; i < N; ++i) {
        if (t == QLatin1String(tokens[i]))
            return int(i);
    }
    // Unknown and empty tokens land on the first entry, so callers cannot tell them from a real
    // match.
    return 0;
}

template <std::size_t N>
QString tokenAt(const std::array<const char*, N>& tokens, int index)
{
    // An enum value outside the table gives the first token instead of reading past the end.
    return QString::fromLatin1(tokens[index >= 0 && index < int(N) ? std::size_t(index) : 0]);
}

// Text such as "12" gives the fallback, and so does a number that is not whole, such as 12.5,
// through toInt.
int intOr(const QJsonValue& value, int fallback)
{
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

} // namespace

AppBackgroundSizeMode backgroundSizeModeFromToken(const QString& token)
{
    return static_cast<AppBackgroundSizeMode>(tokenIndex(kSizeTokens, token));
}

QString backgroundSizeModeToken(AppBackgroundSizeMode mode)
{
    return tokenAt(kSizeTokens, int(mode));
}

AppBackgroundPosition backgroundPositionFromToken(const QString& token)
{
    return static_cast<AppBackgroundPosition>(tokenIndex(kPositionTokens, token));
}

QString backgroundPositionToken(AppBackgroundPosition position)
{
    return tokenAt(kPositionTokens, int(position));
}

AppBackgroundOverlayAlpha clampOverlayAlpha(const AppBackgroundOverlayAlpha& alpha)
{
    AppBackgroundOverlayAlpha out = alpha;
    for (const AlphaField& field : kAlphaFields)
        out.*field.member = std::clamp(out.*field.member, 0, 255);
    // Cards stay opaque whatever the record holds; this also overrides card values read from JSON.
    out.cardDark = 255;
    out.cardLight = 255;
    return out;
}

AppBackgroundOverlayAlpha overlayAlphaFromJson(const QJsonObject& object)
{
    AppBackgroundOverlayAlpha alpha;
    const AppBackgroundOverlayAlpha defaults;
    for (const AlphaField& field : kAlphaFields)
        alpha.*field.member = intOr(object.value(QLatin1String(field.key)), defaults.*field.member);
    // The fallback keys count only if "panel" is absent. A "panel" of the wrong type gives the
    // default, and "panel_dark" goes before "panel_light" even when its own value is unusable.
    if (!object.contains(QLatin1String("panel"))) {
        if (object.contains(QLatin1String("panel_dark")))
            alpha.panel = intOr(object.value(QLatin1String("panel_dark")), defaults.panel);
        else if (object.contains(QLatin1String("panel_light")))
            alpha.panel = intOr(object.value(QLatin1String("panel_light")), defaults.panel);
    }
    return clampOverlayAlpha(alpha);
}

// The panel is written as "panel" only, so once a record has been saved the fallback keys no
// longer matter for it.
QJsonObject overlayAlphaToJson(const AppBackgroundOverlayAlpha& alpha)
{
    const AppBackgroundOverlayAlpha clamped = clampOverlayAlpha(alpha);
    QJsonObject object;
    for (const AlphaField& field : kAlphaFields)
        object.insert(QLatin1String(field.key), clamped.*field.member);
    return object;
}

AppBackgroundSettings normalizeAppBackgroundSettings(const AppBackgroundSettings& settings)
{
    AppBackgroundSettings out = settings;
    const QString trimmed = out.imagePath.trimmed();
    out.imagePath = trimmed.isEmpty() ? QString() : QDir::cleanPath(trimmed);
    // cleanPath turns input such as "./" into ".", which names a folder and not a picture, so it
    // counts as no image.
    if (out.imagePath == QLatin1String("."))
        out.imagePath.clear();
    if (out.opacity > 0.8)
        out.opacity = 0.8;
    // Written as a negated comparison so that NaN, for which any comparison is false, ends up as
    // 0.1 too. 0.05 becomes 0.1, while 0.5 passes both tests unchanged.
    if (!(out.opacity > 0.1))
        out.opacity = 0.1;
    out.blur = std::clamp(out.blur, 0, 64);
    out.overlayAlpha = clampOverlayAlpha(out.overlayAlpha);
    return out;
}

// An empty object gives a disabled background with no image, opacity 0.2, blur 0, "cover" and
// "center".
AppBackgroundSettings appBackgroundSettingsFromJson(const QJsonObject& object)
{
    AppBackgroundSettings s;
    const QJsonValue enabled = object.value(QLatin1String("enabled"));
    // Only a real JSON true switches the background on; 1 or "true" leaves it off.
    s.enabled = enabled.isBool() && enabled.toBool();
    const QJsonValue path = object.value(QLatin1String("image_path"));
    s.imagePath = path.isString() ? path.toString() : QString();
    const QJsonValue opacity = object.value(QLatin1String("opacity"));
    s.opacity = opacity.isDouble() ? opacity.toDouble() : 0.2;
    s.blur = intOr(object.value(QLatin1String("blur")), 0);
    // If the entry is missing or not an object, toObject returns an empty one and the alphas take
    // their defaults.
    s.overlayAlpha = overlayAlphaFromJson(object.value(QLatin1String("overlay_alpha")).toObject());
    const QJsonValue size = object.value(QLatin1String("size_mode"));
    s.sizeMode = backgroundSizeModeFromToken(size.isString() ? size.toString() : QString());
    const QJsonValue position = object.value(QLatin1String("position"));
    s.position = backgroundPositionFromToken(position.isString() ? position.toString() : QString());
    return normalizeAppBackgroundSettings(s);
}

// Normalises again so that callers other than commit cannot write values out of range either.
QJsonObject appBackgroundSettingsToJson(const AppBackgroundSettings& settings)
{
    const AppBackgroundSettings s = normalizeAppBackgroundSettings(settings);
    QJsonObject object;
    object.insert(QLatin1String("enabled"), s.enabled);
    object.insert(QLatin1String("image_path"), s.imagePath);
    object.insert(QLatin1String("opacity"), s.opacity);
    object.insert(QLatin1String("blur"), s.blur);
    object.insert(QLatin1String("overlay_alpha"), overlayAlphaToJson(s.overlayAlpha));
    object.insert(QLatin1String("size_mode"), backgroundSizeModeToken(s.sizeMode));
    object.insert(QLatin1String("position"), backgroundPositionToken(s.position));
    return object;
}

} // namespace vorlane::app_preferences
