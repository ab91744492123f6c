/*
 * Connects the latency controller to the running session, so that metronome notes can stand in for
 * the document's notes and be taken out again. Document values and transport calls go to the
 * session, while the note list, its signature and the flags are written straight into the shared
 * runtime context. Notes have to be stored with setNoteList before they are sent to the preview,
 * because the preview step records the stored signature as the one on show. Leaving relies on
 * values read earlier: the caller hands back notes and render state, and this class puts back the
 * parse mark it saved itself.
 */
#include "app/runtime/latency/SessionLatencySandbox.h"

#include "app/runtime/playback/PlaybackStateAuthority.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/services/ApplicationServices.h"
#include "core/chart/analysis/TimelineNotes.h"
#include "core/chart/parser/SimaiParser.h"
#include "timeline/TimelineRenderState.h"

namespace vorlane::runtime {

// The runtime context is bound once here, so later calls reach the same object the session works
// on. The session and the services must outlive this host.
SessionLatencySandboxHost::SessionLatencySandboxHost(Session& session, ApplicationServices& services)
    : m_session(session)
    , m_services(services)
    , m_runtime(session.runtimeContext())
{
}

double SessionLatencySandboxHost::coordinatorDocumentBpm() const
{
    return m_session.documentBpm();
}

QStringList SessionLatencySandboxHost::chartTextsInDifficultyOrder() const
{
    const simai::SimaiDocument& document = m_services.workspace.document();
    QStringList texts;
    for (const int index : document.difficultyIndexes()) {
        // A listed index without a difficulty is left out, so a position in the result is not a
        // difficulty number. Indexes 2, 4 and 5 with 4 missing give two texts, at positions 0 and
        // 1.
        if (const simai::SimaiDifficulty* difficulty = document.difficulty(index))
            texts.append(difficulty->chart);
    }
    return texts;
}

QString SessionLatencySandboxHost::documentFirstField() const
{
    return m_services.workspace.document().first;
}

int SessionLatencySandboxHost::coordinatorDocumentClockCount() const
{
    return m_session.documentClockCount();
}

quint64 SessionLatencySandboxHost::workspaceGeneration() const
{
    return m_services.workspace.state().generation;
}

QString SessionLatencySandboxHost::currentTrackPath() const
{
    return m_session.currentTrackPath();
}

void SessionLatencySandboxHost::setDocumentBpm(double bpm)
{
    m_session.setDocumentBpm(bpm);
}

void SessionLatencySandboxHost::setDocumentOffsetSeconds(double seconds)
{
    m_session.setDocumentOffsetSeconds(seconds);
}

void SessionLatencySandboxHost::setDocumentClockCount(int count)
{
    m_session.setDocumentClockCount(count);
}

void SessionLatencySandboxHost::stopPlayback(bool keepPosition)
{
    m_session.stopPlayback(keepPosition);
}

bool SessionLatencySandboxHost::isPlaying() const
{
    return m_runtime.clock.playing;
}

// Asks the session for the second being played, whereas currentSecond() returns the position
// stored in the clock.
double SessionLatencySandboxHost::livePlaybackSecond() const
{
    return m_session.currentPlaybackSecond();
}

double SessionLatencySandboxHost::currentSecond() const
{
    return m_runtime.clock.position;
}

double SessionLatencySandboxHost::chartLengthSeconds() const
{
    // The chart's track: the metronome plays over it, and unlike the chart's
    // end it does not move when the metronome replaces the notes.
    return m_runtime.trackDurationSeconds;
}

void SessionLatencySandboxHost::preparePreviewSfxOnDemand()
{
    m_session.preparePreviewSfxOnDemand();
}

// Stops the sounding effects and also drops the retained preview playback, so neither is left over
// when the timeline is configured anew.
void SessionLatencySandboxHost::silencePreviewSfx()
{
    if (AudioRuntimePort* sfx = m_runtime.sfxRuntime) {
        sfx->stopAll();
        sfx->clearRetainedPreviewPlayback();
    }
}

void SessionLatencySandboxHost::configureSfxTimeline(const QList<TimelineNoteMarker>& notes)
{
    // A rate of 0 or below is replaced by 1.0, so the timeline is not configured with a stopped or
    // reversed speed. A rate of 0.5 is passed on unchanged.
    if (AudioRuntimePort* sfx = m_runtime.sfxRuntime)
        sfx->configureTimeline(notes, m_runtime.timingOffsets, m_runtime.clock.rate > 0.0 ? m_runtime.clock.rate : 1.0);
}

void SessionLatencySandboxHost::resumeSfxAt(double second)
{
    if (AudioRuntimePort* sfx = m_runtime.sfxRuntime)
        sfx->resetCursor(false, second);
}

void SessionLatencySandboxHost::applyPreviewAudioLevels()
{
    m_session.applyPreviewAudioLevels();
}

QList<TimelineNoteMarker> SessionLatencySandboxHost::noteList() const
{
    return m_runtime.timeline.appliedNotes;
}

QByteArray SessionLatencySandboxHost::noteListSignature() const
{
    return m_runtime.timeline.contentHash;
}

// Replaces notes and signature together, because the signature is what other state is compared
// against. Run this before setPreviewTimelineNotes(), which copies the stored signature rather
// than computing one from its argument.
void SessionLatencySandboxHost::setNoteList(const QList<TimelineNoteMarker>& notes, const QByteArray& signature)
{
    m_runtime.timeline.appliedNotes = notes;
    m_runtime.timeline.contentHash = signature;
    // Playability results belong to the notes on show.
    m_runtime.validation.currentNoteListSignature = signature;
}

QList<TimelineNoteMarker> SessionLatencySandboxHost::buildMetronomeNotes(
    const QString& chartText, double offsetSeconds, QByteArray* signature) const
{
    // Default timing metadata keeps the document's own timing out of the parse. The only shift
    // comes from offsetSeconds in the next step.
    const SimaiParseResult parsed = SimaiParser::parseForTimeline(chartText, simai::SimaiTimingMetadata {});
    SimaiTimelineNotes notes = simai::buildTimelineNotes(parsed, offsetSeconds);
    // The signature is optional. It and the notes are separate members of the result, so moving
    // one out leaves the other intact for the return.
    if (signature != nullptr)
        *signature = std::move(notes.signature);
    return std::move(notes.notes);
}

void SessionLatencySandboxHost::setPreviewTimelineNotes(const QList<TimelineNoteMarker>& notes)
{
    PreviewCanvasPort* canvas = m_runtime.previewRuntime;
    // Returning here leaves previewNoteSignature alone, so notes that no preview received are not
    // recorded as shown.
    if (canvas == nullptr)
        return;
    canvas->setTimelineNotes(notes);
    // The notes on show are the runtime's: a later paused refresh need not send them again.
    m_runtime.previewNoteSignature = m_runtime.timeline.contentHash;
}

void SessionLatencySandboxHost::rebuildTimelineIndex(const QString& chartText, double offsetSeconds)
{
    TimelineChartIndexPort* index = m_runtime.timeline.chartIndex;
    if (index == nullptr)
        return;
    // Uses the same default timing and offset as buildMetronomeNotes(), so that the drawn timeline
    // lines up with the notes built from the same text. The index is updated before its snapshot
    // goes to the bridge, otherwise the bridge would show the previous chart.
    index->update(chartText, simai::SimaiTimingMetadata {}, offsetSeconds);
    if (TimelineBridgePort* bridge = m_runtime.timeline.bridge)
        bridge->setTimelineSnapshot(index->snapshot());
}

// Wraps the bridge's state so that the caller can keep it and hand it back to
// setTimelineRenderState(). Without a bridge the result is an invalid QVariant.
QVariant SessionLatencySandboxHost::timelineRenderState() const
{
    const TimelineBridgePort* bridge = m_runtime.timeline.bridge;
    return bridge ? QVariant::fromValue(bridge->renderState()) : QVariant();
}

// A value that holds no render state, such as the invalid QVariant from a missing bridge, puts a
// default state on the timeline instead of leaving the present one.
void SessionLatencySandboxHost::setTimelineRenderState(const QVariant& state)
{
    if (TimelineBridgePort* bridge = m_runtime.timeline.bridge)
        bridge->setTimelineSnapshot(
            state.canConvert<timeline::TimelineRenderState>() ? state.value<timeline::TimelineRenderState>()
                                                              : timeline::TimelineRenderState {});
}

void SessionLatencySandboxHost::setSandboxActive(bool active)
{
    m_runtime.latencySandboxActive = active;
}

// Swaps the parse mark in and out. With mark 7 applied and revision 9, the first true saves 7 and
// writes 9. Another true at revision 10 writes 10 but still keeps 7, and false then restores 7.
void SessionLatencySandboxHost::setSandboxTimeline(bool built)
{
    TimelineRuntimeState& timeline = m_runtime.timeline;
    if (built) {
        // Saves on the first build only. A rebuild would otherwise save the metronome's own mark
        // over the document's.
        if (!m_sandboxTimeline) {
            m_savedAppliedValid = timeline.appliedValid;
            m_savedAppliedRequestId = timeline.appliedRequestId;
            m_sandboxTimeline = true;
        }
        // The metronome counts as the applied parse of the current revision.
        timeline.appliedValid = true;
        // Written on each build, so a rebuild after a revision change is marked as applied again.
        timeline.appliedRequestId = timeline.chartRevision;
        return;
    }
    // Without an earlier build the saved fields hold their defaults or old values, and writing
    // them back would spoil a live mark.
    if (!m_sandboxTimeline)
        return;
    // The document's parse mark comes back with its notes; a revision that
    // moved meanwhile makes the coordinator parse the chart again.
    m_sandboxTimeline = false;
    timeline.appliedValid = m_savedAppliedValid;
    timeline.appliedRequestId = m_savedAppliedRequestId;
}

void SessionLatencySandboxHost::installPlaybackHooks(std::function<void()> rebuild)
{
    // A gate that never lets a start through as it is: the coordinator drops
    // the hooks and runs the rebuild, which installs them again.
    m_session.installPlaybackHooks([](bool, double) { return false; }, std::move(rebuild));
}

void SessionLatencySandboxHost::clearPlaybackHooks()
{
    m_session.clearPlaybackHooks();
}

void SessionLatencySandboxHost::movePausedSecond(const QString& reason, double second)
{
    // Without a playback state authority the position stays where it is.
    if (m_services.playbackStateAuthority != nullptr)
        m_services.playbackStateAuthority->movePausedSecond(reason, second);
}

void SessionLatencySandboxHost::setTimelinePlayhead(double second)
{
    if (TimelineBridgePort* bridge = m_runtime.timeline.bridge)
        bridge->setPlayheadSecond(second, false);
}

void SessionLatencySandboxHost::setPreviewPlayhead(double second)
{
    if (PreviewCanvasPort* canvas = m_runtime.previewRuntime)
        canvas->setPlayheadSeconds(second, true);
}

void SessionLatencySandboxHost::notifyPreviewPlayheadChanged()
{
    m_session.notifyPreviewPlayheadChanged();
}

// The host is a base class listed ahead of the controller, so it is already built when its address
// is passed on. Swapping the two bases would hand over an object not yet constructed.
SessionLatencySandbox::SessionLatencySandbox(Session& session, ApplicationServices& services)
    : detail::SessionLatencySandboxHostMember(session, services)
    , latency::LatencySandboxController(&sandboxHost, &session)
{
}

std::function<std::unique_ptr<LatencyEngine>(Session&)> latencySandboxBuilder(ApplicationServices& services)
{
    // The services are captured by reference and must outlive both this builder and the sandboxes
    // it makes.
    return [&services](Session& session) -> std::unique_ptr<LatencyEngine> {
        return std::make_unique<SessionLatencySandbox>(session, services);
    };
}

} // namespace vorlane::runtime
