#include "app/runtime/playback/transport/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace vorlane::runtime {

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
    if (waited + d / 8 < d)
        return decision;
    const qint64 due = lastTickNs + d;
    decision.tick = true;
    decision.tickNs = due < nowNs && nowNs - due <= 2 * d ? due : nowNs;
    if (waited > 2 * d)
        decision.missedSlots = std::max<qint64>(0, waited / d - 1);
    return decision;
}

} // namespace vorlane::runtime
