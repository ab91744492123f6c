#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

namespace vorlane::runtime {

// The stage media host: the background image or video behind the preview
// stage, kept in step with the playback clock. GUI thread only.
//
// The object behind asObject() emits mediaStateChanged(),
// playbackPositionChanged(double seconds),
// playbackStartPrepared(double seconds, qulonglong transactionId) when a
// prepared start is ready, pausedSeekCompleted(double seconds, qulonglong generation)
// when a paused seek landed, and diagnosticsChanged().
class StageMediaHostPort {
public:
    virtual ~StageMediaHostPort() = default;

    virtual QObject* asObject() = 0;

    // Binding and layout.
    // Resolves and loads the chart's stage media; two empty strings unbind.
    virtual void setChartPath(const QString& chartPath, const QString& mediaOverride) = 0;
    virtual void seekPausedPosition(double second) = 0;
    virtual void setDefaultImageFallback(bool on) = 0;
    virtual void setBackgroundScaleMode(int mode) = 0;
    virtual void setLayoutSquareScale(double scale) = 0;
    virtual void setMediaVisible(bool visible) = 0;
    virtual void setPreferSoftwareDecode(bool on) = 0;
    virtual void setHidePv(bool hide) = 0;
    // Lets go of the decoder before a media file of the chart is replaced.
    virtual bool releaseDecoderForFileReplace() = 0;

    // Playback transactions.
    virtual void setPlaybackTransactionId(quint64 transactionId) = 0;
    virtual void preparePlaybackStart(double second, quint64 transactionId) = 0;
    // Transaction 0 cancels whichever start is prepared.
    virtual void cancelPreparedPlayback(quint64 transactionId) = 0;
    virtual void commitPreparedPlayback(double second) = 0;
    // Aligns the playing video with the second at which playback actually started.
    virtual void syncPlaybackStarted(double second) = 0;
    virtual void pausePlayback() = 0;
    // Answered by pausedSeekCompleted with the same generation.
    virtual void submitPausedSeek(double second, quint64 generation) = 0;
    virtual void updateClockDelta(double second) = 0;
    virtual void setVideoOffsetSeconds(double seconds) = 0;
    virtual void setPlaybackRate(double rate) = 0;
    // The preview has waited presentWaitMs for a presented frame of transaction txn.
    virtual void notePresentStall(quint64 txn, qint64 presentWaitMs, double visualSecond, double audioSecond) = 0;

    // State and frame statistics.
    virtual bool hasResolvedMedia() const = 0;
    virtual bool hasVideoMedia() const = 0;
    virtual bool videoPlaybackActive() const = 0;
    virtual double currentPlaybackSecond() const = 0;
    virtual double clockDeltaSeconds() const = 0;
    virtual qint64 videoFrameAgeMs() const = 0; // -1 without a frame
    virtual bool videoFrameStalled() const = 0;
    virtual qint64 videoFramesTotal() const = 0;
    virtual double videoFrameRate() const = 0;
    virtual double videoFrameIntervalAvgMs() const = 0;
    virtual double videoFrameIntervalMaxMs() const = 0;
    virtual qint64 videoFrameStallsTotal() const = 0;
    virtual QString decodeBackendLabel() const = 0;
};

} // namespace vorlane::runtime
