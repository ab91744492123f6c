/*
 * Drives a position in seconds between 0 and the duration, either by playing forward or by seeking
 * while a key is held. The two modes exclude each other: starting one ends the other. They share
 * one timer and one elapsed clock, which run only while a mode is active. Each tick measures the
 * real time passed and feeds it to tickBy, which advances the position and stops playback at the
 * end.
 */
#include "export/cover/CoverFramePlaybackController.h"

#include "export/cover/internal/CoverFuzzy.h"

#include <algorithm>
#include <cmath>

namespace vorlane::cover_export {

using internal::fuzzyEqual;

CoverFramePlaybackController::CoverFramePlaybackController(QObject* parent) : QObject(parent)
{
    m_tickTimer.setInterval(kTickIntervalMs);
    m_tickTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_tickTimer, &QTimer::timeout, this, &CoverFramePlaybackController::onTick);
}

void CoverFramePlaybackController::moveTo(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0.0;
    seconds = std::clamp(seconds, 0.0, m_duration);
    // A change within the tolerance is dropped whole: neither the stored position nor the
    // listeners see it.
    if (fuzzyEqual(seconds, m_seconds))
        return;
    m_seconds = seconds;
    emit secondsChanged();
}

void CoverFramePlaybackController::setPlayingFlag(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    emit playingChanged();
}

void CoverFramePlaybackController::resetKeySeek()
{
    m_keySeekActive = false;
    m_keySeekDirection = 0;
    m_keySeekHeldSeconds = 0.0;
    stopTimerIfIdle();
}

void CoverFramePlaybackController::stopTimerIfIdle()
{
    if (m_playing || m_keySeekActive)
        return;
    m_tickTimer.stop();
    m_frameClock.invalidate();
}

void CoverFramePlaybackController::startClock()
{
    // Restarted even when the timer already runs, so that the first tick does not count time from
    // before this call.
    m_frameClock.start();
    if (!m_tickTimer.isActive())
        m_tickTimer.start();
}

void CoverFramePlaybackController::setDuration(double duration)
{
    if (!std::isfinite(duration) || !(duration > 0.0))
        duration = 0.0;
    if (fuzzyEqual(duration, m_duration)) {
        if (m_seconds > m_duration)
            moveTo(m_seconds);
        return;
    }
    m_duration = duration;
    emit durationChanged();
    // Pulls the position into the new range: at 7 s, a cut from 10 s to 4 s moves it to 4 s.
    moveTo(m_seconds);
    if (m_duration <= 0.0)
        setPlayingFlag(false);
    stopTimerIfIdle();
}

void CoverFramePlaybackController::setSeconds(double seconds) { moveTo(seconds); }

void CoverFramePlaybackController::play()
{
    if (m_duration <= 0.0) {
        setPlayingFlag(false);
        return;
    }
    resetKeySeek();
    // Playback that ran out rests exactly on the duration, so playing again starts over.
    if (m_seconds >= m_duration)
        moveTo(0.0);
    setPlayingFlag(true);
    startClock();
}

void CoverFramePlaybackController::pause()
{
    setPlayingFlag(false);
    stopTimerIfIdle();
}

void CoverFramePlaybackController::togglePlayback()
{
    if (m_playing)
        pause();
    else
        play();
}

void CoverFramePlaybackController::beginKeySeek(int direction)
{
    const int sign = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    // Repeated calls for a held key are ignored; otherwise each would nudge again and restart the
    // hold time.
    if (sign == 0 || (m_keySeekActive && m_keySeekDirection == sign))
        return;
    // Playback stays paused after the key is released, as endKeySeek does not resume it.
    if (m_playing) {
        setPlayingFlag(false);
        stopTimerIfIdle();
    }
    resetKeySeek();
    m_keySeekActive = true;
    m_keySeekDirection = sign;
    m_keySeekHeldSeconds = 0.0;
    moveTo(m_seconds + sign * kKeyNudgeSeconds);
    startClock();
}

void CoverFramePlaybackController::endKeySeek() { resetKeySeek(); }

void CoverFramePlaybackController::onTick()
{
    if (!m_playing && !m_keySeekActive) {
        stopTimerIfIdle();
        return;
    }
    qint64 ms = m_frameClock.isValid() ? m_frameClock.restart() : kTickIntervalMs;
    // Two ticks can fall within one millisecond, and tickBy ignores a step of zero.
    if (ms < 1)
        ms = 1;
    tickBy(static_cast<double>(ms) / 1000.0);
}

void CoverFramePlaybackController::tickBy(double dt)
{
    if (!m_playing && !m_keySeekActive) {
        stopTimerIfIdle();
        return;
    }
    if (!std::isfinite(dt) || !(dt > 0.0))
        return;
    if (m_playing) {
        const double target = m_seconds + dt;
        if (target >= m_duration) {
            // Exactly the end, even where it is within the tolerance of the position.
            const bool moved = !fuzzyEqual(m_seconds, m_duration);
            m_seconds = m_duration;
            if (moved)
                emit secondsChanged();
            setPlayingFlag(false);
            // The timer is stopped before the signal goes out, so a directly connected handler may
            // call play() without having its timer stopped afterwards.
            stopTimerIfIdle();
            emit reachedEnd();
        } else {
            moveTo(target);
        }
        return;
    }
    if (m_keySeekDirection == 0 || m_duration <= 0.0)
        return;
    const double before = m_keySeekHeldSeconds;
    const double after = before + dt;
    m_keySeekHeldSeconds = after;
    // Only hold time past the delay moves the position. A tick from 0.01 s before the delay to
    // 0.02 s after it counts as 0.02 s.
    const double beyondAfter = std::max(after - kKeySeekDelaySeconds, 0.0);
    const double effective = beyondAfter - std::max(before - kKeySeekDelaySeconds, 0.0);
    if (effective <= 0.0)
        return;
    // Speed grows with the time held past the delay: 0.5 s beyond it gives 1.5 times real time,
    // unless the maximum is lower.
    const double factor = std::min(1.0 + beyondAfter, kKeySeekMaxFactor);
    moveTo(m_seconds + m_keySeekDirection * effective * factor);
}

} // namespace vorlane::cover_export
