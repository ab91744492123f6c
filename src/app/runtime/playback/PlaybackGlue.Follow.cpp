/*
 * Maps between chart text positions and playback seconds through the timeline chart index, and
 * gives the editor the text range that belongs to a second. followPlaybackSecond decides whether
 * to publish and whether to reveal; publishFollowForSecond then takes the cached range or looks up
 * a new one, and hands the state to the editor sync service. The cache lives in the runtime
 * context and is tested by time alone, so it has to be cleared whenever the chart behind it
 * changes. Without an index the position queries return 0 or false.
 */
#include "app/runtime/playback/PlaybackGlue.h"

#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/services/ApplicationServices.h"
#include "common/Logging.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The chart index queries and the editor follow: which chart text the notes at
// a playback second are, looked up once per range and published to the editor.

namespace vorlane::runtime {

namespace {

constexpr double kFollowTolerance = 1e-6;

} // namespace

double PlaybackCoordinator::timelineSecondForCursor(int line, int column) const
{
    const TimelineChartIndexPort* index = m_context.timeline.chartIndex;
    if (index == nullptr)
        return 0.0;
    // The lookup is the same on both paths; the timer and the log line are kept to debug output.
    if (!m_context.runtimeDebugOutput)
        return index->secondAtSourcePosition(line, column);
    QElapsedTimer elapsed;
    elapsed.start();
    const double second = index->secondAtSourcePosition(line, column);
    logging::writeLogLine(logging::LogChannel::Runtime, u"timeline/cursor_map"_s,
        u"action=timeline_second_for_cursor line=%1 col=%2 second=%3 elapsed_ms=%4"_s.arg(line)
            .arg(column)
            .arg(second, 0, 'f', 6)
            .arg(double(elapsed.nsecsElapsed()) / 1e6, 0, 'f', 3));
    return second;
}

// Unlike timelineSecondForCursor, this can report failure. Without an index the output is not
// written.
bool PlaybackCoordinator::sourcePositionToSecond(int line, int column, double* second) const
{
    const TimelineChartIndexPort* index = m_context.timeline.chartIndex;
    return index != nullptr && index->secondForSourcePosition(line, column, second);
}

// Both outputs are optional and are written only on success, so a caller's values survive a false
// result.
bool PlaybackCoordinator::selectionToSeconds(int start, int end, double* startSecond, double* endSecond) const
{
    const TimelineChartIndexPort* index = m_context.timeline.chartIndex;
    if (index == nullptr || !hasCurrentChart())
        return false;
    const timeline::TimelineSelectionSpan span = index->selectionTimeSpan(
        currentChartText(), start, end, m_context.tapFlowSpeed, m_context.touchFlowSpeed);
    if (!span.found)
        return false;
    if (startSecond)
        *startSecond = span.startSecond;
    if (endSecond)
        *endSecond = span.endSecond;
    return true;
}

void PlaybackCoordinator::followPlaybackSecond(bool revealIfPlaying, bool revealIfPaused, double second)
{
    const bool chart = hasCurrentChart();
    if (!m_context.followSuppressed && chart) {
        // The caller gives one wish for each transport state. With (true, false) the editor
        // scrolls during playback but not while paused, and with following off it does not scroll
        // at all.
        const bool reveal = m_context.followPreview && (m_clock.playing ? revealIfPlaying : revealIfPaused);
        publishFollowForSecond(reveal, second);
        return;
    }
    publishEmptyFollowState();
    // A mere suppression keeps the cache, so following can go on afterwards without a new lookup.
    if (!chart)
        clearFollowCache();
}

void PlaybackCoordinator::publishFollowForSecond(
    bool reveal, double second, qint64* lookupNs, qint64* publishNs, timeline::TimelineFollowRange* found)
{
    if (lookupNs)
        *lookupNs = 0;
    if (publishNs)
        *publishNs = 0;
    if (!m_context.followPreview || !hasCurrentChart()) {
        publishEmptyFollowState();
        clearFollowCache();
        return;
    }
    // A negative source second means that no redirect is set. With a redirect from 3.0 to 3.5, a
    // second of 3.0000005 becomes 3.5. It comes before the cache test, so that the test sees the
    // redirected second.
    if (m_context.anchorRedirectFromSecond >= 0.0
        && std::abs(second - m_context.anchorRedirectFromSecond) <= kFollowTolerance)
        second = m_context.anchorRedirectToSecond;

    const bool timed = lookupNs != nullptr || publishNs != nullptr;
    QElapsedTimer stopwatch;
    if (!followCacheCovers(second)) {
        const TimelineChartIndexPort* index = m_context.timeline.chartIndex;
        timeline::TimelineFollowRange range;
        if (timed)
            stopwatch.start();
        const bool hit = index != nullptr && index->followRangeAt(std::max(second, 0.0), &range) && range.found;
        // Asking for this time also sets timed, so the stopwatch is running here. On a cache hit
        // the value stays 0.
        if (lookupNs)
            *lookupNs = stopwatch.nsecsElapsed();
        // A second without a range also drops the old one, so the next call starts from a fresh
        // lookup.
        if (!hit) {
            clearFollowCache();
            publishEmptyFollowState();
            return;
        }
        storeFollowCache(range);
    }
    const timeline::TimelineFollowRange& range = m_context.followCache;
    if (found)
        *found = range;
    EditorFollowState state;
    state.difficultyId = m_context.currentDifficulty;
    // The document's applied revision is preferred; the workspace revision serves only when there
    // is no document session.
    state.revision
        = m_document != nullptr ? m_document->appliedWorkspaceRevision() : m_services.workspace.state().revision;
    state.start = range.selectionStart;
    state.end = range.selectionEnd;
    state.caret = range.caret;
    state.active = true;
    state.reveal = reveal;
    state.playbackActive = m_clock.playing;
    if (timed)
        stopwatch.start();
    m_services.editorSync.setFollowState(state);
    if (publishNs)
        *publishNs = stopwatch.nsecsElapsed();
}

void PlaybackCoordinator::publishEmptyFollowState()
{
    EditorFollowState state;
    // Even an empty state tells the editor whether playback is running.
    state.playbackActive = m_clock.playing;
    m_services.editorSync.setFollowState(state);
}

void PlaybackCoordinator::clearFollowCache()
{
    m_context.followCacheValid = false;
    m_context.followCache = {};
}

void PlaybackCoordinator::storeFollowCache(const timeline::TimelineFollowRange& range)
{
    m_context.followCache = range;
    m_context.followCacheValid = true;
}

bool PlaybackCoordinator::followCacheCovers(double second) const
{
    if (!m_context.followCacheValid || !m_context.followCache.found)
        return false;
    // The tolerance moves both edges earlier by the same amount. For a range of 2.0 to 2.5, a
    // second of 1.9999995 is already covered and 2.4999995 no longer is, so the next range is
    // looked up there.
    const double t = std::max(second, 0.0) + kFollowTolerance;
    if (t < m_context.followCache.startSecond)
        return false;
    const double end = m_context.followCache.endSecond;
    // An end that is not finite leaves the range open, so it covers everything from its start on.
    return std::isfinite(end) ? t < end : true;
}

} // namespace vorlane::runtime
