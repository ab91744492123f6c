// The whole export against ffmpeg alone. Run on an X screen with OpenGL (for
// example under xvfb-run -a), with ffmpeg and ffprobe on the search path.
//
// BM_EncoderAloneFromFifo: ffmpeg with the export's own encode command (libx264,
// the export's arguments, the AAC copied in) reading 1920 x 1080 RGBA frames of
// the demo chart from a FIFO fed by a plain writer: E, the encoder's ceiling.
// BM_WholeExport: the demo chart's export through exportPreparedTask at the
// same size and 60 fps; it reports the frame stage's frames per second (first
// to last frame report), the whole run against the output's length, and the
// fixed cost before frame 0 without the soundtrack (mix and AAC encode).
// BM_SceneFrames: the render context alone over the same 150 frames, read back
// directly or through the export's pixel-pack buffers, with the wall and the
// whole process's CPU time per frame (llvmpipe's threads included); with
// VORLANE_BENCH_FRAMES_OUT set the frames go to that file as raw premultiplied
// RGBA, for comparing two builds pixel by pixel.
#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "export/video_export/FfmpegLocation.h"
#include "export/video_export/VideoExportController.h"
#include "export/video_export/render/ExportRenderContext.h"
#include "platform/fifo/WriterFifo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <QThread>

#include <array>
#include <atomic>

#include <sys/resource.h>

// Splits the cost of an export into its parts by running the encoder alone, the renderer alone and
// the complete export on the same demo chart. Each benchmark first calls ensureApp, because
// rendering needs the application and its OpenGL setting, and takes its chart data from demoTask.
// For the encoder, frames are rendered to a file and loaded into memory before the clock starts,
// then written repeatedly into a FIFO that ffmpeg reads. The renderer benchmark drives a render
// context directly and sums its stage times. The complete export is observed from outside: its
// phases are told apart by the percent and text of the progress reports.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 60;
constexpr int kSampleFrames = 150; // 2.5 s from chart second 10
// The sample is sent four times: 600 frames, or 10 s of video at 60 fps.
constexpr int kPasses = 4;

void ensureApp()
{
    // Static because QGuiApplication keeps referring to argc and argv for as long as it lives, and
    // the application created below is never deleted.
    static int argc = 1;
    static char name[] = "vorlane_export_pipeline_bench";
    static char* argv[] = { name, nullptr };
    if (!QCoreApplication::instance()) {
        // The graphics interface has to be chosen before Qt Quick sets up its first scene graph.
        // Later calls of this function find the application and skip the block.
        app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        // Names the codec that the encoder benchmark passes to ffmpeg, so the two results can be
        // compared.
        qputenv("VORLANE_EXPORT_FORCE_ENCODER", "libx264");
    }
}

QString demoFolder()
{
    return QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo");
}

// Fills the task by hand from the demo folder. Callers that only render pass an empty output path,
// since no file is encoded there.
VideoExportTask demoTask(const QString& output, int width = kWidth, int height = kHeight)
{
    QFile file(demoFolder() + u"/maidata.txt"_s);
    file.open(QIODevice::ReadOnly);
    const simai::SimaiDocument document = simai::SimaiDocument::parse(QString::fromUtf8(file.readAll()));
    VideoExportTask task;
    task.chartPath = demoFolder() + u"/maidata.txt"_s;
    task.trackPath = demoFolder() + u"/track.mp3"_s;
    task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
    // The demo chart must contain difficulty 4: the result of the lookup is dereferenced directly.
    task.notes = SimaiParser::parseForTimeline(document.difficulty(4)->chart).notes;
    task.outputPath = output;
    task.outputWidth = width;
    task.outputHeight = height;
    task.fps = kFps;
    task.durationSeconds = 46.0;
    task.fullRangeExport = true;
    return task;
}

