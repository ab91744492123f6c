/*
 * Times the stages a waveform goes through: decoding the audio, building the levels, writing and
 * reading the cache file, and asking the service for the result. All stages work on one generated
 * track, and each benchmark is skipped with an error if that track could not be made. Decoded
 * samples and the finished record are kept in function statics, so a later stage can be timed
 * without paying for the earlier ones. The service benchmarks also need an application object.
 */
#include "audio/bass/BassAudioFileDecoder.h"
#include "timeline/waveform/WaveformCacheService.h"
#include "timeline/waveform/WaveformPaths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace Qt::StringLiterals;
using namespace vorlane::waveform;

namespace {

// A five-minute 44.1 kHz stereo MP3 made once with ffmpeg.
struct BenchTrack {
    // Has to stay the first member, because the initialisers of path and cacheDir call it. The
    // directory and its contents are removed when the static track is destroyed at exit.
    QTemporaryDir dir;
    QString path = dir.filePath(u"track.mp3"_s);
    QString cacheDir = dir.filePath(u".vorlane/waveform"_s);
    bool ok = false;

    BenchTrack()
    {
        // An empty result means ffmpeg is not on the search path. The constructor then returns
        // with ok still false, which the benchmarks test before doing anything else.
        const QString ffmpeg = QStandardPaths::findExecutable(u"ffmpeg"_s);
        if (ffmpeg.isEmpty())
            return;
        QProcess process;
        // Two sine inputs of 300 seconds, 220 Hz and 330 Hz, are merged into the two channels, so
        // left and right differ.
        process.start(ffmpeg,
            { u"-v"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                u"sine=frequency=220:sample_rate=44100:duration=300"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                u"sine=frequency=330:sample_rate=44100:duration=300"_s, u"-filter_complex"_s,
                u"[0:a][1:a]amerge=inputs=2"_s, u"-ac"_s, u"2"_s, u"-b:a"_s, u"192k"_s, path });
        // Waits up to two minutes. The exit code is looked at only if the process has finished,
        // since it means nothing before that.
        ok = process.waitForFinished(120000) && process.exitCode() == 0;
    }
};

BenchTrack& track()
{
    static BenchTrack instance;
    return instance;
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "vorlane_timeline_bench";
    static char* argv[] = { name, nullptr };
    // Takes over an application that already exists, whichever code created it, as Qt allows only
    // one.
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                 : new QCoreApplication(argc, argv);
    return *app;
}

// Fills a request by hand so that runWaveformJob can be called directly, with no service or pool.
// Size and modification time come from the real file.
WaveformCacheService::PendingRequest requestFor(const QString& cacheFile)
{
    const QFileInfo info(track().path);
    WaveformCacheService::PendingRequest request;
    request.path = track().path;
    request.normalizedPath = normalizeAudioPath(track().path);
    request.cacheFilePath = cacheFile;
    request.fileSize = info.size();
    request.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return request;
}

void BM_ColdJob(benchmark::State& state)
{
    if (!track().ok) {
        state.SkipWithError("ffmpeg could not make the track");
        return;
    }
    const auto decoder = vorlane::audio_decode::bassAudioFileDecoder();
    // No cache file: decode, build the levels; one job on one thread.
    const WaveformCacheService::PendingRequest request = requestFor(QString());
    for (auto _ : state) {
        const auto data = runWaveformJob(request, decoder);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_ColdJob)->Iterations(3)->Unit(benchmark::kMillisecond);

// Decodes on the first call and keeps the samples. Callers fetch them before their timed loop, and
// only after checking track().ok, because a failed decode would be kept as well.
const QList<float>& decodedSamples()
{
    static const QList<float> samples
        = vorlane::audio_decode::bassAudioFileDecoder()->decode(track().path, kWaveformDecodeRate).samples;
    return samples;
}

void BM_BuildWaveformLevels(benchmark::State& state)
{
    if (!track().ok) {
        state.SkipWithError("ffmpeg could not make the track");
        return;
    }
    const QList<float>& samples = decodedSamples();
    // Taken from the number of samples decoded, not from the nominal 300 seconds, so it matches
    // the data even if the decoder returns slightly more or less.
    const double duration = double(samples.size()) / kWaveformDecodeRate;
    for (auto _ : state) {
        const auto data = buildWaveformLevels(track().path, 1, 2, samples, duration);
        benchmark::DoNotOptimize(data);
    }
    state.counters["columns"] = topLevelColumnCount(duration);
}
BENCHMARK(BM_BuildWaveformLevels)->Iterations(20)->Unit(benchmark::kMillisecond);

// One record shared by the write and read benchmarks. BM_ReadCacheFile passes the same 1 and 2
// when it reads the file back, so the numbers in both places should change together.
std::shared_ptr<WaveformData> fiveMinuteRecord()
{
    static const std::shared_ptr<WaveformData> data = buildWaveformLevels(
        track().path, 1, 2, decodedSamples(), double(decodedSamples().size()) / kWaveformDecodeRate);
    return data;
}

void BM_WriteCacheFile(benchmark::State& state)
{
    if (!track().ok) {
        state.SkipWithError("ffmpeg could not make the track");
        return;
    }
    const auto data = fiveMinuteRecord();
    const QString path = track().dir.filePath(u"bench.wvfm"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(writeWaveformCacheFile(path, *data));
    // The size of the file left by the last write.
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_WriteCacheFile)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ReadCacheFile(benchmark::State& state)
{
    if (!track().ok) {
        state.SkipWithError("ffmpeg could not make the track");
        return;
    }
    const auto data = fiveMinuteRecord();
    const QString path = track().dir.filePath(u"bench.wvfm"_s);
    // Written here as well, untimed, so that this benchmark also works when a filter leaves
    // BM_WriteCacheFile out.
    writeWaveformCacheFile(path, *data);
    for (auto _ : state)
        benchmark::DoNotOptimize(readWaveformCacheFile(path, data->sourcePath, 1, 2));
}
BENCHMARK(BM_ReadCacheFile)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_MemoryHit(benchmark::State& state)
{
    if (!track().ok) {
        state.SkipWithError("ffmpeg could not make the track");
        return;
    }
    application();
    // Declared before the service, so the pool outlives it.
    QThreadPool pool;
    WaveformCacheService service;
    service.setDecoder(vorlane::audio_decode::bassAudioFileDecoder());
    service.setThreadPool(&pool);
    bool done = false;
    // The first request does the real work and is not timed. Events are processed until its
    // callback has run, and the timed loop then repeats the same path and cache directory.
    service.request(track().path, track().cacheDir, [&done](auto) { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    int hits = 0;
    for (auto _ : state)
        service.request(track().path, track().cacheDir, [&hits](auto) { ++hits; });
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_MemoryHit)->Unit(benchmark::kMicrosecond);

// What a request costs the GUI thread when it starts a job (the cache file is
// on disk, so the jobs are short).
void BM_RequestStartingAJob(benchmark::State& state)
{
    if (!track().ok) {
        state.SkipWithError("ffmpeg could not make the track");
        return;
    }
    application();
    QThreadPool pool;
    // With a single worker the started jobs run one after another and do not compete with each
    // other for cores.
    pool.setMaxThreadCount(1);
    WaveformCacheService service;
    service.setDecoder(vorlane::audio_decode::bassAudioFileDecoder());
    service.setThreadPool(&pool);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied while the clock is stopped, so that the next request does not find the result of
        // an earlier one in memory.
        service.clearMemoryCache();
        state.ResumeTiming();
        service.request(track().path, track().cacheDir, {});
    }
    // Jobs may still be queued when the loop ends. The service is destroyed before the pool, so
    // they are waited for while both still exist.
    pool.waitForDone();
}
BENCHMARK(BM_RequestStartingAJob)->Iterations(50)->Unit(benchmark::kMicrosecond);

} // namespace
