// The GUI-thread ffmpeg runner against the same ffmpeg command run alone, the
// backup copy that precedes it, and the largest gap a 10 ms GUI timer sees
// while the runner waits for ffmpeg.
#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/tools/TrackResample.h"
#include "app/services/progress/JobProgressService.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// One folder for the source track and the outputs of all benchmarks here, made on first use and
// deleted at exit.
QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A 60 s 48 kHz stereo MP3, made once.
QString benchTrack()
{
    // An existing file is taken as finished, which limits the encoding to the first call in a
    // process.
    const QString path = benchDir().filePath(QStringLiteral("track.mp3"));
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=60"), QStringLiteral("-ac"),
            QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), path });
    ffmpeg.waitForFinished(-1);
    return path;
}

// The command shared by the bare run and the runner, so that their times differ by the runner's
// own cost. Evaluating it also creates the source track, which is why callers do so before their
// loops. The -y option lets each iteration overwrite out.mp3.
QStringList conversionArguments()
{
    return { QStringLiteral("-hide_banner"), QStringLiteral("-y"), QStringLiteral("-i"), benchTrack(),
        QStringLiteral("-vn"), QStringLiteral("-ar"), QStringLiteral("44100"), QStringLiteral("-c:a"),
        QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("2"),
        benchDir().filePath(QStringLiteral("out.mp3")) };
}

void BM_FfmpegAlone(benchmark::State& state)
{
    const QStringList arguments = conversionArguments();
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"), arguments, QIODevice::ReadOnly);
        ffmpeg.waitForFinished(-1);
    }
}
BENCHMARK(BM_FfmpegAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// Measures the runner and, with a timer on the same thread, how well the event loop keeps turning
// while it waits.
void BM_RunnerOnTheGuiThread(benchmark::State& state)
{
    const QStringList arguments = conversionArguments();
    vorlane::JobProgressService service;
    // Kept outside the loop, so the counter reports the worst gap of all iterations together.
    qint64 worstGapMs = 0;
    for (auto _ : state) {
        // Started before the ticker, so a stall ahead of the first tick is counted as soon as that
        // tick arrives. Declared before it as well, so the timer is destroyed first and its
        // handler never sees a dead clock.
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // restart() returns the time since the previous tick and starts the next measurement
            // in one call. Ticks at 10, 20 and 65 ms give gaps of 10, 10 and 45, and 45 is kept.
            // The timer can fire only while something processes events, so a counter of 0 would
            // mean that no tick came at all, not that the thread was smooth.
            worstGapMs = qMax(worstGapMs, sinceTick.restart());
        });
        ticker.start();
        vorlane::LocalizedText error;
        bool cancelled = false;
        // The final 60.0 is the source track's duration in seconds, as set in benchTrack().
        if (!vorlane::media::runFfmpegWithProgress(QStringLiteral("/usr/bin/ffmpeg"), arguments, &service,
                vorlane::LocalizedText(QStringLiteral("Bench")), vorlane::LocalizedText(QStringLiteral("Bench")),
                &error, &cancelled, 60.0))
            state.SkipWithError("run failed");
    }
    state.counters["worst_timer_gap_ms"] = double(worstGapMs);
}
BENCHMARK(BM_RunnerOnTheGuiThread)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole synchronous tool: backup copy, duration probe, the run, the replacement.
void BM_TrackConversionTool(benchmark::State& state)
{
    vorlane::JobProgressService service;
    const QString track = benchDir().filePath(QStringLiteral("tool/track.mp3"));
    // The temporary folder starts without a tool subfolder, and QFile::copy does not create one.
    QDir().mkpath(QFileInfo(track).absolutePath());
    qint64 worstGapMs = 0;
    for (auto _ : state) {
        // The tool replaces the track in place, so each iteration needs the 48 kHz original again.
        // The old file has to be removed first because QFile::copy refuses to overwrite. All of
        // this is kept out of the measured time.
        state.PauseTiming();
        QFile::remove(track);
        QFile::copy(benchTrack(), track);
        state.ResumeTiming();
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] { worstGapMs = qMax(worstGapMs, sinceTick.restart()); });
        ticker.start();
        vorlane::LocalizedText error;
        bool cancelled = false;
        if (!vorlane::media::resampleTrackTo44100Hz(
                QStringLiteral("/usr/bin/ffmpeg"), track, &service, &error, &cancelled))
            state.SkipWithError("conversion failed");
    }
    state.counters["worst_timer_gap_ms"] = double(worstGapMs);
}
BENCHMARK(BM_TrackConversionTool)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupCopy10MB(benchmark::State& state)
{
    const QString source = benchDir().filePath(QStringLiteral("ten.mp3"));
    {
        // The inner scope closes the file, and so flushes its 10 MiB, before the first copy reads
        // it.
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(10 << 20, 'x'));
    }
    for (auto _ : state) {
        if (!vorlane::media::copyFileWithRetry(source, benchDir().filePath(QStringLiteral("ten_bak.mp3")), nullptr))
            state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_BackupCopy10MB)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // A custom main is needed because timers and event processing require a QCoreApplication,
    // which has to outlive the benchmarks.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
