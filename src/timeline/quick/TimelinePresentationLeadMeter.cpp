/*
 * Measures how long a playing animation tick takes to reach the screen and publishes a smoothed
 * figure. recordTick stores the tick in atomics, beforeSynchronizing copies a new one into the
 * render side's fields, and frameSwapped turns that copy into a sample. The generation travels
 * with the tick, so a frame begun before a pause or restart is dropped. The sample ring is guarded
 * by m_lock, while the result is read without it.
 */
#include "timeline/quick/TimelinePresentationLeadMeter.h"

#include <QHash>
#include <QObject>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>

namespace vorlane::timeline {

qint64 steadyClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TimelinePresentationLeadMeter::recordTick(bool playing, qint64 nowNs)
{
    if (m_playing.exchange(playing, std::memory_order_acq_rel) != playing)
        m_generation.fetch_add(1, std::memory_order_acq_rel);
    // -1 marks "no tick", which recordFrameSwap rejects, so paused frames give no samples.
    m_tickNs.store(playing ? nowNs : -1, std::memory_order_release);
    if (!playing)
        m_lead.store(0.0, std::memory_order_release);
}

void TimelinePresentationLeadMeter::beforeSynchronizing()
{
    const qint64 t = m_tickNs.load(std::memory_order_acquire);
    // A tick already picked up is not taken again, so a repaint without a new tick adds no longer,
    // false lag.
    if (t == m_lastSeenTickNs)
        return;
    m_lastSeenTickNs = t;
    m_syncedTickNs = t;
    m_syncedGeneration = m_generation.load(std::memory_order_acquire);
}

void TimelinePresentationLeadMeter::frameSwapped(qint64 nowNs)
{
    recordFrameSwap(m_syncedTickNs, m_syncedGeneration, nowNs);
    m_syncedTickNs = -1;
}

void TimelinePresentationLeadMeter::recordFrameSwap(qint64 tickNs, quint64 generation, qint64 nowNs)
{
    if (tickNs < 0 || nowNs < tickNs)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_playing.load(std::memory_order_acquire) || generation != m_generation.load(std::memory_order_acquire))
        return;
    // The first accepted swap of a new generation empties the ring, so the lag of an earlier
    // playback doesn't leak in.
    if (generation != m_sampleGeneration) {
        m_count = 0;
        m_next = 0;
        m_sampleGeneration = generation;
        m_lastSampledTickNs = -1;
        m_smoothedValid = false;
        m_smoothed = 0.0;
    }
    if (tickNs > m_lastSampledTickNs) {
        m_lastSampledTickNs = tickNs;
        m_ring[m_next] = double(nowNs - tickNs) / 1e9;
        m_count = std::min(m_count + 1, kRingSize);
        m_next = (m_next + 1) % kRingSize;
    }
    if (m_count <= 2)
        return;
    // At most eight samples, sorted by insertion into a fixed array: std::sort
    // unrolls for sixteen entries, past the end of the ring as far as GCC can tell.
    const std::size_t n = std::size_t(std::clamp(m_count, 0, kRingSize));
    std::array<double, kRingSize> sorted {};
    for (std::size_t i = 0; i < n; ++i) {
        const double sample = m_ring[i];
        std::size_t j = i;
        for (; j > 0 && sorted[j - 1] > sample; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = sample;
    }
    // With four samples this averages sorted[1] and sorted[2]. A median 2 ms above the smoothed
    // value then moves it 0.2 ms; one 10 ms above is held to 0.3 ms.
    double m = (n % 2 == 1) ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
    if (m_smoothedValid)
        m = m_smoothed + std::clamp((m - m_smoothed) * 0.1, -kMaxStepSeconds, kMaxStepSeconds);
    else
        m_smoothedValid = true;
    m_smoothed = m;
    m_lead.store(m, std::memory_order_release);
}

int TimelinePresentationLeadMeter::sampleCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_count;
}

std::shared_ptr<TimelinePresentationLeadMeter> presentationLeadMeterFor(QQuickWindow* window)
{
    static QHash<QQuickWindow*, std::weak_ptr<TimelinePresentationLeadMeter>> table;
    if (window == nullptr)
        return nullptr;
    if (auto meter = table.value(window).lock())
        return meter;
    auto meter = std::make_shared<TimelinePresentationLeadMeter>();
    // An expired entry still has its destroyed connection, so only a window new to the table is
    // connected.
    const bool known = table.contains(window);
    table.insert(window, meter);
    if (!known)
        QObject::connect(window, &QObject::destroyed, [window] { table.remove(window); });
    return meter;
}

} // namespace vorlane::timeline
