#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QtGlobal>

#include <functional>

namespace vorlane::preview {

// The last 120 intervals between events of one kind (presents, ticks, update
// requests) with session and per-playback sums. Fixed storage: a sample
// allocates nothing.
class PreviewTimingRing {
public:
    static constexpr int kCapacity = 120;

    // Monotonic nanoseconds; the default reads a QElapsedTimer started on the first sample.
    using Clock = std::function<qint64()>;

    PreviewTimingRing();
    void setClock(Clock clock) { m_clock = std::move(clock); }

    struct Result {
        bool started = false; // the first sample only starts the timer
        double fps = 0.0; // 1000 / mean interval, 0 until an interval exists
        bool fpsChanged = false;
    };
    Result sample(bool playbackActive);
    void reset();
    void clearPlayback();

    int count() const { return m_count; }
    double maxInterval() const;
    int stutterCount(double targetFps) const;
    double meanInterval() const;

    double sessionSumMs() const { return m_sessionSum; }
    double sessionMaxMs() const { return m_sessionMax; }
    qint64 sessionSamples() const { return m_sessionSamples; }
    double playbackSumMs() const { return m_playbackSum; }
    double playbackMaxMs() const { return m_playbackMax; }
    qint64 playbackSamples() const { return m_playbackSamples; }

    // 1.5 frame periods of the target rate, 60 Hz when the target is not above 1.
    static double stutterThresholdMs(double targetFps);

private:
    qint64 now();

    Clock m_clock;
    QElapsedTimer m_timer;
    bool m_started = false;
    qint64 m_last = -1;
    QList<double> m_ring;
    int m_next = 0;
    int m_count = 0;
    double m_sessionSum = 0.0;
    double m_sessionMax = 0.0;
    qint64 m_sessionSamples = 0;
    double m_playbackSum = 0.0;
    double m_playbackMax = 0.0;
    qint64 m_playbackSamples = 0;
};

} // namespace vorlane::preview
