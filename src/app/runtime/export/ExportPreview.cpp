// The export preview: while the export page is open the editor's preview stage
// shows the export's look, and plays the difficulty chosen for export from a
// note list of its own (the audition scene).

#include "app/runtime/export/VideoExportHost.h"

#include "app/runtime/document/binding/TrackDurationProbe.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/PlaybackStateAuthority.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/services/ApplicationServices.h"
#include "app/services/analysis/AnalysisOverlayData.h"
#include "app/ui/settings/PreviewOptionTokens.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "export/video_export/VideoExportTask.h"
#include "timeline/TimelineRenderState.h"

#include <algorithm>

namespace vorlane::runtime {
namespace {

// Gives a reference to the workspace's live document, not a copy, so each call sees the chart as
// edited by then. The playback hooks depend on this to notice an edit.
const simai::SimaiDocument& documentOf(const Session& session)
{
    return session.services().workspace.document();
}

} // namespace

// Render settings -----------------------------------------------------------------

void VideoExportHost::applyPreviewSettings(const video_export::VideoExportTask& task)
{
    // Stores the task's look in the context and the appearance state, then hands the stored values
    // to the canvas. This changes the session's settings, unlike enterExportPreview, which sets
    // the same options on the canvas alone.
    RuntimeContext& c = m_context;
    PreviewAppearanceState& appearance = m_session.services().previewAppearance;
    c.showTimestamp = task.showTimestamp;
    c.showObjectStatsPreview = task.showObjectStatsHud;
    c.showObjectStatsExport = task.showObjectStatsHud;
    c.showChartInfoPreview = task.showChartInfoHud;
    c.showChartInfoExport = task.showChartInfoHud;
    // Out-of-range values are pulled to the nearest limit before they are stored: a brightness of
    // 1.4 becomes 1.0, and a flow speed of 0.5 becomes 1.0.
    c.brightnessOuter = std::clamp(task.backgroundBrightnessOuter, 0.0, 1.0);
    c.brightnessInner = std::clamp(task.backgroundBrightnessInner, 0.0, 1.0);
    c.layoutSquareScale = normalizeLayoutSquareScale(task.layoutSquareScale);
    c.fireworkBrightness = task.fireworkBrightness;
    c.fireworkStyle = task.fireworkStyle;
    c.smoothBrightness = task.smoothBrightness;
    c.backgroundScaleMode = task.backgroundScaleMode;
    c.tapFlowSpeed = std::clamp(task.tapFlowSpeed, 1.0, 10.0);
    c.touchFlowSpeed = std::clamp(task.touchFlowSpeed, 1.0, 10.0);
    appearance.slideEarlierOnTop = task.slideEarlierSecondAndTextOnTop;
    appearance.tapJudgeTextDistance = task.tapJudgeTextDistance;
    appearance.judgeEffectStyle = task.judgeEffectStyle;

    // The export's shape shows only while its preview does; it is never stored.
    if (c.exportPreviewActive && task.outputWidth > 0 && task.outputHeight > 0)
        m_session.setCanvasAspectRatio(false, double(task.outputWidth) / double(task.outputHeight));
    c.applyStageMediaLayout();

    // Without a canvas the settings are still stored, saved and announced; only the push is
    // skipped.
    if (PreviewCanvasPort* preview = c.previewRuntime) {
        preview->setShowTimestamp(c.showTimestamp);
        preview->setShowObjectStatsHud(c.showObjectStatsPreview);
        // The choice is stored above in any case, but the canvas is told only during the export
        // preview, because leaveExportPreview turns this display off for the editor.
        if (c.exportPreviewActive)
            preview->setShowChartInfoHud(task.showChartInfoHud);
        preview->setCenterDisplayMode(appearance.centerDisplay);
        preview->setBrightnessOuter(c.brightnessOuter);
        preview->setBrightnessInner(c.brightnessInner);
        preview->setLayoutSquareScale(c.layoutSquareScale);
        preview->setFireworkBrightness(c.fireworkBrightness);
        preview->setFireworkStyle(c.fireworkStyle);
        preview->setSmoothBrightness(c.smoothBrightness);
        preview->setScaleMode(c.backgroundScaleMode);
        preview->setTapFlowSpeed(c.tapFlowSpeed);
        preview->setTouchFlowSpeed(c.touchFlowSpeed);
        preview->setSlideEarlierOnTop(appearance.slideEarlierOnTop);
        preview->setTapJudgeTextDistance(appearance.tapJudgeTextDistance);
        preview->setJudgeEffectStyle(appearance.judgeEffectStyle);
        preview->requestRepaint();
    }
    // Saving and signalling come last, so a listener that reads the settings back finds the new
    // values already in place.
    m_session.persistSettings();
    ShellNotifications& shell = m_session.services().shell;
    emit shell.presentationChanged();
    emit shell.previewRenderSettingsChanged();
}

// Mode ------------------------------------------------------------------------------

void VideoExportHost::enterBlankExportPreview(const video_export::VideoExportTask& task)
{
    // Switches the stage to the export's look without loading notes. It is the common first step
    // of enterExportPreview, which adds a scene, and of prepareExportPage, which then empties the
    // stage.
    RuntimeContext& c = m_context;
    c.exportPreviewRevision += 1;
    // Raised before the media activity and layout calls below, so that they already run with the
    // export preview on.
    c.exportPreviewActive = true;
    // A chart without a background of its own shows the program's image.
    if (StageMediaHostPort* host = c.stageMediaHost)
        host->setDefaultImageFallback(true);
    m_session.updateStageMediaActivity();
    c.applyStageMediaLayout();
    if (PreviewCanvasPort* preview = c.previewRuntime) {
        preview->setSuppressDebugInfo(true);
        preview->setChartInfo(task.chartTitle, task.chartArtist, task.difficultyLabel, task.chartDesigner);
        preview->setShowChartInfoHud(c.showChartInfoPreview);
    }
}

bool VideoExportHost::enterExportPreview(int difficultyId, const video_export::VideoExportTask& task)
{
    // Both checks come before the first change, so a false result means that the preview, the
    // playback and the flags are as they were.
    if (difficultyId < 1 || difficultyId > 7 || documentOf(m_session).difficulty(difficultyId) == nullptr)
        return false;
    PreviewCanvasPort* preview = m_context.previewRuntime;
    if (preview == nullptr)
        return false;
    if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator())
        coordinator->resetTransientPreviewState();
    enterBlankExportPreview(task);
    const bool sized = task.outputWidth > 0 && task.outputHeight > 0;
    // The casts keep the fraction: 1920 by 1080 gives about 1.78, where integer division would
    // give 1. A task without a size shows a square.
    m_session.setCanvasAspectRatio(false, sized ? double(task.outputWidth) / double(task.outputHeight) : 1.0);
    // Must be set before the scene is installed, because configureIntroClock, called from there,
    // reads it to decide the click count.
    m_auditionClockCount = task.clockCountEnabled;
    installExportPreviewAuditionScene(difficultyId);

    // The page's look, for the preview only: the session's settings stay as they are.
    preview->setBrightnessOuter(task.backgroundBrightnessOuter);
    preview->setBrightnessInner(task.backgroundBrightnessInner);
    preview->setLayoutSquareScale(task.layoutSquareScale);
    preview->setFireworkBrightness(task.fireworkBrightness);
    preview->setFireworkStyle(task.fireworkStyle);
    preview->setSmoothBrightness(task.smoothBrightness);
    preview->setScaleMode(task.backgroundScaleMode);
    preview->setTapFlowSpeed(task.tapFlowSpeed);
    preview->setTouchFlowSpeed(task.touchFlowSpeed);
    preview->setShowTimestamp(task.showTimestamp);
    preview->setShowObjectStatsHud(task.showObjectStatsHud);
    // Replaces the value that enterBlankExportPreview took from the session's settings with the
    // page's own choice.
    preview->setShowChartInfoHud(task.showChartInfoHud);
    m_session.refreshExportIntroState();
    return true;
}

void VideoExportHost::prepareExportPage()
{
    // Shows an empty export stage until a difficulty is chosen. It does nothing unless the export
    // page is the active one, so a late call cannot clear the editor's preview.
    RuntimeContext& c = m_context;
    if (c.activePageId != QLatin1String("export"))
        return;
    // This raises exportPreviewActive, so the guard in removeExportPreviewAuditionScene lets the
    // next call through, and playback stops even if no scene was installed.
    enterBlankExportPreview(video_export::VideoExportTask {});
    removeExportPreviewAuditionScene();
    if (AudioRuntimePort* sfx = c.sfxRuntime)
        sfx->clearTimeline();
    // The signature stands for the notes on the canvas, so it is dropped together with the note
    // list emptied below.
    c.previewNoteSignature.clear();
    c.hitSoundsHeld = false;
    if (PreviewCanvasPort* preview = c.previewRuntime) {
        preview->setTimelineNotes({});
        preview->setValidationMarkers(AnalysisOverlayData {}); // revision 0: the empty set
    }
    m_session.clearProgressStatsCache();
}

void VideoExportHost::leaveExportPreview()
{
    // Undoes enterBlankExportPreview and any scene on top of it. The scene goes first, while
    // exportPreviewActive is still set: with a blank preview that flag alone gets the removal past
    // its guard, and clearing it earlier would leave playback running and the hooks in place.
    RuntimeContext& c = m_context;
    removeExportPreviewAuditionScene();
    if (PreviewCanvasPort* preview = c.previewRuntime) {
        preview->setSuppressDebugInfo(false);
        preview->setShowChartInfoHud(false);
        preview->setChartInfo(QString(), QString(), QString(), QString());
    }
    // Lowered before the activity and layout calls below, so that they run for the editor's state
    // again.
    c.exportPreviewActive = false;
    if (StageMediaHostPort* host = c.stageMediaHost)
        host->setDefaultImageFallback(false);
    m_session.updateStageMediaActivity();
    c.applyStageMediaLayout();
    m_session.setCanvasAspectRatio(false, 1.0);
}

// Intro clock -----------------------------------------------------------------------

void VideoExportHost::setClockCountEnabled(int difficultyId, bool enabled)
{
    // The choice is remembered even without a scene, and the next installation picks it up. With a
    // scene in place the clock is set up anew at once, and the coordinator then gets the current
    // second to match its index to the new clock.
    m_auditionClockCount = enabled;
    if (!m_context.exportAuditionActive)
        return;
    configureIntroClock(difficultyId);
    if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator())
        coordinator->syncIntroClockIndex(m_session.currentPlaybackSecond());
}

void VideoExportHost::configureIntroClock(int difficultyId)
{
    // Derives the clock from the live document each time. A missing difficulty resets it, so no
    // clock from an earlier chart stays behind.
    const simai::SimaiDocument& document = documentOf(m_session);
    const simai::SimaiDifficulty* difficulty = document.difficulty(difficultyId);
    if (difficulty == nullptr) {
        m_session.resetIntroClock();
        return;
    }
    const double bpm = chartIntroBpm(document, difficulty->chart);
    // Switched off means a count of 0; the tempo is still passed on.
    const int count = m_auditionClockCount ? chartClockCount(document) : 0;
    m_session.configureIntroClock(count, bpm);
}

// Audition scene --------------------------------------------------------------------

QList<TimelineNoteMarker> VideoExportHost::prepareTimelineNotes(int difficultyId)
{
    // Parses one difficulty and keeps the result in exportTimeline along with the id, text and
    // timing it came from, which hasCurrentAnalysedChart compares later. A missing difficulty
    // returns an empty list and leaves the stored result alone.
    const simai::SimaiDocument& document = documentOf(m_session);
    const simai::SimaiDifficulty* difficulty = document.difficulty(difficultyId);
    if (difficulty == nullptr)
        return {};
    const simai::SimaiTimingMetadata timing = simai::timingMetadataFromDocument(document);
    SimaiParseResult parsed = SimaiParser::parseForTimeline(difficulty->chart, timing);
    // Has to run before the parse result is moved into the state below, since it reads that
    // result.
    SimaiTimelineNotes built = simai::buildTimelineNotes(parsed, simai::firstFieldSeconds(document.first));

    ExportTimelineState& state = m_context.exportTimeline;
    state.difficulty = difficultyId;
    state.noteText = difficulty->chart;
    state.timing = timing;
    state.parse = std::move(parsed);
    state.notes = std::move(built.notes);
    state.signature = std::move(built.signature);
    state.prepared = true;
    return state.notes;
}

