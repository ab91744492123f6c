/*
 * Carries the shared groundwork for jobs that change a chart's track or background video: the
 * entry points, the busy checks, the ffmpeg lookup, snapshots and shutdown. Public calls that take
 * a bool turn it into a media target and forward it. Around a file swap,
 * prepareMediaFileReplacement() makes the session let go of the media, and
 * reloadAfterMediaChange() takes it up again at the current playhead. A snapshot taken beforehand
 * tells whether the workspace has changed since. Shutdown is one-way here: once stopAllJobs() has
 * run, threadPoolJobBlocked() keeps returning true.
 */
#include "app/runtime/media/MediaJobsHost.h"

#include "app/runtime/Session.h"
#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/media/ffmpeg/FfmpegLocation.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/WaveformServicePort.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/assets/PreviewSfxFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace vorlane::runtime {

// All three values must match. An edit, a reload or another file path each makes the snapshot
// stale, and so does a workspace that no longer exists.
bool MediaJobsHost::ChartSnapshot::isCurrent() const
{
    if (!workspace)
        return false;
    const ChartWorkspaceState now = workspace->state();
    return now.revision == state.revision && now.generation == state.generation && now.filePath == state.filePath;
}

MediaJobsHost::MediaJobsHost(
    Session& session, RuntimeUiContext& uiContext, RuntimeContext& runtimeContext, ChartWorkspace& workspace)
    : m_session(&session)
    , m_uiContext(&uiContext)
    , m_runtimeContext(&runtimeContext)
    , m_workspace(&workspace)
{
}

// Jobs are stopped before their records are freed, so that no job is still using its record.
// stopAllJobs() already leaves the volume job null, which makes the delete here a no-op.
MediaJobsHost::~MediaJobsHost()
{
    stopAllJobs();
    m_compressionJob.reset();
    m_alignmentJob.reset();
    delete m_volumeBalanceJob;
    m_volumeBalanceJob = nullptr;
}

void MediaJobsHost::convertTrackTo44100Hz()
{
    onConvertTrackTo44100Hz();
}

void MediaJobsHost::compressBackgroundVideo()
{
    onCompressBackgroundVideo();
}

void MediaJobsHost::alignBackgroundVideoToTrack()
{
    onAlignBackgroundVideoToTrack();
}

QVariantMap MediaJobsHost::prependContext(bool isTrack)
{
    return prependMediaBlankContext(isTrack ? MediaBlankTarget::Track : MediaBlankTarget::BackgroundVideo);
}

QVariantMap MediaJobsHost::detectPrependTiming(bool isTrack)
{
    return detectMediaBlankTiming(isTrack ? MediaBlankTarget::Track : MediaBlankTarget::BackgroundVideo);
}

void MediaJobsHost::restorePrependBackup(bool isTrack)
{
    restoreMediaBlankBackup(isTrack ? MediaBlankTarget::Track : MediaBlankTarget::BackgroundVideo);
}

void MediaJobsHost::applyPrepend(bool isTrack, double beats, double bpm)
{
    applyMediaBlank(isTrack ? MediaBlankTarget::Track : MediaBlankTarget::BackgroundVideo, beats, bpm);
}

// The flag is set first, so threadPoolJobBlocked() refuses new work while the running jobs are
// being stopped.
void MediaJobsHost::stopAllJobs()
{
    m_shuttingDown = true;
    if (VolumeBalanceJob* job = m_volumeBalanceJob) {
        job->cancelRequested.store(true);
        // Blocks the calling thread until the job has ended. The cancel request before it keeps
        // the wait short, and the record may be deleted only after it.
        job->watcher.waitForFinished();
        // Service and token are copied out because the record is deleted before they are used. The
        // QPointer turns null if the service itself has gone.
        const QPointer<JobProgressService> progress = job->progress;
        const quint64 token = job->progressToken;
        m_volumeBalanceJob = nullptr;
        delete job;
        // The token is compared so that only this job's progress run is ended. If another run has
        // started meanwhile, it is left alone.
        if (progress && progress->active() && progress->token() == token)
            progress->finish(token);
    }
    stopJobRecord(m_alignmentJob.get());
    stopJobRecord(m_compressionJob.get());
}

JobProgressService* MediaJobsHost::jobProgressServiceForJobs() const
{
    return m_session->jobProgressService();
}

// True means the caller must give up. The toast is optional: with a run active but no request
// service, the answer is still true. A missing progress service counts as not busy.
bool MediaJobsHost::rejectIfBusy()
{
    JobProgressService* progress = m_session->jobProgressService();
    if (!progress || !progress->active())
        return false;
    if (UiRequestService* requests = m_session->uiRequestService())
        requests->showToast(UiRequestService::Information, LocalizedText::translated("job_progress.busy"));
    return true;
}

bool MediaJobsHost::threadPoolJobBlocked() const
{
    // Stricter than rejectIfBusy(), and without a message: a missing progress or request service
    // also blocks. The null test has to stand before progress->active().
    const JobProgressService* progress = m_session->jobProgressService();
    return m_shuttingDown || !m_session->uiRequestService() || !progress || progress->active()
        || (m_alignmentJob && m_alignmentJob->running) || (m_compressionJob && m_compressionJob->running);
}

