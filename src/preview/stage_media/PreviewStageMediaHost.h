/*
 * Joins three sides on one set of members: the runtime drives the host through the port overrides,
 * QML reads the properties and attaches its outputs, and the media kit's player reports back
 * through signals. m_mediaKind gates the state queries, so the video ones answer false unless a
 * video is loaded. A load goes from the resolved path to the player or the image URL, and the
 * frames go on to the sinks. Counters, tokens and the value -1 mark what is current and what is
 * not set, so resets must keep them consistent.
 */
#pragma once

#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "platform/mediakit/QAVAbstractPlayer.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "preview/stage_media/PvMemoryTracker.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVideoFrame>

#include <functional>
#include <memory>

// A shared_ptr member can name an incomplete type, so this header needs only the declaration; a
// source file that creates the object or calls it must include its header.
class PreviewVideoFrameDeliveryState;
class QVideoSink;

// What is shown behind the preview stage: the chart's background image, or its
// background video decoded by the media kit and pushed into the sinks of up to two
// QML VideoOutput items, kept in step with the playback transactions of the
// runtime. GUI thread only, except the mailbox callbacks of the player.
class PreviewStageMediaHost : public QObject, public vorlane::runtime::StageMediaHostPort {
    Q_OBJECT
    Q_PROPERTY(bool hasResolvedMedia READ hasResolvedMedia NOTIFY mediaStateChanged)
    Q_PROPERTY(bool hasVideoMedia READ hasVideoMedia NOTIFY mediaStateChanged)
    Q_PROPERTY(bool chartHasVideoBackground READ chartHasVideoBackground NOTIFY mediaStateChanged)
    Q_PROPERTY(bool hidePv READ hidePv WRITE setHidePv NOTIFY hidePvChanged)
    Q_PROPERTY(bool mediaVisible READ mediaVisible WRITE setMediaVisible NOTIFY mediaVisibilityChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageSourceChanged)
    Q_PROPERTY(int backgroundScaleMode READ backgroundScaleMode WRITE writeBackgroundScaleMode NOTIFY
            backgroundScaleModeChanged)
    Q_PROPERTY(double layoutSquareScale READ layoutSquareScale WRITE setLayoutSquareScale NOTIFY
            layoutSquareScaleChanged)
    Q_PROPERTY(bool videoPlaybackActive READ videoPlaybackActive NOTIFY diagnosticsChanged)
    Q_PROPERTY(bool hasVideoFrame READ hasVideoFrame NOTIFY diagnosticsChanged)
    Q_PROPERTY(double currentPlaybackSecond READ currentPlaybackSecond NOTIFY diagnosticsChanged)
    Q_PROPERTY(double clockDeltaSeconds READ clockDeltaSeconds NOTIFY diagnosticsChanged)
    Q_PROPERTY(qlonglong videoFrameAgeMs READ videoFrameAgeMs NOTIFY diagnosticsChanged)

public:
    // None also covers a chart for which no background was resolved, so hasResolvedMedia needs no
    // further test.
    enum class MediaKind { None = 0, Image = 1, Video = 2 };
    Q_ENUM(MediaKind)

    // Makes the player on first need; tests hand in a scripted one.
    using PlayerFactory = std::function<QAVAbstractPlayer*(QObject* parent)>;

    explicit PreviewStageMediaHost(QObject* parent = nullptr);
    PreviewStageMediaHost(PlayerFactory playerFactory, QObject* parent);
    ~PreviewStageMediaHost() override;

    QObject* asObject() override { return this; }

    // The steady clock (nanoseconds) the pacing references are taken on; it must be the
    // player's own. The default is the media kit's steady clock.
    void setPacingClock(std::function<qint64()> nowNs) { m_pacingClock = std::move(nowNs); }
    // Starts one single-shot timer of the memory telemetry, whose `fire` must not run once the
    // host is gone. The default is a timer with the host as context; tests fire them by hand.
    using TelemetryTimerStarter = std::function<void(int delayMs, std::function<void()> fire)>;
    void setTelemetryTimerStarter(TelemetryTimerStarter starter) { m_telemetryTimerStarter = std::move(starter); }
    // The telemetry's time base in milliseconds; the default is the host's clock since construction.
    void setTelemetryClock(std::function<qint64()> nowMs) { m_telemetryClock = std::move(nowMs); }

    // Binding and layout.
    void setChartPath(const QString& chartPath, const QString& mediaOverride) override;
    void seekPausedPosition(double second) override;
    void setDefaultImageFallback(bool on) override;
    void setBackgroundScaleMode(int mode) override;
    // QML writes: every value other than 1, 2 and 3 is fill (0).
    void writeBackgroundScaleMode(int mode);
    void setLayoutSquareScale(double scale) override;
    void setMediaVisible(bool visible) override;
    void setPreferSoftwareDecode(bool on) override;
    void setHidePv(bool hide) override;
    bool releaseDecoderForFileReplace() override;