bool VideoExportHost::hasCurrentAnalysedChart(int difficultyId) const
{
    // The stored parse counts as current when id, note text and timing all match the live
    // document. An edit that is undone therefore matches again. The prepared flag plays no part,
    // so reinstalling a removed scene on an unchanged chart needs no new parse.
    if (difficultyId <= 0)
        return false;
    const simai::SimaiDocument& document = documentOf(m_session);
    const simai::SimaiDifficulty* difficulty = document.difficulty(difficultyId);
    const ExportTimelineState& state = m_context.exportTimeline;
    return difficulty != nullptr && state.difficulty == difficultyId && state.noteText == difficulty->chart
        && state.timing == simai::timingMetadataFromDocument(document);
}

void VideoExportHost::installExportPreviewAuditionScene(int difficultyId)
{
    // Makes one difficulty the thing the transport plays. Sound is silenced first, then the notes
    // go to the timeline state and the canvas, then the start second is settled and handed round,
    // and last come the sound effects, the intro clock and the hooks. It may run again on its own:
    // the second hook calls it after an edit.
    RuntimeContext& c = m_context;
    PreviewCanvasPort* preview = c.previewRuntime;
    const simai::SimaiDocument& document = documentOf(m_session);
    const simai::SimaiDifficulty* difficulty = document.difficulty(difficultyId);
    if (preview == nullptr || difficulty == nullptr)
        return;
    const QString noteText = difficulty->chart;
    PlaybackCoordinator* coordinator = m_session.playbackCoordinator();

    // Nothing of the editor's playback keeps sounding.
    m_session.preparePreviewSfxOnDemand();
    // Fetched only after preparePreviewSfxOnDemand, so that a runtime set up by that call is used
    // here.
    AudioRuntimePort* sfx = c.sfxRuntime;
    if (sfx != nullptr) {
        sfx->stopAll();
        sfx->clearRetainedPreviewPlayback();
    }
    c.exportAuditionActive = true;

    const simai::SimaiTimingMetadata timing = simai::timingMetadataFromDocument(document);
    const double offset = simai::firstFieldSeconds(document.first);
    if (!hasCurrentAnalysedChart(difficultyId))
        prepareTimelineNotes(difficultyId);
    ExportTimelineState& state = c.exportTimeline;
    const QList<TimelineNoteMarker> notes = state.notes;
    const QByteArray signature = state.signature;

    TimelineRuntimeState& timeline = c.timeline;
    TimelineBridgePort* bridge = timeline.bridge;
    if (TimelineChartIndexPort* index = timeline.chartIndex) {
        index->update(noteText, timing, offset);
        if (bridge != nullptr)
            bridge->setTimelineSnapshot(index->snapshot());
    }
    // The scene's notes are the applied parse of the current revision: the
    // transport plays them, sizes the content by them and parses nothing.
    timeline.pendingParse = {};
    timeline.appliedDifficulty = difficultyId;
    timeline.appliedChartText = noteText;
    timeline.appliedTiming = timing;
    timeline.appliedNotes = notes;
    timeline.contentHash = signature;
    // Equal numbers mark the parse as current. At revision 12 this stores 12; removing the scene
    // raises the revision to 13, and the scene's notes no longer pass for the editor's.
    timeline.appliedRequestId = timeline.chartRevision;
    timeline.appliedValid = true;
    c.validation.currentNoteListSignature = signature;
    state.prepared = true;

    preview->setTimelineNotes(notes);
    c.previewNoteSignature = signature;

    // Asked only now, because the content length follows from the applied notes set above. Without
    // a coordinator it is 0, which means unknown below.
    const double duration = coordinator != nullptr ? coordinator->contentDurationSeconds() : 0.0;
    if (bridge != nullptr)
        bridge->setDurationSeconds(duration);

    // A pending second of 0 or more wins; a negative one means that none was requested, and the
    // current position is kept. A request for 95 in content of 80 seconds starts at 80, while an
    // unknown length sets no upper limit.
    double start = c.pendingAuditionStartSecond >= 0.0 ? c.pendingAuditionStartSecond
                                                      : std::max(m_session.currentPlaybackSecond(), 0.0);
    if (duration > 0.0)
        start = std::min(start, duration);
    start = std::max(start, 0.0);
    // The request is used up, so a later rebuild starts from the position reached by then.
    c.pendingAuditionStartSecond = -1.0;

    // The media, the playback state, the timeline and the canvas all receive the same limited
    // second, so they agree on the position before playback starts.
    m_session.syncChartPath(c.chartFilePath, c.trackPath, document.video, start);
    if (PlaybackStateAuthority* authority = m_session.services().playbackStateAuthority)
        authority->movePausedSecond(QStringLiteral("install_export_preview_audition_scene"), start);
    if (bridge != nullptr)
        bridge->setPlayheadSecond(start, false);
    preview->setPlayheadSeconds(start, true);
    m_session.rebuildProgressStatsCache(notes);
    m_session.notifyPreviewPlayheadChanged();
    // A rate of zero or below is replaced by normal speed.
    if (sfx != nullptr)
        sfx->configureTimeline(notes, c.timingOffsets, c.clock.rate > 0.0 ? c.clock.rate : 1.0);

    configureIntroClock(difficultyId);
    m_session.refreshExportIntroState();
    // No seek is made while the intro overlay or its countdown is up. The flags are read after
    // refreshExportIntroState, so a change it makes to them counts.
    if (!c.introOverlayShown && !c.introCountdownActive)
        m_session.seekPreviewTo(start);

    // A start after an edit of this difficulty's notes rebuilds the scene first.
    const std::weak_ptr<bool> alive = m_alive;
    // The hooks hold a plain pointer to this host and can outlive it, so each tests the weak
    // pointer before it touches a member. They also keep their own copy of the note text as the
    // state to compare with.
    m_session.installPlaybackHooks(
        [this, alive, difficultyId, noteText](bool, double) {
            if (alive.expired())
                return false;
            // Looked up afresh by id, since a pointer kept from the installation could be stale
            // after an edit. A deleted difficulty counts as changed, and the rebuild then returns
            // without doing anything.
            const simai::SimaiDifficulty* now = documentOf(m_session).difficulty(difficultyId);
            return now != nullptr && now->chart == noteText;
        },
        [this, alive, difficultyId] {
            if (!alive.expired())
                installExportPreviewAuditionScene(difficultyId);
        });
}

void VideoExportHost::removeExportPreviewAuditionScene()
{
    // Takes the scene down but leaves exportPreviewActive set, so the stage keeps the export's
    // look until leaveExportPreview. Either flag is enough to go on; with both off, the editor's
    // own playback is not stopped.
    RuntimeContext& c = m_context;
    if (!c.exportAuditionActive && !c.exportPreviewActive)
        return;
    m_session.cancelIntroOverlay();
    m_session.stopPlayback(true);
    m_session.resetIntroClock();
    c.exportAuditionActive = false;
    // Otherwise the next start in the editor would still be checked against the scene's note text.
    m_session.clearPlaybackHooks();
    // The editor's timeline is parsed from the live chart again at the next start.
    if (c.exportTimeline.prepared) {
        // The flag makes a second removal leave the revision alone. The parsed notes stay in
        // exportTimeline for reuse by the next installation.
        c.exportTimeline.prepared = false;
        c.timeline.chartRevision += 1;
    }
}

void VideoExportHost::ensureTrackDuration()
{
    // A known length is never probed again. A probe that yields zero or less is repeated on the
    // next call.
    if (m_context.trackDurationSeconds > 0.0)
        return;
    m_context.trackDurationSeconds = probeAudioDurationSeconds(m_session.resolvedTrackPath());
}

} // namespace vorlane::runtime
