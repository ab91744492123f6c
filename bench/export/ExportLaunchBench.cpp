// What pressing the export page's start button costs the editor: the GUI
// thread's time in startExport (the page's task reused; the snapshot of
// the largest community chart, its JSON line and the worker's process start),
// and how long after the launch the worker's "worker_ready" event arrives.
// The benchmark is its own worker: started with "--export-video-worker" it
// reads the payload, says ready, accepts and finishes.
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "export/video_export/VideoExportTask.h"
#include "../common/OffscreenBenchApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <unistd.h>

using namespace vorlane;

namespace {

// Runs in two roles from one executable: the benchmark starts an export, and in the process
// launched for it this initialiser finds the flag, answers with three event lines and ends before
// main. In the editor role the code builds a session on a temporary copy of the largest chart,
// starts the export in a loop and pumps events until the job is over. A handler on the progress
// signal catches the moment the ready event takes effect. Session, services and task are shared by
// the iterations, so each iteration waits until the previous worker is gone.
[[maybe_unused]] const bool kWorker = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Arguments in /proc/self/cmdline end with a zero byte. The flag has 21 characters, so length
    // 22 takes in that byte; otherwise a longer argument that begins with the flag would match
    // too.
    if (all.find(std::string("--export-video-worker\0", 22)) == std::string::npos)
        return false;
    std::string payload;
    char buffer[65536];
    // Reads to the end of input, so no event is sent before the whole payload has arrived, and the
    // measured ready time includes that transfer.
    for (ssize_t n; (n = ::read(0, buffer, sizeof(buffer))) > 0;)
        payload.append(buffer, std::size_t(n));
    const std::size_t at = payload.find("\"job_id\":\"");
    // The key with its quotes and colon is 10 characters long, so at + 10 is where the id begins.
    // Without the key the id stays empty.
    const std::string job = at == std::string::npos ? std::string() : payload.substr(at + 10, 36);
    const std::string out = "{\"event\":\"worker_ready\",\"protocol\":1}\n{\"event\":\"accepted\",\"job_id\":\"" + job
        + "\"}\n{\"event\":\"finished\",\"job_id\":\"" + job + "\",\"success\":true}\n";
    ::write(1, out.data(), out.size());
    // _Exit leaves at once, without static destructors, so the worker never reaches main and its
    // benchmarks.
    std::_Exit(0);
}();

// The community chart with the longest text, or empty.
QString largestChart()
{
    const QDir root(qEnvironmentVariable("VORLANE_CHARTS_DIR", QStringLiteral(VORLANE_CHARTS_DIR)));
    QString best;
    // Starts below zero so that even an empty file qualifies; on equal sizes the first folder by
    // name stays.
    qint64 size = -1;
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo file(root.filePath(folder + QStringLiteral("/maidata.txt")));
        if (file.isFile() && file.size() > size) {
            size = file.size();
            best = file.filePath();
        }
    }
    return best;
}

void BM_StartVideoExport(benchmark::State& state)
{
    offscreenBenchApp("vorlane_export_launch_bench");
    const QString source = largestChart();
    if (source.isEmpty()) {
        state.SkipWithError("community charts not found");
        return;
    }
    app_preferences::writePreferencesDocument(QJsonObject());
    QTemporaryDir work;
    const QString assets = work.filePath(QStringLiteral("assets/skin/skinSD"));
    QDir().mkpath(assets);
    // Opening for writing creates the files without content: the skin folder has these names but
    // no image data.
    for (const char* name : { "tap.png", "hold.png", "star.png" }) {
        QFile file(assets + QLatin1Char('/') + QLatin1String(name));
        file.open(QIODevice::WriteOnly);
    }
    ui::setAssetDirectoryOverride(work.filePath(QStringLiteral("assets")));
    const QString chart = work.filePath(QStringLiteral("song/maidata.txt"));
    QDir().mkpath(work.filePath(QStringLiteral("song")));
    QFile::copy(source, chart);
    QFile file(chart);
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromUtf8(file.readAll());

    ApplicationServices services;
    // Declared after the services it is built on, so it is destroyed before them.
    std::unique_ptr<Session> session = runtime::makeEditorSession(services);
    services.workspace.loadDocument(text, chart, 0, ChartDocumentOrigin::LocalFile);
    auto& host = *dynamic_cast<runtime::VideoExportHost*>(services.exportEngine);
    // The hardest difficulty the chart has.
    const QList<int> ids = host.difficultyIds();
    if (ids.isEmpty()) {
        state.SkipWithError("the chart has no difficulty");
        return;
    }
    const int difficulty = ids.last();
    const video_export::VideoExportTask task = host.buildExportTask(difficulty);

    QElapsedTimer launched;
    qint64 readyNs = -1;
    QObject::connect(&services.jobProgress, &JobProgressService::changed, [&] {
        // "worker_ready" moves the run to 1 %.
        if (readyNs < 0 && services.jobProgress.active() && services.jobProgress.percent() >= 1)
            readyNs = launched.nsecsElapsed();
    });
    double startMs = 0.0;
    double readyMs = 0.0;
    double worstStartMs = 0.0;
    double worstReadyMs = 0.0;
    for (auto _ : state) {
        readyNs = -1;
        QString error;
        // Restarted right before the call, so both figures count from the same instant: with 3 ms
        // in startExport and the event at 12 ms, the 12 include the 3.
        launched.start();
        if (!host.startExport(task, difficulty, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        const double ms = double(launched.nsecsElapsed()) / 1e6;
        // Waits for the job and for the process object, so the next start does not meet a worker
        // that is still there. The 20 ms limit repeats the check even when no event arrives.
        while (services.jobProgress.active() || session->runtimeContext().exportWorker.workerProcess)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const double ready = double(readyNs) / 1e6;
        startMs += ms;
        readyMs += ready;
        worstStartMs = std::max(worstStartMs, ms);
        worstReadyMs = std::max(worstReadyMs, ready);
    }
    const double n = double(state.iterations());
    state.counters["start_ms"] = startMs / n;
    state.counters["start_ms_worst"] = worstStartMs;
    state.counters["worker_ready_ms"] = readyMs / n;
    state.counters["worker_ready_ms_worst"] = worstReadyMs;
    state.SetLabel(QFileInfo(source).dir().dirName().toStdString());
    // The override points into the temporary folder, which is deleted when this function returns.
    ui::setAssetDirectoryOverride(QString());
}
// The real time of an iteration covers the worker's whole run; the start and ready times are in
// the counters.
BENCHMARK(BM_StartVideoExport)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace
