/*
 * Runs one export from a checked task to finished files by driving external ffmpeg processes.
 * run() validates, plans and mixes the sound into a WAV in a private task folder, then either
 * finishes a WAV-only export or encodes raw frames sent through a pipe, repacks the MP4 and moves
 * the staged files to their final names. The stages share state through members and depend on
 * their order, since each one reads paths, plans and processes that an earlier one set up. A stage
 * that returns false has already put the error or cancellation into m_result, which is what the
 * caller gets back.
 */
#include "export/video_export/VideoExportPreparedTask.h"

#include "app/runtime/export/ExportOutputNaming.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "audio/bass/SfxTimeline.h"
#include "export/video_export/ExportAudioEncode.h"
#include "export/video_export/ExportLimits.h"
#include "export/video_export/ExportLog.h"
#include "export/video_export/ExportMediaFiles.h"
#include "export/video_export/ExportOptionTokens.h"
#include "export/video_export/ExportOutputStaging.h"
#include "export/video_export/ExportProcess.h"
#include "export/video_export/ExportTempDirs.h"
#include "export/video_export/FfmpegLocation.h"
#include "export/video_export/TaskFromSnapshot.h"
#include "export/video_export/audio/VideoExportAudioBackend.h"
#include "export/video_export/encode/ExportResources.h"
#include "export/video_export/encode/RawPipe.h"
#include "export/video_export/encode/VideoEncoderSelection.h"
#include "export/video_export/frames/ExportFrameLoop.h"
#include "export/video_export/render/ExportRenderContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// Time allowed for an ffmpeg process to report that it has started, used for both the encode and
// the remux.
constexpr int kStartTimeoutMs = 5000;
constexpr int kKillWaitMs = 2000;
// Limit passed when ffmpeg's collected output is read for error details; the log events shorten
// that text again to 1000.
constexpr int kOutputLimit = 2000;
constexpr int kCommandLogLimit = 8000;

QString num(std::int64_t value)
{
    return QString::number(value);
}

// Fixed notation keeps log values free of exponents: fixed(1.5, 3) gives "1.500".
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString flag(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

// Blank means empty or only whitespace. Text that is not blank comes back untrimmed.
QString orText(const QString& text, const QString& fallback)
{
    return text.trimmed().isEmpty() ? fallback : text;
}

// -1 marks a file that does not exist, so the log can tell it from an existing file of 0 bytes.
std::int64_t fileSizeOrMinusOne(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

} // namespace

VideoExportPreparedTask::VideoExportPreparedTask(const VideoExportTask& task, const ExportProgressCallback& progress)
    : m_task(task)
    , m_progress(progress)
{
}

VideoExportPreparedTask::~VideoExportPreparedTask()
{
    // The reverse order of creation: processes, renderer, pipe, mixer, then the
    // registration and the task folder with every working file in it.
    m_remux.reset();
    // Destroying a QProcess kills a child that is still running, so ffmpeg no longer has the
    // encode file open when the task folder is deleted further down.
    m_ffmpeg.reset();
    m_context.reset();
    // The pump exists only once prepareEncoder() has got as far as the pipe, so an early failure
    // or a WAV-only run arrives here with null.
    if (m_pump)
        abortRawPipe(m_pump.get());
    m_pump.reset();
    m_audioBackend.reset();
    m_taskDirGuard.reset();
    m_taskDir.reset();
}

// With wavWanted() this is the one place that reads the output mode as a choice of files. Both are
// true for OutputMp4AndWav.
bool VideoExportPreparedTask::videoWanted() const
{
    return m_task.outputMode == OutputMp4 || m_task.outputMode == OutputMp4AndWav;
}

bool VideoExportPreparedTask::wavWanted() const
{
    return m_task.outputMode == OutputWav || m_task.outputMode == OutputMp4AndWav;
}

// Returns false in every case, so a stage can write "return fail(...)". The error and cause go
// into the result for the user, while the event and its detail go only to the log and may carry
// more technical text.
bool VideoExportPreparedTask::fail(
    const QString& error, const QString& cause, const QString& event, const QString& eventDetail)
{
    m_result.success = false;
    m_result.error = error;
    m_result.details = appendLogPathsToError(cause);
    logExportEvent(event, eventDetail);
    return false;
}

// Accepts null and a process that has already ended, so callers need not check first. The wait
// after the kill is bounded by kKillWaitMs, and its outcome is not looked at.
void VideoExportPreparedTask::killProcess(QProcess* process)
{
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(kKillWaitMs);
    }
}

// Reports progress and asks for cancellation in one call: a true return from the progress callback
// means stop. The stages before startEncoder() call this while m_ffmpeg is still null, which
// killProcess() accepts. Callers must leave their stage on true, as the result already says
// "canceled".
bool VideoExportPreparedTask::canceledAt(int percent, const QString& text, const QString& stage)
{
    if (!invokeExportProgress(m_progress, percent, text))
        return false;
    killProcess(m_ffmpeg.get());
    m_result.success = false;
    m_result.error = u"canceled"_s;
    m_result.details = appendLogPathsToError(QString());
    logExportEvent(u"canceled"_s, stage);
    return true;
}

// The stage path of an output that was not asked for is empty, which makes this a no-op for it.
void VideoExportPreparedTask::removeStage(const QString& path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

// The order is fixed: soundtrack preparation sets the paths, plans and mixed WAV that both
// branches use. The return values of finishWavOnly() and promoteAndSummarise() are dropped because
// m_result already holds the outcome.
VideoExportResult VideoExportPreparedTask::run()
{
    // Read once at the start, so encoder selection, thread planning, readback and the frame stage
    // work from the same overrides.
    m_overrides = readExportEnvironmentOverrides();
    m_elapsed.start();
    const VideoExportTask& t = m_task;
    logExportEvent(u"export_begin"_s,
        u"output=%1 chart=%2 media=%3 track=%4 skin=%5 notes=%6 start=%7 duration=%8 size=%9x%10 fps=%11 "
        u"rateMode=%12 quality=%13 sizeLimitMb=%14 videoKbps=%15 audioKbps=%16"_s.arg(t.outputPath, t.chartPath,
            t.mediaPath, t.trackPath, t.skinDirectory, num(t.notes.size()), fixed(t.startSeconds, 6),
            fixed(t.durationSeconds, 6), num(t.outputWidth), num(t.outputHeight), num(t.fps), rateModeToken(t.rateMode),
            qualityLevelToken(t.qualityLevel), num(t.sizeLimitMb), num(t.videoBitrateKbps), num(t.audioBitrateKbps)));
    if (!validate() || !prepareSoundtrack())
        return m_result;
    if (!videoWanted()) {
        finishWavOnly();
        return m_result;
    }
    // The chain stops at the first stage that fails or is canceled, so promotion is reached only
    // with a complete staged MP4, plus the staged WAV when one is wanted.
    if (prepareEncoder() && startEncoder() && encodeFrames() && remux())
        promoteAndSummarise();
    return m_result;
}

// Checks run from cheap to costly and touch no output file. The executables are looked up last, so
// a bad setting is reported before a missing ffmpeg.
bool VideoExportPreparedTask::validate()
{
    const VideoExportTask& t = m_task;
    // For plain setting errors the same text serves as the message and as the log detail, and
    // there is no separate cause.
    const auto invalid = [this](const QString& error) { return fail(error, QString(), u"fail_validation"_s, error); };
    if (t.skinDirectory.trimmed().isEmpty())
        return invalid(u"Skin directory is empty."_s);
    if (t.outputPath.trimmed().isEmpty())
        return invalid(u"Output path is empty."_s);
    // Tested before any work starts, because an overlong name would otherwise surface only when
    // the finished file gets its name.
    if (const QString file = firstOverlongOutputName(t.outputPath, t.outputMode); !file.isEmpty()) {
        const QString detail = overlongOutputNameDetail(file);
        return fail(u"Output file name is too long."_s, detail, u"fail_validation"_s, detail);
    }
    if (!isExportSizeInRange(t.outputWidth, t.outputHeight) || !isExportFpsInRange(t.fps))
        return invalid(u"Export parameters are invalid."_s);
    // Square output passes and portrait does not: 1080x1080 is accepted, 1080x1920 is refused.
    if (t.outputWidth < t.outputHeight)
        return invalid(u"Output size currently requires width >= height."_s);
    // Applies only when an MP4 is written, so a WAV-only export may carry an odd size such as
    // 1281x720.
    if (videoWanted() && !isExportSizeEven(t.outputWidth, t.outputHeight))
        return invalid(u"Output width and height must be even."_s);
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // durations; "durationSeconds <= 0.0" would let NaN through.
    if (!(t.durationSeconds > 0.0))
        return invalid(u"Content duration is invalid."_s);

    // Needed for WAV-only exports too, since finishWavOnly() hands this path to
    // finalizeWavOutput().
    m_ffmpegPath = resolveFfmpegExecutable();
    logExportEvent(u"resolve_ffmpeg"_s, u"path=%1"_s.arg(m_ffmpegPath));
    if (m_ffmpegPath.isEmpty()) {
        const QString error = u"ffmpeg executable was not found."_s;
        return fail(
            error, u"Place ffmpeg under app/ffmpeg or set VORLANE_FFMPEG_PATH."_s, u"fail_ffmpeg_missing"_s, error);
    }
    // An empty ffprobe path is only logged and does not stop the export; the path is used for the
    // closing summary of the MP4.
    m_ffprobePath = resolveFfprobeExecutable(m_ffmpegPath);
    logExportEvent(u"resolve_ffprobe"_s, u"path=%1"_s.arg(m_ffprobePath));
    return true;
}

// Does everything that the MP4 and WAV-only exports have in common, ending with the mixed WAV in
// the task folder. It runs in order of cost: plans first, then the folders, then the audio mix, so
// that an impossible request fails before the slow part.
bool VideoExportPreparedTask::prepareSoundtrack()
{
    const VideoExportTask& t = m_task;
    QString planError;
    if (!buildAudioRenderPlan(t, &m_plan, &planError))
        return fail(u"Unable to build export audio render plan."_s, planError, u"fail_audio_plan"_s, planError);

    m_timeline = computeExportTimeline(t);
    // This count is the contract for the video: the frame stage is told to produce it and the pipe
    // is finalized against it.
    m_frameCount = m_timeline.outputFrames;
    m_width = std::max(t.outputWidth, 1);
    m_height = std::max(t.outputHeight, 1);
    m_stageMedia = exportStageMedia(t.chartPath, t.mediaPath);
    // A still image is told apart from a video here because only moving media can play beneath the
    // intro later on.
    m_mediaIsImage = !m_stageMedia.isEmpty() && isStillImageFile(m_stageMedia);
    m_track = m_plan.track.enabled ? m_plan.track.path : QString();
    m_windowAnalysis = analyzeExportNotes(t, m_plan.notes);
    logExportEvent(u"input_probe"_s,
        u"media=%1 hasMedia=%2 mediaIsImage=%3 track=%4 hasTrack=%5 segmentStart=%6 segmentEnd=%7 leadIn=%8 "
        u"timelineOrigin=%9 fullRange=%10 markerFilter=marker.second within simulatedWindow frameWindow=%11..%12 "
        u"visibleWindow=%13..%14 totalSeconds=%15 alignedSeconds=%16 frameCount=%17 size=%18x%19"_s.arg(m_stageMedia,
            flag(!m_stageMedia.isEmpty()), flag(m_mediaIsImage), m_track, flag(!m_track.isEmpty()),
            fixed(m_plan.rangeStartSeconds, 6), fixed(m_plan.rangeEndSeconds, 6), fixed(m_plan.leadInSeconds, 6),
            fixed(m_plan.timelineOriginSeconds, 6), flag(t.fullRangeExport), fixed(m_plan.timelineOriginSeconds, 6),
            fixed(m_plan.rangeEndSeconds, 6), fixed(m_plan.rangeStartSeconds, 6), fixed(m_plan.rangeEndSeconds, 6),
            fixed(m_plan.totalSeconds, 6), fixed(m_plan.renderSeconds, 6), num(m_frameCount), num(m_width),
            num(m_height)));
    // The frame budget is the time one frame may take at real-time speed: 60 fps gives 1000 / 60 =
    // 16.6667 ms.
    logExportEvent(u"render_plan"_s,
        u"fps=%1 frameBudgetMs=%2 frameCount=%3 bgm=%4 sfx=%5 touchhold=%6"_s.arg(num(t.fps),
            fixed(1000.0 / double(std::max(t.fps, 1)), 4), num(m_frameCount), flag(m_plan.track.enabled),
            num(m_plan.sfxEvents.size()), num(m_plan.touchHoldSegments.size())));

    // First point where the user can cancel. Nothing has been created on disk by this function
    // yet.
    if (canceledAt(0, u"Preparing SFX track..."_s, u"stage=prepare_sfx_progress"_s))
        return false;

    if (QString problem; !ensureExportProcessRoot(exportTempDirRegistry(), &problem)) {
        const QString reason = u"Unable to acquire the export process directory in %1."_s.arg(problem);
        return fail(
            u"Unable to create temporary directory."_s, reason, u"fail_temp_dir"_s, appendLogPathsToError(reason));
    }
    // Kept in a variable because the error message below names the folder it points into;
    // QTemporaryDir may have no usable path of its own when creation failed.
    const QString taskTemplate = exportTempTemplate(u"task"_s);
    m_taskDir = std::make_unique<QTemporaryDir>(taskTemplate);
    if (!m_taskDir->isValid()) {
        const QString reason = u"Unable to create the run's folder in %1: %2"_s.arg(
            QFileInfo(taskTemplate).absolutePath(), m_taskDir->errorString());
        return fail(u"Unable to create temporary directory."_s, reason, u"fail_temp_dir"_s, reason);
    }
    // Registers the folder as in use for as long as the guard lives. The guard must go before
    // m_taskDir, which is the order the destructor keeps.
    m_taskDirGuard = std::make_unique<ActiveExportDirGuard>(QDir::cleanPath(m_taskDir->path()));

    m_rateInput.width = m_width;
    m_rateInput.height = m_height;
    m_rateInput.fps = t.fps;
    m_rateInput.frames = m_frameCount;
    m_rateInput.seconds = m_timeline.outputSeconds;
    m_rateInput.audioKbps = snapAudioBitrateKbps(t.audioBitrateKbps);
    // -1 stands for "not encoded yet". prepareEncoder() puts the real size of the audio file here
    // and plans again.
    m_rateInput.audioBytes = -1;
    m_rateInput.plannedEncoder = preferredEncoderName();
    m_ratePlan = planExportRate(exportRateSettings(t), m_rateInput);
    // An early refusal: a size limit that cannot be met is reported before any audio is mixed. A
    // WAV-only export ignores the video plan, so an unusable one does not matter there.
    if (videoWanted() && !m_ratePlan.usable) {
        m_result = failSizeBudget(m_result, t, m_rateInput);
        return false;
    }
    // Both names come from the same output path with the extension set, and both are filled in
    // whatever the mode. promoteOutputs() sets them again from the path that was really used.
    m_finalVideo = runtime::withExportExtension(t.outputPath, u"mp4"_s);
    m_finalWav = runtime::withExportExtension(t.outputPath, u"wav"_s);
    // The output folder is made before any frame is rendered, so a path that
    // cannot hold the files fails now rather than at the final rename.
    const QString outputFolder = QFileInfo(m_finalVideo).absolutePath();
    if (!QDir().mkpath(outputFolder)) {
        const QString error = u"Unable to create the output folder."_s;
        return fail(error, outputFolder, u"fail_output_folder"_s, u"path=%1"_s.arg(outputFolder));
    }
    // Finished files are first written to staging paths, so the final names appear only at
    // promotion. An output that is not wanted gets an empty path, which removeStage() ignores.
    m_remuxStage = videoWanted() ? makeRemuxTempPath(m_finalVideo) : QString();
    m_wavStage = wavWanted() ? makeRemuxTempPath(m_finalWav) : QString();
    // The first encode lives in the task folder and disappears with it; only the remuxed copy is
    // written to a staging path.
    m_encodeTemp = m_taskDir->filePath(u"encoded_raw.mp4"_s);
    logExportEvent(u"output_staging"_s,
        u"mode=%1 encodeTemp=%2 remuxStage=%3 videoFinal=%4 wavStage=%5 wavFinal=%6"_s.arg(
            outputModeToken(t.outputMode), m_encodeTemp, m_remuxStage, m_finalVideo, m_wavStage, m_finalWav));
    m_mixedWav = m_taskDir->filePath(u"export_audio.wav"_s);

    QString backendError;
    m_audioBackend = createExportAudioBackend(&backendError);
    if (!m_audioBackend)
        return fail(
            u"Unable to select export audio backend."_s, backendError, u"fail_audio_backend_select"_s, backendError);
    const QString backend = m_audioBackend->name();
    logExportEvent(u"audio_backend_select"_s, u"backend=%1 path=%2"_s.arg(backend, m_mixedWav));
    QElapsedTimer mixTimer;
    mixTimer.start();
    QString mixError;
    // Blocks until the whole soundtrack is written. The resulting WAV feeds both the AAC encode
    // and the WAV output, so it is made once for either mode.
    if (!m_audioBackend->render(m_plan, m_mixedWav, &mixError))
        return fail(u"Unable to generate mixed export audio track."_s, mixError, u"fail_audio_mix"_s,
            u"backend=%1 output=%2 error=%3"_s.arg(backend, m_mixedWav, mixError));
    m_audioMixMs = mixTimer.elapsed();
    logExportEvent(
        u"audio_mix_ok"_s, u"backend=%1 output=%2 elapsedMs=%3"_s.arg(backend, m_mixedWav, num(m_audioMixMs)));

    // With the PV preview on, or with no intro time, no copy is made and m_introSound is left as
    // it was.
    if (m_plan.introSeconds > 0.0 && !t.intro.pvPreview)
        copyIntroSound();
    m_introVolume = preview_audio::volumeForSfxKey(t.audioSettings, u"track_start"_s);
    return true;
}

// Puts the intro sound into the task folder as an ordinary file, because ffmpeg cannot open a Qt
// resource path such as ":/intro/...". A failure here is logged and the export carries on without
// setting m_introSound.
void VideoExportPreparedTask::copyIntroSound()
{
    // The task's own file or the one from the effects folder is tried first; the built-in sound
    // stands in when that gives nothing or something that is not a regular file.
    QString source = ui::resolvePreviewSfxFile(m_plan.sfxDirectory, u"track_start"_s, m_task.introSoundFile);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        source = u":/intro/audio/track_start.wav"_s;
    // The copy keeps the source's extension, so "start.ogg" becomes "intro_sfx.ogg". A source
    // without one is named as a WAV.
    QString suffix = QFileInfo(source).suffix().trimmed();
    if (suffix.isEmpty())
        suffix = u"wav"_s;
    const QString target = m_taskDir->filePath(u"intro_sfx.%1"_s.arg(suffix));
    // QFile::copy() does not overwrite, so an existing target would make the copy fail.
    QFile::remove(target);
    const QString detail = u"source=%1 temp=%2"_s.arg(source, target);
    if (QFile::copy(source, target)) {
        // A copy of a resource is read-only; the run's folder must be able to remove it.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        m_introSound = target;
        logExportEvent(u"intro_sfx"_s, detail);
    } else {
        logExportEvent(u"intro_sfx_extract_failed"_s, detail);
    }
}

// Lists the files under the promoted path, so it must run after promoteOutputs() has set
// m_result.outputPath.
void VideoExportPreparedTask::logExportFiles()
{
    for (const QString& file : runtime::exportOutputFiles(m_result.outputPath, m_task.outputMode))
        logExportEvent(u"export_file"_s, u"path=%1 sizeBytes=%2"_s.arg(file, num(fileSizeOrMinusOne(file))));
}

// Hands all staged files over in one call, so that a pair of MP4 and WAV is promoted together. The
// MP4 is appended first, and the reading of failedIndex below relies on that order.
bool VideoExportPreparedTask::promoteOutputs()
{
    QList<StagedOutput> files;
    if (videoWanted())
        files.append({ m_remuxStage, u"mp4"_s });
    if (wavWanted())
        files.append({ m_wavStage, u"wav"_s });
    const StagedPromotion promoted = promoteStagedOutputs(files, m_task.outputPath, m_task.outputMode);
    if (promoted.ok) {
        m_result.outputPath = promoted.outputPath;
        // The final names are rebuilt from the path the promotion reports, so that the logs and
        // the ffprobe summary refer to the files that were written.
        m_finalVideo = runtime::withExportExtension(promoted.outputPath, u"mp4"_s);
        m_finalWav = runtime::withExportExtension(promoted.outputPath, u"wav"_s);
        return true;
    }
    const QString& error = promoted.error;
    // With both outputs, index 0 is the MP4 and index 1 the WAV; a negative index is reported as a
    // video failure too. The staged WAV is deleted, while the staged MP4 stays and is named in the
    // message so that the user can still get at the encoded video.
    if (videoWanted() && promoted.failedIndex <= 0) {
        removeStage(m_wavStage);
        return fail(u"Failed to finalize output file."_s, u"%1\nStaged file: %2"_s.arg(error, m_remuxStage),
            u"fail_output_promote"_s, u"error=%1 staged=%2 final=%3"_s.arg(error, m_remuxStage, m_finalVideo));
    }
    // Reached for a WAV-only export whatever the index, and for a pair when the index is 1 or
    // higher. The staged WAV is kept and named in the message.
    return fail(u"Failed to finalize WAV output file."_s, u"%1\nStaged file: %2"_s.arg(error, m_wavStage),
        u"fail_wav_output_promote"_s, u"error=%1 staged=%2 final=%3"_s.arg(error, m_wavStage, m_finalWav));
}

// The short route without frames, encoder or remux. Success is set only after the file has its
// final name, and the stages that did not run are logged as 0 ms.
bool VideoExportPreparedTask::finishWavOnly()
{
    if (!finalizeWavOutput(m_ffmpegPath, m_mixedWav, m_introSound, m_wavStage, 10, 95, m_progress, &m_result,
            m_plan.renderSeconds, m_introVolume, &m_wavFinalizeMs))
        return false;
    if (!promoteOutputs())
        return false;
    logExportFiles();
    // The return values are ignored from here on: the output is already in place, so a cancel
    // request at this point has no effect.
    invokeExportProgress(m_progress, 99, u"Collecting export summary..."_s);
    invokeExportProgress(m_progress, 100, u"Export completed."_s);
    m_result.success = true;
    m_result.error = u"ok"_s;
    m_result.details.clear();
    logExportEvent(u"stage_timing_summary"_s,
        u"audioMixMs=%1 frameProductionMs=0 encodePipelineMs=0 remuxMs=0 wavFinalizeMs=%2"_s.arg(
            num(m_audioMixMs), num(m_wavFinalizeMs)));
    const std::int64_t elapsed = m_elapsed.elapsed();
    // The factor is seconds of output per second of work: 120 s exported in 60000 ms gives 120 *
    // 1000 / 60000 = 2.000. A run under 1 ms reports 0 rather than dividing by zero.
    logExportEvent(u"export_success"_s,
        u"outputs=%1 elapsedMs=%2 outputSeconds=%3 realtimeFactor=%4"_s.arg(m_finalWav, num(elapsed),
            fixed(m_plan.renderSeconds, 3),
            fixed(elapsed < 1 ? 0.0 : m_plan.renderSeconds * 1000.0 / double(elapsed), 3)));
    return true;
}

// Needs the plan's input as well, because the audio size, length, frame count and expected encoder
// are taken from there and not from the plan.
void VideoExportPreparedTask::logRatePlan(const ExportRatePlanInput& input)
{
    const ExportRatePlan& p = m_ratePlan;
    logExportEvent(u"rate_plan"_s,
        u"mode=%1 quality=%2 control=%3 videoKbps=%4 maxRateKbps=%5 bufSizeKbps=%6 audioKbps=%7 audioBytes=%8 "
        u"sizeLimitBytes=%9 estimatedBytes=%10 seconds=%11 frames=%12 plannedEncoder=%13"_s.arg(
            rateModeToken(p.rateMode), qualityLevelToken(p.quality), rateControlToken(p.control), num(p.videoKbps),
            num(p.maxRateKbps), num(p.bufSizeKbps), num(p.audioKbps), num(input.audioBytes), num(p.sizeLimitBytes),
            num(p.estimatedBytes), fixed(input.seconds, 3), num(input.frames), input.plannedEncoder));
}

// Builds everything the ffmpeg command line depends on, then the command itself. The audio is
// encoded first because its true size decides how much of a size limit is left for the video.
bool VideoExportPreparedTask::prepareEncoder()
{
    const VideoExportTask& t = m_task;
    m_encodedAudio = m_taskDir->filePath(u"export_audio.m4a"_s);
    if (!renderExportAudioFile(m_ffmpegPath, m_mixedWav, m_introSound, aacCodecArguments(m_rateInput.audioKbps),
            m_encodedAudio, aacEncodeStage(), m_progress, &m_result, m_plan.renderSeconds, m_introVolume,
            &m_audioEncodeMs))
        return false;
    // Replaces the -1 of the first plan. The second plan can turn out unusable even though the
    // first one passed, so it is checked again. This is also the plan that encoder selection and
    // the report use.
    m_rateInput.audioBytes = QFileInfo(m_encodedAudio).size();
    m_ratePlan = planExportRate(exportRateSettings(t), m_rateInput);
    if (!m_ratePlan.usable) {
        m_result = failSizeBudget(m_result, t, m_rateInput);
        return false;
    }
    logRatePlan(m_rateInput);

    if (canceledAt(5, u"Starting ffmpeg..."_s, u"stage=start_ffmpeg_progress"_s))
        return false;
    // The pipe must exist before the command head is put together, since its path is ffmpeg's
    // first input.
    m_pump = std::make_unique<RawPipePump>();
    QString error;
    if (!createRawVideoPipe(m_pump.get(), m_taskDir->path(), planRawPipe(QSize(m_width, m_height)), &error))
        return fail(u"Failed to create raw video pipe."_s, error, u"fail_raw_pipe_start"_s,
            u"failure=%1"_s.arg(truncateForLog(error, 400)));
    logExportEvent(u"raw_pipe_plan"_s, rawPipePlanDetail(*m_pump));

    const QString size = u"%1x%2"_s.arg(m_width).arg(m_height);
    // Raw video has no header, so format, pixel layout, size and rate must be given before the
    // "-i" they describe. The pipe becomes input 0 and the encoded audio input 1, which the stream
    // mapping in encodeArguments() counts on.
    m_commandHead = { u"-y"_s, u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-f"_s, u"rawvideo"_s, u"-pix_fmt"_s,
        u"rgba"_s, u"-s:v"_s, size, u"-framerate"_s, num(t.fps), u"-i"_s, m_pump->pipe.path, u"-i"_s, m_encodedAudio };

    const MemorySnapshot memory = takeMemorySnapshot();
    logExportEvent(u"memory_snapshot"_s, describeMemorySnapshot(memory));
    QString summary;
    m_selection = selectVideoEncoder(m_ffmpegPath, m_ratePlan, m_width, m_height, t.fps, m_overrides, &summary);
    logExportEvent(u"encoder_select"_s, summary);
    // An empty codec name means that no encoder was chosen; the summary then serves as the
    // explanation.
    if (m_selection.codec.isEmpty())
        return fail(u"Unable to select video encoder."_s, summary, u"fail_video_encoder_select"_s, summary);
    logExportEvent(u"encoding_parameters"_s,
        u"codec=%1 rate=%2 pixelFormat=%3 args=%4"_s.arg(m_selection.codec, rateControlToken(m_selection.rateControl),
            m_selection.usesVaapi ? u"vaapi_upload"_s : m_selection.pixelFormat, m_selection.arguments.join(u' ')));
    if (m_selection.usesVaapi) {
        if (m_selection.vaapiDevice.isEmpty()) {
            const QString missing = u"VAAPI encoder selected but no DRM render node was found."_s;
            return fail(missing, u"Set VORLANE_EXPORT_VAAPI_DEVICE to a /dev/dri/renderD* path."_s,
                u"fail_vaapi_device_missing"_s, missing);
        }
        // Names the device "va" and makes it the default for filters, which the hwupload step in
        // the filter graph needs.
        const QStringList device
            = { u"-init_hw_device"_s, u"vaapi=va:%1"_s.arg(m_selection.vaapiDevice), u"-filter_hw_device"_s, u"va"_s };
        // The first four entries are the global options "-y -hide_banner -loglevel error". The
        // device options go in at 4 to 7, ahead of the "-f rawvideo" that starts the first input.
        for (int i = 0; i < device.size(); ++i)
            m_commandHead.insert(4 + i, device[i]);
        logExportEvent(u"vaapi_device"_s, u"path=%1"_s.arg(m_selection.vaapiDevice));
    }
    const ExportThreadPlan threads = planExportThreads(QThread::idealThreadCount(), m_selection, m_overrides);
    m_filterThreads = threads.filterThreads;
    m_encoderThreads = threads.encoderThreads;
    logExportEvent(u"thread_plan"_s, describeThreadPlan(threads, m_selection, memory));

    m_context = std::make_unique<ExportRenderContext>();
    // Reuses the error string from the pipe step, which is past its own use by now. Background
    // media and skin files load in the same call, so stageMediaFailed() decides which of the two
    // messages applies.
    if (!m_context->loadSceneInputs(
            t, m_stageMedia, m_plan.notes, m_windowAnalysis, QSize(m_width, m_height), &error)) {
        if (m_context->stageMediaFailed()) {
            const QString failure = u"Failed to load export background media."_s;
            return fail(failure, error, u"fail_background_load"_s, error);
        }
        const QString failure = u"Failed to load export skin assets."_s;
        return fail(
            failure, orText(error, u"skin_dir=%1"_s.arg(t.skinDirectory)), u"fail_skin_load"_s, orText(error, failure));
    }
    logExportEvent(
        u"skin_bootstrap"_s, u"quick=1 loaded=%1 dir=%2"_s.arg(flag(m_context->hasCoreSkinAssets()), t.skinDirectory));
    // Asks for an OpenGL 3.2 core profile. The format is kept as a member because the frame stage
    // receives the same one.
    m_surfaceFormat = QSurfaceFormat::defaultFormat();
    m_surfaceFormat.setRenderableType(QSurfaceFormat::OpenGL);
    m_surfaceFormat.setVersion(3, 2);
    m_surfaceFormat.setProfile(QSurfaceFormat::CoreProfile);
    if (!m_context->initializeRenderer(m_surfaceFormat, nullptr, &m_initError)) {
        const QString failure = u"Failed to initialize Quick export renderer."_s;
        return fail(failure, orText(m_initError, u"quick_export_session_init_failed"_s), u"fail_export_backend_init"_s,
            orText(m_initError, failure));
    }

    // The intro is drawn only on a full-range export that has intro frames in its plan; exporting
    // a section leaves it out.
    if (t.intro.enabled && t.fullRangeExport && m_plan.introFrames > 0) {
        // The video can run beneath the intro only if the intro takes up time, the PV preview is
        // on and the stage media is moving. A still image does not count.
        const bool pvUnderlay
            = m_plan.introSeconds > 0.0 && t.intro.pvPreview && !m_stageMedia.isEmpty() && !m_mediaIsImage;
        QString introError;
        if (m_context->setupIntroOverlay(t.intro, pvUnderlay, &introError)) {
            m_introActive = true;
            logExportEvent(u"intro_setup"_s,
                u"frames=%1 leadSeconds=%2 difficulty=%3 pvPreview=%4 pvUnderlay=%5"_s.arg(num(m_plan.introFrames),
                    fixed(m_plan.introSeconds, 3), t.intro.difficulty, flag(t.intro.pvPreview), flag(pvUnderlay)));
        } else {
            // A failed intro does not end the export; the reason is logged and preparation goes
            // on.
            logExportEvent(u"intro_setup_failed"_s, orText(introError, u"unknown"_s));
        }
    }
    // Comes after the renderer is initialized, because it asks the context for its backend and
    // readback support.
    decideReadback();

    // Must come last: it combines the command head, the chosen encoder and the thread counts set
    // above.
    m_encodeCommand = encodeArguments();
    logExportEvent(
        u"ffmpeg_encode_args"_s, truncateForLog(formatCommandLine(m_ffmpegPath, m_encodeCommand), kCommandLogLimit));
    return true;
}

// Chooses between asynchronous and direct frame readback and logs the choice. Missing support is
// not an error: m_readbackEnabled stays false and a synchronous mode is reported.
void VideoExportPreparedTask::decideReadback()
{
    const bool initialised = m_context->isRendererInitialized();
    // An unset or non-numeric variable reads as 0, and only the exact value 1 turns the
    // asynchronous path off.
    const int disable = qEnvironmentVariableIntValue("VORLANE_EXPORT_DISABLE_PBO_READBACK");
    const bool requested = initialised && m_overrides.offscreenPbo && disable != 1;
    QString readbackError;
    // Support is probed only when it was requested, so with no request the error text stays empty
    // and is logged as "ok".
    m_readbackEnabled = requested && m_context->asyncReadbackAvailable(&readbackError);
    const bool d3d11 = m_context->activeBackend() == ExportRenderBackendKind::Direct3D11;
    if (d3d11)
        logExportEvent(u"d3d11_readback_pipeline"_s,
            u"render_backend=d3d11_qrhi requested=%1 enabled=%2 stagingTextures=3"_s.arg(
                flag(requested), flag(m_readbackEnabled)));
    if (disable == 1)
        logExportEvent(u"pbo_readback_disabled_via_env"_s, u"VORLANE_EXPORT_DISABLE_PBO_READBACK=1"_s);
    const QString mode = d3d11 ? (m_readbackEnabled ? u"d3d11_staging_ring"_s : u"d3d11_staging_map_sync"_s)
                               : (m_readbackEnabled ? u"offscreen_pbo"_s : u"offscreen_gpu_direct"_s);
    const QString backend = d3d11 ? u"d3d11_qrhi_rendercontrol"_s : u"opengl_qquick_rendercontrol"_s;
    const QString api = d3d11 ? u"Direct3D11"_s : u"OpenGL"_s;
    const QString luid = d3d11 ? orText(m_context->adapterLuidText(), u"(unknown)"_s) : u"(gl)"_s;
    const QString format = d3d11 ? m_context->renderTargetFormatName() : u"GL_RGBA8"_s;
    // The placeholders are not in reading order; each value is bound by its number. %9 is the
    // renderer description and %10 the readback mode, so a new value belongs at the end of the
    // argument list with the next number.
    logExportEvent(u"render_backend"_s,
        u"quickRequired=1 render_backend=%11 rhi_api=%12 adapter_or_renderer=\"%9\" adapter_luid=%13 rt_format=%14 "
        u"readback_mode=%10 envGpuRequested=%1 sourceCtx=%2 offscreenInit=%3 exportGpuReady=%4 pboRequested=%5 "
        u"pboEnabled=%6 initError=%7 pboError=%8"_s.arg(flag(m_overrides.gpuRenderRequested), u"0"_s, u"1"_s,
            flag(initialised), flag(requested), flag(m_readbackEnabled), orText(m_initError, u"ok"_s),
            orText(readbackError, u"ok"_s), orText(m_context->rendererDescription(), u"(unknown)"_s), mode, backend,
            api, luid, format));
    logExportEvent(u"frame_composition"_s, u"backend=gpu readback=opaque_rgba stage_media=%1"_s.arg(m_stageMedia));
}

// Completes the command head with mapping, codec and output. Order matters to ffmpeg: an option
// applies to the file named after it, so the output path has to be the last entry.
QStringList VideoExportPreparedTask::encodeArguments() const
{
    const int fps = m_task.fps;
    QStringList args = m_commandHead;
    args << u"-filter_threads"_s << num(m_filterThreads) << u"-filter_complex_threads"_s << num(m_filterThreads);
    // The plain graph passes frames through unchanged. For VAAPI they are converted to nv12 and
    // uploaded to the device, as that encoder takes hardware frames; this is also why "-pix_fmt"
    // is left out for it below.
    args << u"-filter_complex"_s
         << (m_selection.usesVaapi ? u"[0:v]null[vout];[vout]format=nv12,hwupload[vout_hw]"_s : u"[0:v]null[vout]"_s);
    args << u"-map"_s << (m_selection.usesVaapi ? u"[vout_hw]"_s : u"[vout]"_s) << u"-map"_s << u"1:a:0"_s;
    // A keyframe at least every two seconds: at 60 fps the interval is 120 frames. The lower bound
    // of 1 guards against a zero interval.
    args << u"-r"_s << num(fps) << u"-g"_s << num(std::max(1, 2 * fps));
    args << u"-c:v"_s << m_selection.codec;
    if (!m_selection.usesVaapi)
        args << u"-pix_fmt"_s << m_selection.pixelFormat;
    // The audio is already AAC. Copying it keeps the size that the rate plan counted and avoids a
    // second lossy pass.
    args << u"-c:a"_s << u"copy"_s;
    if (m_task.previewLimitSeconds > 0.0)
        args << u"-shortest"_s;
    // The thread count is meant for software encoders, so hardware ones do not get it.
    if (!m_selection.hardware)
        args << u"-threads"_s << num(m_encoderThreads);
    args << m_selection.arguments;
    args << m_encodeTemp;
    return args;
}

// Starts ffmpeg before the pipe writer, so that there is a reader for the frames. Returns false on
// cancellation as well as on failure.
bool VideoExportPreparedTask::startEncoder()
{
    m_ffmpeg = std::make_unique<QProcess>();
    // ffmpeg writes its messages to standard error. Merging the channels lets one read collect
    // them for the error details.
    m_ffmpeg->setProcessChannelMode(QProcess::MergedChannels);
    m_ffmpeg->start(m_ffmpegPath, m_encodeCommand, QIODevice::ReadOnly);
    if (!m_ffmpeg->waitForStarted(kStartTimeoutMs)) {
        const QString error = m_ffmpeg->errorString();
        return fail(u"Failed to start ffmpeg."_s, error, u"fail_ffmpeg_start"_s, u"error=%1"_s.arg(error));
    }
    // Starts the clock for the encode pipeline time, which therefore includes frame production and
    // not only ffmpeg's final work.
    m_encodeTimer.start();
    logExportEvent(u"ffmpeg_encode_started"_s, QString());
    logExportEvent(u"ffmpeg_process_started"_s, describeProcessState(*m_ffmpeg));
    // The frame stage waits on ffmpeg only when it stops taking frames.
    m_encodeWatch = std::make_unique<media::FfmpegStallWatch>(*m_ffmpeg);
    // Set before the writer starts, so the check is in place for the first wait. The beginning of
    // a wait restarts the watch, so time spent drawing is not counted against ffmpeg. A true
    // return means that ffmpeg was judged stalled and has been killed.
    m_pump->consumerStalled = [this](bool waitBegins) {
        if (waitBegins)
            m_encodeWatch->restart();
        if (!m_encodeWatch->stalled())
            return false;
        killProcess(m_ffmpeg.get());
        return true;
    };
    QString error;
    if (!startRawPipeWriter(m_pump.get(), &error)) {
        killProcess(m_ffmpeg.get());
        return fail(u"Failed to start raw pipe writer."_s, error, u"fail_raw_pipe_writer_start"_s,
            u"failure=%1"_s.arg(truncateForLog(error, 400)));
    }
    logExportEvent(u"raw_pipe_started"_s, rawPipeStartedDetail(*m_pump));
    return !canceledAt(8, u"Rendering frames and encoding..."_s, u"stage=render_begin_progress"_s);
}

// Draws and sends the frames, ends the pipe stream and waits for ffmpeg to finish its file, in
// that order.
bool VideoExportPreparedTask::encodeFrames()
{
    // These are mostly borrowed pointers to members of this object, so the stage must not outlive
    // it or have one of them reset while it runs.
    FrameStageInputs inputs;
    inputs.ffmpeg = m_ffmpeg.get();
    inputs.result = &m_result;
    inputs.context = m_context.get();
    inputs.task = &m_task;
    inputs.frameSize = QSize(m_width, m_height);
    inputs.plan = &m_plan;
    inputs.pump = m_pump.get();
    inputs.frameCount = m_frameCount;
    inputs.progress = &m_progress;
    inputs.overrides = &m_overrides;
    inputs.offscreen = m_context->isRendererInitialized();
    inputs.asyncReadback = m_readbackEnabled;
    inputs.introLength = introDurationFrames(m_task.intro);
    inputs.introActive = m_introActive;
    inputs.surfaceFormat = m_surfaceFormat;
    inputs.encoderWatch = m_encodeWatch.get();
    {
        ExportFrameStage stage(inputs);
        if (!stage.run())
            return false;
        m_frameProductionMs = stage.frameProductionMs();
    }

    QString error;
    // The expected frame count is passed along, so that the stream is closed against the number
    // the timeline promised.
    if (!finalizeRawPipe(m_pump.get(), m_frameCount, &error)) {
        // When ffmpeg stalled, the pipe error is only a consequence, so the stall is reported in
        // its place.
        if (m_encodeWatch->hasStalled()) {
            stopStalledProcess(*m_ffmpeg, *m_encodeWatch, u"stage=raw_pipe_finalize"_s, &m_result);
            return false;
        }
        // Taken before the kill, so the message shows how ffmpeg stood when the pipe failed and
        // not the effect of killing it.
        const QString state = describeProcessState(*m_ffmpeg);
        killProcess(m_ffmpeg.get());
        const QString output = collectProcessOutput(*m_ffmpeg, kOutputLimit);
        return fail(u"Failed to finalize raw pipe stream."_s, joinNonBlankLines({ error.trimmed(), state, output }),
            u"fail_raw_pipe_finalize"_s,
            u"failure=%1 %2 output=%3"_s.arg(truncateForLog(error, 400), state, truncateForLog(output, 1000)));
    }
    logExportEvent(u"frame_conservation"_s, rawPipeConservationDetail(*m_pump, m_frameCount));

    if (!waitForProcessOrCancel(*m_ffmpeg, u"ffmpeg_encode_finalize_wait_begin"_s,
            u"ffmpeg_encode_finalize_wait_done"_s, u"Finalizing encoded video stream..."_s, 90, m_progress,
            u"stage=ffmpeg_encode_finalize_wait"_s, &m_result))
        return false;
    m_encodePipelineMs = m_encodeTimer.elapsed();
    const QString state = describeProcessState(*m_ffmpeg);
    const QString output = collectProcessOutput(*m_ffmpeg, kOutputLimit);
    const QString eventDetail = u"%1 output=%2"_s.arg(state, truncateForLog(output, 1000));
    // Checked before the exit code, because Qt gives a meaningful exit code only for a normal
    // exit.
    if (m_ffmpeg->exitStatus() == QProcess::CrashExit)
        return fail(
            u"ffmpeg process failed."_s, joinNonBlankLines({ state, output }), u"fail_ffmpeg_wait"_s, eventDetail);
    // If ffmpeg printed nothing, the details show the command line instead, so that there is still
    // something to go by.
    if (m_ffmpeg->exitCode() != 0)
        return fail(u"ffmpeg encode failed."_s,
            joinNonBlankLines({ state, orText(output, formatCommandLine(m_ffmpegPath, m_encodeCommand)) }),
            u"fail_ffmpeg_exit"_s, eventDetail);
    logExportEvent(
        u"encode_output_file"_s, u"path=%1 sizeBytes=%2"_s.arg(m_encodeTemp, num(fileSizeOrMinusOne(m_encodeTemp))));
    return true;
}

// Copies the encoded streams into the staging file without encoding again. Every failure once
// ffmpeg has been asked to start also removes the staged MP4, since it lies outside the task
// folder and would not go away with it.
bool VideoExportPreparedTask::remux()
{
    if (canceledAt(94, u"Repacking MP4 for fast start..."_s, u"stage=remux_prepare"_s))
        return false;
    // "+faststart" moves the MP4 index to the front of the file, so that playback can begin before
    // the whole file has been read.
    const QStringList args = { u"-y"_s, u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-i"_s, m_encodeTemp, u"-c"_s,
        u"copy"_s, u"-movflags"_s, u"+faststart"_s, m_remuxStage };
    logExportEvent(u"ffmpeg_remux_args"_s, truncateForLog(formatCommandLine(m_ffmpegPath, args), kCommandLogLimit));
    m_remux = std::make_unique<QProcess>();
    m_remux->setProcessChannelMode(QProcess::MergedChannels);
    m_remux->start(m_ffmpegPath, args, QIODevice::ReadOnly);
    if (!m_remux->waitForStarted(kStartTimeoutMs)) {
        const QString error = m_remux->errorString();
        removeStage(m_remuxStage);
        return fail(
            u"Failed to start ffmpeg remux stage."_s, error, u"fail_ffmpeg_remux_start"_s, u"error=%1"_s.arg(error));
    }
    QElapsedTimer remuxTimer;
    remuxTimer.start();
    logExportEvent(u"ffmpeg_remux_started"_s, QString());
    logExportEvent(u"ffmpeg_remux_process_started"_s, describeProcessState(*m_remux));
    if (!waitForProcessOrCancel(*m_remux, u"ffmpeg_remux_wait_begin"_s, u"ffmpeg_remux_wait_done"_s,
            u"Repacking MP4 for fast start..."_s, 96, m_progress, u"stage=ffmpeg_remux_wait"_s, &m_result)) {
        removeStage(m_remuxStage);
        return false;
    }
    const QString state = describeProcessState(*m_remux);
    const QString output = collectProcessOutput(*m_remux, kOutputLimit);
    // ffmpeg may leave a partial file behind after an error, so the staged MP4 is dropped before
    // the failure is reported.
    if (m_remux->exitStatus() == QProcess::CrashExit || m_remux->exitCode() != 0) {
        removeStage(m_remuxStage);
        return fail(u"ffmpeg remux failed."_s, joinNonBlankLines({ state, output }), u"fail_ffmpeg_remux_exit"_s,
            u"%1 output=%2"_s.arg(state, truncateForLog(output, 1000)));
    }
    m_remuxMs = remuxTimer.elapsed();

    m_remuxBytes = fileSizeOrMinusOne(m_remuxStage);
    // Going over the limit is logged but does not fail the export. A limit of 0 means there is
    // none, and the check is skipped.
    if (m_ratePlan.sizeLimitBytes > 0 && m_remuxBytes > m_ratePlan.sizeLimitBytes)
        logExportEvent(u"size_cap_exceeded"_s,
            u"codec=%1 limitBytes=%2 actualBytes=%3"_s.arg(
                m_selection.codec, num(m_ratePlan.sizeLimitBytes), num(m_remuxBytes)));

    // The WAV is made only after the MP4 is ready. If it fails, the staged MP4 is removed as well,
    // so a request for both files does not deliver just one.
    if (wavWanted()
        && !finalizeWavOutput(m_ffmpegPath, m_mixedWav, m_introSound, m_wavStage, 97, 98, m_progress, &m_result,
            m_plan.renderSeconds, m_introVolume, &m_wavFinalizeMs)) {
        removeStage(m_remuxStage);
        return false;
    }
    return true;
}

// The last step of an MP4 export. Only a failed promotion can still turn the result into an error;
// what follows is logging and progress.
bool VideoExportPreparedTask::promoteAndSummarise()
{
    if (!promoteOutputs())
        return false;

    logExportFiles();
    invokeExportProgress(m_progress, 99, u"Collecting export summary..."_s);
    // Probes the file under its final name, which promoteOutputs() may just have updated.
    logExportEvent(u"ffprobe_summary"_s, probeOutputSummary(m_ffprobePath, m_finalVideo));
    invokeExportProgress(m_progress, 100, u"Export completed."_s);
    m_result.success = true;
    m_result.error = u"ok"_s;
    m_result.details.clear();
    // Taken from the chosen encoder and not from the plan. In Cq mode the video bitrate is logged
    // as 0, because quality and not a bitrate steers the encode.
    const bool cq = m_selection.rateControl == RateControl::Cq;
    logExportEvent(u"encoding_report"_s,
        u"codec=%1 rate=%2 videoKbps=%3 audioKbps=%4 frames=%5 limitBytes=%6 estimatedBytes=%7 actualBytes=%8"_s.arg(
            m_selection.codec, rateControlToken(m_selection.rateControl), num(cq ? 0 : m_ratePlan.videoKbps),
            num(m_ratePlan.audioKbps), num(m_frameCount), num(m_ratePlan.sizeLimitBytes),
            num(m_ratePlan.estimatedBytes), num(m_remuxBytes)));
    logExportEvent(u"stage_timing_summary"_s,
        u"audioMixMs=%1 audioEncodeMs=%2 frameProductionMs=%3 encodePipelineMs=%4 remuxMs=%5 wavFinalizeMs=%6"_s.arg(
            num(m_audioMixMs), num(m_audioEncodeMs), num(m_frameProductionMs), num(m_encodePipelineMs), num(m_remuxMs),
            num(m_wavFinalizeMs)));
    // Measured from the start of run(), so the factor covers validation, mixing and promotion as
    // well as the encode.
    const std::int64_t elapsed = m_elapsed.elapsed();
    logExportEvent(u"export_success"_s,
        u"outputs=%1 elapsedMs=%2 outputSeconds=%3 realtimeFactor=%4"_s.arg(
            runtime::exportOutputFiles(m_result.outputPath, m_task.outputMode).join(u'|'), num(elapsed),
            fixed(m_plan.renderSeconds, 3),
            fixed(elapsed < 1 ? 0.0 : m_plan.renderSeconds * 1000.0 / double(elapsed), 3)));
    return true;
}

} // namespace vorlane::video_export
