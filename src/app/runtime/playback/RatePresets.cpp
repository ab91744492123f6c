/*
 * Steps the playback rate through the shared preset list and formats rates as short labels ending
 * in "x". The functions keep no state.
 */
#include "app/runtime/playback/RatePresets.h"

#include "common/SharedConstants.h"

#include <QtNumeric>

#include <algorithm>
#include <cmath>

namespace vorlane::runtime {
namespace {

// Difference x 1e12 not above the smaller magnitude (zero never compares equal
// to anything but itself, as with qFuzzyCompare).
bool fuzzyEqual(double a, double b)
{
    // Multiplying avoids a division by zero, and two zeros still compare equal.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

double nextRatePreset(int direction, double current)
{
    const QList<double>& presets = shared::playbackRateSteps;
    if (presets.isEmpty())
        return std::max(current, 0.25);
    qsizetype nearest = 0;
    for (qsizetype i = 1; i < presets.size(); ++i) {
        // The strict comparison keeps the earlier preset on a tie.
        if (std::abs(presets[i] - current) < std::abs(presets[nearest] - current))
            nearest = i;
    }
    // Stepping past either end stays on the end preset.
    const qsizetype index = std::clamp<qsizetype>(nearest + direction, 0, presets.size() - 1);
    return presets[index];
}

QString multiplierLabel(double x)
{
    // Adding 1 to both sides is needed because a tiny nonzero x never matches 0 directly.
    if (fuzzyEqual(x + 1.0, 1.0))
        return QStringLiteral("0x");
    // 2.0 gives "2x" and 1.5 gives "1.5x".
    const bool whole = fuzzyEqual(x, std::round(x));
    return QString::number(x, 'f', whole ? 0 : 1) + QLatin1Char('x');
}

QString playbackRateLabel(double rate)
{
    QString text = QString::number(rate, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        // Trims "1.50" to "1.5" and "1.00" to "1.", whose point is then removed.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text + QLatin1Char('x');
}

} // namespace vorlane::runtime
