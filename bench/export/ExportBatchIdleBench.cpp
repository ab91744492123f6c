// What a batch costs the editor while its worker is silent (a long render):
// the batch runs one job whose worker (this benchmark started as its own
// worker) says nothing for three seconds. Meanwhile another thread posts an
// event to the GUI thread every 10 ms. Reported: while the batch waits, the
// longest time a posted event waited and the longest gap between two handled
// events; over the whole batch (with the job's checks and the worker's start)
// the longest gap; and the GUI thread's CPU time as a share of the batch's
// wall time.
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/export/VideoExportHost.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "export/video_export/VideoExportTask.h"
#include "support/AudioFixtures.h"
#include "../common/ExportWorkerSelf.h"
#include "../common/OffscreenBenchApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace vorlane;

namespace {

constexpr int kSilentWorkerMs = 3000;
constexpr int kPostIntervalMs = 10;

// Started with "--export-video-worker": reads the payload, stays silent, then
// reports a successful finish and ends before main runs.
[[maybe_unused]] const bool kWorker = [] {
    if (!startedAsExportWorker())
        return false;
    drainStandardInput();
    std::this_thread::sleep_for(std::chrono::milliseconds(kSilentWorkerMs));
    const char finished[] = "{\"event\":\"finished\",\"success\":true}\n";
    [[maybe_unused]] const ssize_t written = ::write(1, finished, sizeof(finished) - 1);
    std::_Exit(0);
}();

QGuiApplication& app()
{
    return offscreenBenchApp("vorlane_export_batch_idle_bench");
}

void BM_BatchWaitingOnASilentWorker(benchmark::State& state)
{
    app();
    app_preferences::writePreferencesDocument(QJsonObject());
    ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    ApplicationServices services;
    std::unique_ptr<Session> session = runtime::makeEditorSession(services);
    auto& host = *dynamic_cast<runtime::VideoExportHost*>(services.exportEngine);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("song"));
    QDir().mkpath(folder);
    QFile chart(folder + QStringLiteral("/maidata.txt"));
    if (!chart.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the chart");
        return;
    }
    chart.write("&title=Idle\n&inote_5=(120){4}1,2,3,4,\nE\n");
    chart.close();
    QFile track(folder + QStringLiteral("/track.wav"));
    if (!track.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the track");
        return;
    }
    track.write(test::pcm16WaveBytes(test::sineSamples(440.0, 2.0, 8000), 1, 8000));
    track.close();

    double maxLatencyMs = 0.0;
    double maxGapMs = 0.0;
    double maxGapAllMs = 0.0;
    double cpuShare = 0.0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::atomic<bool> posting = true;
        struct Handled {
            qint64 postedNs;
            qint64 handledNs;
        };
        std::vector<Handled> handled; // written on the GUI thread only
        handled.reserve(1024);
        QObject receiver;
        std::thread poster([&] {
            while (posting) {
                const qint64 postedNs = clock.nsecsElapsed();
                QMetaObject::invokeMethod(
                    &receiver, [&, postedNs] { handled.push_back({ postedNs, clock.nsecsElapsed() }); },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(kPostIntervalMs));
            }
        });

        ExportEngine::BatchResult result;
        const double cpuStart = threadCpuSeconds();
        const qint64 wallStart = clock.nsecsElapsed();
        const bool ran = host.startBatchExport(video_export::VideoExportTask(), { folder }, { 5 },
            dir.filePath(QStringLiteral("out")), &result, {}, nullptr);
        const double cpu = threadCpuSeconds() - cpuStart;
        const qint64 wallEnd = clock.nsecsElapsed();
        posting = false;
        poster.join();
        QCoreApplication::processEvents();
        if (!ran || result.succeeded != 1) {
            state.SkipWithError(result.failures.join(QLatin1Char('\n')).toStdString().c_str());
            return;
        }
        // The wait: from 500 ms after the start (the worker has long been
        // started) to 200 ms before its silent time is over.
        const qint64 waitFrom = wallStart + 500'000'000LL;
        const qint64 waitTo = wallStart + (kSilentWorkerMs - 200) * 1'000'000LL;
        for (std::size_t i = 0; i < handled.size(); ++i) {
            const Handled& h = handled[i];
            const double gap = i == 0 ? 0.0 : double(h.handledNs - handled[i - 1].handledNs) / 1e6;
            maxGapAllMs = std::max(maxGapAllMs, gap);
            if (h.postedNs < waitFrom || h.handledNs > waitTo)
                continue;
            maxLatencyMs = std::max(maxLatencyMs, double(h.handledNs - h.postedNs) / 1e6);
            if (i > 0 && handled[i - 1].handledNs >= waitFrom)
                maxGapMs = std::max(maxGapMs, gap);
        }
        cpuShare = std::max(cpuShare, cpu / (double(wallEnd - wallStart) / 1e9) * 100.0);
    }
    state.counters["wait_max_event_latency_ms"] = maxLatencyMs;
    state.counters["wait_max_event_gap_ms"] = maxGapMs;
    state.counters["whole_batch_max_event_gap_ms"] = maxGapAllMs;
    state.counters["gui_cpu_percent"] = cpuShare;
}
BENCHMARK(BM_BatchWaitingOnASilentWorker)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
