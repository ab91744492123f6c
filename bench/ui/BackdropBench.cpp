// Frame time of a 1280 x 800 window whose scene moves under one menu-sized
// frosted card, with blur materials on and off. Run on the platform the
// window should be measured on (for Mesa llvmpipe: QT_QPA_PLATFORM=xcb under
// Xvfb, or offscreen with LIBGL_ALWAYS_SOFTWARE=1).
#include "app/ui/qml/VorlaneQmlImports.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "vorlane_ui_backdrop_bench";
    static char* argv[] = { name, nullptr };
    // The lambda runs once, on the first call. The style is chosen in it because Qt Quick Controls
    // takes a style only before the first QML that imports the controls is loaded.
    static QGuiApplication* app = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// The 24 rectangles turn without end, so what lies behind the card changes from frame to frame.
// They stand in rows of six: index 7 is at x = 1 * 210 + 10 = 220 and y = 1 * 195 + 10 = 205.
// runFrames sets blur and card from C++ and finds the popup by its objectName, so those names must
// match there.
const char* kScene = R"(
import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

Item {
    id: root
    width: 1280; height: 800
    property bool blur: true
    property bool card: true
    readonly property Item scene: scene
    QtObject {
        id: prefs
        property bool blurMaterialsEnabled: root.blur
        property bool darkTheme: true
        property string activeThemeToken: "dark"
        property int fontSize: 13
        property int uiScalePercent: 100
    }
    Binding { target: Theme; property: "preferences"; value: prefs }
    Item {
        id: scene
        anchors.fill: parent
        WindowBackground { anchors.fill: parent }
        Repeater {
            model: 24
            Rectangle {
                required property int index
                x: (index % 6) * 210 + 10; y: Math.floor(index / 6) * 195 + 10
                width: 190; height: 175; radius: 8
                color: Qt.hsla(index / 24, 0.6, 0.5, 1)
                RotationAnimation on rotation { from: 0; to: 360; duration: 4000; loops: Animation.Infinite }
            }
        }
    }
    Popup {
        id: menu
        objectName: "menu"
        x: 420; y: 160; width: 260; height: 360
        visible: root.card
        closePolicy: Popup.NoAutoClose
        background: FloatingCard { popup: menu; retainBackdrop: true }
    }
}
)";

// A window that names its scene as the backdrop source, as the main window does.
class BackdropWindow : public QQuickWindow {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* backdropSource READ backdropSource NOTIFY backdropSourceChanged)
public:
    QQuickItem* backdropSource() const { return m_scene; }
    void setBackdropSource(QQuickItem* scene)
    {
        m_scene = scene;
        // QML bindings on backdropSource read it again only on this signal, and the scene is set
        // after the QML has been created.
        emit backdropSourceChanged();
    }
signals:
    void backdropSourceChanged();

private:
    QQuickItem* m_scene = nullptr;
};

// Builds the scene in a fresh engine and window, draws untimed frames first, then times one frame
// per iteration. Blur chooses the material of the card, and card decides whether the popup is
// shown at all.
void runFrames(benchmark::State& state, bool blur, bool card = true)
{
    application();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    BackdropWindow window;
    window.resize(1280, 800);
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/Backdrop.qml")));
    // beginCreate leaves the creation open until completeCreate. In between, the root is put into
    // the window and receives blur and card, so the component completes with its final settings. A
    // load error gives null here.
    auto* root = qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext()));
    if (!root) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    root->setParentItem(window.contentItem());
    root->setProperty("blur", blur);
    root->setProperty("card", card);
    component.completeCreate();
    window.setBackdropSource(root->property("scene").value<QQuickItem*>());
    window.show();

    bool swapped = false;
    // The signal can come from the render thread. Naming the window as context delivers it on the
    // GUI thread, so swapped is written only while frame() processes events and needs no lock.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; });
    auto frame = [&] {
        // Cleared before the update is requested, or the swap of the previous frame would end the
        // wait at once.
        swapped = false;
        window.update();
        QElapsedTimer guard;
        guard.start();
        // The limit of 2 seconds keeps the benchmark from hanging when no swap arrives, for
        // instance because the window is not exposed.
        while (!swapped && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // Thirty untimed frames take up first-use costs such as creating shaders and textures, which
    // would otherwise distort the first samples.
    for (int i = 0; i < 30; ++i)
        frame();

    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        frame();
        const double ms = timer.nsecsElapsed() / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    // Reports whether the card really used the blur material, which is not certain just because
    // blur was asked for. If the popup or its background is not found, the counter is left out.
    if (QObject* menu = root->findChild<QObject*>(QStringLiteral("menu"))) {
        if (QObject* card = menu->property("background").value<QObject*>())
            state.counters["frosted"] = card->property("materialActive").toBool() ? 1 : 0;
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        // Multiplied before dividing, in integers: 200 samples give index 180. The result is below
        // the size for any list that is not empty.
        state.counters["p90_ms"] = times[times.size() * 9 / 10];
    }
    // setParentItem sets only the visual parent and hands over no ownership, so the root is
    // deleted here, while the engine and window still exist.
    delete root;
}

void BM_frosted_card_frame(benchmark::State& state) { runFrames(state, true); }
void BM_opaque_card_frame(benchmark::State& state) { runFrames(state, false); }
// The moving scene alone, what both card figures stand on.
void BM_scene_without_card_frame(benchmark::State& state) { runFrames(state, false, false); }

} // namespace

// The time reported is the one runFrames sets per iteration. All three benchmarks use 200
// iterations, so their medians and p90 values rest on equally many frames.
BENCHMARK(BM_frosted_card_frame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_opaque_card_frame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scene_without_card_frame)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

#include "BackdropBench.moc"
