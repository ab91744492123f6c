// The windowless export modes against the same export run in this process.
// Run on an X screen with OpenGL (for example under xvfb-run -a), with ffmpeg
// and ffprobe on the search path.
//
// BM_InProcessExport: a 4 s chart at 1920 x 1080 and 60 fps through
// exportPreparedTask without a progress callback.
// BM_CommandLineExport: the same chart through `vorlane --export-video` as a
// process (start-up, services, session, chart load and the export); it reports
// its extra time over the in-process run.
// BM_WorkerProgressLines: the in-process run with the worker's progress
// writer, its lines drained from a pipe as the editor reads them; it reports the
// time spent writing the lines as a share of the export.
#include "app/entry/CliVideoExportWorker.h"
#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "export/video_export/TaskFromSnapshot.h"
#include "export/video_export/VideoExportController.h"
#include "export/video_export/VideoExportSnapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <thread>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 60;
constexpr double kTrackSeconds = 4.0;

double inProcessSeconds = 0.0;

// The chart of the export tests over a 4 s 440 Hz track, written once.
struct BenchChart {
    QTemporaryDir root;
    QString folder = root.filePath(u"chart"_s);
    QString text = u"&title=Test\n&wholebpm=120\n&lv_5=13+\n&inote_5=(120){4},,1,,,,\nE\n"_s;

    BenchChart()
    {
        QDir().mkpath(folder);
        QFile chart(folder + u"/maidata.txt"_s);
        chart.open(QIODevice::WriteOnly);
        chart.write(text.toUtf8());
        chart.close();
        QProcess::execute(u"ffmpeg"_s,
            { u"-y"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                u"sine=f=440:d=%1"_s.arg(kTrackSeconds), u"-ac"_s, u"1"_s, u"-ar"_s, u"48000"_s,
                folder + u"/track.wav"_s });
    }

    // The task the command line makes of this chart: the whole range, no intro.
    VideoExportTask task(const QString& output) const
    {
        VideoExportSnapshot snapshot;
        snapshot.textUtf8 = text;
        snapshot.difficultyId = 5;
        snapshot.originalChartPath = folder + u"/maidata.txt"_s;
        snapshot.trackPath = folder + u"/track.wav"_s;
        snapshot.skinDir = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
        snapshot.outputPath = output;
        snapshot.outputWidth = kWidth;
        snapshot.outputHeight = kHeight;
        snapshot.fps = kFps;
        snapshot.durationSeconds = kTrackSeconds;
        snapshot.intro.enabled = false;
        VideoExportTask task;
        QString error;
        buildTaskFromSnapshot(snapshot, &task, &error);
        return task;
    }
};

BenchChart& chart()
{
    static int argc = 1;
    static char name[] = "vorlane_export_modes_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        qputenv("VORLANE_EXPORT_FORCE_ENCODER", "libx264");
        qputenv("VORLANE_PREVIEW_SFX_DIR", VORLANE_BUILT_ASSETS "/SFX");
    }
    static BenchChart instance;
    return instance;
}

void BM_InProcessExport(benchmark::State& state)
{
    BenchChart& c = chart();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const VideoExportResult result
            = VideoExportController::exportPreparedTask(c.task(c.root.filePath(u"inprocess.mp4"_s)), {});
        inProcessSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (!result.success) {
            state.SkipWithError((result.error + u' ' + result.details).toStdString().c_str());
            return;
        }
        state.SetIterationTime(inProcessSeconds);
    }
}
BENCHMARK(BM_InProcessExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_CommandLineExport(benchmark::State& state)
{
    BenchChart& c = chart();
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(VORLANE_EXECUTABLE),
            { u"--export-video"_s, u"--chart"_s, c.folder, u"--resolution"_s, u"%1x%2"_s.arg(kWidth).arg(kHeight),
                u"--output"_s, c.root.filePath(u"cli.mp4"_s) });
        process.waitForFinished(-1);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (process.exitCode() != 0) {
            state.SkipWithError("the command-line export failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["extra_over_in_process_s"] = seconds - inProcessSeconds;
    }
}
BENCHMARK(BM_CommandLineExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_WorkerProgressLines(benchmark::State& state)
{
    BenchChart& c = chart();
    for (auto _ : state) {
        // Standard output goes into a pipe that a thread drains, as the editor does.
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::fflush(stdout);
        const int saved = ::dup(STDOUT_FILENO);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[1]);
        std::thread reader([fd = fds[0]] {
            char buffer[65536];
            while (::read(fd, buffer, sizeof buffer) > 0) { }
            ::close(fd);
        });
        VideoExportSnapshot job;
        job.jobId = u"bench"_s;
        std::int64_t linesNs = 0;
        int calls = 0;
        QElapsedTimer timer;
        timer.start();
        const VideoExportResult result = VideoExportController::exportPreparedTask(
            c.task(c.root.filePath(u"worker.mp4"_s)), [&](int percent, const QString& message) {
                QElapsedTimer line;
                line.start();
                app::entry::writeWorkerProgressEvent(job, percent, message);
                linesNs += line.nsecsElapsed();
                ++calls;
                return false;
            });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        reader.join();
        if (!result.success) {
            state.SkipWithError((result.error + u' ' + result.details).toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["calls"] = calls;
        state.counters["lines_ms"] = double(linesNs) / 1e6;
        state.counters["lines_share_percent"] = 100.0 * double(linesNs) / 1e9 / seconds;
        state.counters["vs_in_process_percent"] = 100.0 * (seconds - inProcessSeconds) / inProcessSeconds;
    }
}
BENCHMARK(BM_WorkerProgressLines)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
