// "Pack as ZIP" on a chart folder with a 100 MiB background video: the whole
// command (progress steps and the 50 ms event passes between entries) against
// the bare archive writer on the same folder. The largest gap between two ticks
// of a 1 ms timer is the longest stretch the GUI thread was blocked.
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/media/zip/ChartZipWriter.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"

#include "../media/BenchChartFolder.h"
#include "../common/OffscreenBenchApp.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vorlane;

namespace {

QGuiApplication& app()
{
    return offscreenBenchApp("vorlane_export_pack_zip_bench");
}

// The chart folder of the writer's own benchmark, opened in an editor session.
struct PackFixture {
    BenchChart folder;
    QString text;
    QString output;
    ApplicationServices services;
    std::unique_ptr<Session> session;

    PackFixture()
    {
        app();
        app_preferences::writePreferencesDocument(QJsonObject());
        text = QString::fromUtf8(BenchChart::readText(folder.chart));
        output = folder.dir.filePath(QStringLiteral("out/a.zip"));
        session = runtime::makeEditorSession(services);
        services.workspace.loadDocument(text, folder.chart, 5, ChartDocumentOrigin::LocalFile);
    }

    runtime::VideoExportHost& host() { return *dynamic_cast<runtime::VideoExportHost*>(services.exportEngine); }
};

PackFixture& fixture()
{
    static PackFixture instance;
    return instance;
}

void BM_BareWriter(benchmark::State& state)
{
    PackFixture& f = fixture();
    const media::ChartZipRequest request { f.text, f.folder.chart, QString(), f.output, {} };
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(f.output);
        state.ResumeTiming();
        if (!media::writeChartZip(request, [](int, int, const QString&) { return true; }).ok)
            state.SkipWithError("pack failed");
    }
}
BENCHMARK(BM_BareWriter)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PackCommand(benchmark::State& state)
{
    PackFixture& f = fixture();
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    bool measuring = false;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (measuring)
            longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    ticker.start();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(f.output);
        QCoreApplication::processEvents();
        lastTick = clock.elapsed();
        measuring = true;
        state.ResumeTiming();
        f.host().packChartToZipAtPath(f.text, f.folder.chart, LocalizedText(QStringLiteral("Bench")), f.output);
        state.PauseTiming();
        // The first tick after the call closes the stretch of the last entry.
        QCoreApplication::processEvents();
        measuring = false;
        if (!QFile::exists(f.output))
            state.SkipWithError("pack failed");
        state.ResumeTiming();
    }
    state.counters["longest_block_ms"] = double(longestGap);
}
BENCHMARK(BM_PackCommand)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
