/*
 * Moves the editor between its chart, metadata, latency and export pages and rebuilds the chart's
 * runtime state on the way. A switch that carries the playback position over reads it before
 * stopping playback, and only then writes the new difficulty and page id into the shared
 * DocumentSessionState. Playback, timeline, preview and media are reached through hooks that may
 * be empty, so each one is tested before the call. Opening a difficulty and clearing the editor
 * both go through resetChartRuntimeState, and the tab selection for a difficulty is finished later
 * from the event queue.
 */
#include "app/runtime/document/DocumentSessionHost.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/services/workspace/ChartWorkspace.h"

#include <QFileInfo>

#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

constexpr int kTimelineTab = 0;

// While one of these pages is open currentDifficultyId is 0, so the session counts as showing no
// difficulty chart.
bool isOverlayPage(const QString& page)
{
    return page == u"export"_s || page == u"latency"_s;
}

} // namespace

bool DocumentSessionHost::hasDifficulty(int id) const
{
    // The id 0 means no difficulty and fails the range test. The workspace is a QPointer and may
    // have become null, so it is tested before its state is read.
    return id >= 1 && id <= 7 && m_workspace && m_workspace->state().hasDocument
        && m_workspace->document().difficulty(id);
}

bool DocumentSessionHost::hasCurrentDifficultyChart() const
{
    return hasDifficulty(m_state->currentDifficultyId);
}

bool DocumentSessionHost::isDifficultyPageActive() const
{
    // The page id alone is not enough: clearEditorPresentation leaves "chart" active with
    // difficulty 0.
    return m_state->activePageId == u"chart"_s && hasCurrentDifficultyChart();
}

void DocumentSessionHost::leaveLatencySandbox()
{
    if (m_hooks.leaveLatencySandbox)
        m_hooks.leaveLatencySandbox();
}

void DocumentSessionHost::deactivateExportPage()
{
    if (m_hooks.deactivateExportPage)
        m_hooks.deactivateExportPage();
}

void DocumentSessionHost::stopPlaybackForPageChange()
{
    // Passing true asks for the position to be kept; the callers that need it have already read
    // the second.
    if (m_hooks.stopPlayback)
        m_hooks.stopPlayback(true);
    if (m_hooks.clearPlaybackStartState)
        m_hooks.clearPlaybackStartState();
}

void DocumentSessionHost::setTabsAvailable(bool available)
{
    if (!m_hooks.setBottomPanelTabAvailable)
        return;
    for (int tab = 0; tab < 3; ++tab)
        m_hooks.setBottomPanelTabAvailable(tab, available);
}

void DocumentSessionHost::refreshPresentation()
{
    // The dirty state comes first, so that a title built from it shows the new value.
    m_fileFlow.refreshDirtyState();
    if (m_hooks.updateWindowTitle)
        m_hooks.updateWindowTitle();
}

void DocumentSessionHost::clearValidationMessages()
{
    if (m_hooks.clearValidationMessages)
        m_hooks.clearValidationMessages();
}

double DocumentSessionHost::playbackSecond() const
{
    if (m_hooks.currentPlaybackSecond)
        return m_hooks.currentPlaybackSecond();
    // With neither hook present the position is 0.0. Callers clamp the result, since it is not
    // limited to non-negative seconds here.
    return m_hooks.anchorSecond ? m_hooks.anchorSecond() : 0.0;
}

void DocumentSessionHost::syncStageMedia(double second)
{
    if (m_state->currentFilePath.isEmpty() || !m_hooks.syncStageMediaChart)
        return;
    const QString video = m_workspace ? m_workspace->document().video : QString();
    m_hooks.syncStageMediaChart(m_state->currentFilePath, m_state->currentTrackPath, video, second);
}

