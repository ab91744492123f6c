/*
 * Translates the export's option numbers to text tokens and back through small constant tables.
 * Both directions search a table from the front and give the caller's fallback when nothing
 * matches, so an unknown number or text is not an error.
 */
#include "export/video_export/ExportOptionTokens.h"

#include <QLatin1StringView>

#include <array>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// One row of a table. The values must match the numbers the rest of the export uses for the
// option, whatever the row's position.
struct Token {
    QLatin1StringView text;
    int value;
};

constexpr std::array<Token, 3> kRateModes = { { { "quality"_L1, 0 }, { "file_size"_L1, 1 }, { "bitrate"_L1, 2 } } };
constexpr std::array<Token, 3> kQualityLevels = { { { "high"_L1, 0 }, { "standard"_L1, 1 }, { "small"_L1, 2 } } };
// The order in which a text is recognised.
constexpr std::array<Token, 4> kOutputModes
    = { { { "gif"_L1, 3 }, { "wav"_L1, 1 }, { "mp4_and_wav"_L1, 2 }, { "mp4"_L1, 0 } } };

template <std::size_t N> QString tokenOf(const std::array<Token, N>& table, int value, QLatin1StringView fallback)
{
    for (const Token& token : table) {
        if (token.value == value)
            return token.text;
    }
    return fallback;
}

// The whole text must match, so "MP4" gives 0 while "mp4 " with a trailing space gives the
// fallback.
template <std::size_t N> int valueOf(const std::array<Token, N>& table, const QString& text, int fallback)
{
    for (const Token& token : table) {
        if (text.compare(token.text, Qt::CaseInsensitive) == 0)
            return token.value;
    }
    return fallback;
}

} // namespace

QString rateModeToken(int rateMode)
{
    return tokenOf(kRateModes, rateMode, "quality"_L1);
}

int rateModeFromToken(const QString& token, int fallback)
{
    return valueOf(kRateModes, token, fallback);
}

QString qualityLevelToken(int qualityLevel)
{
    return tokenOf(kQualityLevels, qualityLevel, "standard"_L1);
}

int qualityLevelFromToken(const QString& token, int fallback)
{
    return valueOf(kQualityLevels, token, fallback);
}

QString rateControlToken(RateControl control)
{
    // There is no default case, so compilers can warn when an enumerator is added and not handled.
    // Cq and values outside the enum share the return below.
    switch (control) {
    case RateControl::Abr:
        return QStringLiteral("abr");
    case RateControl::Capped:
        return QStringLiteral("capped");
    case RateControl::Cq:
        break;
    }
    return QStringLiteral("cq");
}

QString outputModeToken(int mode)
{
    return tokenOf(kOutputModes, mode, "mp4"_L1);
}

int outputModeFromToken(const QString& token, int fallback)
{
    // The fallback comes back unchecked, so a caller can pass a number outside the table, such as
    // -1, to notice an unknown token.
    return valueOf(kOutputModes, token, fallback);
}

} // namespace vorlane::video_export
