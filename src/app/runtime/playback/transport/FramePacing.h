#pragma once

#include <QString>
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

// VORLANE_PREVIEW_VISUAL_LOOKAHEAD_VSYNCS: how many canvas frames the canvas
// draws ahead of the clock; 1 when empty, not a number, below 0 or above 4.
double visualLookaheadVsyncs(const QString& text);

// VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS: the spacing of sampled pacing
// lines; only a positive integer counts, else 1000.
qint64 pacingSampleIntervalMs(const QString& text);

// The longest the timeline waits for its own cadence while playing: four
// timeline frames in whole ms, at least 50.
qint64 timelineHeartbeatWindowMs(qint64 timelineIntervalNs);

// The render cadence's phase lock: whether a tick at `nowNs` syncs the
// timeline, and the new mark. A tick within 7/8 of an interval of the mark does
// nothing; one to three intervals behind keeps the phase; else the grid re-bases.
struct CadenceDecision {
    bool sync = false;
    qint64 markNs = -1;
};
CadenceDecision decideRenderCadence(qint64 markNs, qint64 nowNs, qint64 intervalNs);

} // namespace vorlane::runtime
