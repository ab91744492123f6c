// The GUI-thread time of one pointer move over a dragged row of a 50-row
// candidate list in a scroll view: the move's delivery, the bindings it wakes
// (drop row, preview offsets, snapshot) and the frame it asks for, under the
// offscreen platform. Also counts how often the rows column positions its
// cards during the moves; the preview is transforms, so it should not.
#include "app/ui/editor/CompletionCandidateModel.h"
#include "app/ui/editor/EditorCompletionCandidates.h"
#include "app/ui/settings/LocaleService.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// Builds the list from a QML scene, starts a real drag with synthetic mouse events and holds the
// button down through the whole timed loop, so that each measured move is sent during a drag.
// Every move is timed on its own into a vector, which is sorted after the release to give the
// percentiles. The application object must exist before the engine and window; it is created on
// the first call and never deleted.
QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "vorlane_ui_completion_drag_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        // Applies only when the environment names no platform, and has to come before the
        // constructor, which reads the variable.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickStyle::setStyle(u"Basic"_s);
        QStandardPaths::setTestModeEnabled(true);
        auto* created = new QGuiApplication(argc, argv);
        vorlane::LocaleService::instance()->loadLanguage(u"en"_s);
        return created;
    }();
    return *app;
}

// benchModel is a context property that must be set before the scene is created. The alias makes
// the inner list readable from C++ as the root's "list" property.
const char* kScene = R"(
import QtQuick
import Vorlane.UI

Flickable {
    id: view
    width: 600
    height: 760
    clip: true
    contentWidth: width
    contentHeight: list.implicitHeight
    property alias list: list
    CompletionCandidateList {
        id: list
        width: view.width
        candidateModel: benchModel
        title: "Beat subdivision"
        inputHint: "Enter subdivision"
        scrollViewport: view
    }
}
)";

// Depth-first search by object name, starting with the root itself; the first match wins and a
// null root gives null. It follows visual children because delegates made by a repeater need not
// be QObject children of the item they appear in.
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void BM_completion_drag_pointer_move(benchmark::State& state)
{
    QGuiApplication& app = application();
    Q_UNUSED(app);
    // Declared before the engine, so it outlives the bindings that use it.
    vorlane::ui::CompletionCandidateModel model(int(vorlane::editor_assist::CompletionCandidateKind::Division));
    QStringList values;
    for (int i = 1; i < 50; ++i)
        values.append(QString::number(i));
    model.setSavedValues(values, true); // 49 candidates and the placeholder
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    engine.rootContext()->setContextProperty(u"benchModel"_s, &model);
    QQuickWindow window;
    window.resize(600, 760);
    QQmlComponent component(&engine);
    component.setData(kScene, QUrl(u"qrc:/bench/CompletionDrag.qml"_s));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.create(engine.rootContext())));
    if (!root) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    root->setParentItem(window.contentItem());
    window.show();
    QTest::qWaitForWindowExposed(&window);
    QTest::qWait(100);
    auto* list = root->property("list").value<QQuickItem*>();
    QQuickItem* rows = findItem(list, u"candidateRows"_s);
    QQuickItem* card = findItem(list, u"candidateCard_4"_s);
    QQuickItem* area = card ? findItem(card, u"grabArea"_s) : nullptr;
    if (!rows || !area) {
        state.SkipWithError("the list has no rows");
        return;
    }

    // Grab row 4 and move past the drag threshold.
    QPointF point = area->mapToScene(QPointF(area->width() - 4, area->height() / 2));
    QTest::mouseMove(&window, point.toPoint());
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, point.toPoint());
    // Moves one pixel at a time, as a hand would, to four pixels beyond the platform's threshold:
    // a distance of 10 gives 14 moves.
    for (int i = 0; i < QGuiApplication::styleHints()->startDragDistance() + 4; ++i) {
        point += QPointF(0, 1);
        QTest::mouseMove(&window, point.toPoint());
    }
    QCoreApplication::processEvents();
    // Without an active drag the loop would time plain pointer moves and still report plausible
    // numbers.
    if (list->property("draggingKey").toString().isEmpty()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    // Created after the drag has begun, so layouts from loading and grabbing are not counted. The
    // string form is needed because QQuickItem, the static type of rows, does not declare this
    // signal.
    QSignalSpy positionings(rows, SIGNAL(positioningComplete()));

    // Back and forth over 600 px (about 13 rows), away from the auto-scroll zones.
    std::vector<double> times;
    int step = 0;
    int dropChanges = 0;
    int lastDrop = list->property("dropRow").toInt();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // A triangle wave in steps of 6 px: phase 0 gives y = 100, phase 50 gives 400, phase
            // 100 gives 700 and phase 150 is back at 400. One iteration's 1000 moves make five
            // full rounds.
            const int phase = step++ % 200;
            const double y = 100 + (phase < 100 ? phase : 200 - phase) * 6;
            QElapsedTimer timer;
            timer.start();
            QTest::mouseMove(&window, QPoint(int(point.x()), int(y)));
            QCoreApplication::processEvents();
            // The polish the move scheduled runs on this thread too.
            while (QQuickTest::qIsPolishScheduled(&window))
                QCoreApplication::processEvents();
            times.push_back(timer.nsecsElapsed() / 1e6);
            const int drop = list->property("dropRow").toInt();
            // Adds one when the drop row differs from the one after the previous move.
            dropChanges += drop != lastDrop;
            lastDrop = drop;
        }
    }
    // Released after the loop, so the drop is in none of the samples.
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, point.toPoint());
    // The indexes below rely on ascending order: with 1000 samples the median is at 500, p99 at
    // 990 and the maximum at 999.
    std::sort(times.begin(), times.end());
    state.counters["moves"] = double(times.size());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.back();
    double total = 0;
    for (double t : times)
        total += t;
    state.counters["mean_ms"] = total / double(times.size());
    state.counters["drop_row_changes"] = dropChanges;
    state.counters["rows_relayouts"] = double(positionings.size());
}

} // namespace

// The single iteration holds all 1000 moves, so the benchmark's own time is for the whole batch;
// the cost per move is in the counters.
BENCHMARK(BM_completion_drag_pointer_move)->Iterations(1)->Unit(benchmark::kMillisecond);
