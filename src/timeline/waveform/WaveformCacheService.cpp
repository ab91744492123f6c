/*
 * Delivers the waveform of an audio file from memory, from a cache file on disk or by decoding it
 * on a thread pool. A request that misses memory either joins a pending one with the same key or
 * starts a job; the job's result returns through a relay as a queued call to completeRequest(),
 * which stores it and runs the callbacks. The memory cache and the pending table have no lock, so
 * requests, completion and clearing all belong on the service's thread. Jobs see only the request,
 * the decoder and the relay.
 */
#include "timeline/waveform/WaveformCacheService.h"

#include "audio/bass/AudioFileDecoder.h"
#include "audio/bass/BassAudioFileDecoder.h"
#include "common/FlagText.h"
#include "common/Logging.h"
#include "timeline/waveform/WaveformPaths.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

#include <mutex>

using namespace Qt::StringLiterals;

namespace vorlane::waveform {

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Relaxed order is enough, as the switch guards no other data.
bool audioChannelOn()
{
    return logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed);
}

QString describeOrNone(const std::shared_ptr<const WaveformData>& data)
{
    return data ? describeWaveformData(*data) : u"data=0"_s;
}

} // namespace

// Carries finished jobs back to the service's thread; the service's
// destructor cuts it, so a job never touches a service that is gone.
class WaveformCacheService::ResultRelay {
public:
    explicit ResultRelay(WaveformCacheService* service)
        : m_service(service)
    {
    }

    void post(std::shared_ptr<PendingRequest> request, std::shared_ptr<const WaveformData> data)
    {
        // Held until the call is queued, so detach() cannot finish, and the service cannot go on
        // being destroyed, between the check and the use of the pointer.
        std::lock_guard lock(m_mutex);
        if (!m_service)
            return;
        WaveformCacheService* service = m_service;
        // The service is the call's context: a call still queued when it is
        // destroyed is dropped by Qt.
        QMetaObject::invokeMethod(
            service,
            [service, request = std::move(request), data = std::move(data)] {
                service->completeRequest(request, data);
            },
            Qt::QueuedConnection);
    }

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_service = nullptr;
    }

private:
    // Guards `m_service`, which a worker reads in post() while the service's thread may clear it
    // in detach().
    std::mutex m_mutex;
    WaveformCacheService* m_service;
};

// Ownership of the relay is shared with the running jobs, so it can outlive the service.
WaveformCacheService::WaveformCacheService(QObject* parent)
    : QObject(parent)
    , m_relay(std::make_shared<ResultRelay>(this))
{
}

// Does not wait for running jobs: they finish, their results are dropped, and the callbacks still
// outstanding are not run.
WaveformCacheService::~WaveformCacheService()
{
    m_relay->detach();
}

// Applies to jobs started from now on; a running job keeps the decoder it was given.
void WaveformCacheService::setDecoder(std::shared_ptr<audio_decode::AudioFileDecoder> decoder)
{
    m_decoder = std::move(decoder);
}

// Null selects the global pool when the next job starts.
void WaveformCacheService::setThreadPool(QThreadPool* pool)
{
    m_threadPool = pool;
}

// For an invalid file or a memory hit the callback runs before this returns; otherwise it runs
// later from the event loop. Callers must cope with both. An empty callback is allowed and just
// fills the cache.
void WaveformCacheService::request(
    const QString& trackPath, const QString& cacheDirectory, WaveformReadyCallback callback)
{
    const QString normalized = normalizeAudioPath(trackPath);
    const QFileInfo info(trackPath);
    if (normalized.isEmpty() || !info.exists() || !info.isFile()) {
        if (audioChannelOn())
            logWaveformEvent(
                u"event=request source=placeholder reason=missing_or_invalid track_id=%1 path_empty=%2"_s.arg(
                    trackIdForPath(normalized), trackPath.isEmpty() ? u"1"_s : u"0"_s));
        // The placeholder is not stored, so a file that turns up later is found by the next
        // request.
        if (callback)
            callback(makePlaceholderWaveform(0.0));
        return;
    }
    // Size and modification time are part of the key, so an edited file misses the cache and is
    // analysed again. The entry under its old key stays until clearMemoryCache().
    const qint64 size = info.size();
    const qint64 modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    const QString key = waveformCacheKey(normalized, size, modified);

    const auto cached = m_memoryCache.constFind(key);
    if (cached != m_memoryCache.constEnd()) {
        // Holds its own reference, because the callback may clear the cache and so invalidate the
        // iterator.
        const std::shared_ptr<const WaveformData> data = cached.value();
        if (audioChannelOn())
            logWaveformEvent(u"event=request source=memory cache_key_hit=1 cache_file=%1 %2"_s.arg(
                waveformCacheFilePath(normalized, cacheDirectory).isEmpty() ? u"0"_s : u"1"_s, describeOrNone(data)));
        if (callback)
            callback(data);
        return;
    }
    const auto pending = m_pendingRequests.constFind(key);
    if (pending != m_pendingRequests.constEnd()) {
        if (audioChannelOn())
            logWaveformEvent(u"event=request source=pending track_id=%1 file_size=%2 mtime_ms=%3"_s.arg(
                trackIdForPath(normalized), QString::number(size), QString::number(modified)));
        // Joins the job already under way instead of decoding the file twice. The cache directory
        // of the first request applies to all that join.
        if (callback)
            pending.value()->callbacks.append(std::move(callback));
        return;
    }

    auto request = std::make_shared<PendingRequest>();
    request->key = key;
    // The path as given is used to open the file; the normalised one identifies it in the key and
    // the cache file.
    request->path = trackPath;
    request->normalizedPath = normalized;
    // An empty path turns the disk cache off for this job, both reading and writing.
    request->cacheFilePath = waveformCacheFilePath(normalized, cacheDirectory);
    request->fileSize = size;
    request->modifiedMs = modified;
    if (callback)
        request->callbacks.append(std::move(callback));
    m_pendingRequests.insert(key, request);
    if (audioChannelOn())
        logWaveformEvent(
            u"event=request source=worker track_id=%1 file_size=%2 mtime_ms=%3 cache_file=%4 cache_dir=%5"_s.arg(
                trackIdForPath(normalized), QString::number(size), QString::number(modified),
                request->cacheFilePath.isEmpty() ? u"0"_s : u"1"_s, cacheDirectory.isEmpty() ? u"0"_s : u"1"_s));

    // The job holds the request's fixed fields, the decoder and the relay,
    // never the service itself.
    QThreadPool* pool = m_threadPool ? m_threadPool : QThreadPool::globalInstance();
    // The request is shared with the worker without a lock: the worker reads only fields fixed by
    // now, while `callbacks` is touched on the service's thread alone.
    pool->start(
        [request, decoder = m_decoder, relay = m_relay] {
            std::shared_ptr<const WaveformData> data = runWaveformJob(*request, decoder);
            relay->post(request, std::move(data));
        },
        0);
}

void WaveformCacheService::completeRequest(
    const std::shared_ptr<PendingRequest>& request, std::shared_ptr<const WaveformData> data)
{
    const auto it = m_pendingRequests.find(request->key);
    // Compares the request itself and not just its key. After clearMemoryCache() the same file may
    // have been requested anew, and the old job must not complete the new request.
    if (it == m_pendingRequests.end() || it.value() != request)
        return;
    // Removed before the callbacks run, so a callback that requests the same file again gets the
    // memory entry instead of joining a finished request.
    m_pendingRequests.erase(it);
    // A result without levels, as from a failed decode, is stored as well; the same unchanged file
    // is then not decoded again until the cache is cleared.
    if (data)
        m_memoryCache.insert(request->key, data);
    // Moved into a local list, so nothing a callback does can change the list being walked.
    const QList<WaveformReadyCallback> callbacks = std::move(request->callbacks);
    for (const WaveformReadyCallback& callback : callbacks)
        callback(data);
}

// Jobs are not stopped. Their results no longer match a pending request, so they are dropped and
// their callbacks do not run.
void WaveformCacheService::clearMemoryCache()
{
    m_memoryCache.clear();
    m_pendingRequests.clear();
}

