// Costs of the preview audio: a submission on the GUI thread, loading a
// three-minute track with the effects, and a live rate change on the worker.
#include "audio/bass/BassPreviewAudioBackend.h"
#include "audio/bass/QtPreviewSfxRuntime.h"
#include "platform/audio/AudioEngine.h"
#include "support/AudioFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace vorlane::preview_audio;

namespace {

// Each benchmark calls app() first, so that a QCoreApplication exists before the runtime or a
// backend is built. The submission benchmarks give QtPreviewSfxRuntime a factory that returns a
// null backend, while the others drive BassPreviewAudioBackend directly on the files material()
// writes. Setup and teardown stay outside the timed loops, except in the load benchmark, where
// they are part of the cost.
QCoreApplication& app()
{
    // QCoreApplication keeps using argc and argv after construction, so both are static and live
    // as long as the instance.
    static int argc = 1;
    static char name[] = "vorlane_preview_audio_bench";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// A folder with a three-minute track and the generated-size effects.
struct Material {
    QTemporaryDir dir;
    QString chart;
    Material()
    {
        QDir(dir.path()).mkpath(QStringLiteral("sfx"));
        const QByteArray click
            = vorlane::test::pcm16WaveBytes(vorlane::test::sineSamples(1000.0, 0.2, 48000, 0.5f), 1, 48000);
        for (const char* name : { "answer.wav", "tap_perfect.wav", "break_tap.wav", "slide.wav", "break.wav",
                 "slide_break_start.wav", "slide_break_slide.wav", "tap_ex.wav", "touch.wav", "touch_Hold_riser.wav",
                 "touch_hanabi.wav", "clock.wav" }) {
            QFile f(dir.filePath(QStringLiteral("sfx/")) + QLatin1String(name));
            f.open(QIODevice::WriteOnly);
            f.write(click);
        }
        // 180 s at 48,000 frames and two channels is 17,280,000 floats, interleaved: frame i fills
        // indices 2i and 2i + 1.
        std::vector<float> stereo(size_t(180 * 48000) * 2);
        for (size_t i = 0; i < stereo.size() / 2; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = float(0.3 * std::sin(double(i) * 2.0 * M_PI * 220.0 / 48000.0));
        QFile track(dir.filePath(QStringLiteral("track.wav")));
        track.open(QIODevice::WriteOnly);
        track.write(vorlane::test::pcm16WaveBytes(stereo, 2, 48000));
        chart = dir.filePath(QStringLiteral("maidata.txt"));
        QFile c(chart);
        c.open(QIODevice::WriteOnly);
        c.write("&title=bench\n");
        // These settings sit outside any backend object, so they must be in place before one loads
        // its assets. That is why the backend benchmarks call material() first.
        qputenv("VORLANE_PREVIEW_SFX_DIR", dir.filePath(QStringLiteral("sfx")).toUtf8());
        vorlane::bass::setOutputDeviceLister([] { return QList<vorlane::bass::OutputDeviceDescription>(); });
        vorlane::bass::setNoSoundMode(vorlane::bass::NoSoundMode::Offline);
    }
};

Material& material()
{
    // Built on first use and then shared, so the track is written once and before either timed
    // loop.
    static Material* m = new Material();
    return *m;
}

void BM_SubmitChartSecondSync(benchmark::State& state)
{
    app();
    QtPreviewSfxRuntime runtime([] { return std::unique_ptr<PreviewAudioBackend>(); });
    double second = 0.0;
    for (auto _ : state) {
        runtime.syncChartSecond(second);
        // A new second for each call, so that no submission repeats the one before it.
        second += 0.016;
    }
    runtime.shutdown();
}
BENCHMARK(BM_SubmitChartSecondSync);

void BM_SubmitLevels(benchmark::State& state)
{
    app();
    QtPreviewSfxRuntime runtime([] { return std::unique_ptr<PreviewAudioBackend>(); });
    PreviewAudioSettings levels;
    for (auto _ : state) {
        runtime.applyLevels(levels);
        // Events pending on this thread are handled with the clock stopped: they neither pile up
        // over the iterations nor count as submission cost.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    runtime.shutdown();
}
BENCHMARK(BM_SubmitLevels)->Iterations(100);

void BM_LoadThreeMinuteTrackWithEffects(benchmark::State& state)
{
    app();
    Material& m = material();
    for (auto _ : state) {
        // The backend is local to the loop body, so construction and destruction are timed with
        // the load.
        BassPreviewAudioBackend backend;
        backend.setChartPath(m.chart);
        backend.reloadAssets(PreviewAudioSettings {});
        // Without this check, a load that found no track would pass for a very fast one.
        if (!backend.hasBackgroundTrack())
            state.SkipWithError("no track loaded");
    }
}
BENCHMARK(BM_LoadThreeMinuteTrackWithEffects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LiveRateChange(benchmark::State& state)
{
    app();
    Material& m = material();
    BassPreviewAudioBackend backend;
    backend.setChartPath(m.chart);
    backend.reloadAssets(PreviewAudioSettings {});
    // Playback starts once, 30 seconds into the track, before timing begins.
    backend.preparePreviewPlaybackTransaction(30.0, false, 1.0);
    backend.commitPreparedPreviewPlayback();
    double rate = 1.0;
    for (auto _ : state) {
        // The rate alternates 1.5, 1.0, 1.5, so that every call is a real change.
        rate = rate == 1.0 ? 1.5 : 1.0;
        backend.applyPlaybackRateAtChartSecond(rate, 30.0);
        state.PauseTiming();
        vorlane::bass::renderOffline(nullptr, 480);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LiveRateChange)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
