#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace vorlane::muri {

// The judge clock: tick n stands for n / 180 s. Ticks are 64-bit, because the
// parser accepts tempos that put notes far beyond 2^31 ticks.
constexpr double judgeTickRate = 180.0;

// The latest time the tick-based passes handle; later ends are cut to it.
constexpr double latestJudgeSeconds = 5.0e13;

// More ticks than lie between any two the passes handle (about 1.8e16): a
// bound that many ticks or more from a tick lies past every one of them.
constexpr double ticksPastTheClock = 1.0e17;

// Seconds whose ticks the tick-based passes handle: finite and small enough
// that every tick up to them is exact in a double.
inline bool tickFits(double seconds)
{
    return std::isfinite(seconds) && std::abs(seconds) <= latestJudgeSeconds;
}

// ceil(seconds x 180 - 1e-6): the first tick at or after a time. Call only
// with times for which tickFits holds.
inline qint64 tickAtOrAfter(double seconds)
{
    return qint64(std::ceil(seconds * judgeTickRate - 0.000001));
}

// The last tick that lies before a time.
inline qint64 lastTickBefore(double seconds)
{
    return tickAtOrAfter(seconds) - 1;
}

inline double tickToSeconds(qint64 tick)
{
    return double(tick) / judgeTickRate;
}

// Where the searches below start: two ticks before the estimate, never before `from`.
inline qint64 tickSearchStart(double seconds, qint64 from)
{
    return std::max<qint64>(from, qint64(std::ceil((seconds - 0.000001) * judgeTickRate)) - 2);
}

// The first tick n >= from with seconds <= n / 180 + 1e-6, by the same
// arithmetic as the walks' own tests.
inline qint64 firstTickReaching(double seconds, qint64 from = 0)
{
    qint64 n = tickSearchStart(seconds, from);
    while (!(seconds <= tickToSeconds(n) + 0.000001))
        ++n;
    return n;
}

// The first tick n >= from at which a target ending at `seconds` is no longer sampled.
inline qint64 firstTickUnsampled(double seconds, qint64 from = 0)
{
    qint64 n = tickSearchStart(seconds, from);
    while (!(tickToSeconds(n) >= seconds - 0.000001))
        ++n;
    return n;
}

// The first tick n >= from at which a target ending at `seconds` is retired or
// no longer sampled, whichever test turns first.
inline qint64 firstTickEnding(double seconds, qint64 from = 0)
{
    qint64 n = tickSearchStart(seconds, from);
    while (!(seconds <= tickToSeconds(n) + 0.000001) && !(tickToSeconds(n) >= seconds - 0.000001))
        ++n;
    return n;
}

} // namespace vorlane::muri
