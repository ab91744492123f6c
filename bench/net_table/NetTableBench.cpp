// Frame time of the chart download page's result table while its list scrolls
// by a few rows per frame, over 20,000 rows and over 20. Only the rows in view
// have delegates, so the two should be close. Run under Xvfb with
// QT_QPA_PLATFORM=xcb (or offscreen with LIBGL_ALWAYS_SOFTWARE=1).
#include "app/ui/qml/VorlaneQmlImports.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

QGuiApplication& application()
{
    // QGuiApplication keeps references to argc and argv, so both must live as long as the
    // application does; hence the statics.
    static int argc = 1;
    static char name[] = "vorlane_net_table_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Chart rows with the roles the download page's table reads.
class Charts : public QAbstractListModel {
public:
    explicit Charts(int count)
        : m_count(count)
    {
    }
    // A flat list: a valid parent is a row, and rows have no children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        switch (role) {
        case Qt::UserRole + 1: return QString::number(100000 + row);
        case Qt::UserRole + 2: return QStringLiteral("Chart title number %1").arg(row);
        case Qt::UserRole + 3:
            // Rows 0, 3, 6 and so on get a long artist to exercise the wrapping column; row 100
            // gets "Artist 3" (100 % 97).
            return row % 3 == 0 ? QStringLiteral("An artist whose name is long enough to wrap %1").arg(row)
                                : QStringLiteral("Artist %1").arg(row % 97);
        case Qt::UserRole + 4: return QStringLiteral("Designer %1").arg(row % 31);
        case Qt::UserRole + 5: return QStringLiteral("10 / 12 / 13+");
        // Answers the three flag roles, selected, downloaded and downloadInProgress, with false,
        // so no row is shown in one of those states.
        default: return false;
        }
    }
    QHash<int, QByteArray> roleNames() const override
    {
        // The numbers must match the cases in data(), and the names must match the role strings in
        // kTable's columns.
        return { { Qt::UserRole + 1, "chartId" }, { Qt::UserRole + 2, "title" }, { Qt::UserRole + 3, "artist" },
            { Qt::UserRole + 4, "designer" }, { Qt::UserRole + 5, "levels" }, { Qt::UserRole + 6, "selected" },
            { Qt::UserRole + 7, "downloaded" }, { Qt::UserRole + 8, "downloadInProgress" } };
    }

private:
    int m_count;
};

const char* kTable = R"(
import QtQuick
import Vorlane.UI

NetResultTable {
    width: 900; height: 700
    model: benchCharts
    columns: [
        { title: "#", width: 24, number: true },
        { title: "Select", width: 44, checkbox: true },
        { title: "Title", role: "title", minimum: 120, weight: 30 },
        { title: "Artist", role: "artist", minimum: 72, weight: 20, wrap: true },
        { title: "Designer", role: "designer", minimum: 72, weight: 20, wrap: true },
        { title: "Level", role: "levels", width: 72, alignment: Text.AlignHCenter },
        { title: "Download", width: 48, download: true },
        { title: "Preview", width: 48, preview: true }
    ]
}
)";

// Declaration order matters: charts comes before the engine, so the model outlives the bindings
// that read it.
void scrollFrames(benchmark::State& state, int rows)
{
    application();
    Charts charts(rows);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Must be set before create(), because kTable's model binding looks up benchCharts in this
    // context.
    engine.rootContext()->setContextProperty(QStringLiteral("benchCharts"), &charts);
    QQuickWindow window;
    window.resize(900, 700);
    QQmlComponent component(&engine);
    component.setData(kTable, QUrl(QStringLiteral("qrc:/bench/NetTable.qml")));
    auto* table = qobject_cast<QQuickItem*>(component.create());
    if (!table) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    // Sets only the visual parent; ownership stays with this function, which deletes the table at
    // its end.
    table->setParentItem(window.contentItem());
    window.show();
    QQuickItem* body = table->findChild<QQuickItem*>(QStringLiteral("tableBody"));
    if (!body) {
        state.SkipWithError("no table body");
        return;
    }

    bool swapped = false;
    // With the window as context object, a swap signalled from a render thread is queued to the
    // GUI thread, so the flag changes only while frame() processes events.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { swapped = true; });
    // Requests one redraw and handles events until it is swapped. The two-second limit keeps a
    // window that never swaps from hanging the run; such a frame returns normally and counts with
    // its full wait.
    auto frame = [&] {
        swapped = false;
        window.update();
        QElapsedTimer guard;
        guard.start();
        while (!swapped && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // Untimed frames first, so that start-up work stays out of the samples.
    for (int i = 0; i < 20; ++i)
        frame();

    // Down by about three rows a frame (or as far as 20 rows go), back to the
    // top at the end.
    double y = 0;
    std::vector<double> times;
    for (auto _ : state) {
        // Read again for each frame, so a content height that changes during scrolling is
        // followed; content shorter than the body gives 0.
        const double end = std::max(0.0, body->property("contentHeight").toDouble() - body->height());
        const double step = std::min(113.0, end);
        // With end at 300, y runs 113, 226, then 0, since 339 is past the end. With end at 50 the
        // step is 50 and y alternates between 50 and 0.
        y = y + step > end ? 0 : y + step;
        // Started before contentY changes, so the work that the move triggers counts as well as
        // the wait for the swap.
        QElapsedTimer timer;
        timer.start();
        body->setProperty("contentY", y);
        frame();
        const double ms = timer.nsecsElapsed() / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        // With 300 sorted samples these are the entries at index 150 and 270.
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p90_ms"] = times[times.size() * 9 / 10];
    }
    delete table;
}

void BM_scroll_20000_rows(benchmark::State& state) { scrollFrames(state, 20000); }
void BM_scroll_20_rows(benchmark::State& state) { scrollFrames(state, 20); }

} // namespace

// Manual time makes the report use the values from SetIterationTime; the fixed count gives both
// cases the same number of samples.
BENCHMARK(BM_scroll_20000_rows)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_scroll_20_rows)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
