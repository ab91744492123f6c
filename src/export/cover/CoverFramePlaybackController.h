#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace vorlane::cover_export {

// The silent clock of the active chart frame: a position in seconds within
// 0..duration, advanced in real time while playing, or moved at a speed that
// grows while a seek key is held (a nudge of 1/120 s, 0.15 s of nothing, then
// from real time up to three times real time after a further 2 s). The timer
// runs only while playing or seeking. GUI thread only.
class CoverFramePlaybackController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)

public:
    static constexpr int kTickIntervalMs = 16;
    static constexpr double kKeyNudgeSeconds = 1.0 / 120.0;
    static constexpr double kKeySeekDelaySeconds = 0.15;
    static constexpr double kKeySeekMaxFactor = 3.0;

    explicit CoverFramePlaybackController(QObject* parent = nullptr);

    bool playing() const { return m_playing; }
    double seconds() const { return m_seconds; }
    double duration() const { return m_duration; }
    bool keySeekActive() const { return m_keySeekActive; }
    bool timerActive() const { return m_tickTimer.isActive(); }

    // Not finite or not above 0 becomes 0, which also stops playback.
    void setDuration(double duration);
    // Not finite becomes 0; clamped to 0..duration.
    void setSeconds(double seconds);
    // Does nothing without a duration; at or past the end restarts from 0; ends a key seek.
    void play();
    void pause();
    void togglePlayback();
    // The sign of `direction` counts; 0 or the held direction again does nothing.
    // Stops playback and nudges at once.
    void beginKeySeek(int direction);
    void endKeySeek();

    // One tick that measured `dt` seconds, exactly as the timer's slot applies
    // it; the way tests drive the clock without real time.
    void tickBy(double dt);

Q_SIGNALS:
    void playingChanged();
    void secondsChanged();
    void durationChanged();
    void reachedEnd();

private:
    void onTick();
    void moveTo(double seconds);
    void setPlayingFlag(bool playing);
    void resetKeySeek();
    void stopTimerIfIdle();
    void startClock();

    QTimer m_tickTimer;
    QElapsedTimer m_frameClock;
    bool m_playing = false;
    bool m_keySeekActive = false;
    int m_keySeekDirection = 0;
    double m_keySeekHeldSeconds = 0.0;
    double m_seconds = 0.0;
    double m_duration = 0.0;
};

} // namespace vorlane::cover_export