// Shows a difficulty in the editor, keeping the playback second where that makes sense. A missing
// difficulty returns false before any state or hook is touched.
bool DocumentSessionHost::ensureDifficultyPageActive(int difficultyId)
{
    if (!hasDifficulty(difficultyId))
        return false;
    const QString page = m_state->activePageId;
    const bool showsChart = m_hooks.coordinatorShowsChart && m_hooks.coordinatorShowsChart();
    // A pending position reset wins over every reason to keep the second. On the metadata page at
    // 12.5 s the switch resumes at 12.5; with the reset pending it starts at 0.0.
    const bool keep = !m_state->positionResetPending
        && (showsChart || m_state->latencySandboxActive || page == u"metadata"_s || m_state->exportPreviewActive
            || isOverlayPage(page));
    // Has to be read before the steps below leave the sandbox and stop playback.
    const double second = keep ? std::max(playbackSecond(), 0.0) : 0.0;
    // The request counts for one switch only; the next one may keep its position again.
    m_state->positionResetPending = false;

    leaveLatencySandbox();
    deactivateExportPage();
    stopPlaybackForPageChange();
    m_state->currentDifficultyId = difficultyId;
    // Opening the latency or export page zeroes currentDifficultyId but leaves this one, which is
    // also the value handed to saveChartSettings.
    m_state->lastDifficultyId = difficultyId;
    if (page.isEmpty() || page == u"metadata"_s || page == u"welcome"_s || isOverlayPage(page))
        m_state->activePageId = u"chart"_s;

    // Taken before the reset, because a reset that drops the position also resets the timeline
    // with its waveform.
    const bool hadWaveform = m_hooks.takeTimelineWaveform && m_hooks.takeTimelineWaveform();
    // resetChartRuntimeState sets the duration to 0.0, so the old value is held for the branch
    // without a waveform.
    const double trackDuration = m_state->chartTrackDurationSeconds;
    resetChartRuntimeState(keep, false);
    if (keep) {
        // The reset has just stopped playback, so the kept second is given again to the playback
        // state, the working position, the timeline and the preview, all with the same value.
        if (m_hooks.movePausedSecond)
            m_hooks.movePausedSecond(u"switch_to_difficulty_field"_s, second);
        m_state->workingPosition = { true, difficultyId, second };
        if (m_hooks.setTimelinePlayhead)
            m_hooks.setTimelinePlayhead(second);
        if (m_hooks.setPreviewPlayhead)
            m_hooks.setPreviewPlayhead(second);
    } else {
        m_state->workingPosition = {};
    }
    if (hadWaveform) {
        if (m_hooks.reapplyTimelineWaveform)
            m_hooks.reapplyTimelineWaveform();
    } else {
        if (trackDuration > 0.0)
            m_state->chartTrackDurationSeconds = trackDuration;
        if (m_hooks.refreshTrack)
            m_hooks.refreshTrack(-1.0);
    }
    syncStageMedia(m_hooks.anchorSecond ? m_hooks.anchorSecond() : second);
    setTabsAvailable(true);
    if (m_hooks.setBottomPanelTab)
        m_hooks.setBottomPanelTab(kTimelineTab);
    if (m_hooks.setTimelineFollowPreview)
        m_hooks.setTimelineFollowPreview(m_state->followPreview);
    if (m_hooks.applyPreviewAudioLevels)
        m_hooks.applyPreviewAudioLevels();
    if (m_hooks.notifyPreviewPlayheadChanged)
        m_hooks.notifyPreviewPlayheadChanged();
    refreshPresentation();

    // Only the latest of several quick switches selects the tab.
    QTimer::singleShot(0, this, [this, difficultyId] {
        // Runs before the test below, so that the comparison sees the current difficulty and page.
        if (m_hooks.takeRuntimeState)
            m_hooks.takeRuntimeState();
        // After quick switches to 3 and then 5, the step queued for 3 finds 5 as the current
        // difficulty and stops. It also stops when another page was opened in the meantime.
        if (difficultyId != m_state->currentDifficultyId || !isDifficultyPageActive())
            return;
        if (m_hooks.selectBottomPanelTab)
            m_hooks.selectBottomPanelTab(kTimelineTab);
        if (m_hooks.refreshTimelineFromChart)
            m_hooks.refreshTimelineFromChart();
    });
    if (m_hooks.saveChartSettings)
        m_hooks.saveChartSettings(m_state->lastDifficultyId);
    if (m_hooks.recordChartSwitch)
        m_hooks.recordChartSwitch(difficultyId);
    return true;
}

bool DocumentSessionHost::activateMetadataPage()
{
    const bool showsChart = m_hooks.coordinatorShowsChart && m_hooks.coordinatorShowsChart();
    // When the coordinator shows no chart, the selected difficulty is loaded first so that the
    // metadata page has one behind it. Having no valid selection is no failure; the page opens
    // anyway.
    if (!showsChart && m_workspace) {
        const int selected = m_workspace->state().selectedDifficulty;
        if (hasDifficulty(selected) && !ensureDifficultyPageActive(selected))
            return false;
    }
    leaveLatencySandbox();
    deactivateExportPage();
    stopPlaybackForPageChange();
    // Set after the difficulty switch above, which may have changed the page to "chart". The tab
    // step that switch queued then finds another page active and does nothing.
    m_state->activePageId = u"metadata"_s;
    setTabsAvailable(false);
    clearValidationMessages();
    refreshPresentation();
    return true;
}

