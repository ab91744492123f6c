/*
 * Serves the preview surface by passing each call to the coordinator, the validation host, or the
 * preview or preferences port, once the links it needs are known to be non-null. Transport queries
 * go through bound() and so also need a valid binding, while settings queries work with a
 * coordinator alone. Plain values such as the overlay numbers and audio settings are read straight
 * from the shared RuntimeContext, and changes to them are handed to a port or the validation host.
 * Releasing media, reloading it and shutting down take several steps whose order matters.
 */
#include "app/runtime/playback/surface/PlaybackPreviewSurfaceAdapter.h"

#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/PreviewRenderSettings.h"
#include "app/runtime/playback/RatePresets.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/SkinCatalogue.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/runtime/playback/validation/ValidationHost.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/ui/tools/VideoExportPreferences.h"

#include <algorithm>

namespace vorlane::runtime {

// The links are copied once and tested for null in each call. A null test cannot tell that an
// object is gone, so the linked objects must outlive the use of this adapter.
PlaybackPreviewSurfaceAdapter::PlaybackPreviewSurfaceAdapter(Links links)
    : m_links(links)
{
}

PlaybackPreviewSurfaceAdapter::~PlaybackPreviewSurfaceAdapter() = default;

// Stricter than context(): a coordinator without a valid binding counts as unbound. The transport
// queries then answer their fallbacks, while skin, outline and settings calls still work.
bool PlaybackPreviewSurfaceAdapter::bound() const
{
    return m_links.coordinator != nullptr && m_links.coordinator->binding().valid;
}

bool PlaybackPreviewSurfaceAdapter::isPlaying() const
{
    // bound() looks at the coordinator only, so the context needs its own test before its clock is
    // read.
    if (!bound() || m_links.context == nullptr)
        return false;
    // With the clock stopped and the intro overlay running, the answer is still true.
    return m_links.context->clock.playing || m_links.coordinator->introOverlayPlaying();
}

int PlaybackPreviewSurfaceAdapter::transportState() const
{
    return bound() ? static_cast<int>(m_links.coordinator->snapshotTransportState()) : 0;
}

double PlaybackPreviewSurfaceAdapter::positionSecond() const
{
    return bound() ? m_links.coordinator->snapshotPosition() : 0.0;
}

// The duration is the end of the seekable range as the coordinator reports it.
double PlaybackPreviewSurfaceAdapter::durationSecond() const
{
    return bound() ? m_links.coordinator->seekableEnd() : 0.0;
}

double PlaybackPreviewSurfaceAdapter::lowerBoundSecond() const
{
    return bound() ? m_links.coordinator->snapshotLowerBound() : 0.0;
}

// Unbound answers 1.0, normal speed, where the other transport numbers fall back to 0.
double PlaybackPreviewSurfaceAdapter::playbackRate() const
{
    return bound() ? m_links.coordinator->snapshotRate() : 1.0;
}

// Depends on context() and not on bound(), so with an invalid binding and a clock rate of 0.5 the
// label is the one for 0.5, while playbackRate() answers 1.0.
QString PlaybackPreviewSurfaceAdapter::playbackRateLabel() const
{
    const RuntimeContext* runtime = context();
    // The runtime:: qualifier is needed: without it the lookup stops at this member function,
    // which takes no argument. The skin and outline calls below qualify their names for the same
    // reason.
    return runtime != nullptr ? runtime::playbackRateLabel(runtime->clock.rate) : QString();
}

QObject* PlaybackPreviewSurfaceAdapter::previewRuntime() const
{
    const RuntimeContext* runtime = context();
    return runtime != nullptr && runtime->previewRuntime != nullptr ? runtime->previewRuntime->asObject() : nullptr;
}

QObject* PlaybackPreviewSurfaceAdapter::stageMediaHost() const
{
    const RuntimeContext* runtime = context();
    return runtime != nullptr && runtime->stageMediaHost != nullptr ? runtime->stageMediaHost->asObject() : nullptr;
}

QStringList PlaybackPreviewSurfaceAdapter::objectStatistics() const
{
    return m_links.coordinator != nullptr ? m_links.coordinator->noteStatistics() : QStringList();
}

// The context's ratio is not handed out raw but goes through surfaceCanvasAspectRatio first.
double PlaybackPreviewSurfaceAdapter::canvasAspectRatio() const
{
    const RuntimeContext* runtime = context();
    return runtime != nullptr ? surfaceCanvasAspectRatio(runtime->canvasAspectRatio) : 1.0;
}

int PlaybackPreviewSurfaceAdapter::muriRenderMode() const
{
    const RuntimeContext* runtime = context();
    return runtime != nullptr ? runtime->overlay.muriRenderMode : 0;
}

// Common path for setting and cycling the mode. The mode goes to the validation host and is not
// written to the overlay here, although muriRenderMode() reads it from there.
void PlaybackPreviewSurfaceAdapter::applyMuriMode(int mode)
{
    if (m_links.coordinator != nullptr && m_links.validation != nullptr)
        m_links.validation->setMuriCheckMode(mode, true);
}

void PlaybackPreviewSurfaceAdapter::setMuriRenderMode(int mode)
{
    applyMuriMode(mode);
}

void PlaybackPreviewSurfaceAdapter::cycleMuriRenderMode()
{
    // Without a context muriRenderMode() would answer its fallback 0, and the cycle would start
    // from a mode that nobody chose.
    if (context() != nullptr)
        applyMuriMode(nextMuriRenderMode(muriRenderMode()));
}

// The fallback 30 is the same one PreviewHost answers without an adapter; change both together.
// The same holds for the 200 ms tap-on-slide threshold.
int PlaybackPreviewSurfaceAdapter::muriHandRadiusPx() const
{
    const RuntimeContext* runtime = context();
    return runtime != nullptr ? runtime->overlay.handRadiusPx : 30;
}

void PlaybackPreviewSurfaceAdapter::setMuriHandRadiusPx(int px)
{
    if (m_links.coordinator != nullptr && m_links.validation != nullptr)
        m_links.validation->setMuriHandRadiusPx(px);
}

int PlaybackPreviewSurfaceAdapter::muriTapOnSlideThresholdMs() const
{
    const RuntimeContext* runtime = context();
    return runtime != nullptr ? runtime->overlay.tapOnSlideThresholdMs : 200;
}

void PlaybackPreviewSurfaceAdapter::setMuriTapOnSlideThresholdMs(int ms)
{
    if (m_links.coordinator != nullptr && m_links.validation != nullptr)
        m_links.validation->setMuriTapOnSlideThresholdMs(ms);
}

// The list comes from a free function that needs no link. The coordinator is tested only to keep
// the rule that nothing is answered without one.
QStringList PlaybackPreviewSurfaceAdapter::availableSkinNames() const
{
    return m_links.coordinator != nullptr ? listSkinNames() : QStringList();
}

QString PlaybackPreviewSurfaceAdapter::skinDisplayName(const QString& name) const
{
    return m_links.coordinator != nullptr ? runtime::skinDisplayName(name) : QString();
}

QString PlaybackPreviewSurfaceAdapter::previewSkinDirectory() const
{
    if (m_links.coordinator == nullptr || m_links.preview == nullptr)
        return {};
    return m_links.preview->previewSkinDirectory();
}

QString PlaybackPreviewSurfaceAdapter::skinRootDirectory() const
{
    return m_links.coordinator != nullptr ? runtime::skinRootDirectory() : QString();
}

QString PlaybackPreviewSurfaceAdapter::outlineDirectory() const
{
    return m_links.coordinator != nullptr ? runtime::outlineDirectory() : QString();
}

QStringList PlaybackPreviewSurfaceAdapter::outlineFileNames() const
{
    return m_links.coordinator != nullptr ? runtime::outlineFileNames() : QStringList();
}

QString PlaybackPreviewSurfaceAdapter::outlineDisplayName(const QString& file) const
{
    return m_links.coordinator != nullptr ? runtime::outlineDisplayName(file) : QString();
}

QString PlaybackPreviewSurfaceAdapter::customOutlineFileName() const
{
    if (m_links.coordinator == nullptr || m_links.preview == nullptr)
        return {};
    return m_links.preview->customOutlineFileName();
}

void PlaybackPreviewSurfaceAdapter::setOutlineVariant(int variant, bool followDefault, bool persist)
{
    if (m_links.coordinator != nullptr && m_links.preview != nullptr)
        m_links.preview->setOutlineVariant(variant, followDefault, persist);
}

void PlaybackPreviewSurfaceAdapter::setCustomOutlineFile(const QString& path, bool persist)
{
    if (m_links.coordinator != nullptr && m_links.preview != nullptr)
        m_links.preview->setCustomOutlineFile(path, persist);
}

QVariantMap PlaybackPreviewSurfaceAdapter::previewRenderSettings() const
{
    if (m_links.coordinator == nullptr || m_links.preferences == nullptr)
        return {};
    return m_links.preferences->previewRenderSettings();
}

void PlaybackPreviewSurfaceAdapter::applyPreviewRenderSetting(const QString& key, const QVariant& value)
{
    if (m_links.coordinator != nullptr && m_links.preferences != nullptr)
        m_links.preferences->applyPreviewRenderSetting(key, value);
}

// The paths come from the saved video export settings, loaded anew on each call, so a change must
// be saved before this runs to take effect.
void PlaybackPreviewSurfaceAdapter::reloadHudFonts()
{
    const RuntimeContext* runtime = context();
    if (runtime == nullptr || runtime->previewRuntime == nullptr)
        return;
    const QStringList paths = app_preferences::readHudFontPaths(app_preferences::loadVideoExportSettings());
    // QStringList::value() answers an empty string past the end of the list, so with three stored
    // paths the last two arguments are empty and no index goes out of range.
    runtime->previewRuntime->setHudFontPaths(
        paths.value(0), paths.value(1), paths.value(2), paths.value(3), paths.value(4));
    // Asked for after the paths are set, so that the repaint can use them.
    runtime->previewRuntime->requestRepaint();
}

// Does nothing at all when the preview port is missing, since the decoder may be released only
// after that port has dropped the media binding.
void PlaybackPreviewSurfaceAdapter::releaseStageMediaForFileReplace()
{
    const RuntimeContext* runtime = context();
    if (runtime == nullptr || runtime->stageMediaHost == nullptr || m_links.preview == nullptr)
        return;
    // Three empty strings stand where reloadStageMedia() passes the chart path, track path and
    // video override. The media host is read from the context again after this call, so a host
    // cleared meanwhile is skipped.
    m_links.preview->syncChartPath(QString(), QString(), QString(), 0.0);
    // Only after the empty binding: no decoder keeps the file open.
    if (runtime->stageMediaHost != nullptr)
        runtime->stageMediaHost->releaseDecoderForFileReplace();
}

// Binds the current chart's media again, as after releaseStageMediaForFileReplace(). The binding
// needs a media host, a preview port and a chart path; the fonts are reloaded whenever there is a
// context.
void PlaybackPreviewSurfaceAdapter::reloadStageMedia()
{
    const RuntimeContext* runtime = context();
    if (runtime == nullptr)
        return;
    if (runtime->stageMediaHost != nullptr && !runtime->chartFilePath.isEmpty() && m_links.preview != nullptr) {
        const QString mediaOverride = m_links.workspace != nullptr ? m_links.workspace->document().video : QString();
        // A position before zero is raised to zero: at -1.5 the media is bound at 0.0. The
        // coordinator needs no test here, because context() answers null without one.
        m_links.preview->syncChartPath(runtime->chartFilePath, runtime->trackPath, mediaOverride,
            std::max(m_links.coordinator->currentPlaybackSecond(), 0.0));
    }
    reloadHudFonts();
}

// The order of the tests matters: the backend may be asked for its readiness only once the
// sound-effect runtime is known to exist.
void PlaybackPreviewSurfaceAdapter::applyPreviewAudioLevels()
{
    const RuntimeContext* runtime = context();
    // A backend that is not ready yet takes the levels in force when it comes up.
    if (runtime == nullptr || runtime->sfxRuntime == nullptr || !runtime->sfxRuntime->isBackendReady()
        || m_links.preview == nullptr)
        return;
    m_links.preview->applyPreviewAudioLevels();
}

// Ends the preview in a fixed order: the preview runtime first, then the clock and pending
// transactions through the coordinator, then the leftover marks in the context. Without a preview
// port the rest still runs, so no pending start survives.
void PlaybackPreviewSurfaceAdapter::shutdownPreview()
{
    RuntimeContext* runtime = context();
    if (runtime == nullptr)
        return;
    if (m_links.preview != nullptr)
        m_links.preview->shutdownPreviewRuntime();
    // The reference is valid because a non-null context() implies a coordinator.
    PlaybackCoordinator& coordinator = *m_links.coordinator;
    coordinator.setClockPlaying(false);
    // Pending start and seek transactions and the export's queued playback go back to idle.
    coordinator.cancelPendingTransactions(QStringLiteral("shutdown_preview"));
    coordinator.clearPlayingSeekRequest();
    // These fields hold work that was waiting to happen, namely a deferred start, a queued play
    // and its source, and seeks. Left set, they could be taken for requests of the next preview.
    runtime->clearDeferredStart();
    runtime->pendingPlayOperation = 0;
    runtime->pendingPlaySource.clear();
    runtime->pausedSeekMediaPending = false;
    runtime->stageSeekPending = false;
    runtime->clock.startPending = false;
    runtime->clock.lateVideoPending = false;
    // No completion or present of the ended preview matches anything from here on.
    runtime->activeTransaction = 0;
    // Pacing and lookahead describe the run that just ended and would mislead the next one.
    coordinator.resetPresentPacing();
    coordinator.resetLookaheadMarks();
    // The marks go to -1 and not to 0, because 0 is an ordinary time and could be taken for a real
    // earlier tick.
    runtime->lastPresentDiagMs = -1;
    runtime->lastTickWallNs = -1;
    runtime->lastTickSecond = -1.0;
    runtime->timelineSyncMs = -1;
    runtime->timelinePredictNs = -1;
}

// Answers a copy, so changing the result has no effect until it is passed to
// setPreviewAudioSettings().
PreviewAudioSettings PlaybackPreviewSurfaceAdapter::previewAudioSettings() const
{
    const RuntimeContext* runtime = context();
    return runtime != nullptr ? runtime->audioSettings : PreviewAudioSettings {};
}

void PlaybackPreviewSurfaceAdapter::setPreviewAudioSettings(const PreviewAudioSettings& settings)
{
    if (m_links.coordinator != nullptr && m_links.preferences != nullptr)
        m_links.preferences->setPreviewAudioSettings(settings);
}

// No settings are passed: the preferences port works from the settings it has in force, so new
// values must be set before this call.
void PlaybackPreviewSurfaceAdapter::saveAudioSettingsAsDefault()
{
    if (m_links.coordinator != nullptr && m_links.preferences != nullptr)
        m_links.preferences->saveAudioSettingsAsDefault();
}

void PlaybackPreviewSurfaceAdapter::restoreDefaultAudioSettings()
{
    if (m_links.coordinator != nullptr && m_links.preferences != nullptr)
        m_links.preferences->restoreDefaultAudioSettings();
}

} // namespace vorlane::runtime
