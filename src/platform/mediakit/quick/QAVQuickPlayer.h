#pragma once

#include "platform/mediakit/QAVAbstractPlayer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A silent video player for QML over the kit's own player, with the names of
// Qt Multimedia's MediaPlayer that a small caller needs: a local-file source,
// the position in milliseconds, the playback state, the media status, play,
// pause, stop, setPosition, and a video sink (a VideoOutput's) fed with every
// frame. It opens only what the kit's player opens: local files read by the
// mp4 family's demuxers. Its state changes on the GUI thread.
class QAVQuickPlayer : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaPlayer)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(PlaybackState playbackState READ playbackState NOTIFY playbackStateChanged)
    Q_PROPERTY(MediaStatus mediaStatus READ mediaStatus NOTIFY mediaStatusChanged)
    Q_PROPERTY(QVideoSink* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)

public:
    enum PlaybackState { StoppedState, PlayingState, PausedState };
    Q_ENUM(PlaybackState)
    enum MediaStatus { NoMedia, LoadingMedia, LoadedMedia, EndOfMedia, InvalidMedia };
    Q_ENUM(MediaStatus)

    using PlayerFactory = std::function<QAVAbstractPlayer*(QObject* parent)>;

    explicit QAVQuickPlayer(QObject* parent = nullptr);
    ~QAVQuickPlayer() override;

    QUrl source() const { return m_source; }
    // Local files only; any other URL is invalid media.
    void setSource(const QUrl& source);
    qint64 position() const { return m_position; }
    qint64 duration() const;
    PlaybackState playbackState() const { return m_playbackState; }
    MediaStatus mediaStatus() const { return m_mediaStatus; }
    QVideoSink* videoSink() const { return m_videoSink.data(); }
    void setVideoSink(QVideoSink* sink);

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    // The position reads the target at once; frames from the landing follow.
    Q_INVOKABLE void setPosition(qint64 ms);

    // The player each new object wraps; tests put a scripted one in place.
    // An empty factory restores the kit's player.
    static void setPlayerFactory(PlayerFactory factory);
    QAVAbstractPlayer* player() const { return m_player; }

Q_SIGNALS:
    void sourceChanged();
    void positionChanged();
    void durationChanged();
    void playbackStateChanged();
    void mediaStatusChanged();
    void videoSinkChanged();

private:
    void onFrame(const QAVVideoFrame& frame);
    void onSeeked(qint64 ms);
    void onPlayerStatus(QAVAbstractPlayer::MediaStatus status);
    void setPlaybackState(PlaybackState state);
    void setMediaStatus(MediaStatus status);
    void setPositionValue(qint64 ms);

    QAVAbstractPlayer* m_player = nullptr;
    QUrl m_source;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    PlaybackState m_playbackState = StoppedState;
    MediaStatus m_mediaStatus = NoMedia;
    QPointer<QVideoSink> m_videoSink;
};
