#pragma once

#include "platform/mediakit/QAVIODevice.h"
#include "platform/mediakit/QAVVideoFrame.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

// The operations and signals a video player offers the stage media host. The real
// player is QAVPlayer; host tests put a scripted player in its place.
class QAVAbstractPlayer : public QObject
{
    Q_OBJECT
public:
    enum State { StoppedState = 0, PlayingState = 1, PausedState = 2 };
    Q_ENUM(State)
    enum MediaStatus { NoMedia = 0, LoadedMedia = 1, EndOfMedia = 2, InvalidMedia = 3 };
    Q_ENUM(MediaStatus)
    enum Error { NoError = 0, ResourceError = 1 };
    Q_ENUM(Error)

    explicit QAVAbstractPlayer(QObject* parent = nullptr);

    // The current source again returns at once; an empty source closes.
    virtual void setSource(const QString& url, const QSharedPointer<QAVIODevice>& device = {}) = 0;
    virtual QString source() const = 0;
    // "software" forces software decoding; an empty name restores the default.
    virtual void setInputVideoCodec(const QString& name) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Asynchronous; completion is `seeked` with the landed position, then the landing frame.
    virtual void seek(qint64 ms) = 0;
    virtual void setSpeed(double speed) = 0;
    virtual double speed() const = 0;
    // Paces frames to a clock the caller keeps current: the media second shown at a
    // steady-clock time (nanoseconds), extrapolated at the speed.
    virtual void setPacingReference(double mediaSecond, qint64 steadyNs) = 0;
    virtual void clearPacingReference() = 0;

    virtual State state() const = 0;
    virtual MediaStatus mediaStatus() const = 0;
    virtual qint64 position() const = 0;
    // Milliseconds; 0 when the media reports none.
    virtual qint64 duration() const = 0;

signals:
    void videoFrame(const QAVVideoFrame& frame);
    void seeked(qint64 positionMs);
    void mediaStatusChanged(QAVAbstractPlayer::MediaStatus status);
    void errorOccurred(QAVAbstractPlayer::Error error, const QString& text);
};

Q_DECLARE_METATYPE(QAVAbstractPlayer::MediaStatus)
Q_DECLARE_METATYPE(QAVAbstractPlayer::Error)
Q_DECLARE_METATYPE(QAVAbstractPlayer::State)
