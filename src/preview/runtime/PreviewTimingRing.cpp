/*
 * Turns successive calls of sample into intervals in milliseconds, kept in a ring of kCapacity
 * entries and added to session and playback totals. The first sample after construction or reset
 * just sets the time base, and later ones measure from the previous call. Mean, maximum and
 * stutter count are computed from the ring on demand, while the totals cover more than the ring
 * holds.
 */
#include "preview/runtime/PreviewTimingRing.h"

#include <algorithm>

namespace vorlane::preview {

PreviewTimingRing::PreviewTimingRing()
{
    m_ring.fill(0.0, kCapacity);
}

qint64 PreviewTimingRing::now()
{
    return m_clock ? m_clock() : m_timer.nsecsElapsed();
}

PreviewTimingRing::Result PreviewTimingRing::sample(bool playbackActive)
{
    Result result;
    if (!m_started) {
        m_started = true;
        if (!m_clock)
            m_timer.start();
        m_last = m_clock ? m_clock() : 0;
        result.started = true;
        result.fpsChanged = true; // the rate reads 0 until an interval exists
        return result;
    }
    const qint64 t = now();
    // A clock that stood still or ran backwards gives no interval. The time base moves on, and
    // fpsChanged stays false, so the 0 in fps is no reading.
    if (m_last < 0 || t - m_last <= 0) {
        m_last = t;
        return result;
    }
    const double interval = double(t - m_last) / 1000000.0;
    m_ring[m_next] = interval;
    // Once full, the ring overwrites its oldest entry. Until then the filled slots are 0 to
    // m_count - 1, which is why the readers loop to m_count.
    m_next = (m_next + 1) % kCapacity;
    m_count = std::min(m_count + 1, kCapacity);
    const double mean = meanInterval();
    result.fps = mean > 0.000001 ? 1000.0 / mean : 0.0;
    result.fpsChanged = true;
    m_sessionSum += interval;
    m_sessionMax = std::max(m_sessionMax, interval);
    ++m_sessionSamples;
    if (playbackActive) {
        m_playbackSum += interval;
        m_playbackMax = std::max(m_playbackMax, interval);
        ++m_playbackSamples;
    }
    m_last = t;
    return result;
}

void PreviewTimingRing::reset()
{
    m_started = false;
    m_timer.invalidate();
    m_last = -1;
    m_ring.fill(0.0, kCapacity);
    m_next = 0;
    m_count = 0;
    m_sessionSum = 0.0;
    m_sessionMax = 0.0;
    m_sessionSamples = 0;
    clearPlayback();
}

void PreviewTimingRing::clearPlayback()
{
    m_playbackSum = 0.0;
    m_playbackMax = 0.0;
    m_playbackSamples = 0;
}

double PreviewTimingRing::meanInterval() const
{
    if (m_count == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < m_count; ++i)
        sum += m_ring.at(i);
    return sum / m_count;
}

double PreviewTimingRing::maxInterval() const
{
    double value = 0.0;
    for (int i = 0; i < m_count; ++i)
        value = std::max(value, m_ring.at(i));
    return value;
}

double PreviewTimingRing::stutterThresholdMs(double targetFps)
{
    // A 60 Hz target gives 1500 / 60 = 25 ms, and 120 Hz gives 12.5 ms.
    return 1.5 * 1000.0 / (targetFps > 1.0 ? targetFps : 60.0);
}

int PreviewTimingRing::stutterCount(double targetFps) const
{
    const double threshold = stutterThresholdMs(targetFps);
    int stutters = 0;
    for (int i = 0; i < m_count; ++i) {
        // An interval exactly at the threshold doesn't count.
        if (m_ring.at(i) > threshold)
            ++stutters;
    }
    return stutters;
}

} // namespace vorlane::preview
