/*
 * Turns a stretch of a chart preview into a GIF in three successive ffmpeg runs. Frames are
 * rendered one by one and piped as raw pixels into the first run, which stores them losslessly;
 * the second derives a palette from that file and the third combines both into the GIF. The
 * working files stay in a temporary folder, and the output path is touched after the last run has
 * succeeded. One GifRun carries the result and a single ffmpeg process through the stages, so a
 * run has to end before the next one starts.
 */
#include "export/video_export/gif/GifExport.h"

#include "app/runtime/export/ExportOutputNaming.h"
#include "export/video_export/ExportLog.h"
#include "export/video_export/ExportMediaFiles.h"
#include "export/video_export/ExportOutputStaging.h"
#include "export/video_export/ExportProcess.h"
#include "export/video_export/ExportTempDirs.h"
#include "export/video_export/FfmpegLocation.h"
#include "export/video_export/render/ExportRenderContext.h"
#include "export/video_export/render/FrameProduction.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;
constexpr int kFps = 24;
constexpr int kStartMs = 5000;
constexpr int kKillMs = 2000;
constexpr int kOutputLimit = 2000;

// Errors are the one log level left on, so text collected after a failed run is the failure itself
// and not progress chatter.
const QStringList kCommonArguments = { u"-y"_s, u"-hide_banner"_s, u"-loglevel"_s, u"error"_s,
    u"-filter_complex_threads"_s, u"2"_s, u"-filter_threads"_s, u"2"_s };

// One GIF run's state: the result, the progress callback and ffmpeg.
class GifRun {
public:
    explicit GifRun(const ExportProgressCallback& progress)
        : m_progress(progress)
    {
        // ffmpeg reports errors on stderr; merging the channels lets collectProcessOutput pick
        // them up from the same stream as stdout.
        m_ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~GifRun() { stopFfmpeg(); }

    VideoExportResult result;

    // A progress report; true when the user asked to cancel (ffmpeg is then stopped).
    bool canceledAt(int value, const QString& text)
    {
        // An empty callback counts as "go on", so an export without progress reporting cannot be
        // canceled here.
        if (!m_progress || !m_progress(value, text))
            return false;
        stopFfmpeg();
        result.success = false;
        result.error = u"canceled"_s;
        return true;
    }
    VideoExportResult fail(const QString& message, const QString& details = QString())
    {
        // Stopping here and not just in the destructor matters: the temporary folder is declared
        // after the run and so is removed before it, and ffmpeg must no longer be writing there by
        // then.
        stopFfmpeg();
        logExportEvent(u"fail_gif_export"_s, message + u' ' + details);
        result.success = false;
        result.error = message;
        result.details = appendLogPathsToError(details);
        return result;
    }
    bool start(const QString& program, const QStringList& arguments, QIODevice::OpenMode mode)
    {
        logExportEvent(u"gif_encode_args"_s, formatCommandLine(program, arguments));
        m_ffmpeg.start(program, arguments, mode);
        return m_ffmpeg.waitForStarted(kStartMs);
    }
    // Waits for the run; false with the result filled on a cancel or a failure.
    bool finish(int value, const QString& text)
    {
        // On false the result has been handed over by pointer for the wait to fill, so callers
        // return run.result without calling fail again.
        if (!waitForProcessOrCancel(m_ffmpeg, u"gif_stage_wait_begin"_s, u"gif_stage_wait_done"_s, text, value,
                m_progress, u"stage=gif_encode"_s, &result))
            return false;
        if (m_ffmpeg.exitStatus() == QProcess::NormalExit && m_ffmpeg.exitCode() == 0) {
            // Drops leftover output, since the same process object serves the next stage.
            m_ffmpeg.readAll();
            return true;
        }
        // The output is collected while the arguments are evaluated, before fail stops the
        // process. The returned copy can be ignored because the member result is what callers
        // return.
        fail(u"ffmpeg encode failed."_s, collectProcessOutput(m_ffmpeg, kOutputLimit));
        return false;
    }
    QProcess& ffmpeg() { return m_ffmpeg; }

private:
    void stopFfmpeg()
    {
        if (m_ffmpeg.state() != QProcess::NotRunning) {
            m_ffmpeg.kill();
            m_ffmpeg.waitForFinished(kKillMs);
        }
    }

    // Held by reference: the callback has to outlive the run.
    const ExportProgressCallback& m_progress;
    QProcess m_ffmpeg;
};

bool validParameters(const VideoExportTask& task)
{
    // The frame count is 24 times the duration and must fit a signed 64-bit integer, so the
    // duration has to stay below 2^63 / 24 seconds. The finiteness tests also reject NaN.
    const double limit = std::ldexp(1.0, 63) / double(kFps);
    return !task.outputPath.isEmpty() && !task.skinDirectory.isEmpty() && std::isfinite(task.startSeconds)
        && task.startSeconds >= 0.0 && std::isfinite(task.durationSeconds) && task.durationSeconds > 0.0
        && task.durationSeconds < limit;
}

} // namespace