// The format number makes data of another format miss. All four values go into one arg() call, so
// a "%2" within the path is not taken for a marker.
QString waveformCacheKey(const QString& normalizedPath, qint64 fileSize, qint64 modifiedMs)
{
    return u"%1|%2|%3|%4"_s.arg(
        normalizedPath, QString::number(fileSize), QString::number(modifiedMs), QString::number(kWaveformFileFormat));
}

std::shared_ptr<audio_decode::AudioFileDecoder> defaultWaveformDecoder()
{
    return audio_decode::bassAudioFileDecoder();
}

std::shared_ptr<WaveformData> makePlaceholderWaveform(double durationSeconds)
{
    auto data = std::make_shared<WaveformData>();
    // NaN needs its own test, because std::max(NaN, 0.0) returns NaN. Negative durations become 0.
    data->durationSeconds = std::isnan(durationSeconds) ? 0.0 : std::max(durationSeconds, 0.0);
    if (audioChannelOn() && app::entry::envFlagEnabled("VORLANE_PREVIEW_WAVEFORM_ALIGNMENT_DIAG"))
        logging::writeLogLine(logging::LogChannel::Audio, u"preview/waveform_align"_s,
            u"event=placeholder "_s + describeWaveformData(*data));
    return data;
}

// Summarises a waveform for the log from its first level only. An onset is the start of the first
// column whose peak reaches 0.02, 0.05 or 0.10. With 0.01 s columns peaking at 0.01, 0.03 and 0.2,
// the onsets are 0.01, 0.02 and 0.02 s and the peak is at 0.02 s. A time of -1 means not found.
QString describeWaveformData(const WaveformData& data)
{
    double peakSecond = -1.0;
    double peakAmplitude = 0.0;
    double onsets[3] = { -1.0, -1.0, -1.0 };
    constexpr double thresholds[3] = { 0.02, 0.05, 0.10 };
    const WaveformLevel* top = data.levels.isEmpty() ? nullptr : &data.levels.constFirst();
    if (top && !top->columns.isEmpty() && top->secondsPerColumn > 0.0) {
        double best = -1.0;
        for (qsizetype i = 0; i < top->columns.size(); ++i) {
            const WaveformColumn& column = top->columns.at(i);
            const double amplitude = std::max(std::abs(double(column.min)), std::abs(double(column.max)));
            // Strictly greater, so the earliest of equal peaks wins. Starting from -1 lets a
            // silent track report its peak at 0 s with amplitude 0.
            if (amplitude > best) {
                best = amplitude;
                peakSecond = double(i) * top->secondsPerColumn;
                peakAmplitude = amplitude;
            }
            for (int t = 0; t < 3; ++t) {
                if (onsets[t] < 0.0 && amplitude >= thresholds[t])
                    onsets[t] = double(i) * top->secondsPerColumn;
            }
        }
    }
    const bool empty = !top || top->columns.isEmpty();
    // The first arg() call fills the nine lowest markers and the second the remaining four, so the
    // values must stay in marker order.
    return u"track_id=%1 duration=%2 file_size=%3 mtime_ms=%4 levels=%5 top_cols=%6 top_spc_ms=%7 onset02=%8 "
           u"onset05=%9 onset10=%10 peak_sec=%11 peak_amp=%12 empty=%13"_s
               .arg(trackIdForPath(data.sourcePath), fixed(data.durationSeconds, 6), QString::number(data.fileSize),
                   QString::number(data.modifiedMs), QString::number(data.levels.size()),
                   QString::number(top ? top->columns.size() : 0), fixed(top ? top->secondsPerColumn * 1000.0 : 0.0, 3),
                   fixed(onsets[0], 6), fixed(onsets[1], 6))
               .arg(fixed(onsets[2], 6), fixed(peakSecond, 6), fixed(peakAmplitude, 6), empty ? u"1"_s : u"0"_s);
}

