#pragma once

#include "app/runtime/playback/ports/WaveformServicePort.h"
#include "timeline/waveform/WaveformData.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

namespace vorlane::audio_decode {
class AudioFileDecoder;
}

namespace vorlane::waveform {

// Samples per second the jobs decode at: level 0 keeps at least 512 columns a second.
inline constexpr int kWaveformDecodeRate = 24000;

// Hands out the current track's waveform: from memory when this version of
// the file was analysed in this run, else from one pool job per file version
// that reads the side folder's ".wvfm" file or decodes the track and writes
// it. GUI thread only; callbacks run on the GUI thread in arrival order.
class WaveformCacheService final : public QObject, public runtime::WaveformServicePort {
public:
    // One running job and the callers waiting for it.
    struct PendingRequest {
        QString key;
        QString path;
        QString normalizedPath;
        QString cacheFilePath;
        qint64 fileSize = -1;
        qint64 modifiedMs = -1;
        QList<WaveformReadyCallback> callbacks;
    };

    explicit WaveformCacheService(QObject* parent = nullptr);
    ~WaveformCacheService() override;

    void setDecoder(std::shared_ptr<audio_decode::AudioFileDecoder> decoder);
    void setThreadPool(QThreadPool* pool) override;
    // The callback (may be empty) runs later, or before this returns for a
    // memory hit or a missing file.
    void request(const QString& trackPath, const QString& cacheDirectory, WaveformReadyCallback callback) override;
    void requestWaveform(const QString& trackPath, const QString& cacheDirectory, WaveformReadyCallback callback)
    {
        request(trackPath, cacheDirectory, std::move(callback));
    }
    // Forgets finished and running work; running jobs still write their file
    // but their callbacks never run.
    void clearMemoryCache() override;

    int pendingRequestCount() const { return int(m_pendingRequests.size()); }
    int memoryCacheSize() const { return int(m_memoryCache.size()); }

private:
    class ResultRelay;

    void completeRequest(const std::shared_ptr<PendingRequest>& request, std::shared_ptr<const WaveformData> data);

    QThreadPool* m_threadPool = nullptr;
    std::shared_ptr<audio_decode::AudioFileDecoder> m_decoder;
    QHash<QString, std::shared_ptr<const WaveformData>> m_memoryCache;
    QHash<QString, std::shared_ptr<PendingRequest>> m_pendingRequests;
    std::shared_ptr<ResultRelay> m_relay;
};

// "%1|%2|%3|%4": normalised path, file size, modification time, file format.
QString waveformCacheKey(const QString& normalizedPath, qint64 fileSize, qint64 modifiedMs);

// The process-wide decoder the runtime's waveform service uses.
std::shared_ptr<audio_decode::AudioFileDecoder> defaultWaveformDecoder();

// A shared empty waveform of a duration (at least 0).
std::shared_ptr<WaveformData> makePlaceholderWaveform(double durationSeconds);

// The one-line diagnostic summary of a record.
QString describeWaveformData(const WaveformData& data);

// Decodes the track at 24000 Hz and builds its levels; never null. A track
// longer than kWaveformMaxTrackSeconds is not decoded.
std::shared_ptr<WaveformData> buildWaveformFromDecoder(const QString& trackPath, qint64 fileSize, qint64 modifiedMs,
    const std::shared_ptr<audio_decode::AudioFileDecoder>& decoder);

// One job's body on a pool thread: the cache file or a build (and a write);
// returns the record (null only when nothing could be made).
std::shared_ptr<const WaveformData> runWaveformJob(const WaveformCacheService::PendingRequest& request,
    const std::shared_ptr<audio_decode::AudioFileDecoder>& decoder);

// A line under "preview/waveform" on the audio channel, when that channel is on.
void logWaveformEvent(const QString& message);

} // namespace vorlane::waveform
