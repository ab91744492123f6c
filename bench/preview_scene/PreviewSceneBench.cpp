// Update-pass CPU time of the preview stage in a real window, one frame every
// 1/60 s. Run on an X screen with OpenGL (for example under xvfb-run -a); the
// figure is the render thread's CPU time inside the scene root's update pass.
#include "app/ui/assets/AssetPaths.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <vector>

using vorlane::preview::scene::PreviewFrameState;

namespace {

double threadCpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

void ensureApp()
{
    static int argc = 1;
    static char name[] = "vorlane_preview_scene_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
    }
}

// CPU time of the synchronisation step (where updatePaintNode runs) per frame.
struct SyncTimer {
    std::mutex mutex;
    std::vector<double> samplesNs;
    double startNs = 0.0;
};

// Frames of the runtime-driven stage: `changing` publishes a new playhead each
// frame (every layer runs); otherwise the snapshot stays (the pass is skipped).
void runFrames(benchmark::State& state, bool changing, int centreMode, int scaleMode)
{
    ensureApp();
    QQuickWindow window;
    window.resize(720, 720);
    auto* stage = new PreviewQuickSceneRoot(window.contentItem());
    stage->setSize(QSizeF(720, 720));
    PreviewRuntime runtime;
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    runtime.setSkinDirectory(QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD"));
    QElapsedTimer loading;
    loading.start();
    while (runtime.frameState()->outlineImage.isNull() && loading.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    runtime.setCenterDisplayMode(centreMode);
    runtime.setScaleMode(scaleMode);
    stage->setRuntime(&runtime);

    SyncTimer timer;
    QObject::connect(&window, &QQuickWindow::beforeSynchronizing, &window,
        [&] { timer.startNs = threadCpuNs(); }, Qt::DirectConnection);
    QObject::connect(&window, &QQuickWindow::afterSynchronizing, &window, [&] {
        const double spent = threadCpuNs() - timer.startNs;
        std::lock_guard lock(timer.mutex);
        timer.samplesNs.push_back(spent);
    }, Qt::DirectConnection);
    window.show();

    double playhead = 0.0;
    const auto oneFrame = [&] {
        if (changing) {
            playhead += 1.0 / 60.0;
            runtime.setPlayheadSeconds(playhead, true);
        }
        window.update();
        QEventLoop loop;
        QTimer::singleShot(16, &loop, &QEventLoop::quit);
        loop.exec();
    };
    for (int i = 0; i < 30; ++i)
        oneFrame();
    {
        std::lock_guard lock(timer.mutex);
        timer.samplesNs.clear();
    }
    for (auto _ : state)
        oneFrame();

    std::vector<double> samples;
    {
        std::lock_guard lock(timer.mutex);
        samples = timer.samplesNs;
    }
    if (samples.empty()) {
        state.SkipWithError("no frames were synchronised");
        return;
    }
    std::sort(samples.begin(), samples.end());
    double sum = 0.0;
    for (double s : samples)
        sum += s;
    state.counters["pass_mean_ms"] = sum / double(samples.size()) / 1e6;
    state.counters["pass_p99_ms"] = samples[std::min(samples.size() - 1, size_t(double(samples.size()) * 0.99))] / 1e6;
    state.counters["frames"] = double(samples.size());
    state.counters["full_passes"] = double(stage->fullPassCount());
    state.counters["outline"] = runtime.frameState()->outlineImage.isNull() ? 0.0 : 1.0;
}

void BM_UnchangedFrame(benchmark::State& state)
{
    runFrames(state, false, 0, 0);
}
BENCHMARK(BM_UnchangedFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// Background, dim and centre readout rebuilt every frame.
void BM_BackgroundAndCentre(benchmark::State& state)
{
    runFrames(state, true, 6, 3);
}
BENCHMARK(BM_BackgroundAndCentre)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