bool DocumentSessionHost::openLatencyPage()
{
    deactivateExportPage();
    // Read before playback stops, then used for both the paused position and the stage media.
    const double second = std::max(playbackSecond(), 0.0);
    stopPlaybackForPageChange();
    if (m_hooks.movePausedSecond)
        m_hooks.movePausedSecond(u"switch_to_latency_field"_s, second);
    m_state->currentDifficultyId = 0;
    m_state->activePageId = u"latency"_s;
    setTabsAvailable(true);
    if (m_hooks.setBottomPanelTab)
        m_hooks.setBottomPanelTab(kTimelineTab);
    syncStageMedia(second);
    if (m_hooks.previewExternalStageBackground) {
        const QString folder
            = m_state->currentFilePath.isEmpty() ? QString() : QFileInfo(m_state->currentFilePath).absolutePath();
        // Videos come first in the lookup, so a found ".mp4" is the folder's background video.
        m_hooks.previewExternalStageBackground(
            findChartBackgroundFile(folder, true).endsWith(u".mp4"_s, Qt::CaseInsensitive));
    }
    if (m_hooks.refreshTrack)
        m_hooks.refreshTrack(-1.0);
    clearValidationMessages();
    refreshPresentation();
    // Entered last, once page id, tabs, media and track are in place for the latency page.
    if (m_hooks.enterLatencySandbox)
        m_hooks.enterLatencySandbox();
    return true;
}

bool DocumentSessionHost::openExportPage()
{
    // Kept aside because the state's difficulty is zeroed below, while activateExportPage still
    // needs to know which one to export.
    const int difficultyId = m_state->currentDifficultyId;
    // A negative value in this field means no start second, so -0.4 is stored as 0.0.
    m_state->exportPageStartSecond = std::max(playbackSecond(), 0.0);
    leaveLatencySandbox();
    deactivateExportPage();
    stopPlaybackForPageChange();
    m_state->currentDifficultyId = 0;
    m_state->activePageId = u"export"_s;
    setTabsAvailable(false);
    clearValidationMessages();
    refreshPresentation();
    if (m_hooks.activateExportPage)
        m_hooks.activateExportPage(difficultyId);
    // Read back instead of returning true, so that a hook which moved to another page makes the
    // call report false.
    return m_state->activePageId == u"export"_s;
}

bool DocumentSessionHost::leaveOverlayPage()
{
    // Outside the overlay pages there is nothing to leave, which counts as success.
    return isOverlayPage(m_state->activePageId) ? activateMetadataPage() : true;
}

bool DocumentSessionHost::clearEditorPresentation()
{
    leaveLatencySandbox();
    deactivateExportPage();
    m_state->currentDifficultyId = 0;
    m_state->activePageId = u"chart"_s;
    m_state->workingPosition = {};
    setTabsAvailable(false);
    clearValidationMessages();
    resetChartRuntimeState(false, false);
    refreshPresentation();
    return true;
}

// Drops what was derived from the shown chart and stops playback. It leaves page id, difficulty
// and working position alone; callers set those themselves.
void DocumentSessionHost::resetChartRuntimeState(bool keepPosition, bool clearNotes)
{
    // Without an open document no notes can remain valid, whatever the caller asked for.
    if (!m_workspace || !m_workspace->state().hasDocument)
        clearNotes = true;
    m_state->chartTrackDurationSeconds = 0.0;
    // The caches are emptied before the views are reset, because the views take over the findings
    // left in the caches.
    if (m_hooks.resetChartCaches)
        m_hooks.resetChartCaches(clearNotes);
    if (m_hooks.stopPlayback)
        m_hooks.stopPlayback(keepPosition);
    if (m_hooks.resetChartViews)
        m_hooks.resetChartViews(!keepPosition, clearNotes);
    // Stage media survives only when the position is kept and a chart file is open.
    if ((!keepPosition || m_state->currentFilePath.isEmpty()) && m_hooks.clearStageMedia)
        m_hooks.clearStageMedia();
    if (m_hooks.notifyPreviewPlayheadChanged)
        m_hooks.notifyPreviewPlayheadChanged();
}

void DocumentSessionHost::resetWorkingPositionRuntime()
{
    leaveLatencySandbox();
    if (m_hooks.clearAnchorRedirect)
        m_hooks.clearAnchorRedirect();
    resetChartRuntimeState(false, true);
    // Placed after the reset, so the paused position ends at the start of the chart.
    if (m_hooks.movePausedSecond)
        m_hooks.movePausedSecond(u"reset_working_position"_s, 0.0);
}

} // namespace vorlane::runtime
