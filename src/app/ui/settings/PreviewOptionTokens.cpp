/*
 * Converts preview options between the integers the program uses and the text kept in settings, in
 * both directions. Parsers accept aliases and fall back to a fixed value, or for the background
 * scale's empty text to the caller's current one, while the token functions write one canonical
 * spelling, so an alias that is read and saved again comes back in canonical form. Timing offsets
 * go through JSON instead: one key table and one field list are walked in step, and non-finite
 * numbers become zero both on reading and on writing. The functions hold no state between calls.
 */
#include "app/ui/settings/PreviewOptionTokens.h"

#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

// Extra spelling for a mode; the token must be lower case, because it is compared with lower-cased
// input.
struct TokenAlias {
    QLatin1StringView token;
    int value;
};

// The position in this table is the mode number, so inserting or reordering entries changes what
// stored tokens mean and breaks the numbers in kCenterDisplayAliases.
constexpr std::array<QLatin1StringView, 8> kCenterDisplayTokens = {
    "off"_L1,
    "combo"_L1,
    "achievement_dx_plus"_L1,
    "achievement_dx_minus_100"_L1,
    "achievement_dx_minus_101"_L1,
    "dx_score_plus"_L1,
    "dx_score_minus"_L1,
    "achievement_finale_plus"_L1,
};

// Read but never written: "achievement(+)" parses to 2, which is written back as
// "achievement_dx_plus".
constexpr std::array<TokenAlias, 5> kCenterDisplayAliases = { {
    { "achievement_plus"_L1, 2 },
    { "achievement(+)"_L1, 2 },
    { "achievement_minus_100"_L1, 3 },
    { "achievement_minus_101"_L1, 4 },
    { "achievement(+) finale"_L1, 7 },
} };

// "inner" is not listed because the parser's fallback of 0 already covers it.
constexpr std::array<TokenAlias, 4> kTapJudgeDistanceTokens = { {
    { "middle"_L1, 1 },
    { "mid"_L1, 1 },
    { "outer"_L1, 2 },
    { "far"_L1, 2 },
} };

// Must stay in the same order as timingFields, since the two are paired by index.
constexpr std::array<QLatin1StringView, 4> kTimingKeys = {
    "audio_offset_seconds"_L1,
    "display_offset_seconds"_L1,
    "judge_offset_seconds"_L1,
    "answer_offset_seconds"_L1,
};

// The pointers refer into `o`, so they are valid only as long as that object lives.
std::array<double*, 4> timingFields(TimingOffsets& o)
{
    return { &o.audioOffsetSeconds, &o.displayOffsetSeconds, &o.judgeOffsetSeconds, &o.answerOffsetSeconds };
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

QString token(const QString& text)
{
    return text.trimmed().toLower();
}

// Exact comparison, so callers pass text already run through token() and the names must be lower
// case.
bool oneOf(const QString& value, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (value == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

int parseCenterDisplayMode(const QString& token)
{
    // The parameter hides the token() helper here, so the same normalisation is spelled out.
    const QString normalized = token.trimmed().toLower();
    for (std::size_t mode = 0; mode < kCenterDisplayTokens.size(); ++mode) {
        if (normalized == kCenterDisplayTokens[mode])
            return static_cast<int>(mode);
    }
    for (const TokenAlias& alias : kCenterDisplayAliases) {
        if (normalized == alias.token)
            return alias.value;
    }
    return 0;
}

QLatin1StringView centerDisplayModeToken(int mode)
{
    // The range check comes before the cast, as a negative mode would otherwise become a huge
    // index.
    if (mode < 0 || mode >= static_cast<int>(kCenterDisplayTokens.size()))
        return kCenterDisplayTokens[0];
    return kCenterDisplayTokens[static_cast<std::size_t>(mode)];
}

int parseTapJudgeTextDistance(const QString& token)
{
    const QString normalized = token.trimmed().toLower();
    for (const TokenAlias& alias : kTapJudgeDistanceTokens) {
        if (normalized == alias.token)
            return alias.value;
    }
    return 0;
}

double normalizeLayoutSquareScale(double scale)
{
    const double clamped = std::clamp(scale, 0.5, 1.0);
    // Counts steps of 0.05 from 0.5: 0.73 gives 4.6 steps, rounded to 5, which is 0.75.
    const double snapped = std::round((clamped - 0.5) / 0.05) * 0.05 + 0.5;
    // Clamps again because multiplying back in floating point may land slightly outside the range.
    return std::clamp(snapped, 0.5, 1.0);
}

TimingOffsets readTimingOffsets(const QJsonObject& object)
{
    TimingOffsets offsets;
    const auto fields = timingFields(offsets);
    for (std::size_t i = 0; i < kTimingKeys.size(); ++i) {
        const QJsonValue value = object.value(kTimingKeys[i]);
        // A missing key or a value of another type, such as the string "0.5", leaves the field at
        // its default of 0.
        if (value.isDouble())
            *fields[i] = value.toDouble();
    }
    sanitizeTimingOffsets(offsets);
    return offsets;
}

QJsonObject timingOffsetsToJson(const TimingOffsets& offsets)
{
    // timingFields needs a mutable object, so the const argument is copied first.
    TimingOffsets copy = offsets;
    const auto fields = timingFields(copy);
    QJsonObject object;
    for (std::size_t i = 0; i < kTimingKeys.size(); ++i)
        object.insert(kTimingKeys[i], finiteOrZero(*fields[i]));
    return object;
}

void sanitizeTimingOffsets(TimingOffsets& offsets)
{
    for (double* field : timingFields(offsets))
        *field = finiteOrZero(*field);
}

int parseMuriRenderMode(const QString& text)
{
    const QString t = token(text).trimmed();
    if (t.compare(QLatin1String("ostrani_dx_style"), Qt::CaseInsensitive) == 0)
        return 1;
    if (t.compare(QLatin1String("erase_by_area"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

QLatin1StringView muriRenderModeToken(int mode)
{
    if (mode == 1)
        return QLatin1StringView("ostrani_dx_style");
    if (mode == 2)
        return QLatin1StringView("erase_by_area");
    return QLatin1StringView("native");
}

int parseFireworkStyle(const QString& text)
{
    return text == QLatin1String("modern") ? 1 : 0;
}

QLatin1StringView fireworkStyleToken(int style)
{
    return style == 1 ? QLatin1StringView("modern") : QLatin1StringView("standard");
}

int parseBackgroundScaleMode(const QString& text, int current)
{
    const QString t = token(text);
    // Empty text means nothing was chosen and keeps the current mode; unknown text resets to 0
    // further down.
    if (t.isEmpty())
        return current;
    if (oneOf(t, { "fit", "contain" }))
        return 1;
    // token() does not turn hyphens into underscores, so both spellings are listed. "square_fill"
    // is an alias of mode 2, not of plain fill.
    if (oneOf(t, { "square_fit", "square-fit", "square_fill", "square-fill", "square" }))
        return 2;
    if (oneOf(t,
            { "inner_circle_fit_outer_fill", "inner-circle-fit-outer-fill", "inner_fit_outer_fill",
                "inner-fit-outer-fill", "circle_fit_outer_fill", "circle-fit-outer-fill", "inner_circle_fit",
                "inner-circle-fit" }))
        return 3;
    // "fill" itself has no test and arrives here with unknown text.
    return 0;
}

QLatin1StringView backgroundScaleModeToken(int mode)
{
    switch (mode) {
    case 1:
        return QLatin1StringView("fit");
    case 2:
        return QLatin1StringView("square_fit");
    case 3:
        return QLatin1StringView("inner_circle_fit_outer_fill");
    default:
        return QLatin1StringView("fill");
    }
}

int parseJudgeEffectStyle(const QString& text)
{
    return oneOf(token(text), { "starry", "new", "alt" }) ? 1 : 0;
}

QLatin1StringView judgeEffectStyleToken(int style)
{
    return style == 1 ? QLatin1StringView("starry") : QLatin1StringView("standard");
}

QLatin1StringView tapJudgeTextDistanceToken(int distance)
{
    if (distance == 1)
        return QLatin1StringView("middle");
    if (distance == 2)
        return QLatin1StringView("outer");
    return QLatin1StringView("inner");
}

int wholeNumber(const QJsonValue& value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. 3.0 gives 3, while 3.5 and 2147483648 give the fallback.
    if (!std::isfinite(number) || std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

QString outlineVariantName(int variant)
{
    switch (variant) {
    case 0:
        return QStringLiteral("point");
    case 2:
        return QStringLiteral("judge_area");
    case 3:
        return QStringLiteral("judge_area_labeled");
    // Variant 1 and unknown numbers share "line", matching the fallback of parseOutlineVariant.
    default:
        return QStringLiteral("line");
    }
}

int parseOutlineVariant(const QString& name)
{
    const QString token = name.trimmed().toLower();
    if (token == QLatin1String("point"))
        return 0;
    if (token == QLatin1String("judge_area") || token == QLatin1String("judgearea") || token == QLatin1String("area"))
        return 2;
    // Labelled aliases are compared whole, so "area_labeled" is 3 although "area" alone is 2.
    for (const char* labelled :
        { "judge_area_labeled", "judgearea_labeled", "judge_area_numbered", "numbered_area", "area_labeled" }) {
        if (token == QLatin1String(labelled))
            return 3;
    }
    // "line" is not tested by name; it takes the same path as unknown text.
    return 1;
}

} // namespace vorlane::runtime