    // Playback transactions.
    void setPlaybackTransactionId(quint64 transactionId) override;
    void preparePlaybackStart(double second, quint64 transactionId) override;
    void cancelPreparedPlayback(quint64 transactionId) override;
    void commitPreparedPlayback(double second) override;
    // reloadMedia calls this to carry on at the second it saved, when playback was running or
    // requested before the reload.
    void startPlayback(double second);
    void syncPlaybackStarted(double second) override;
    void pausePlayback() override;
    void submitPausedSeek(double second, quint64 generation) override;
    void updateClockDelta(double second) override;
    void setVideoOffsetSeconds(double seconds) override;
    void setPlaybackRate(double rate) override;

    // State.
    bool hasResolvedMedia() const override { return m_mediaKind != MediaKind::None; }
    bool hasVideoMedia() const override { return m_mediaKind == MediaKind::Video; }
    bool chartHasVideoBackground() const;
    bool hidePv() const { return m_hidePv; }
    bool mediaVisible() const { return m_mediaVisible; }
    QUrl imageSource() const { return m_imageSource; }
    int backgroundScaleMode() const { return m_backgroundScaleMode; }
    double layoutSquareScale() const { return m_layoutSquareScale; }
    bool videoPlaybackActive() const override { return hasVideoMedia() && m_playing; }
    // A QElapsedTimer is invalid until it is started, so m_frameClock itself serves as the flag
    // and no separate one is kept.
    bool hasVideoFrame() const { return hasVideoMedia() && m_frameClock.isValid(); }
    double currentPlaybackSecond() const override;
    double clockDeltaSeconds() const override { return m_clockDeltaSeconds; }
    qint64 videoFrameAgeMs() const override;
    MediaKind mediaKind() const { return m_mediaKind; }
    QString mediaPath() const { return m_mediaPath; }
    double videoOffsetSeconds() const { return m_videoOffsetSeconds; }
    double playbackRate() const { return m_playbackRate; }
    bool preferSoftwareDecode() const { return m_preferSoftwareDecode; }
    // Null until selectDecodeBackend has made a player. It is a child of the host, so callers may
    // use it but must not delete it, nor keep it longer than the host.
    QAVAbstractPlayer* player() const { return m_player; }
    bool innerSinkActive() const;

    // Frame statistics.
    bool videoFrameStalled() const override { return m_stalled; }
    qint64 videoFramesTotal() const override { return qint64(m_framesDelivered); }
    double videoFrameRate() const override;
    double videoFrameIntervalAvgMs() const override;
    double videoFrameIntervalMaxMs() const override { return m_frameIntervalMaxMs; }
    qint64 videoFrameStallsTotal() const override { return qint64(m_stallCount); }
    qint64 stallThresholdMs() const;
    // max(33, average interval) x 3.5 ms, rounded, and at least 120 ms.
    static qint64 stallThresholdForAverage(double averageIntervalMs);
    // "None", "CPU (Software)" or "GPU (D3D11VA)".
    QString decodeBackendLabel() const override;

    // Video outputs, from QML.
    Q_INVOKABLE void attachVideoOutputObject(QObject* videoOutputObject);
    Q_INVOKABLE void attachVideoOutputObjects(QObject* videoOutputObject, QObject* innerVideoOutputObject);
    Q_INVOKABLE void detachVideoOutputObject(QObject* videoOutputObject);
    Q_INVOKABLE void detachVideoOutputObjects(QObject* videoOutputObject, QObject* innerVideoOutputObject);
    Q_INVOKABLE void reportImageLoadFailure(const QUrl& source);

    // The preview waited presentWaitMs for a presented frame of transaction txn; the
    // first-playback trace reports one such render stall in its first ten seconds.
    void notePresentStall(quint64 txn, qint64 presentWaitMs, double visualSecond, double audioSecond) override;