std::shared_ptr<WaveformData> buildWaveformFromDecoder(const QString& trackPath, qint64 fileSize, qint64 modifiedMs,
    const std::shared_ptr<audio_decode::AudioFileDecoder>& decoder)
{
    QElapsedTimer timer;
    timer.start();
    const QString normalized = normalizeAudioPath(trackPath);
    // A track too long to analyse is not decoded at all: its samples alone
    // would take gigabytes.
    const double probed = decoder ? audio_decode::probeBassDurationSeconds(trackPath) : 0.0;
    // The result carries the file's identity but no levels, so runWaveformJob() does not write it
    // to disk.
    if (probed > kWaveformMaxTrackSeconds) {
        auto data = std::make_shared<WaveformData>();
        data->sourcePath = normalized;
        data->fileSize = fileSize;
        data->modifiedMs = modifiedMs;
        if (audioChannelOn())
            logWaveformEvent(u"event=build_skipped reason=too_long duration=%1 limit=%2 %3"_s.arg(
                fixed(probed, 3), fixed(kWaveformMaxTrackSeconds, 0), describeWaveformData(*data)));
        return data;
    }
    audio_decode::DecodedAudio decoded;
    if (decoder)
        decoded = decoder->decode(trackPath, kWaveformDecodeRate);
    // Checked again on the decoded length, as the probe may have reported less. The samples are
    // dropped and the levels are built from empty audio.
    if (decoded.durationSeconds > kWaveformMaxTrackSeconds) {
        if (audioChannelOn())
            logWaveformEvent(u"event=build_skipped reason=too_long duration=%1 limit=%2"_s.arg(
                fixed(decoded.durationSeconds, 3), fixed(kWaveformMaxTrackSeconds, 0)));
        decoded = {};
    }
    std::shared_ptr<WaveformData> data
        = buildWaveformLevels(normalized, fileSize, modifiedMs, decoded.samples, decoded.durationSeconds);
    if (audioChannelOn())
        logWaveformEvent(u"event=build decoder=%1 samples=%2 elapsed_ms=%3 %4"_s.arg(
            decoder ? decoder->name() : u"none"_s, QString::number(decoded.samples.size()),
            fixed(double(timer.nsecsElapsed()) / 1e6, 3), describeWaveformData(*data)));
    return data;
}

// Runs on a pool thread. Tries the cache file first and decodes only if that gives nothing.
std::shared_ptr<const WaveformData> runWaveformJob(
    const WaveformCacheService::PendingRequest& request, const std::shared_ptr<audio_decode::AudioFileDecoder>& decoder)
{
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<const WaveformData> data;
    QString source = u"disk"_s;
    // The reader is given the expected path, size and modification time along with the file name,
    // so it can tell whether the stored data belongs to this state of the track.
    if (!request.cacheFilePath.isEmpty())
        data = readWaveformCacheFile(
            request.cacheFilePath, request.normalizedPath, request.fileSize, request.modifiedMs);
    if (!data) {
        source = u"build"_s;
        std::shared_ptr<WaveformData> built
            = buildWaveformFromDecoder(request.path, request.fileSize, request.modifiedMs, decoder);
        // A waveform without levels is not written, so a failed decode is not kept on disk and a
        // later run can try again. A failed write is only logged; the built data is still
        // delivered.
        if (!built->levels.isEmpty() && !request.cacheFilePath.isEmpty()) {
            const bool ok = writeWaveformCacheFile(request.cacheFilePath, *built);
            if (audioChannelOn())
                logWaveformEvent(u"event=cache_write ok=%1 cache_file=1 %2"_s.arg(
                    ok ? u"1"_s : u"0"_s, describeWaveformData(*built)));
        }
        data = std::move(built);
    }
    if (audioChannelOn())
        logWaveformEvent(u"event=worker_done source=%1 elapsed_ms=%2 cache_file=%3 %4"_s.arg(source,
            fixed(double(timer.nsecsElapsed()) / 1e6, 3), request.cacheFilePath.isEmpty() ? u"0"_s : u"1"_s,
            describeOrNone(data)));
    return data;
}

void logWaveformEvent(const QString& message)
{
    // Most callers test the switch themselves first, because the message would otherwise be built
    // before this check could reject it.
    if (!audioChannelOn())
        return;
    logging::writeLogLine(logging::LogChannel::Audio, u"preview/waveform"_s, message);
}

} // namespace vorlane::waveform
