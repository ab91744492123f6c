// Cost per frame of the playing transport's pacing path: the present gate, the
// frame tick and the visual tick, with the pacing diagnostics off and no
// runtime objects behind the ports, so no log text is built; and the editor
// follow publication every visual tick makes, from its cache and on a miss.
#include "app/runtime/Session.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "audio/bass/PreviewAudioDeviceWatcher.h"
#include "audio/bass/QtPreviewSfxRuntime.h"
#include "../common/OffscreenBenchApp.h"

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
    return offscreenBenchApp("vorlane_playback_pacing_bench", [] { qunsetenv("VORLANE_PREVIEW_FRAME_PACING_DIAG"); });
}

// A session playing the eight-tap chart from 1 s, its runtime objects detached.
struct PlayingSession {
    ApplicationServices services;
    std::unique_ptr<Session> session;
    PlaybackCoordinator* coordinator = nullptr;

    explicit PlayingSession(const QString& chart = eightTaps(), bool play = true)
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
        services.workspace.loadDocument(chart, QString(), 5, ChartDocumentOrigin::LocalFile);
        context.currentDifficulty = 5;
        coordinator->refreshTimelineFromChart();
        QElapsedTimer wait;
        wait.start();
        while (!context.timeline.appliedValid && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        context.timeline.bridge = nullptr;
        if (!play)
            return;
        coordinator->seek(1.0);
        coordinator->togglePlayback();
    }

    static QString eightTaps()
    {
        return QStringLiteral("&title=Eight Taps\n&wholebpm=60\n&first=0\n&inote_5=(60){1},1,1,1,1,1,1,1,1,E\n");
    }

    // 1000 measures of eighth notes at 120 BPM: 8000 taps over 2000 s.
    static QString longChart()
    {
        QString chart = QStringLiteral("&title=Long\n&wholebpm=120\n&first=0\n&inote_5=(120)");
        for (int measure = 0; measure < 1000; ++measure)
            chart += QStringLiteral("{8}1,2,3,4,5,6,7,8,\n");
        return chart + QStringLiteral("E\n");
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

// Inside the cached range, as consecutive ticks of one note mostly are.
void BM_FollowPublishCached(benchmark::State& state)
{
    PlayingSession paused(PlayingSession::longChart(), false);
    PlaybackCoordinator& coordinator = *paused.coordinator;
    coordinator.followPlaybackSecond(true, false, 500.01);
    if (!paused.services.editorSync.followActive()) {
        state.SkipWithError("no follow range at 500 s");
        return;
    }
    double second = 500.01;
    for (auto _ : state) {
        second = second > 500.2 ? 500.01 : second + 0.001;
        coordinator.followPlaybackSecond(true, false, second);
    }
}
BENCHMARK(BM_FollowPublishCached);

// Every publication misses the cache: a lookup in the index and a new state.
void BM_FollowPublishMiss(benchmark::State& state)
{
    PlayingSession paused(PlayingSession::longChart(), false);
    PlaybackCoordinator& coordinator = *paused.coordinator;
    double second = 1.0;
    for (auto _ : state) {
        second = second > 1990.0 ? 1.0 : second + 7.3;
        coordinator.clearFollowCache();
        coordinator.followPlaybackSecond(true, false, second);
    }
    if (!paused.services.editorSync.followActive())
        state.SkipWithError("no follow range found");
}
BENCHMARK(BM_FollowPublishMiss);

} // namespace
