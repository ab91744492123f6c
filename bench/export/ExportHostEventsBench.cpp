// What a running export costs the editor: 100,000 progress lines from a real
// worker (this benchmark started as its own worker) through the host's reader
// (line split, JSON parse, stage and remaining-time text, progress update),
// measured as CPU time of the editor's thread, against the bare parse of each
// line and the match of its stage.
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "../common/ExportWorkerSelf.h"
#include "../common/OffscreenBenchApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>

#include <benchmark/benchmark.h>

#include <memory>

#include <unistd.h>

using namespace vorlane;

namespace {

constexpr int kLines = 100000;

QByteArray progressLines()
{
    QByteArray all;
    for (int i = 1; i <= kLines; ++i) {
        all += "{\"event\":\"progress\",\"job_id\":\"bench\",\"stage\":\"render\",\"percent\":";
        all += QByteArray::number(8 + (82LL * i) / kLines);
        all += ",\"message\":\"Rendering frames and encoding... ";
        all += QByteArray::number(i) + '/' + QByteArray::number(kLines) + "\"}\n";
    }
    return all;
}

// Started with "--export-video-worker": reads the payload, prints the lines and
// a successful finish, and ends before main runs.
[[maybe_unused]] const bool kWorker = [] {
    if (!startedAsExportWorker())
        return false;
    drainStandardInput();
    QByteArray out = "{\"event\":\"worker_ready\",\"protocol\":1}\n{\"event\":\"accepted\",\"job_id\":\"bench\"}\n";
    out += progressLines();
    out += "{\"event\":\"finished\",\"job_id\":\"bench\",\"success\":true}\n";
    for (qsizetype done = 0; done < out.size();) {
        const ssize_t n = ::write(1, out.constData() + done, static_cast<size_t>(out.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    std::_Exit(0);
}();

// With the English catalogue, as a user sees it: without one every stage text
// would stay its id and warn about its missing placeholders.
QGuiApplication& app()
{
    QGuiApplication& instance = offscreenBenchApp("vorlane_export_host_events_bench");
    static QTranslator english;
    static const bool loaded
        = english.load(QStringLiteral(":/i18n/en_US.qm")) && QCoreApplication::installTranslator(&english);
    if (!loaded)
        qFatal("the English catalogue did not load");
    return instance;
}

void BM_WorkerProgressLines(benchmark::State& state)
{
    app();
    app_preferences::writePreferencesDocument(QJsonObject());
    ApplicationServices services;
    std::unique_ptr<Session> session = runtime::makeEditorSession(services);
    auto& host = *dynamic_cast<runtime::VideoExportHost*>(services.exportEngine);
    QTemporaryDir out;
    video_export::VideoExportSnapshot snapshot;
    snapshot.jobId = QStringLiteral("bench");
    snapshot.outputPath = out.filePath(QStringLiteral("bench.mp4"));
    bool done = false;
    QObject::connect(&services.uiRequests, &UiRequestService::noticeRequested, [&] { done = true; });

    double cpu = 0.0;
    for (auto _ : state) {
        done = false;
        const double start = threadCpuSeconds();
        if (!host.launchVideoExportWorker(snapshot, nullptr)) {
            state.SkipWithError("launch failed");
            return;
        }
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        cpu += threadCpuSeconds() - start;
    }
    state.counters["editor_cpu_us_per_line"] = cpu * 1e6 / (double(kLines) * double(state.iterations()));
}
BENCHMARK(BM_WorkerProgressLines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BareParseAndMatch(benchmark::State& state)
{
    app();
    const QList<QByteArray> lines = progressLines().split('\n');
    qsizetype matched = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        for (const QByteArray& line : lines) {
            if (line.isEmpty())
                continue;
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            matched += runtime::exportStageText(event.value(QLatin1StringView("message")).toString()).isEmpty() ? 0 : 1;
        }
        seconds += threadCpuSeconds() - start;
    }
    benchmark::DoNotOptimize(matched);
    state.counters["cpu_us_per_line"] = seconds * 1e6 / (double(kLines) * double(state.iterations()));
}
BENCHMARK(BM_BareParseAndMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
