/*
 * Translates settings tokens for frame rate, syntax normalisation and skin to and from program
 * values, and rounds doubles to int within range. Parsers match lower-cased text against alias
 * lists, and the writers give one canonical spelling for each value.
 */
#include "app/ui/settings/host/SettingTokens.h"

#include <QStringList>

#include <cmath>
#include <limits>

namespace vorlane::runtime {
namespace {

QString token(const QString& text)
{
    return text.trimmed().toLower();
}

// Compares exactly, so callers pass lower-cased text and list lower-case names.
bool oneOf(const QString& value, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (value == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

int parseFrameRateMode(const QString& text, int fallback)
{
    const QString t = token(text);
    if (oneOf(t, { "30", "30fps" }))
        return 0;
    if (oneOf(t, { "60", "60fps" }))
        return 1;
    if (oneOf(t, { "120", "120fps" }))
        return 2;
    if (oneOf(t, { "display", "display_max", "screen", "unlimited" }))
        return 3;
    return fallback;
}

QLatin1StringView frameRateModeToken(int mode)
{
    switch (mode) {
    case 0:
        return QLatin1StringView("30");
    case 2:
        return QLatin1StringView("120");
    case 3:
        return QLatin1StringView("display_max");
    // Mode 1 and numbers outside 0..3 are both written as "60".
    default:
        return QLatin1StringView("60");
    }
}

int parseNormalizeSyntax(const QString& text)
{
    return oneOf(token(text), { "compact_single_line", "compact" }) ? 1 : 0;
}

QLatin1StringView normalizeSyntaxToken(int syntax)
{
    return syntax == 1 ? QLatin1StringView("compact_single_line") : QLatin1StringView("segment_preserving");
}

SkinVariant parseSkinVariant(const QString& stored)
{
    // Two forms are kept: the lower-cased one is for matching, the trimmed one preserves the
    // letter case of a custom name.
    const QString trimmed = stored.trimmed();
    const QString lower = trimmed.toLower();
    SkinVariant variant;
    variant.dx = oneOf(lower, { "dx", "skin_dx", "skindx" });
    variant.name = variant.dx ? QStringLiteral("skinDX") : QStringLiteral("skinSD");
    // Only an unrecognised name replaces the default: "DX" gives "skinDX" with dx set, while "
    // MySkin " gives "MySkin" with dx false.
    if (!trimmed.isEmpty()
        && !oneOf(lower, { "standard", "std", "skin", "skinsd", "skinstd", "dx", "skin_dx", "skindx" }))
        variant.name = trimmed;
    return variant;
}

QString skinVariantToken(const QString& skin)
{
    const QString trimmed = skin.trimmed();
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("skinSTD"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("skinSD");
    return trimmed;
}

int roundedInt(double value)
{
    const double rounded = std::round(value);
    // Written as a negation so that NaN, which fails every comparison, also returns here instead
    // of reaching the cast.
    if (!(rounded >= std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // Both limits are checked before the cast, which is undefined outside the int range; 3e9 gives
    // the largest int.
    if (rounded > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

} // namespace vorlane::runtime
