// Cost per frame of the playing transport's pacing path: the present gate, the
// frame tick and the visual tick, with the pacing diagnostics off and no
// runtime objects behind the ports, so no log text is built.
#include "app/runtime/Session.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "audio/bass/PreviewAudioDeviceWatcher.h"
#include "audio/bass/QtPreviewSfxRuntime.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

QGuiApplication& app()
{
    static QTemporaryDir home;
    static int argc = 1;
    static char name[] = "vorlane_playback_pacing_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG");
        return new QGuiApplication(argc, argv);
    }();
    return *instance;
}

// A session playing the eight-tap chart from 1 s, its runtime objects detached.
struct PlayingSession {
    ApplicationServices services;
    std::unique_ptr<Session> session;
    PlaybackCoordinator* coordinator = nullptr;

    PlayingSession()
    {
        app();
        app_preferences::writePreferencesDocument(QJsonObject());
        session = std::make_unique<Session>(services);
        session->attachAudioRuntime(static_cast<QtPreviewSfxRuntime*>(nullptr));
        session->attachDeviceWatcher(static_cast<PreviewAudioDeviceWatcher*>(nullptr));
        RuntimeContext& context = session->runtimeContext();
        context.previewRuntime = nullptr;
        context.stageMediaHost = nullptr;
        coordinator = session->playbackCoordinator();
        services.workspace.loadDocument(
            QStringLiteral("&title=Eight Taps\n&wholebpm=60\n&first=0\n&inote_5=(60){1},1,1,1,1,1,1,1,1,E\n"),
            QString(), 5, ChartDocumentOrigin::LocalFile);
        context.currentDifficulty = 5;
        coordinator->refreshTimelineFromChart();
        QElapsedTimer wait;
        wait.start();
        while (!context.timeline.appliedValid && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        context.timeline.bridge = nullptr;
        coordinator->seek(1.0);
        coordinator->togglePlayback();
    }

    // Keeps the clock on its first seconds however long the benchmark runs.
    void rewind()
    {
        PlaybackClockState& clock = session->runtimeContext().clock;
        clock.anchorSecond = 1.0;
        clock.elapsed.start();
    }
};

void BM_PresentGateWithTick(benchmark::State& state)
{
    PlayingSession playing;
    RuntimeContext& context = playing.session->runtimeContext();
    if (!context.clock.playing) {
        state.SkipWithError("playback did not start");
        return;
    }
    for (auto _ : state) {
        playing.rewind();
        context.lastGateTickNs = -1;
        playing.coordinator->frameGate();
    }
}
BENCHMARK(BM_PresentGateWithTick);

void BM_FrameTick(benchmark::State& state)
{
    PlayingSession playing;
    if (!playing.session->runtimeContext().clock.playing) {
        state.SkipWithError("playback did not start");
        return;
    }
    for (auto _ : state) {
        playing.rewind();
        playing.coordinator->frameTick();
    }
}
BENCHMARK(BM_FrameTick);

void BM_VisualTick(benchmark::State& state)
{
    PlayingSession playing;
    if (!playing.session->runtimeContext().clock.playing) {
        state.SkipWithError("playback did not start");
        return;
    }
    double second = 1.0;
    for (auto _ : state) {
        second = second > 20.0 ? 1.0 : second + 1.0 / 60.0;
        playing.coordinator->visualTick(second);
    }
}
BENCHMARK(BM_VisualTick);

} // namespace
