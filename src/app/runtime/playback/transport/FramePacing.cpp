/*
 * Stateless pacing arithmetic: the caller keeps the last tick or mark, passes it in and stores the
 * one returned.
 */
#include "app/runtime/playback/transport/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace vorlane::runtime {

// Mode 1 on a 144 Hz display gives 60 fps, or 16666667 ns; mode 0 at 24 Hz stays at 24, since a
// mode only lowers the rate.
qint64 frameIntervalForMode(int mode, double refreshRate, double maxFps)
{
    double fps = std::isfinite(refreshRate) && refreshRate >= 1.0 ? refreshRate : 60.0;
    switch (mode) {
    case 0:
        fps = std::min(30.0, fps);
        break;
    case 1:
        fps = std::min(60.0, fps);
        break;
    case 2:
        fps = std::min(120.0, fps);
        break;
    default:
        break;
    }
    if (maxFps > 0.0)
        fps = std::min(fps, maxFps);
    return std::max<qint64>(1, std::llround(1e9 / std::max(fps, 1.0)));
}

// An interval of 16666667 ns rounds to 17 ms, so the budget is 34: after 10 ms waited 24 remain,
// and after 40 the result is 1.
int displayWatchdogIntervalMs(qint64 waitedMs, qint64 frameIntervalNs)
{
    const qint64 frameMs = std::max<qint64>(1, std::llround(double(frameIntervalNs) / 1e6));
    const qint64 budget = std::max<qint64>(2 * frameMs, 24);
    const qint64 waited = std::max<qint64>(waitedMs, 0);
    return int(std::max<qint64>(budget - std::min(waited, budget), 1));
}

PresentGateDecision decidePresentGate(qint64 lastTickNs, qint64 nowNs, qint64 intervalNs)
{
    const qint64 d = std::max<qint64>(intervalNs, 1);
    PresentGateDecision decision;
    if (lastTickNs < 0) {
        decision.tick = true;
        decision.tickNs = nowNs;
        decision.waitedNs = d;
        return decision;
    }
    const qint64 waited = std::max<qint64>(nowNs - lastTickNs, 0);
    decision.waitedNs = waited;
    // With d = 16 ms the slack is 2 ms, so a frame 14 ms after the last tick already counts.
    if (waited + d / 8 < d)
        return decision;
    const qint64 due = lastTickNs + d;
    decision.tick = true;
    // With d = 16 ms and the last tick at 0, a frame at 20 is credited to 16, so the lateness does
    // not add up. At 50 it is 34 behind the due time, more than 32, so the grid restarts at 50
    // with 50 / 16 - 1 = 2 missed slots.
    decision.tickNs = due < nowNs && nowNs - due <= 2 * d ? due : nowNs;
    if (waited > 2 * d)
        decision.missedSlots = std::max<qint64>(0, waited / d - 1);
    return decision;
}

double visualLookaheadVsyncs(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) && value >= 0.0 && value <= 4.0 ? value : 1.0;
}

qint64 pacingSampleIntervalMs(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok && value > 0 ? value : 1000;
}

qint64 timelineHeartbeatWindowMs(qint64 timelineIntervalNs)
{
    return std::max<qint64>(50, 4 * std::max<qint64>(1, timelineIntervalNs / 1000000));
}

CadenceDecision decideRenderCadence(qint64 markNs, qint64 nowNs, qint64 intervalNs)
{
    const qint64 d = std::max<qint64>(intervalNs, 1);
    CadenceDecision decision;
    decision.sync = true;
    decision.markNs = nowNs;
    // A negative mark or a clock reading before the mark skips this block, so the tick syncs and
    // re-bases at nowNs.
    if (markNs >= 0 && nowNs >= markNs) {
        if (nowNs + d / 8 - markNs < d) {
            decision.sync = false;
            decision.markNs = markNs;
        } else if (markNs + d < nowNs && nowNs - markNs <= 3 * d) {
            decision.markNs = markNs + d;
        }
    }
    return decision;
}

} // namespace vorlane::runtime