void applyGifExportPreset(VideoExportTask& task)
{
    task.outputMode = OutputGif;
    task.outputWidth = kWidth;
    task.outputHeight = kHeight;
    task.fps = kFps;
    task.fullRangeExport = false;
    task.intro.enabled = false;
    task.clockCountEnabled = false;
    task.previewLimitSeconds = 0.0;
}

VideoExportResult exportGifTask(const VideoExportTask& original, const ExportProgressCallback& progress)
{
    VideoExportTask task = original;
    // The preset goes onto a copy, so the GIF settings hold whatever the caller's task said and
    // the caller's task stays as it was.
    applyGifExportPreset(task);
    GifRun run(progress);
    if (!validParameters(task))
        return run.fail(u"Export parameters are invalid."_s);
    if (const QString file = firstOverlongOutputName(task.outputPath, OutputGif); !file.isEmpty())
        return run.fail(u"Output file name is too long."_s, overlongOutputNameDetail(file));
    const QString ffmpeg = ffmpegExecutablePath();
    if (ffmpeg.isEmpty())
        return run.fail(u"ffmpeg executable was not found."_s);
    // Rounds to the nearest whole frame, with at least one. A duration of 0.51 s gives 12.24 and
    // so 12 frames; 0.01 s gives 0.24, which rounds to 0 and is raised to 1.
    const double rounded = std::floor(double(kFps) * task.durationSeconds + 0.5);
    const std::int64_t frames = std::max<std::int64_t>(1, std::int64_t(rounded));

    const QString folderTemplate = exportTempTemplate(u"gif"_s);
    if (folderTemplate.isEmpty())
        return run.fail(u"Unable to create temporary directory."_s);
    QTemporaryDir folder(folderTemplate);
    if (!folder.isValid())
        return run.fail(u"Unable to create temporary directory."_s);
    // Declared after the folder, so the guard ends before the folder is deleted.
    const ActiveExportDirGuard guard(folder.path());
    const QString framesFile = folder.filePath(u"frames.mkv"_s);
    const QString paletteFile = folder.filePath(u"palette.png"_s);
    const QString gifFile = folder.filePath(u"output.gif"_s);

    const QSize size(kWidth, kHeight);
    ExportRenderContext context;
    QString error;
    if (!context.loadSceneInputs(
            task, exportStageMedia(task.chartPath, task.mediaPath), task.notes, task.analysis, size, &error))
        return run.fail(context.stageMediaFailed() ? u"Failed to load export background media."_s
                                                   : u"Failed to load export skin assets."_s,
            error);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    if (!context.initializeRenderer(format, nullptr, &error))
        return run.fail(u"Failed to initialize Quick export renderer."_s, error);
    logExportEvent(u"render_backend"_s,
        u"gif=1 size=%1x%2 fps=%3 start=%4 frames=%5 renderer=%6"_s.arg(kWidth)
            .arg(kHeight)
            .arg(kFps)
            .arg(task.startSeconds, 0, 'f', 6)
            .arg(frames)
            .arg(context.rendererDescription()));
    if (run.canceledAt(2, u"Preparing export..."_s))
        return run.result;

    // A trial frame at the start time, thrown away: a renderer that cannot draw is found out
    // before ffmpeg is started.
    FrameRenderRequest request;
    request.chartSeconds = task.startSeconds;
    request.showTimestamp = task.showTimestamp;
    request.showObjectStats = task.showObjectStatsHud;
    if (renderFrameImage(&context, true, size, request).isNull())
        return run.fail(u"Render frame failed."_s);

    if (run.canceledAt(3, u"Starting ffmpeg..."_s))
        return run.result;
    // Raw video has no header, so size, pixel format and rate must match exactly what the loop
    // below writes. FFV1 is lossless, so the two later passes read the same colors that were
    // rendered.
    const QStringList frameArguments = kCommonArguments
        + QStringList { u"-f"_s, u"rawvideo"_s, u"-pixel_format"_s, u"rgba"_s, u"-video_size"_s,
              u"%1x%2"_s.arg(kWidth).arg(kHeight), u"-framerate"_s, QString::number(kFps), u"-i"_s, u"pipe:0"_s,
              u"-an"_s, u"-c:v"_s, u"ffv1"_s, u"-level"_s, u"3"_s, u"-pix_fmt"_s, u"bgra"_s, u"-threads"_s, u"4"_s,
              framesFile };
    if (!run.start(ffmpeg, frameArguments, QIODevice::ReadWrite))
        return run.fail(u"Failed to start ffmpeg."_s, run.ffmpeg().errorString());

    for (std::int64_t i = 0; i < frames; ++i) {
        // Maps the loop onto 5 to 69, below the 70 reported next. With 48 frames the first reports
        // 5 and the last 5 + 65 * 47 / 48 = 68.
        const int value = 5 + int(65 * i / frames);
        if (run.canceledAt(value, u"Rendering frames and encoding... %1/%2"_s.arg(i + 1).arg(frames)))
            return run.result;
        request.frameIndex = int(i);
        // Times come from the index and not from a running sum, so rounding errors do not add up.
        // With a start of 10 s, frame 36 shows chart time 11.5 and output time 1.5.
        request.chartSeconds = task.startSeconds + double(i) / double(kFps);
        request.outputSeconds = double(i) / double(kFps);
        const QImage image = renderFrameImage(&context, true, size, request).convertToFormat(QImage::Format_RGBA8888);
        QString writeError;
        // ffmpeg cuts the pipe into frames purely by byte count, so rows must be unpadded: 480 * 4
        // = 1920 bytes, 518400 per frame. One padded row would shift all that follows.
        if (image.isNull() || image.bytesPerLine() != kWidth * 4
            || !writeToProcessChunked(
                &run.ffmpeg(), reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes(), &writeError)) {
            // Read before fail kills the process, so ffmpeg's own reason ends up in the details.
            const QString output = collectProcessOutput(run.ffmpeg(), kOutputLimit);
            return run.fail(u"Render frame failed."_s, writeError + output);
        }
    }
    // The end of its input is how ffmpeg learns that the clip is complete; without this the wait
    // below would not see it finish.
    run.ffmpeg().closeWriteChannel();
    if (!run.finish(70, u"Finalizing encoded video stream..."_s))
        return run.result;
    // No more frames are drawn, so the renderers need not stay alive during the palette and GIF
    // passes.
    context.teardownRenderers();

    if (run.canceledAt(72, u"Preparing GIF palette..."_s))
        return run.result;
    // The diff statistics favor the colors of changing pixels over a static background, and one
    // palette entry is kept for transparency.
    const QStringList paletteArguments = kCommonArguments
        + QStringList { u"-i"_s, framesFile, u"-vf"_s, u"palettegen=stats_mode=diff:reserve_transparent=1"_s,
              u"-frames:v"_s, u"1"_s, u"-threads"_s, u"2"_s, paletteFile };
    if (!run.start(ffmpeg, paletteArguments, QIODevice::ReadOnly))
        return run.fail(u"Failed to start ffmpeg."_s, run.ffmpeg().errorString());
    if (!run.finish(72, u"Preparing GIF palette..."_s))
        return run.result;

    if (run.canceledAt(82, u"Encoding GIF..."_s))
        return run.result;
    // Loop 0 repeats forever. The final delay is in hundredths of a second: 100 / 24 = 4.17 rounds
    // to 4, so the last frame lasts about as long as the others before the clip restarts.
    const QStringList gifArguments = kCommonArguments
        + QStringList { u"-i"_s, framesFile, u"-i"_s, paletteFile, u"-lavfi"_s,
              u"paletteuse=dither=bayer:bayer_scale=3:diff_mode=rectangle"_s, u"-loop"_s, u"0"_s, u"-final_delay"_s,
              QString::number(std::lround(100.0 / double(kFps))), u"-threads"_s, u"2"_s, gifFile };
    if (!run.start(ffmpeg, gifArguments, QIODevice::ReadOnly))
        return run.fail(u"Failed to start ffmpeg."_s, run.ffmpeg().errorString());
    if (!run.finish(82, u"Encoding GIF..."_s))
        return run.result;

    // The last point where a cancel still leaves the output path untouched.
    if (run.canceledAt(98, u"Collecting export summary..."_s))
        return run.result;
    const StagedPromotion promoted = promoteStagedOutputs({ { gifFile, u"gif"_s } }, task.outputPath, OutputGif);
    if (!promoted.ok)
        return run.fail(u"Failed to finalize GIF output file."_s, promoted.error);
    run.result.success = true;
    run.result.error = u"ok"_s;
    run.result.outputPath = promoted.outputPath;
    const QString written = runtime::withExportExtension(promoted.outputPath, u"gif"_s);
    logExportEvent(u"export_success"_s,
        u"gif=%1 frames=%2 sizeBytes=%3"_s.arg(written).arg(frames).arg(QFileInfo(written).size()));
    return run.result;
}

} // namespace vorlane::video_export
