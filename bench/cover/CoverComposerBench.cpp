// GUI-thread work of one pointer move while dragging a layer over a cover of
// 20 layers: the move's delivery to the composer's handlers, the snapping and
// the bindings that follow the moved layer. Each move goes through the window
// system's event queue, as a real pointer's does. Offscreen with Qt Quick's software
// scene graph; drawing is not part of the figure.

#include "export/cover/CoverLayoutModel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cmath>

// Pulls in the statically linked QML plugins, which nothing else here refers to by name.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)

using namespace Qt::StringLiterals;
using vorlane::cover_export::CoverLayer;
using vorlane::cover_export::CoverLayoutModel;

namespace {

// Any type other than press or release is sent as a move. Positions are window coordinates,
// rounded to whole pixels.
void send(QQuickWindow& window, QEvent::Type type, QPointF at)
{
    if (type == QEvent::MouseButtonPress)
        QTest::mousePress(&window, Qt::LeftButton, {}, at.toPoint());
    else if (type == QEvent::MouseButtonRelease)
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at.toPoint());
    else
        QTest::mouseMove(&window, at.toPoint());
}

void BM_DragWithTwentyLayers(benchmark::State& state)
{
    QTemporaryDir folder;
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(QColor(0x40, 0x80, 0xC0));
    const QString path = folder.filePath(u"picture.png"_s);
    picture.save(path);

    // Declared before the window and the engine, so it is destroyed after them and outlives the
    // QML objects that use it.
    CoverLayoutModel model;
    CoverLayer* dragged = nullptr;
    for (int i = 0; i < 19; ++i) {
        CoverLayer* layer = i % 3 == 0 ? model.addTextLayer(u"Layer %1"_s.arg(i))
            : i % 3 == 1             ? model.addImageLayer(path)
                                     : model.addChartFrameLayer(i);
        layer->setVisible(true);
        layer->setSizeFraction(0.12);
        // Spreads the layers along a diagonal, from (0.1, 0.2) to (0.82, 0.74). Layer 9, the
        // dragged one, is a text layer at (0.46, 0.47).
        layer->setNx(0.1 + 0.04 * i);
        layer->setNy(0.2 + 0.03 * i);
        if (i == 9)
            dragged = layer;
    }
    // Neighbouring layers lie close together, so the dragged one is raised for the press to reach
    // it.
    dragged->setZ(100);

    QQuickWindow window;
    window.resize(1280, 720);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/intro/qml/CoverComposer.qml"_s));
    auto* root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        { { u"coverLayout"_s, QVariant::fromValue<QObject*>(&model) }, { u"width"_s, 1280 }, { u"height"_s, 720 },
            { u"selectedKey"_s, dragged->key() } }));
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    // This sets only the visual parent; the item is still owned here and is deleted at the end.
    root->setParentItem(window.contentItem());
    window.show();
    QCoreApplication::processEvents();

    // Scales the normalised position by the window size: 0.46 and 0.47 give (588.8, 338.4),
    // pressed at (589, 338).
    const QPointF start(dragged->nx() * 1280, dragged->ny() * 720);
    send(window, QEvent::MouseButtonPress, start);
    send(window, QEvent::MouseMove, start + QPointF(30, 0));
    send(window, QEvent::MouseMove, start + QPointF(60, 0));
    // Less than a pixel of movement means no drag began, and the loop would then time moves that
    // change nothing.
    if (std::abs(dragged->nx() * 1280 - start.x()) < 1) {
        state.SkipWithError("the drag did not move the layer");
        return;
    }
    double phase = 0;
    for (auto _ : state) {
        // Follows an ellipse around the start, about 126 moves a round. Each step covers at least
        // some 6 pixels, so rounding never makes two moves in a row equal, and the path stays
        // inside the window.
        phase += 0.05;
        const QPointF at = start + QPointF(200 * std::sin(phase), 120 * std::cos(phase));
        send(window, QEvent::MouseMove, at);
    }
    // Ends the drag while the item and its handlers still exist.
    send(window, QEvent::MouseButtonRelease, start);
    state.counters["nx"] = dragged->nx();
    delete root;
}
BENCHMARK(BM_DragWithTwentyLayers)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform and the graphics API must be chosen before the application and the first window
    // exist. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Takes Qt's own options out of the arguments before the benchmark library reads the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