    // "none", "image", "video".
    static QString mediaKindName(MediaKind kind);
    // Numbers other than 1, 2 and 3 give "fill", in line with the rule writeBackgroundScaleMode
    // applies to values from QML.
    static QString scaleModeName(int mode);

signals:
    void mediaStateChanged();
    void hidePvChanged();
    void mediaVisibilityChanged();
    void imageSourceChanged();
    void backgroundScaleModeChanged();
    void layoutSquareScaleChanged();
    void playbackPositionChanged(double seconds);
    void playbackStartPrepared(double seconds, qulonglong transactionId);
    // Sent by clearMedia too, for a seek still pending when the medium goes away. It therefore
    // says that the wait is over, not that a frame at that second is on screen.
    void pausedSeekCompleted(double seconds, qulonglong generation);
    // Shared by several properties. A QML binding reads them again only when this is emitted, so a
    // value that moves with time, such as the frame age, stays as last read until then.
    void diagnosticsChanged();

private:
    // A default-constructed value means that no start is being prepared; clearMedia and
    // resetPlaybackState go back to that state by assigning one.
    struct PreparedStart {
        qint64 targetMs = -1;
        double second = 0.0;
        quint64 transactionId = 0;
        bool pending = false;
        bool ready = false;
        bool landed = false;
    };
    struct PausedSeek {
        qint64 targetMs = -1;
        double second = 0.0;
        // The number given with the seek, handed back unchanged in pausedSeekCompleted so that the
        // requester can match the answer. It is separate from m_mediaGeneration, which the host
        // counts itself.
        quint64 generation = 0;
        bool pending = false;
    };
    // Auto leaves the choice to m_preferSoftwareDecode. ForceHardware overrides that preference,
    // but not a software fallback that has already been tried.
    enum class ForcedDecodeMode { Auto = 0, ForceSoftware = 1, ForceHardware = 2 };

    // Media selection and loading.
    QString resolveStageMedia(const QString& chartPath, const QString& mediaOverride) const;
    // Neither stops the player nor blanks the sinks; setChartPath runs clearMedia beforehand for
    // that.
    void loadImageMedia(const QString& path);
    void loadVideoMedia(const QString& path);
    void reloadMedia();
    void clearMedia();
    // Leaves m_chartSecond and m_playbackRequested as they are and does not touch the player or
    // the sinks.
    void resetPlaybackState();
    void bindVideoOutputs();
    static QVideoSink* videoSinkOf(QObject* object);

    // Decoder.
    void selectDecodeBackend();
    // Reads the environment on each call and stores nothing, so two calls agree only while the
    // variable is unchanged.
    static ForcedDecodeMode forcedDecodeMode();
    bool softwareDecodeInEffect() const;
    void reloadVideoDecode();
    void fallBackToSoftwareDecode();
    void onPlayerMediaStatusChanged(QAVAbstractPlayer::MediaStatus status);
    void onPlayerError(QAVAbstractPlayer::Error error, const QString& text);

    // Transactions.
    qint64 targetMsOf(double second) const;
    void seekPlayerTo(qint64 targetMs);
    void pausePlayer();
    void playPlayer();
    void recomputeClockDelta();
    void handPacingReference();
    void armPrepareTimeout(qint64 targetMs);
    void armPausedSeekTimeout(qint64 targetMs);
    void confirmVideoLanding(bool fromFrame, double startSecond, double endSecond);
    void onPlayerSeeked(qint64 positionMs);
    void dropPendingFrame();

    // End of media.
    void handleEndOfMedia();
    void classifyEndOfMedia(bool wasActive);
    bool recoverStaleEndOfMedia(double targetSecond);
    void resetEndOfMediaRecovery();

    // Frame delivery and statistics.
    void handleDecodedVideoFrame(const QVideoFrame& frame, double ptsSeconds, double durationSeconds, quint64 generation);
    void updateFrameCoalescing();
    bool updateStallState();
    void resetFrameStatistics();
    qint64 frameAgeMs() const;

    void logStageMediaAction(const QString& action, const QString& details) const;

    // Memory telemetry, in debug mode only.
    vorlane::preview::stage_media::PvMemorySnapshot pvSnapshot(bool withMemory) const;
    void startTelemetryTimer(int delayMs, std::function<void()> fire);
    void logPvRecords(const QList<vorlane::preview::stage_media::PvMemoryRecord>& records);
    void recordPvEvent(vorlane::preview::stage_media::PvMemoryEvent event);
    void recordPvSourceLoad();
    void recordPvClear();
    void recordPvDestroy();
    void recordPvFrame(const QVideoFrame& frame);
    void recordPvNoMedia();
    void armPvSample();

    // Playback diagnostics.
    void logHwDecodeSummary(const char* reason);
    void armFramePacingTrace();
    void reportRenderStall();
    void clearPacingTrace();

    PlayerFactory m_playerFactory;
    std::function<qint64()> m_pacingClock;
    TelemetryTimerStarter m_telemetryTimerStarter;
    std::function<qint64()> m_telemetryClock;

    // Media selection.
    MediaKind m_mediaKind = MediaKind::None;
    // Cleaned by QDir::cleanPath; empty means that no chart is set, and reloadMedia then does
    // nothing.
    QString m_chartPath;
    // The resolved file, image or video. Reopening a video for another decoder uses this path, and
    // both methods that do so refuse to run when it is empty.
    QString m_mediaPath;
    // Kept exactly as the caller gave it and left alone by clearMedia, because reloadMedia has to
    // resolve with it again.
    QString m_mediaOverride;
    // Compared together with chart path and override; a difference in any of the three makes
    // setChartPath load again.
    QString m_mediaSignature;
    QUrl m_imageSource;
    bool m_mediaVisible = true;
    bool m_hidePv = false;
    bool m_defaultImageFallback = false;
    // 0 is fill, 1 fit, 2 square_fit and 3 inner_circle_fit_outer_fill. Mode 3 is the one
    // innerSinkActive asks for. setBackgroundScaleMode stores its argument unchecked, so range
    // control lies with its callers.
    int m_backgroundScaleMode = 0;
    double m_layoutSquareScale = 0.95;

