// Costs of the desktop pet. Run where the window should be measured, for Mesa
// llvmpipe under Xvfb: QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
// QSG_RHI_BACKEND=opengl. The window cases need a display with OpenGL.
#include "app/ui/pet/PetOverlayController.h"
#include "app/ui/pet/PetModelNode.h"
#include "app/ui/pet/PetVertex.h"
#include "app/ui/qml/VorlaneQmlImports.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <memory>

namespace {

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "vorlane_pet_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        QQuickWindow::setDefaultAlphaBuffer(true);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

QQmlEngine& engine()
{
    static QQmlEngine* e = [] {
        application();
        auto* created = new QQmlEngine;
        created->addImportPath(QStringLiteral("qrc:/"));
        return created;
    }();
    return *e;
}

std::unique_ptr<QObject> create(const QByteArray& qml, const QVariantMap& properties = {})
{
    QQmlComponent component(&engine());
    component.setData("import QtQuick\nimport Vorlane.UI\n" + qml, QUrl(QStringLiteral("qrc:/bench.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    if (!object)
        qFatal("%s", qPrintable(component.errorString()));
    return object;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The renderer's synchronisation step: the vertex list emptied and refilled
// from the awake fox's tree.
void BM_FoxSynchronize(benchmark::State& state)
{
    auto fox = create("Fox {}");
    auto* root = qobject_cast<vorlane::ui::PetModelNode*>(fox.get());
    QList<vorlane::ui::PetVertex> vertices;
    for (auto _ : state) {
        vertices.clear();
        vorlane::ui::appendNodeVertices(vertices, root, QMatrix4x4());
        benchmark::DoNotOptimize(vertices.constData());
    }
    state.counters["vertices"] = double(vertices.size());
}
BENCHMARK(BM_FoxSynchronize)->Unit(benchmark::kMicrosecond);

// The GUI thread's share of a frame: the clocks advance and every bone's
// bindings are evaluated again.
void BM_FoxPose(benchmark::State& state)
{
    auto fox = create("Fox {}");
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60.0;
        fox->setProperty("lifeTime", t);
        fox->setProperty("phase", t);
    }
}
BENCHMARK(BM_FoxPose)->Unit(benchmark::kMicrosecond);

// The whole pet window shown at 220 px for a few seconds: frames per second,
// render-thread times per frame and the process's CPU share; then hidden.
void BM_PetWindow(benchmark::State& state)
{
    const bool shown = state.range(0) != 0;
    application();
    QQuickWindow host;
    vorlane::ui::PetOverlayController controller;
    controller.setSize(220);
    auto pet = create("PetOverlay {}", { { QStringLiteral("controller"), QVariant::fromValue<QObject*>(&controller) },
                                             { QStringLiteral("hostWindow"), QVariant::fromValue<QObject*>(&host) } });
    auto* window = qobject_cast<QQuickWindow*>(pet.get());
    // On the render thread: the scene graph's drawing (our pass included), and
    // the whole frame from synchronisation to swap, where llvmpipe rasterises.
    std::atomic<qint64> renderNanoseconds{ 0 };
    std::atomic<qint64> frameNanoseconds{ 0 };
    std::atomic<int> frames{ 0 };
    QElapsedTimer frameClock;
    QElapsedTimer renderClock;
    const auto direct = Qt::DirectConnection;
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] { frameClock.start(); }, direct);
    QObject::connect(window, &QQuickWindow::beforeRendering, window, [&] { renderClock.start(); }, direct);
    QObject::connect(window, &QQuickWindow::afterRendering, window,
        [&] { renderNanoseconds += renderClock.nsecsElapsed(); }, direct);
    QObject::connect(window, &QQuickWindow::frameSwapped, window,
        [&] {
            frameNanoseconds += frameClock.nsecsElapsed();
            ++frames;
        },
        direct);
    controller.setVisible(true);
    QTest::qWaitForWindowExposed(window, 30000);
    QTest::qWait(1000);
    if (!shown)
        controller.setVisible(false);
    QTest::qWait(300);
    for (auto _ : state) {
        frames = 0;
        renderNanoseconds = 0;
        frameNanoseconds = 0;
        const double cpu = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(5000);
        const double seconds = wall.elapsed() / 1000.0;
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpu) / seconds;
        state.counters["frames_per_second"] = frames / seconds;
        state.counters["render_ms_per_frame"] = frames ? renderNanoseconds / 1e6 / frames : 0.0;
        state.counters["sync_to_swap_ms_per_frame"] = frames ? frameNanoseconds / 1e6 / frames : 0.0;
    }
    controller.setVisible(false);
}
BENCHMARK(BM_PetWindow)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// For comparison: a plain transparent 220 px window that redraws every frame
// (a turning square), the cost the platform's renderer has for any animation.
void BM_PlainAnimatedWindow(benchmark::State& state)
{
    auto window = create("Window { width: 220; height: 220; color: \"transparent\"; visible: true\n"
                         "Rectangle { width: 100; height: 100; anchors.centerIn: parent; color: \"orange\"\n"
                         "RotationAnimation on rotation { from: 0; to: 360; duration: 4000; loops: Animation.Infinite }"
                         "} }");
    auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
    std::atomic<int> frames{ 0 };
    QObject::connect(quickWindow, &QQuickWindow::frameSwapped, quickWindow, [&] { ++frames; }, Qt::DirectConnection);
    QTest::qWaitForWindowExposed(quickWindow, 30000);
    QTest::qWait(1000);
    for (auto _ : state) {
        frames = 0;
        const double cpu = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(5000);
        const double seconds = wall.elapsed() / 1000.0;
        state.counters["cpu_percent"] = 100.0 * (cpuSeconds() - cpu) / seconds;
        state.counters["frames_per_second"] = frames / seconds;
    }
}
BENCHMARK(BM_PlainAnimatedWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
