/*
 * Wraps a player that signals from its own threads and mirrors its state into properties for QML.
 * Commands go to the player and update the local state at once, while frames, seeks and statuses
 * come back through queued connections. Because a queued status can arrive after the source has
 * changed, it is checked against the current source first. The private setters are where playback
 * state, media status and position change, and they signal only real changes.
 */
#include "platform/mediakit/quick/QAVQuickPlayer.h"

#include "platform/mediakit/QAVPlayer.h"

#include <cmath>

namespace {

// A function-local static is built on first use, so a factory can be installed during static
// initialization of another unit.
QAVQuickPlayer::PlayerFactory& playerFactory()
{
    static QAVQuickPlayer::PlayerFactory factory;
    return factory;
}

} // namespace

void QAVQuickPlayer::setPlayerFactory(PlayerFactory factory) { playerFactory() = std::move(factory); }

QAVQuickPlayer::QAVQuickPlayer(QObject* parent) : QObject(parent)
{
    const PlayerFactory& factory = playerFactory();
    m_player = factory ? factory(this) : new QAVPlayer(this);
    // A factory may ignore the parent it is given; the wrapper takes ownership either way.
    if (m_player->parent() != this)
        m_player->setParent(this);
    // The kit's player signals from its own threads; everything here runs on ours.
    connect(m_player, &QAVAbstractPlayer::videoFrame, this, &QAVQuickPlayer::onFrame, Qt::QueuedConnection);
    connect(m_player, &QAVAbstractPlayer::seeked, this, &QAVQuickPlayer::onSeeked, Qt::QueuedConnection);
    connect(m_player, &QAVAbstractPlayer::mediaStatusChanged, this, &QAVQuickPlayer::onPlayerStatus,
        Qt::QueuedConnection);
}

QAVQuickPlayer::~QAVQuickPlayer()
{
    // Stops its threads before the sink and this object go.
    disconnect(m_player, nullptr, this, nullptr);
    delete m_player;
}

qint64 QAVQuickPlayer::duration() const { return m_duration; }

void QAVQuickPlayer::setSource(const QUrl& source)
{
    // Setting the same URL again does nothing: it neither reloads nor rewinds.
    if (source == m_source)
        return;
    // Stored before the player is touched, since onPlayerStatus() compares against it to drop
    // statuses of the previous source.
    m_source = source;
    emit sourceChanged();
    m_player->stop();
    setPlaybackState(StoppedState);
    setPositionValue(0);
    if (m_duration != 0) {
        m_duration = 0;
        emit durationChanged();
    }
    // An empty frame clears the last picture of the old source from the sink.
    if (m_videoSink)
        m_videoSink->setVideoFrame(QVideoFrame());
    if (source.isEmpty()) {
        m_player->setSource(QString());
        setMediaStatus(NoMedia);
        return;
    }
    if (!source.isLocalFile()) {
        m_player->setSource(QString());
        setMediaStatus(InvalidMedia);
        return;
    }
    setMediaStatus(LoadingMedia);
    m_player->setSource(source.toLocalFile());
}

void QAVQuickPlayer::setVideoSink(QVideoSink* sink)
{
    if (sink == m_videoSink)
        return;
    m_videoSink = sink;
    emit videoSinkChanged();
}

void QAVQuickPlayer::play()
{
    // Playing is accepted while the media is still loading; only a missing or invalid source
    // refuses it.
    if (m_source.isEmpty() || m_mediaStatus == InvalidMedia)
        return;
    m_player->play();
    setPlaybackState(PlayingState);
}

void QAVQuickPlayer::pause()
{
    if (m_source.isEmpty() || m_mediaStatus == InvalidMedia)
        return;
    m_player->pause();
    setPlaybackState(PausedState);
}

void QAVQuickPlayer::stop()
{
    m_player->stop();
    setPlaybackState(StoppedState);
    setPositionValue(0);
}

void QAVQuickPlayer::setPosition(qint64 ms)
{
    if (m_source.isEmpty())
        return;
    // Negative targets become 0; there is no upper clamp here, so a target past the duration is
    // passed on as it is.
    ms = std::max<qint64>(0, ms);
    m_player->seek(ms);
    setPositionValue(ms);
}

void QAVQuickPlayer::onFrame(const QAVVideoFrame& frame)
{
    // The sink is held by a QPointer, which turns null if the sink is destroyed elsewhere.
    if (m_videoSink)
        m_videoSink->setVideoFrame(frame);
    // A frame without a known time is shown but leaves the position alone. Seconds are rounded to
    // the nearest millisecond: 0.0417 becomes 42.
    if (frame.pts() >= 0.0)
        setPositionValue(std::llround(frame.pts() * 1000.0));
}

void QAVQuickPlayer::onSeeked(qint64 ms) { setPositionValue(ms); }

void QAVQuickPlayer::onPlayerStatus(QAVAbstractPlayer::MediaStatus status)
{
    // A status of a source given up meanwhile is stale.
    if (m_source.isEmpty() || m_player->source() != m_source.toLocalFile())
        return;
    switch (status) {
    case QAVAbstractPlayer::NoMedia:
        return;
    case QAVAbstractPlayer::LoadedMedia:
        // Updated before the status, so a handler of mediaStatusChanged already reads the new
        // duration.
        if (m_duration != m_player->duration()) {
            m_duration = m_player->duration();
            emit durationChanged();
        }
        setMediaStatus(LoadedMedia);
        return;
    case QAVAbstractPlayer::EndOfMedia:
        setMediaStatus(EndOfMedia);
        setPlaybackState(StoppedState);
        return;
    case QAVAbstractPlayer::InvalidMedia:
        setMediaStatus(InvalidMedia);
        setPlaybackState(StoppedState);
        return;
    }
}

void QAVQuickPlayer::setPlaybackState(PlaybackState state)
{
    if (state == m_playbackState)
        return;
    // Stored before the signal, so handlers read the new value and a nested call with the same
    // state returns early.
    m_playbackState = state;
    emit playbackStateChanged();
}

void QAVQuickPlayer::setMediaStatus(MediaStatus status)
{
    if (status == m_mediaStatus)
        return;
    m_mediaStatus = status;
    emit mediaStatusChanged();
}

void QAVQuickPlayer::setPositionValue(qint64 ms)
{
    if (ms == m_position)
        return;
    m_position = ms;
    emit positionChanged();
}