// The frames the export draws for chart seconds 10 to 12.5, written back to back.
QString renderSampleFrames(const QString& folder)
{
    const VideoExportTask task = demoTask(QString());
    ExportRenderContext context;
    QString error;
    const QSize size(kWidth, kHeight);
    context.loadSceneInputs(task, QString(), task.notes, {}, size, &error);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    context.initializeRenderer(format, nullptr, &error);
    const QString path = folder + u"/frames.rgba"_s;
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    // Frame i shows second 10 + i / 60, so the last one, i = 149, is at about 12.483.
    for (int i = 0; i < kSampleFrames; ++i) {
        // This format stores the bytes as R, G, B, A on any platform, which is what ffmpeg is told
        // to expect with "rgba". One frame is 1920 x 1080 x 4 = 8,294,400 bytes, and the rows have
        // no padding, so the frames can simply follow one another.
        const QImage image = context.renderFrame(size, true, false, 10.0 + double(i) / kFps, qQNaN())
                                 .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    }
    return path;
}

void BM_EncoderAloneFromFifo(benchmark::State& state)
{
    ensureApp();
    QTemporaryDir folder;
    const QString frames = renderSampleFrames(folder.path());
    const QString ffmpeg = resolveFfmpegExecutable();
    const QString audio = folder.filePath(u"audio.m4a"_s);
    // The sound is encoded once, ahead of the timing, so that the measured command can copy it.
    // Its 11 s outlast the 10 s of video.
    QProcess::execute(ffmpeg,
        { u"-y"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"lavfi"_s, u"-i"_s, u"sine=f=440:d=11"_s, u"-ac"_s, u"2"_s,
            u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"192k"_s, audio });
    // Holds the whole sample in memory, 150 x 8,294,400 = 1,244,160,000 bytes, so that disk reads
    // do not slow the writer during the measurement.
    const QByteArray bytes = [&] {
        QFile file(frames);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    for (auto _ : state) {
        const QString fifo = folder.filePath(u"frames.fifo"_s);
        // Clears the node of the previous iteration. The new one has to exist before ffmpeg
        // starts, because ffmpeg opens it by path.
        QFile::remove(fifo);
        platform::createFifoNode(fifo, nullptr);
        const QString encoded = folder.filePath(u"encoded.mp4"_s);
        QProcess encoder;
        encoder.setProcessChannelMode(QProcess::ForwardedChannels);
        // Raw video has no header, so pixel format, size and frame rate must stand before the
        // first -i, where they apply to that input. The -g value of 2 x 60 = 120 frames sets the
        // longest keyframe distance to 2 s of video.
        encoder.start(ffmpeg,
            { u"-y"_s, u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"rawvideo"_s, u"-pix_fmt"_s, u"rgba"_s,
                u"-s:v"_s, u"%1x%2"_s.arg(kWidth).arg(kHeight), u"-framerate"_s, QString::number(kFps), u"-i"_s, fifo,
                u"-i"_s, audio, u"-filter_threads"_s, u"2"_s, u"-filter_complex_threads"_s, u"2"_s,
                u"-filter_complex"_s, u"[0:v]null[vout]"_s, u"-map"_s, u"[vout]"_s, u"-map"_s, u"1:a:0"_s, u"-r"_s,
                QString::number(kFps), u"-g"_s, QString::number(2 * kFps), u"-c:v"_s, u"libx264"_s, u"-pix_fmt"_s,
                u"yuv420p"_s, u"-c:a"_s, u"copy"_s, u"-threads"_s,
                QString::number(std::max(1, QThread::idealThreadCount())), u"-preset"_s, u"fast"_s, u"-tune"_s,
                u"animation"_s, u"-bf"_s, u"0"_s, u"-crf"_s, u"26"_s, encoded });
        encoder.waitForStarted();
        // Started once the process is up, so creating it is left out, while ffmpeg's own opening
        // of its inputs is counted.
        QElapsedTimer timer;
        timer.start();
        std::atomic<bool> abort { false };
        int fd = -1;
        platform::connectFifoWriter(fifo, 10000, 20, abort, &fd, nullptr);
        // Asks for room for two frames, 16,588,800 bytes, so that the writer can work ahead of the
        // encoder a little.
        platform::setFifoBufferBytes(fd, 4LL * kWidth * kHeight * 2);
        for (int pass = 0; pass < kPasses; ++pass)
            platform::writeFifo(fd, bytes.constData(), bytes.size(), 1048576, nullptr);
        // Closing the write end gives ffmpeg its end of input. Without it, ffmpeg would wait for
        // more frames and the next line would block until its limit of 600,000 ms.
        platform::closeFifo(&fd);
        encoder.waitForFinished(600000);
        // Taken after ffmpeg has exited, so the frames still in the encoder and the finishing of
        // the file are included.
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        state.counters["frames_per_s"] = double(kSampleFrames * kPasses) / seconds;
    }
}
// With manual time the FIFO and process set-up inside the loop stay out of the reported figure.
BENCHMARK(BM_EncoderAloneFromFifo)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

// Adds user and system time over the threads of this process, so a difference can exceed the
// elapsed time. Child processes such as ffmpeg are not included.
double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The first two arguments are the frame size, the third picks the readback. Both ways draw the
// same chart seconds, so their counters can be set side by side.
void BM_SceneFrames(benchmark::State& state)
{
    ensureApp();
    const QSize size(int(state.range(0)), int(state.range(1)));
    const bool pixelPack = state.range(2) != 0;
    const VideoExportTask task = demoTask(QString(), size.width(), size.height());
    ExportRenderContext context;
    QString error;
    context.loadSceneInputs(task, QString(), task.notes, {}, size, &error);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    if (!context.initializeRenderer(format, nullptr, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    context.renderFrame(size, true, false, 10.0, qQNaN()); // warm-up: shaders and textures
    QFile out(qEnvironmentVariable("VORLANE_BENCH_FRAMES_OUT"));
    // With the variable unset the file name is empty and nothing is opened. Each variant that runs
    // truncates the file again, so it ends up with the frames of the last one; select a single
    // variant when comparing builds.
    const bool dump = !out.fileName().isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Stage times of the main thread: state, polish, sync, submit and readback (the wait for the rasteriser).
    std::array<double, 5> stageMs {};
    const auto addStages = [&] {
        const std::array<std::int64_t, 6> t = context.lastStageTimings();
        // Moves t[1] to the end and leaves t[0] out, so that the order agrees with names[] below.
        // A change to one list needs the same change in the other. The values are divided by 1e6:
        // 3,000,000 ns become 3 ms.
        const std::int64_t parts[] = { t[2], t[3], t[4], t[5], t[1] };
        for (std::size_t k = 0; k < stageMs.size(); ++k)
            stageMs[k] += double(parts[k]) / 1e6;
    };
    // Called inside the timed section, so a run that dumps frames also counts the conversion and
    // the file writes.
    const auto take = [&](const QImage& image) {
        benchmark::DoNotOptimize(image.constBits());
        if (dump) {
            const QImage packed = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
            out.write(reinterpret_cast<const char*>(packed.constBits()), packed.sizeInBytes());
        }
    };
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        // The pixel-pack path carries frames over from call to call, so it is reset before the
        // clocks start.
        if (pixelPack)
            context.resetAsyncReadback();
        const double cpuStart = processCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < kSampleFrames; ++i) {
            const double second = 10.0 + double(i) / kFps;
            if (!pixelPack) {
                take(context.renderFrame(size, true, false, second, qQNaN()));
                addStages();
                continue;
            }
            // As the export draws: each frame comes back two steps later.
            QImage image;
            bool ready = false;
            // The image handed back belongs to an earlier call. With a delay of two steps, i = 0
            // and 1 yield nothing, i = 2 yields frame 0 and i = 149 yields frame 147.
            context.renderFrameAsync(size, true, false, &image, &ready, false, &error, second, qQNaN());
            addStages();
            if (ready)
                take(image);
        }
        // Fetches the frames still under way after the last draw, 148 and 149 in that example, and
        // stops when a call fails or has nothing ready. Their time enters the wall and CPU totals
        // but not the stage sums. In direct mode the loop does not run.
        while (pixelPack) {
            QImage image;
            bool ready = false;
            if (!context.renderFrameAsync(size, true, false, &image, &ready, true, &error, 0.0, qQNaN()) || !ready)
                break;
            take(image);
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        wallSeconds += double(timer.nsecsElapsed()) / 1e9;
        cpuSeconds += processCpuSeconds() - cpuStart;
    }
    const double frames = double(state.iterations()) * kSampleFrames;
    state.counters["fps"] = frames / wallSeconds;
    // May be well above the wall time per frame: 150 frames in 3 s are 20 ms each, yet 12 CPU
    // seconds make 80 ms, or four cores busy on average.
    state.counters["cpu_ms_per_frame"] = cpuSeconds * 1e3 / frames;
    const char* names[] = { "state_ms", "polish_ms", "sync_ms", "submit_ms", "read_ms" };
    for (std::size_t k = 0; k < stageMs.size(); ++k)
        state.counters[names[k]] = stageMs[k] / frames;
}
// Sizes, then the readback: 0 direct, 1 the export's pixel-pack buffers.
BENCHMARK(BM_SceneFrames)
    ->Args({ kWidth, kHeight, 0 })
    ->Args({ kWidth, kHeight, 1 })
    ->Args({ 1080, 1080, 0 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

// Arguments are width, height and the preview limit in seconds, where 0 stands for the whole
// chart. The task is built before the timer starts, so parsing the chart is not part of the
// result.
void BM_WholeExport(benchmark::State& state)
{
    ensureApp();
    QTemporaryDir folder;
    for (auto _ : state) {
        VideoExportTask task = demoTask(folder.filePath(u"demo.mp4"_s), int(state.range(0)), int(state.range(1)));
        task.previewLimitSeconds = double(state.range(2));
        QElapsedTimer timer;
        timer.start();
        // The value -1 means that the phase has not been reported yet.
        std::int64_t mixStartNs = -1;
        std::int64_t soundtrackEndNs = -1;
        std::int64_t firstFrameNs = -1;
        std::int64_t lastFrameNs = -1;
        int frames = 0;
        const VideoExportResult result
            = VideoExportController::exportPreparedTask(task, [&](int percent, const QString& text) {
                  // Each report at 0 % overwrites the mix start, so the last one counts, whereas
                  // for 5 % the first one does. Further reports at 5 % fail that second condition
                  // and are still tested as frame reports.
                  if (percent == 0)
                      mixStartNs = timer.nsecsElapsed();
                  else if (percent == 5 && soundtrackEndNs < 0)
                      soundtrackEndNs = timer.nsecsElapsed();
                  else if (text.startsWith(u"Rendering frames and encoding... "_s)) {
                      // Frames are recognised by the exact start of the message, and one matching
                      // report counts as one frame. If the exporter's wording changes, the text
                      // here has to follow, or the frame counters lose their meaning.
                      if (firstFrameNs < 0)
                          firstFrameNs = timer.nsecsElapsed();
                      lastFrameNs = timer.nsecsElapsed();
                      ++frames;
                  }
                  return false;
              });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (!result.success) {
            state.SkipWithError((result.error + u' ' + result.details).toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        const double outputSeconds = double(frames) / kFps;
        state.counters["frames"] = frames;
        // From the first to the last report there is one interval fewer than there are frames: 720
        // frames over 7.19 s are 719 / 7.19 = 100 per second.
        state.counters["frame_stage_fps"] = double(frames - 1) / (double(lastFrameNs - firstFrameNs) / 1e9);
        // Above 1 the export is slower than playback: 18 s for 720 frames, which are 12 s of
        // output, give 1.5.
        state.counters["x_realtime"] = seconds / outputSeconds;
        // Removes the soundtrack phase from the time up to the first frame report. With the mix
        // starting at 0.5 s, the soundtrack done at 2 s and the first frame at 3 s, 3 - 1.5 = 1.5
        // s remain.
        state.counters["fixed_s_without_soundtrack"] = double(firstFrameNs - (soundtrackEndNs - mixStartNs)) / 1e9;
        state.counters["mix_and_aac_s"] = double(soundtrackEndNs - mixStartNs) / 1e9;
    }
}
// The whole chart at 1920 x 1080, and 12 s at the task's default 1080 x 1080.
BENCHMARK(BM_WholeExport)
    ->Args({ kWidth, kHeight, 0 })
    ->Args({ 1080, 1080, 12 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace
