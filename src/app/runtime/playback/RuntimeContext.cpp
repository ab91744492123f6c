/*
 * Carries out the shared state block's work on the stage media, the preview canvas and the
 * sound-effect runtime, each reached through a pointer that may be null. The stage methods pass
 * positions, rate and layout to the media host, while pushStageMediaState copies the host's state
 * to the canvas. Sound assets load through reloadSfxAssets, whose stored request id keeps the
 * on-demand and preload paths from posting again while a request is outstanding.
 */
#include "app/runtime/playback/RuntimeContext.h"

#include "app/runtime/playback/PreviewRenderSettings.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "common/Logging.h"
#include "common/StartupBeacon.h"
#include "preview/runtime/PreviewStageMediaStatus.h"

#include <QElapsedTimer>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>

#include <sys/syscall.h>
#include <unistd.h>

namespace vorlane::runtime {

// Resets the five fields as one unit, so the next deferred start cannot inherit an old key,
// difficulty or second.
void RuntimeContext::clearDeferredStart()
{
    deferredStart = false;
    deferredResume = false;
    deferredSnapshotKey = 0;
    deferredDifficulty = 0;
    deferredSecond = 0.0;
}

void RuntimeContext::pauseStageVideo()
{
    if (stageMediaHost != nullptr)
        stageMediaHost->pausePlayback();
}

bool RuntimeContext::stageHasVideo() const
{
    return stageMediaHost != nullptr && stageMediaHost->hasVideoMedia();
}

void RuntimeContext::resetStageVideoOffset()
{
    if (stageMediaHost != nullptr)
        stageMediaHost->setVideoOffsetSeconds(0.0);
}

void RuntimeContext::updateStageClockDelta(double second)
{
    if (stageMediaHost != nullptr)
        stageMediaHost->updateClockDelta(second);
}

void RuntimeContext::submitStagePausedSeek(quint64 generation, double second)
{
    if (stageMediaHost == nullptr)
        return;
    if (!stageMediaHost->hasVideoMedia()) {
        // Without video there is nothing to seek, so a pending seek is dropped; a missing host, by
        // contrast, leaves the pending state as it was.
        stageSeekPending = false;
        return;
    }
    // A position of -0.5 becomes 0.0 before it is stored, so stageSeekSecond and the host's seek
    // agree.
    second = std::max(second, 0.0);
    stageSeekSecond = second;
    stageSeekPending = true;
    stageMediaHost->submitPausedSeek(second, generation);
}

void RuntimeContext::syncStageVideo(double second)
{
    // stageHasVideo is false for a null host, which makes the dereference below valid.
    if (stageHasVideo())
        stageMediaHost->syncPlaybackStarted(second);
}

bool RuntimeContext::hasPresentingCanvas() const
{
    const QQuickWindow* window = previewRuntime != nullptr ? previewRuntime->attachedWindow() : nullptr;
    return window != nullptr && window->isVisible();
}

void RuntimeContext::applyStageMediaLayout()
{
    const bool visible = stageMediaVisible(*this);
    if (stageMediaHost != nullptr) {
        stageMediaHost->setBackgroundScaleMode(backgroundScaleMode);
        stageMediaHost->setLayoutSquareScale(layoutSquareScale);
        stageMediaHost->setMediaVisible(visible);
    }
    // The canvas is told even without a host: it then gets false, so an earlier active state does
    // not linger.
    if (previewRuntime != nullptr)
        previewRuntime->setExternalStageMediaActive(
            visible && stageMediaHost != nullptr && stageMediaHost->hasResolvedMedia());
}

void RuntimeContext::pushStageMediaState(bool immediate)
{
    if (previewRuntime == nullptr)
        return;
    preview::PreviewStageMediaStatus status;
    status.mediaTypeText = QStringLiteral("none");
    if (const StageMediaHostPort* host = stageMediaHost) {
        status.hasResolvedMedia = host->hasResolvedMedia();
        status.hasVideoMedia = host->hasVideoMedia();
        // Video outranks a still: a host with video gives 2 and "video", one with only resolved
        // media 1 and "image", and neither gives 0 and "none".
        status.mediaType = status.hasVideoMedia ? 2 : (status.hasResolvedMedia ? 1 : 0);
        status.mediaTypeText = status.mediaType == 2 ? QStringLiteral("video")
            : status.mediaType == 1                  ? QStringLiteral("image")
                                                     : QStringLiteral("none");
        status.videoPlaybackActive = host->videoPlaybackActive();
        status.currentSecond = host->currentPlaybackSecond();
        status.clockDelta = host->clockDeltaSeconds();
        status.videoFrameAgeMs = host->videoFrameAgeMs();
        status.stalled = host->videoFrameStalled();
        status.videoFramesTotal = host->videoFramesTotal();
        status.videoFrameRate = host->videoFrameRate();
        status.frameIntervalAvgMs = host->videoFrameIntervalAvgMs();
        status.frameIntervalMaxMs = host->videoFrameIntervalMaxMs();
        status.stallsTotal = host->videoFrameStallsTotal();
        status.decoderLabel = host->decodeBackendLabel();
    }
    // The flag is inverted on the way: immediate = true passes false, so no frame is requested.
    previewRuntime->setExternalStageMediaState(status, !immediate);
}

void RuntimeContext::routeStageMediaRate(const char* site, double rate)
{
    char line[260];
    // snprintf cuts an overlong site name at the buffer's end, and a null one is replaced because
    // %s needs a valid string. The line is written without a host too, showing host=0.
    std::snprintf(line, sizeof line, "preview/rate/route_apply tid=0x%llx site=%s rate=%.3f host=%d has_video=%d",
        static_cast<unsigned long long>(::syscall(SYS_gettid)), site != nullptr ? site : "(unspecified)", rate,
        stageMediaHost != nullptr ? 1 : 0, stageHasVideo() ? 1 : 0);
    logging::appendStartupBeaconLine(line);
    if (stageMediaHost != nullptr)
        stageMediaHost->setPlaybackRate(rate);
}

void RuntimeContext::prepareSfxRuntimeOnDemand()
{
    if (sfxRuntime == nullptr || sfxAssetsLoaded || sfxReloadRequestId != 0)
        return;
    // Both paths come from the same source. If warmedGeneration is 4 and warmupGeneration 5, the
    // warmed pair is passed over for trackPath and a directory resolved here.
    const bool warmed = warmedGeneration == warmupGeneration && warmedChartPath == chartFilePath;
    reloadSfxAssets(warmed ? warmedTrackPath : trackPath,
        warmed ? warmedSfxDirectory : ui::resolvePreviewSfxDirectory(),
        QStringLiteral("mainwindow/preview_sfx_runtime_prepare_on_demand"));
}

void RuntimeContext::preloadWarmedSfxAssets()
{
    if (sfxRuntime == nullptr || sfxAssetsLoaded || sfxReloadRequestId != 0 || sfxRuntime->hasPublishedSnapshot()
        || warmedChartPath != chartFilePath)
        return;
    reloadSfxAssets(
        warmedTrackPath, warmedSfxDirectory, QStringLiteral("mainwindow/preview_sfx_runtime_preload_queued"));
}

// sfxRuntime must not be null; the two callers above test it first.
void RuntimeContext::reloadSfxAssets(const QString& track, const QString& sounds, const QString& stage)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const preview_audio::PreviewAudioSubmission request
        = sfxRuntime->reloadAssets(chartFilePath, track, sounds, audioSettings);
    // The old assets stop counting as loaded even when the request is refused. A refusal stores id
    // 0, so a later on-demand call can try again; an accepted request stores its sequence, which
    // holds further calls back.
    sfxAssetsLoaded = false;
    sfxReloadRequestGeneration = request.result.accepted ? request.assetGeneration : 0;
    sfxReloadRequestId = request.result.accepted ? request.sequence : 0;
    sfxRuntime->setBackgroundTrackPlaybackRate(clock.rate);
    const qint64 elapsed = stopwatch.elapsed();
    logging::logStartupStage(stage, elapsed, elapsed);
}

} // namespace vorlane::runtime
