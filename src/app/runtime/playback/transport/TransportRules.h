#pragma once

#include <QtGlobal>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorlane::runtime {

struct LoopRange {
    double start = 0.0;
    double end = 0.0;

    friend bool operator==(const LoopRange&, const LoopRange&) = default;
};

// The loop a request sets: both bounds finite and end after start (start
// taken as at least 0); no value when the request is dropped.
std::optional<LoopRange> acceptLoopRange(double start, double end);
// A position before the loop or at or beyond its end goes back to the start.
bool positionOutsideLoop(double second, const LoopRange& loop);
// A NaN second gives 0; then clamped to [0, duration].
double clampScrubSecond(double second, double duration);

// Full paused seeks during a scrub at most every 67 ms; the steps between
// only move the display.
class ScrubThrottle {
public:
    static constexpr qint64 kIntervalMs = 67;
    // Milliseconds of a monotonic clock; the steady clock unless a test sets its own.
    using Clock = std::function<qint64()>;

    void reset() { m_lastFullSeekMs.reset(); }
    // True when this step runs the full seek (and restarts the interval).
    bool takeFullSeek();
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    Clock m_clock;
    std::optional<qint64> m_lastFullSeekMs;
};

// Counts of one note kind: so far, and in the whole chart.
struct NoteCount {
    int soFar = 0;
    int total = 0;
};
struct NoteStatistics {
    NoteCount tap, hold, slide, touch, breakNotes, all;
};
// Six rows "Tap  0/100", the name padded to five characters.
QStringList noteStatisticsRows(const std::optional<NoteStatistics>& statistics);

} // namespace vorlane::runtime
