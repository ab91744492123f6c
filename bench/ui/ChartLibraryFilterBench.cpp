// One keystroke in the chart library's search field over 10,000 generated
// songs: the page's filter runs again and the list takes the new rows, and
// in a shown window the same until the next frame is on screen. The library
// folder is written once into a temporary folder and scanned by the real model
// before timing starts.
#include "app/ui/library/ChartLibraryCoverProvider.h"
#include "app/ui/qml/VorlaneQmlImports.h"

#include <QDir>
#include <QFile>
#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

// Each benchmark calls application() first, because the QML engine and the window inside Library
// need the application object, and then builds a Library, which writes the songs, loads the page
// and processes events until the model has them all. The loops reach the page only through object
// names and properties: they write the search text or contentY and read back the row count. Google
// Benchmark may call a function several times while it settles on an iteration count, and each
// call builds its Library again, outside the timed loop.
constexpr int kSongs = 10000;

QGuiApplication& application()
{
    // Static, because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "vorlane_ui_library_filter_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// Members are destroyed in reverse order: the window goes before the engine, and the temporary
// folder is removed last. The raw pointers stay null when the page or a named child is not found,
// so a benchmark must check the ones it uses.
struct Library {
    QTemporaryDir folder;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;
    QObject* search = nullptr;
    QObject* list = nullptr;
    QObject* model = nullptr;

    // `mixedDifficulties`: songs with one to seven difficulties in turn, else two each.
    explicit Library(bool withCovers = false, bool mixedDifficulties = false)
    {
        const QString root = folder.filePath(QStringLiteral("library"));
        for (int i = 0; i < kSongs; ++i) {
            // Folder names are padded to five digits, titles are not: song 42 lies in song00042
            // and is titled "Generated Song 42".
            const QString dir = QStringLiteral("%1/song%2").arg(root).arg(i, 5, 10, QLatin1Char('0'));
            QDir().mkpath(dir);
            QFile file(dir + QStringLiteral("/maidata.txt"));
            if (!file.open(QIODevice::WriteOnly))
                continue;
            if (withCovers) {
                QImage cover(96, 96, QImage::Format_RGB32);
                // Neighbouring covers differ by 37 degrees of hue, wrapping at 360: song 10 gets
                // 370 % 360 = 10. As 37 and 360 share no factor, a hue comes back only after 360
                // songs.
                cover.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
                cover.save(dir + QStringLiteral("/bg.png"));
            }
            QString charts;
            if (mixedDifficulties) {
                // Song 9 gets 1 + 9 % 7 = 3 difficulties with levels 1 + 3, 2 + 3 and 3 + 3, so 4,
                // 5 and 6. The highest level is 7 + 5 = 12.
                for (int d = 1; d <= 1 + i % 7; ++d)
                    charts += QStringLiteral("&lv_%1=%2\n&inote_%1=1,\nE\n").arg(d).arg(d + i % 6);
            } else {
                // Levels run from 1 to 12 for difficulty 3 and from 8 to 14 for difficulty 5; song
                // 20 gets 9 and 14.
                charts = QStringLiteral("&lv_3=%1\n&inote_3=1,\nE\n&lv_5=%2\n&inote_5=1,\nE\n")
                             .arg(1 + i % 12)
                             .arg(8 + i % 7);
            }
            file.write(QStringLiteral("&title=Generated Song %1\n&artist=Artist %2\n&shortid=%1\n%3")
                           .arg(i)
                           .arg(i % 97)
                           .arg(charts)
                           .toUtf8());
        }
        engine.addImportPath(QStringLiteral("qrc:/"));
        vorlane::ui::registerChartLibraryCoverProvider(engine);
        window = std::make_unique<QQuickWindow>();
        window->resize(320, 900);
        QQmlComponent component(&engine);
        component.setData(QByteArrayLiteral("import QtQuick\nimport Vorlane.UI\n"
                                            "ChartLibraryPage { width: 320; height: 900; activeChartPath: \"\" }"),
            QUrl(QStringLiteral("qrc:/bench/Library.qml")));
        // Null when the QML fails to load or its root is not an item; the constructor then stops
        // and the benchmarks report the error.
        page = qobject_cast<QQuickItem*>(component.create());
        if (!page)
            return;
        page->setParentItem(window->contentItem());
        // Looks at direct children only and matches part of the class name, so a suffix added by
        // the QML engine does no harm. If several match, the last one is kept.
        for (QObject* child : page->children()) {
            if (QByteArray(child->metaObject()->className()).contains("ChartLibraryModel"))
                model = child;
        }
        search = page->findChild<QObject*>(QStringLiteral("chartLibrarySearch"));
        list = page->findChild<QObject*>(QStringLiteral("chartLibrarySongList"));
        if (model)
            QMetaObject::invokeMethod(model, "setDirectory", Q_ARG(QUrl, QUrl::fromLocalFile(root)));
        // Waits for the flag to drop and for the full count, so that no keystroke is timed against
        // a partly filled list. Processing events here keeps the GUI thread's work going during
        // the scan.
        while (model && (model->property("scanning").toBool() || model->property("songCount").toInt() < kSongs))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

// state.range(0): 1 for songs with one to seven difficulties, 0 for two each.
void BM_LibrarySearchKeystroke(benchmark::State& state)
{
    application();
    Library library(false, state.range(0) != 0);
    if (!library.page || !library.search || !library.list) {
        state.SkipWithError("the page did not load");
        return;
    }
    // Two texts in turn, since writing the text already in the field would change nothing and
    // leave the filter idle.
    const QString queries[] = { QStringLiteral("song 1"), QStringLiteral("song 12") };
    int turn = 0;
    int shown = 0;
    double filterMs = 0;
    double layoutMs = 0;
    int keys = 0;
    for (auto _ : state) {
        QElapsedTimer part;
        part.start();
        library.search->setProperty("text", queries[turn++ % 2]);
        // Covers the property write and the handlers and bindings that run within it.
        filterMs += part.nsecsElapsed() / 1e6;
        part.restart();
        // The list takes the new rows at once rather than at the next frame.
        QMetaObject::invokeMethod(library.list, "forceLayout");
        shown = library.list->property("count").toInt();
        layoutMs += part.nsecsElapsed() / 1e6;
        ++keys;
        benchmark::DoNotOptimize(shown);
    }
    state.counters["filter_and_rows_ms"] = keys ? filterMs / keys : 0;
    state.counters["layout_ms"] = keys ? layoutMs / keys : 0;
    state.counters["songs"] = kSongs;
    // The count after the last keystroke: an even number of iterations ends on "song 12", an odd
    // one on "song 1".
    state.counters["shown"] = shown;
}
BENCHMARK(BM_LibrarySearchKeystroke)->ArgName("mixed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same keystrokes in a shown window until its next frame is on screen
// (run under Xvfb: QT_QPA_PLATFORM=xcb).
void BM_LibrarySearchKeystrokeToFrame(benchmark::State& state)
{
    application();
    Library library;
    if (!library.page || !library.search || !library.list) {
        state.SkipWithError("the page did not load");
        return;
    }
    library.window->show();
    // Counted where the frame is swapped, the render thread with a threaded render loop.
    std::atomic<int> frames = 0;
    // A direct connection runs the lambda in the thread that swaps the frame. A queued one would
    // count the frame only once the GUI thread got round to the event, adding that delay to the
    // result.
    QObject::connect(library.window.get(), &QQuickWindow::frameSwapped, library.window.get(), [&] { ++frames; },
        Qt::DirectConnection);
    QElapsedTimer settle;
    settle.start();
    // Lets the frames caused by showing the window pass, so the first keystroke is not credited
    // with one of them.
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QString queries[] = { QStringLiteral("song 1"), QStringLiteral("song 12") };
    int turn = 0;
    for (auto _ : state) {
        // Read before the text is set, so a frame swapped during the write still counts.
        const int before = frames;
        library.search->setProperty("text", queries[turn++ % 2]);
        QElapsedTimer waited;
        waited.start();
        while (frames == before && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (frames == before) {
            state.SkipWithError("no frame after a keystroke");
            return;
        }
    }
    state.counters["shown"] = library.list->property("count").toInt();
}
// Real time, because the main thread may spend much of the wait for a frame idle, which CPU time
// would leave out.
BENCHMARK(BM_LibrarySearchKeystrokeToFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Frames per second while the list of 10,000 songs with covers scrolls by
// 40 px a frame in a shown window (run under Xvfb: QT_QPA_PLATFORM=xcb).
void BM_LibraryScrollFrames(benchmark::State& state)
{
    application();
    Library library(true);
    if (!library.page || !library.list) {
        state.SkipWithError("the page did not load");
        return;
    }
    library.window->show();
    int frames = 0;
    // Unlike the keystroke benchmark, this uses the default connection with the window as context,
    // so the lambda runs on the GUI thread. That allows a plain int counter and writing a QML
    // property from it.
    QObject::connect(library.window.get(), &QQuickWindow::frameSwapped, library.window.get(), [&] {
        ++frames;
        const double y = library.list->property("contentY").toDouble();
        library.list->setProperty("contentY", y + 40);
    });
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    double fps = 0;
    for (auto _ : state) {
        const int before = frames;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 3000) {
            // Asks for another frame on each pass, so the rate does not depend on the scroll alone
            // to trigger redraws.
            library.window->requestUpdate();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        }
        // Only frames since the iteration began count: 180 frames in 3000 ms give 60. The
        // scrolling itself already starts while the window settles, so scrolled_px includes that
        // part too.
        fps = (frames - before) * 1000.0 / double(timer.elapsed());
    }
    state.counters["fps"] = fps;
    state.counters["scrolled_px"] = library.list->property("contentY").toDouble();
}
// One iteration already averages over three seconds.
BENCHMARK(BM_LibraryScrollFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
