#pragma once

#include <QtGlobal>

// The arithmetic of frame pacing: frame intervals per frame-rate mode, the
// display watchdog's interval and the present gate's decision. All times are
// nanoseconds (milliseconds only where a timer takes them).
namespace vorlane::runtime {

// 1e9 / fps rounded half away from zero, at least 1: modes 0, 1 and 2 cap the
// display rate at 30, 60 and 120 frames per second, mode 3 and any other keep
// it; a refresh rate that is not finite or below 1 counts as 60; fps is capped
// at `maxFps` (0: no cap).
qint64 frameIntervalForMode(int mode, double refreshRate, double maxFps = 0.0);

// The watchdog's next interval in ms: two frames, at least 24 ms, minus what
// was already waited, at least 1.
int displayWatchdogIntervalMs(qint64 waitedMs, qint64 frameIntervalNs);

// What the gate does with a presented frame.
struct PresentGateDecision {
    bool tick = false; // false: too early, only ask for another frame
    qint64 tickNs = -1; // the time the tick is credited to
    qint64 waitedNs = 0;
    qint64 missedSlots = 0; // whole frames lost beyond the one that came late
};

// `lastTickNs` < 0: no tick yet. A frame earlier than 7/8 of an interval does not
// tick; a late one keeps the grid while it is at most two intervals behind.
PresentGateDecision decidePresentGate(qint64 lastTickNs, qint64 nowNs, qint64 intervalNs);

} // namespace vorlane::runtime
