/*
 * Rules for loops, scrubbing and the statistics text; only ScrubThrottle keeps state between
 * calls.
 */
#include "app/runtime/playback/transport/TransportRules.h"

#include <chrono>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {
constexpr double kEpsilon = 1e-6;
}

std::optional<LoopRange> acceptLoopRange(double start, double end)
{
    if (!std::isfinite(start) || !std::isfinite(end) || !(end > start))
        return std::nullopt;
    return LoopRange { std::max(start, 0.0), end };
}

// The epsilon shifts both borders slightly earlier: for a loop from 2 to 4, 1.9999995 is inside
// and 3.9999995 is already outside.
bool positionOutsideLoop(double second, const LoopRange& loop)
{
    return second + kEpsilon < loop.start || second + kEpsilon >= loop.end;
}

double clampScrubSecond(double second, double duration)
{
    // Tested first because std::clamp would pass a NaN through.
    if (std::isnan(second))
        return 0.0;
    // A negative duration counts as 0, since std::clamp needs its upper bound not below the lower.
    return std::clamp(second, 0.0, std::max(duration, 0.0));
}

bool ScrubThrottle::takeFullSeek()
{
    const qint64 now = m_clock ? m_clock()
                               : std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                     .count();
    // A refused step leaves the stored time alone, so steady scrubbing cannot postpone the next
    // full seek: after one at 0 ms, 60 is refused and 67 passes. The first step after reset passes
    // at once.
    if (m_lastFullSeekMs && now - *m_lastFullSeekMs < kIntervalMs)
        return false;
    m_lastFullSeekMs = now;
    return true;
}

QStringList noteStatisticsRows(const std::optional<NoteStatistics>& statistics)
{
    if (!statistics)
        return {};
    const auto row = [](const QString& name, const NoteCount& count) {
        return u"%1  %2/%3"_s.arg(name.left(5).leftJustified(5)).arg(count.soFar).arg(count.total);
    };
    return {
        row(u"Tap"_s, statistics->tap),
        row(u"Hold"_s, statistics->hold),
        row(u"Slide"_s, statistics->slide),
        row(u"Touch"_s, statistics->touch),
        row(u"Break"_s, statistics->breakNotes),
        row(u"Total"_s, statistics->all),
    };
}

} // namespace vorlane::runtime
