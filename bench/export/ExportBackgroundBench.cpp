// The background decoder against ffmpeg decoding and scaling the same clip to
// the same size, and a 10 s GIF export against its rendering alone plus its
// three ffmpeg runs alone on the same raw frames. Needs an X display (xvfb-run).
#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/video_export/FfmpegLocation.h"
#include "export/video_export/gif/GifExport.h"
#include "export/video_export/render/BackgroundVideoDecoder.h"
#include "export/video_export/render/ExportRenderContext.h"
#include "support/AudioFixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cmath>

// Statically linked QML plugins have to be imported by name; otherwise their modules are not
// registered when QML asks for them.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

// Sets up the process as well as the clip: graphics API, application and asset folder. Each
// benchmark goes through material(), directly or by gifTask, so all of this is in place before a
// window, a renderer or an ffmpeg run is needed.
struct Material {
    QTemporaryDir dir;
    QString clip;

    Material()
    {
        // QGuiApplication keeps references to argc and argv for its whole life, so they must
        // outlast this constructor.
        static int argc = 1;
        static char name[] = "vorlane_export_background_bench";
        static char* argv[] = { name, nullptr };
        // The graphics API can only be chosen before the scene graph is first set up, so these two
        // calls come ahead of everything that draws.
        vorlane::app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        new QGuiApplication(argc, argv);
        vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        // A 10 s 1920 x 1080 30 fps clip, as chart background videos usually are.
        clip = dir.filePath(QStringLiteral("bg.mp4"));
        // ffmpeg generates the picture itself, so no media file has to be supplied. Ten seconds at
        // 30 fps are 300 frames.
        vorlane::test::runFfmpeg({ QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("testsrc2=s=1920x1080:r=30:d=10"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
            QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"), clip });
    }
};

Material& material()
{
    static Material* m = new Material();
    return *m;
}

// Builds the task that both GIF benchmarks use, so the full export and its separate parts work on
// the same chart, clip and length.
VideoExportTask gifTask(double seconds)
{
    VideoExportTask task;
    task.outputPath = material().dir.filePath(QStringLiteral("clip.gif"));
    task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
    // At 150 BPM a measure of four beats lasts 1.6 s, so with {8} each comma advances 0.2 s. The
    // 200 notes span 40 s, and a 10 s export has notes up to its end.
    QString chart = QStringLiteral("(150){8}");
    // The buttons run from 1 to 8 and start over: note 0 is on 1, note 7 on 8 and note 8 on 1
    // again.
    for (int i = 0; i < 200; ++i)
        chart += QString::number(i % 8 + 1) + QLatin1Char(',');
    task.notes = SimaiParser::parseForTimeline(chart + QStringLiteral("E")).notes;
    task.startSeconds = 0.0;
    task.durationSeconds = seconds;
    task.mediaPath = material().clip;
    return task;
}

// Every frame of a 60 fps export over the 10 s clip, at the bound given.
void BM_BackgroundDecoder(benchmark::State& state)
{
    const QSize bound(int(state.range(0)), int(state.range(1)));
    material(); // the clip is made before the timing
    for (auto _ : state) {
        BackgroundVideoDecoderPtr decoder;
        QString error;
        // A new decoder for each iteration, so the cost of opening is included and the times asked
        // for start at 0 again.
        openBackgroundVideo(&decoder, material().clip, bound, &error);
        // The last request is at 599 / 60 = 9.98 s, still inside the clip. The clip has 300 frames
        // for these 600 requests, so each picture is due twice in a row.
        for (int frame = 0; frame < 600; ++frame)
            benchmark::DoNotOptimize(backgroundVideoFrameAt(decoder.get(), frame / 60.0, &error));
    }
}
BENCHMARK(BM_BackgroundDecoder)
    ->Args({ 1920, 1080 })
    ->Args({ 1080, 1080 })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// ffmpeg decoding and scaling the same clip to the size our decoder converts to.
void BM_FfmpegDecodeAndScale(benchmark::State& state)
{
    material();
    // For 1920 and 1080 this gives scale=1920:1080:flags=bilinear,format=rgba. The format step
    // makes ffmpeg do the colour conversion too.
    const QString scale
        = QStringLiteral("scale=%1:%2:flags=bilinear,format=rgba").arg(state.range(0)).arg(state.range(1));
    for (auto _ : state) {
        QProcess ffmpeg;
        // The null output discards the frames, so neither encoding nor writing a file adds to the
        // time.
        ffmpeg.start(resolveFfmpegExecutable(),
            { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"), QStringLiteral("4"),
                QStringLiteral("-i"), material().clip, QStringLiteral("-vf"), scale, QStringLiteral("-f"),
                QStringLiteral("null"), QStringLiteral("-") });
        ffmpeg.waitForFinished(120000);
    }
}
// The work happens in a child process, which this process's own CPU time would not show, hence
// wall time.
BENCHMARK(BM_FfmpegDecodeAndScale)->Args({ 1920, 1080 })->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_GifExport(benchmark::State& state)
{
    const VideoExportTask task = gifTask(10.0);
    for (auto _ : state) {
        const VideoExportResult result = exportGifTask(task, {});
        if (!result.success)
            state.SkipWithError(result.error.toStdString().c_str());
    }
}
BENCHMARK(BM_GifExport)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same 240 frames rendered alone, then the three ffmpeg runs alone on them.
void BM_GifPartsAlone(benchmark::State& state)
{
    VideoExportTask task = gifTask(10.0);
    applyGifExportPreset(task);
    // The reserve below and the -video_size argument repeat this size. Raw frames have no header,
    // so with differing values ffmpeg would cut the stream at the wrong places.
    const QSize size(480, 270);
    QTemporaryDir work;
    const QString raw = work.filePath(QStringLiteral("frames.rgba"));
    double renderMs = 0;
    double ffmpegMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        ExportRenderContext context;
        QString error;
        context.loadSceneInputs(task, task.mediaPath, task.notes, {}, size, &error);
        context.initializeRenderer(QSurfaceFormat::defaultFormat(), nullptr, &error);
        QByteArray frames;
        // One frame is 480 * 270 * 4 = 518,400 bytes and 240 of them are 124,416,000. Reserving
        // them keeps regrowth of the array out of the render time.
        frames.reserve(240 * 480 * 270 * 4);
        // 240 frames at 24 per second cover the 10 s; the last one is at 239 / 24 = 9.96 s.
        for (int i = 0; i < 240; ++i) {
            // The conversion puts the bytes in the order that -pixel_format rgba declares. At four
            // bytes per pixel the rows have no padding, so the images can be appended back to
            // back.
            const QImage image = renderExportFrame(&context, size, true, false, i / 24.0, std::nan(""))
                                     .convertToFormat(QImage::Format_RGBA8888);
            frames.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        }
        context.teardownRenderers();
        renderMs += double(timer.elapsed());
        // Writing the raw file belongs to neither part. The benchmark clock is paused for it, and
        // the local timer is read before and restarted after.
        state.PauseTiming();
        QFile file(raw);
        file.open(QIODevice::WriteOnly);
        file.write(frames);
        file.close();
        state.ResumeTiming();
        timer.restart();
        const QString mkv = work.filePath(QStringLiteral("frames.mkv"));
        const QString palette = work.filePath(QStringLiteral("palette.png"));
        // The second iteration finds the files of the first in the same folder, and -y lets ffmpeg
        // overwrite them.
        const QStringList common { QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"),
            QStringLiteral("-filter_complex_threads"), QStringLiteral("2"), QStringLiteral("-filter_threads"),
            QStringLiteral("2") };
        // The order matters: the first run packs the raw frames losslessly into the mkv, the
        // second derives the palette from it, and the third needs both to write the GIF.
        const QList<QStringList> runs {
            common
                + QStringList { u"-f"_s, u"rawvideo"_s, u"-pixel_format"_s, u"rgba"_s, u"-video_size"_s, u"480x270"_s,
                    u"-framerate"_s, u"24"_s, u"-i"_s, raw, u"-an"_s, u"-c:v"_s, u"ffv1"_s, u"-level"_s, u"3"_s,
                    u"-pix_fmt"_s, u"bgra"_s, u"-threads"_s, u"4"_s, mkv },
            common
                + QStringList { u"-i"_s, mkv, u"-vf"_s, u"palettegen=stats_mode=diff:reserve_transparent=1"_s,
                    u"-frames:v"_s, u"1"_s, u"-threads"_s, u"2"_s, palette },
            common
                + QStringList { u"-i"_s, mkv, u"-i"_s, palette, u"-lavfi"_s,
                    u"paletteuse=dither=bayer:bayer_scale=3:diff_mode=rectangle"_s, u"-loop"_s, u"0"_s,
                    u"-final_delay"_s, u"4"_s, u"-threads"_s, u"2"_s, work.filePath(u"out.gif"_s) },
        };
        for (const QStringList& arguments : runs) {
            QProcess ffmpeg;
            ffmpeg.start(resolveFfmpegExecutable(), arguments);
            ffmpeg.waitForFinished(120000);
        }
        ffmpegMs += double(timer.elapsed());
    }
    // Both sums run over all iterations, so dividing gives the milliseconds of one pass.
    state.counters["render_ms"] = renderMs / double(state.iterations());
    state.counters["ffmpeg_ms"] = ffmpegMs / double(state.iterations());
}
BENCHMARK(BM_GifPartsAlone)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
