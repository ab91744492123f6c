#include "app/ui/settings/PreviewOptionTokens.h"

#include <QJsonValue>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

struct TokenAlias {
    QLatin1StringView token;
    int value;
};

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

constexpr std::array<TokenAlias, 5> kCenterDisplayAliases = { {
    { "achievement_plus"_L1, 2 },
    { "achievement(+)"_L1, 2 },
    { "achievement_minus_100"_L1, 3 },
    { "achievement_minus_101"_L1, 4 },
    { "achievement(+) finale"_L1, 7 },
} };

constexpr std::array<TokenAlias, 4> kTapJudgeDistanceTokens = { {
    { "middle"_L1, 1 },
    { "mid"_L1, 1 },
    { "outer"_L1, 2 },
    { "far"_L1, 2 },
} };

constexpr std::array<QLatin1StringView, 4> kTimingKeys = {
    "audio_offset_seconds"_L1,
    "display_offset_seconds"_L1,
    "judge_offset_seconds"_L1,
    "answer_offset_seconds"_L1,
};

std::array<double*, 4> timingFields(TimingOffsets& o)
{
    return { &o.audioOffsetSeconds, &o.displayOffsetSeconds, &o.judgeOffsetSeconds, &o.answerOffsetSeconds };
}

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

int parseCenterDisplayMode(const QString& token)
{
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
    const double snapped = std::round((clamped - 0.5) / 0.05) * 0.05 + 0.5;
    return std::clamp(snapped, 0.5, 1.0);
}

TimingOffsets readTimingOffsets(const QJsonObject& object)
{
    TimingOffsets offsets;
    const auto fields = timingFields(offsets);
    for (std::size_t i = 0; i < kTimingKeys.size(); ++i) {
        const QJsonValue value = object.value(kTimingKeys[i]);
        if (value.isDouble())
            *fields[i] = value.toDouble();
    }
    sanitizeTimingOffsets(offsets);
    return offsets;
}

QJsonObject timingOffsetsToJson(const TimingOffsets& offsets)
{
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

} // namespace vorlane::runtime
