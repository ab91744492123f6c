#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class QQuickWindow;

namespace vorlane::timeline {

// The lag from a window's animation tick (GUI thread) to the swap of the
// frame it produced (render thread) while playback runs: the median of the
// last 8 samples from the third on, moving at most 0.3 ms per swap. One per
// window, shared by its timeline items. Allocates nothing per frame.
class TimelinePresentationLeadMeter {
public:
    static constexpr int kRingSize = 8;
    static constexpr double kMaxStepSeconds = 0.0003;

    // GUI thread, at every animation tick: the playing state and the tick's
    // steady-clock time; a change of the playing state starts a new generation.
    void recordTick(bool playing, qint64 nowNs);
    // Render thread, before synchronising: picks up a new tick.
    void beforeSynchronizing();
    // Render thread, after the swap at `nowNs` of the frame synchronised last.
    void frameSwapped(qint64 nowNs);
    // The sample step itself, with explicit tick time and generation.
    void recordFrameSwap(qint64 tickNs, quint64 generation, qint64 nowNs);
    // Seconds; 0 until three samples of the current playback exist.
    double lead() const { return m_lead.load(std::memory_order_acquire); }
    quint64 generation() const { return m_generation.load(std::memory_order_acquire); }
    int sampleCount() const;

private:
    std::atomic<qint64> m_tickNs { -1 };
    std::atomic<quint64> m_generation { 0 };
    std::atomic<bool> m_playing { false };
    std::atomic<double> m_lead { 0.0 };
    qint64 m_syncedTickNs = -1;
    quint64 m_syncedGeneration = 0;
    qint64 m_lastSeenTickNs = -1;
    mutable std::mutex m_lock;
    quint64 m_sampleGeneration = 0;
    qint64 m_lastSampledTickNs = -1;
    std::array<double, kRingSize> m_ring {};
    int m_count = 0;
    int m_next = 0;
    bool m_smoothedValid = false;
    double m_smoothed = 0.0;
};

// The meter of a window, made on first use and kept while some item holds it. GUI thread.
std::shared_ptr<TimelinePresentationLeadMeter> presentationLeadMeterFor(QQuickWindow* window);

// Steady-clock nanoseconds.
qint64 steadyClockNs();

} // namespace vorlane::timeline