// An empty result tells the caller to stop; where a request service exists, the user has then
// already been told why.
QString MediaJobsHost::ffmpegOrNotice(const LocalizedText& title)
{
    const QString ffmpeg = media::findFfmpegExecutable();
    if (ffmpeg.isEmpty()) {
        if (UiRequestService* requests = m_session->uiRequestService())
            requests->showNotice(
                UiRequestService::Error, title, LocalizedText::translated("media_tools.ffmpeg_was_not_found_place"));
    }
    return ffmpeg;
}

QString MediaJobsHost::currentChartFolder() const
{
    // Checked first because an empty path names no folder that could be made absolute. A chart
    // without a file therefore gives an empty string.
    if (m_runtimeContext->chartFilePath.isEmpty())
        return {};
    return QFileInfo(m_runtimeContext->chartFilePath).absolutePath();
}

QString MediaJobsHost::currentChartTrackFile() const
{
    return findChartTrackFileBeside(m_runtimeContext->chartFilePath);
}

LocalizedText MediaJobsHost::missingBackgroundVideoText() const
{
    // A specific problem with the chart's video is preferred; the general text is used only when
    // none is found.
    if (const ChartTrackProblem problem
        = media::findChartVideoProblem(m_runtimeContext->chartFilePath, m_workspace->document().video))
        return chartVideoProblemText(problem);
    return LocalizedText::translated("media_tools.no_background_mp4_video_was");
}

MediaJobsHost::ChartSnapshot MediaJobsHost::captureSnapshot() const
{
    return { m_workspace, m_workspace->state() };
}

// The preview is stopped before the stage media is cleared and released, so nothing is playing
// from a file about to be replaced.
void MediaJobsHost::prepareMediaFileReplacement()
{
    m_session->stopPreview();
    m_session->clearStageMedia();
    m_session->releaseStageMediaForFileReplace();
}

void MediaJobsHost::reloadAfterMediaChange(bool trackChanged)
{
    RuntimeContext& context = *m_runtimeContext;
    if (context.chartFilePath.isEmpty())
        return;
    // Read once before anything is reloaded, so that sound and stage resume at the same second. A
    // position of -0.5 becomes 0.
    const double playhead = std::max(0.0, context.clock.position);
    if (trackChanged) {
        // The track is looked up again instead of reusing the old path, so a file that now has
        // another name in the folder is picked up. The waveform memory cache is dropped because it
        // may describe the old audio.
        context.trackPath = findChartTrackFile(QFileInfo(context.chartFilePath).absolutePath());
        if (context.waveformService)
            context.waveformService->clearMemoryCache();
        if (AudioRuntimePort* sfx = context.sfxRuntime) {
            const preview_audio::PreviewAudioSubmission receipt = sfx->reloadAssets(
                context.chartFilePath, context.trackPath, ui::resolvePreviewSfxDirectory(), context.audioSettings);
            // The previous assets no longer count as loaded. An accepted request leaves its
            // generation and sequence as its identity, while a refused one stores 0 in both, so
            // numbers of an earlier request do not linger.
            context.sfxAssetsLoaded = false;
            context.sfxReloadRequestGeneration = receipt.result.accepted ? receipt.assetGeneration : 0;
            context.sfxReloadRequestId = receipt.result.accepted ? receipt.sequence : 0;
            // Rate and position are given again after the reload request, so the new track follows
            // the clock.
            sfx->setBackgroundTrackPlaybackRate(context.clock.rate);
            sfx->resetRetainedPreviewPlayback(playhead);
        }
        m_session->refreshTrackDefault();
        m_session->notifyPreviewPlayheadChanged();
    }
    // Runs for track and video changes alike; for a video change it is the only step. It comes
    // last so that it passes on the track path found above.
    m_session->syncChartPath(context.chartFilePath, context.trackPath, m_workspace->document().video, playhead);
}

void MediaJobsHost::showMediaOperationCompleteDialog(
    const LocalizedText& title, const LocalizedText& text, const QString& path)
{
    UiRequestService* requests = m_session->uiRequestService();
    if (!requests)
        return;
    // The callback may run after this method has returned, so it keeps its own copy of the path
    // and not a reference to the caller's string.
    const QString changed = path;
    requests->requestNotice(UiRequestService::Information, title, text, QDir::toNativeSeparators(path),
        LocalizedText::translated("action.open_folder"), [changed](bool actionChosen) {
            if (!actionChosen)
                return;
            // The folder that holds the file, never the file itself.
            const QString folder = QFileInfo(changed).absolutePath();
            if (!folder.isEmpty())
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        });
}

std::function<std::unique_ptr<MediaToolsEngine>(Session&, RuntimeUiContext&, RuntimeContext&)> mediaJobsHostBuilder(
    ChartWorkspace& workspace)
{
    // The workspace is captured by reference, and each host keeps a pointer to it, so it must
    // outlive them all.
    return [&workspace](Session& session, RuntimeUiContext& uiContext, RuntimeContext& runtimeContext) {
        return std::unique_ptr<MediaToolsEngine>(new MediaJobsHost(session, uiContext, runtimeContext, workspace));
    };
}

} // namespace vorlane::runtime