    // Decoder and frame delivery.
    bool m_preferSoftwareDecode = false;
    // Stops an endless retry: fallBackToSoftwareDecode sets it and gives up when it is already
    // set. While true it keeps software decoding in effect even against ForceHardware. A changed
    // decode preference clears it.
    bool m_softwareFallbackTried = false;
    // A raw pointer owned through the QObject parent. It outlives a single medium, as clearMedia
    // only empties its source.
    QAVAbstractPlayer* m_player = nullptr;
    QMetaObject::Connection m_videoFrameConnection;
    QMetaObject::Connection m_seekedConnection;
    // Made once with the player and left connected by clearMedia, unlike the two connections
    // above, which are cut with each medium.
    QMetaObject::Connection m_playerSeekedConnection;
    // clearMedia calls close() before it lets go of the pointer, since another holder could keep
    // the object alive after the reset here.
    std::shared_ptr<PreviewVideoFrameDeliveryState> m_deliveryState;
    // In seconds. A negative value means that there is no last frame, and the status log then
    // shows -1 for it.
    double m_lastFrameTime = -1.0;
    double m_lastFrameDuration = 0.0;
    QVideoFrame m_lastVideoFrame;
    // Raised by clearMedia and once more when an image is loaded, so one change of chart can add
    // 2. Compare it for equality only; it does not count media.
    quint64 m_mediaGeneration = 0;
    // Never below 0.05 once set through setPlaybackRate. Kept here because a new player and a
    // reopened source have to be given the speed again.
    double m_playbackRate = 1.0;

    // Video outputs.
    QPointer<QObject> m_videoOutput;
    QPointer<QObject> m_innerVideoOutput;
    // The sinks belong to the outputs and can vanish with them; a QPointer then turns null, which
    // is why each use tests it first.
    QPointer<QVideoSink> m_videoSink;
    QPointer<QVideoSink> m_innerVideoSink;

    // Playback.
    double m_videoOffsetSeconds = 0.0;
    // Together with the next two members this keeps the rate log to one line per rate and media
    // kind, until another chart load clears it.
    bool m_rateLogged = false;
    double m_loggedRate = 0.0;
    MediaKind m_loggedRateKind = MediaKind::None;
    quint64 m_playbackTransactionId = 0;
    PreparedStart m_preparedStart;
    double m_parkedSecond = 0.0;
    // -1 means that no seek has been made for this medium; the software fallback then starts from
    // 0.
    qint64 m_lastSeekTargetMs = -1;
    QElapsedTimer m_seekLandingClock;
    bool m_awaitingLandingFrame = false;
    PausedSeek m_pausedSeek;
    quint64 m_prepareToken = 0;
    quint64 m_pausedSeekToken = 0;
    bool m_playing = false;
    // Not cleared by clearMedia, unlike m_playing. reloadMedia resumes when either of them is set.
    bool m_playbackRequested = false;
    bool m_startDeferred = false;
    double m_chartSecond = 0.0;
    double m_clockDeltaSeconds = 0.0;
    int m_recoveriesUsed = 0;
    bool m_staleRecoveryPending = false;
    quint64 m_recoveryToken = 0;
    double m_recoveryTargetSecond = 0.0;

    // Frame statistics.
    QElapsedTimer m_frameClock;
    QElapsedTimer m_activeClock;
    double m_frameIntervalSumMs = 0.0;
    double m_frameIntervalMaxMs = 0.0;
    qint64 m_frameIntervalCount = 0;
    quint64 m_framesDelivered = 0;
    quint64 m_stallCount = 0;
    bool m_stalled = false;

    // The first-playback trace.
    struct PacingTrace {
        bool armed = false;
        bool reported = false;
        bool pending = false;
        quint64 transactionId = 0;
        qint64 presentWaitMs = 0;
        double visualSecond = 0.0;
        double audioSecond = 0.0;
        QAVPreviewDiagCounters baseline;
        QElapsedTimer clock;
    };
    PacingTrace m_pacingTrace;

    vorlane::preview::stage_media::PvMemoryTracker m_pvMemoryTracker;
    bool m_pvSampleScheduled = false;
    quint64 m_pvSampleGeneration = 0;

    QElapsedTimer m_hostClock;
    bool m_destroying = false;
};
