#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace vorlane::media {
class FfmpegStallWatch;
}

namespace vorlane::cover_export {

// One still to take from the chart's background video.
struct PvFrameRequest {
    QString path;
    double seconds = 0.0;
    // The largest allowed shorter side; clamped to 16..4096 when used.
    int maximumEdge = 0;
};

// The extraction of one layer key: its running ffmpeg child (owned through the
// QObject tree) with its stall watch, and the latest request that arrived while it ran.
struct PvPendingExtraction {
    QProcess* process = nullptr;
    std::shared_ptr<media::FfmpegStallWatch> watch;
    PvFrameRequest current;
    bool queued = false;
    PvFrameRequest queuedRequest;
};

// Stills of the background video at chart times, taken by an ffmpeg child that
// seeks, decodes one frame, scales it down and writes a BMP to its output. Per
// layer key at most one child runs and one request waits (the latest replaces
// an earlier one); the last four stills are cached by path, millisecond and
// size. A child that shows no work for the quiet limit (FfmpegStallWatch) is
// killed and its key fails, so a waiting request runs. GUI thread; the
// blocking extraction is for the export run.
class CoverPvFrameSource : public QObject {
    Q_OBJECT

public:
    static constexpr int kCacheCapacity = 4;
    static constexpr int kMinimumEdge = 16;
    static constexpr int kMaximumEdge = 4096;
    static constexpr int kBlockingWaitMs = 15000;
    static constexpr int kKillWaitMs = 1000;

    explicit CoverPvFrameSource(QObject* parent = nullptr);
    ~CoverPvFrameSource() override;

    // Answers with frameReady or frameFailed for `key`, possibly before returning
    // (a cached still, a missing program or file).
    void requestFrame(const QString& key, const QString& path, int maximumEdge, double seconds);
    // Drops the key's extraction and kills its child; no signal.
    void cancel(const QString& key);
    void cancelAll();

    // Blocks up to 15 s for the start and 15 s for the run; a null image with
    // `error` set on failure.
    static QImage extractFrame(const QString& path, double seconds, int maximumEdge, QString* error);

    // "path|milliseconds|edge", milliseconds rounded half away from zero.
    static QString cacheKey(const PvFrameRequest& request);
    // The ffmpeg arguments; the input opened with the file protocol and the
    // mp4 family's demuxers only.
    static QStringList ffmpegArguments(const QString& path, double seconds, int maximumEdge);
    // Empty output or not a BMP gives a null image; else Format_RGB32.
    static QImage decodeFrameImage(const QByteArray& output);

    // What the tests look at.
    QList<QString> cacheOrder() const { return m_cacheOrder; }
    bool hasCached(const QString& cacheKey) const { return m_cache.contains(cacheKey); }
    bool hasPending(const QString& key) const { return m_pending.contains(key); }
    QProcess* runningProcess(const QString& key) const;

Q_SIGNALS:
    void frameReady(const QString& key, double seconds, const QImage& image);
    void frameFailed(const QString& key, const QString& errorMessage);

private:
    void startExtraction(const QString& key, const PvFrameRequest& request);
    void onExtractionFinished(const QString& key, QProcess* process);
    void insertCached(const QString& cacheKey, const QImage& image);
    // Kills the children that stopped working; the timer runs while any child does.
    void stopStalledExtractions();

    QHash<QString, PvPendingExtraction> m_pending;
    QHash<QString, QImage> m_cache;
    QList<QString> m_cacheOrder;
    QTimer m_stallTimer;
};

} // namespace vorlane::cover_export
