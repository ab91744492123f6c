#pragma once

#include "platform/mediakit/QAVAbstractPlayer.h"

#include <QStringList>
#include <QVideoFrame>
#include <QVideoFrameFormat>

// A player that does what the test says: every call is recorded as a line of
// text, and seeks, frames and status changes are emitted only when the test
// asks. Its signals come on the GUI thread, as the real player's would after
// their queued hop.
class ScriptedPlayer : public QAVAbstractPlayer {
    Q_OBJECT

public:
    using QAVAbstractPlayer::QAVAbstractPlayer;

    QStringList calls;
    State playerState = StoppedState;
    MediaStatus status = NoMedia;
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    QString currentSource;
    double currentSpeed = 1.0;
    double pacingSecond = -1.0;

    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
    QStringList seeks() const { return calls.filter(QStringLiteral("seek ")); }

    // A solid frame of 8 x 8 pixels at pts, lasting duration seconds.
    static QAVVideoFrame frame(double pts, double duration = 1.0 / 30.0)
    {
        QVideoFrame picture(QVideoFrameFormat(QSize(8, 8), QVideoFrameFormat::Format_RGBA8888));
        return QAVVideoFrame(picture, pts, duration);
    }
    void deliver(double pts, double duration = 1.0 / 30.0) { emit videoFrame(frame(pts, duration)); }
    void land(qint64 ms)
    {
        positionMs = ms;
        emit seeked(ms);
    }
    void report(MediaStatus next)
    {
        status = next;
        emit mediaStatusChanged(next);
    }

    void setSource(const QString& url, const QSharedPointer<QAVIODevice>& = {}) override
    {
        calls << QStringLiteral("setSource ") + url;
        currentSource = url;
        status = url.isEmpty() ? NoMedia : LoadedMedia;
    }
    QString source() const override { return currentSource; }
    void setInputVideoCodec(const QString& name) override { calls << QStringLiteral("codec ") + name; }
    void play() override
    {
        calls << QStringLiteral("play");
        playerState = PlayingState;
    }
    void pause() override
    {
        calls << QStringLiteral("pause");
        playerState = PausedState;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        playerState = StoppedState;
    }
    void seek(qint64 ms) override { calls << QStringLiteral("seek %1").arg(ms); }
    void setSpeed(double speed) override
    {
        calls << QStringLiteral("speed %1").arg(speed);
        currentSpeed = speed;
    }
    double speed() const override { return currentSpeed; }
    void setPacingReference(double mediaSecond, qint64) override { pacingSecond = mediaSecond; }
    void clearPacingReference() override { pacingSecond = -1.0; }
    State state() const override { return playerState; }
    MediaStatus mediaStatus() const override { return status; }
    qint64 position() const override { return positionMs; }
    qint64 duration() const override { return durationMs; }
};
