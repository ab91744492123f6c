/*
 * Keeps the preview's clock, track length, timeline and stage notes in step with the open chart. A
 * text change goes through refreshTimelineFromChart, which updates the timeline snapshot and
 * registers a parse request; the parse is taken over once the analysis service holds a result that
 * matches it. Track changes go through refreshTrack, which shows a placeholder and replaces it
 * when the waveform worker answers. Most state sits in the shared RuntimeContext and
 * PlaybackClockState, so late answers are compared with that state before use. Readers outside get
 * token-stamped snapshots, and the token belongs to a binding that can be revoked.
 */
#include "app/runtime/playback/PlaybackGlue.h"

#include "app/runtime/playback/transport/FramePacing.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/runtime/playback/TimelineCommandGate.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/runtime/playback/ports/WaveformServicePort.h"
#include "preview/runtime/stats/PreviewProgressStats.h"
#include "app/services/ApplicationServices.h"
#include "app/services/analysis/AnalysisOverlayData.h"
#include "audio/bass/BassAudioFileDecoder.h"
#include "common/Logging.h"
#include "common/MemoryStageLog.h"
#include "common/ProcessIdentity.h"
#include "common/SessionMarkers.h"
#include "common/StartupBeacon.h"
#include "core/chart/parser/document/PropertyLookup.h"
#include "timeline/TimelineInteractionLog.h"
#include "timeline/TimelineRenderState.h"
#include "timeline/waveform/WaveformCacheService.h"
#include "timeline/waveform/WaveformPaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane {

// Out of line so that each interface has one home for its vtable.
PlaybackStateFeed::~PlaybackStateFeed() = default;
PlaybackControl::~PlaybackControl() = default;
PlaybackStateAuthority::~PlaybackStateAuthority() = default;
AudioClockSource::~AudioClockSource() = default;
PreviewPlaybackPort::~PreviewPlaybackPort() = default;

QDebug operator<<(QDebug debug, const PlaybackBindingToken& token)
{
    // The saver restores the stream's own spacing on return, so nospace() here does not run on
    // into whatever the caller prints next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "PlaybackBindingToken(epoch=" << token.epoch << " revision=" << token.revision
                    << " sequence=" << token.sequence << ')';
    return debug;
}

QDebug operator<<(QDebug debug, const PlaybackStateSnapshot& snapshot)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "PlaybackStateSnapshot(" << snapshot.token << " position=" << snapshot.position
                    << " duration=" << snapshot.duration << " lowerBound=" << snapshot.lowerBound
                    << " rate=" << snapshot.rate << " state=" << snapshot.transportState << ')';
    return debug;
}

} // namespace vorlane

namespace vorlane::runtime {

namespace {

// Joins action and details into one line. Details are trimmed first, so " x=1 " with action
// "apply" gives "action=apply x=1", and blank details leave no trailing space.
void writeActionLine(logging::LogChannel channel, const QString& tag, const QString& action, const QString& details)
{
    const QString trimmed = details.trimmed();
    QString message = u"action="_s + action;
    if (!trimmed.isEmpty())
        message += u' ' + trimmed;
    logging::writeLogLine(channel, tag, message);
}

} // namespace

double clampCanvasAspectRatio(double ratio)
{
    // Non-finite values have to be caught before the clamp, since std::clamp hands a NaN back
    // unchanged. Zero, negative and infinite ratios become 1.0; of the rest, 0.5 becomes 1.0, 1.78
    // is kept and 4.0 becomes 3.0.
    if (!std::isfinite(ratio) || ratio <= 0.0)
        return 1.0;
    return std::clamp(ratio, 1.0, 3.0);
}

// The guard object is the receiver context of the connections made below. Their lambdas capture
// this, so the connections must end with the coordinator; the guard is a child of the session,
// which can live longer.
PlaybackCoordinator::PlaybackCoordinator(QObject& session, ApplicationServices& services, RuntimeUiContext& uiContext,
    RuntimeContext& context, PlaybackClockState& clock, PlaybackPreferencesPort& preferences,
    PlaybackValidationPort* validation, PlaybackDocumentPort* document, PlaybackPreviewPort& preview, quint64 epoch)
    : m_session(session)
    , m_services(services)
    , m_uiContext(uiContext)
    , m_context(context)
    , m_clock(clock)
    , m_preferences(preferences)
    , m_validation(validation)
    , m_document(document)
    , m_preview(preview)
    , m_bottomPanel(BottomPanelTabs::Hooks {
          [this] { refreshBottomTimeline(); },
          [this] { emit m_services.shell.presentationChanged(); },
      })
    , m_guard(new QObject(&session))
{
    // An epoch of 0 asks for a fresh number; any other value is taken over as given.
    m_binding.epoch = epoch != 0 ? epoch : nextBindingSequence();
    m_binding.valid = true;

    QObject::connect(&m_services.analysis, &AnalysisService::parseReady, m_guard, [this] {
        if (m_binding.valid)
            applyParsedChart();
    });
    QObject::connect(&m_services.analysis, &AnalysisService::analysisReady, m_guard, [this] {
        if (m_binding.valid)
            applyAnalysisResult();
    });
    // The end of playback re-applies an analysis that arrived while playing.
    QObject::connect(&m_services.shell, &ShellNotifications::presentationChanged, m_guard, [this] {
        if (!m_binding.valid)
            return;
        // Analysis is suspended while the clock plays. The suspension is lifted before the result
        // is applied, so applyAnalysisResult meets a service that is already running again.
        m_services.analysis.setSuspended(m_clock.playing);
        if (!m_clock.playing)
            applyAnalysisResult();
    });
}

PlaybackCoordinator::~PlaybackCoordinator()
{
    // Deleting the guard drops the connections made with it as context, and turns null the guarded
    // pointer that a waiting waveform callback tests. If the session has already deleted its
    // child, this pointer is null and the delete does nothing.
    delete m_guard.data();
}

// Binding ----------------------------------------------------------------------

void PlaybackCoordinator::setBindingRevision(quint64 revision)
{
    m_binding.revision = revision;
}

void PlaybackCoordinator::revokeBinding()
{
    // The play range is dropped even when the binding was revoked before. The numbers below move
    // on the first call alone, so revoking twice costs one epoch, not two.
    m_rangeStartSecond = 0.0;
    m_rangeEndSecond = 0.0;
    if (!m_binding.valid)
        return;
    m_binding.valid = false;
    m_binding.epoch += 1;
    m_binding.sequence += 1;
}

bool PlaybackCoordinator::bumpBindingSequence()
{
    // A revoked binding keeps its numbers as they are; the false result tells the caller that
    // there was nothing to advance.
    if (!m_binding.valid)
        return false;
    m_binding.sequence += 1;
    return true;
}

PlaybackStateSnapshot PlaybackCoordinator::transportSnapshot() const
{
    // After a revocation the snapshot still carries the current token, while the remaining fields
    // stay at the defaults of the struct. The token is therefore set before the validity test.
    PlaybackStateSnapshot snapshot;
    snapshot.token = m_binding.token();
    if (!m_binding.valid)
        return snapshot;
    snapshot.position = snapshotPosition();
    snapshot.duration = snapshotDuration();
    snapshot.lowerBound = snapshotLowerBound();
    snapshot.rate = snapshotRate();
    snapshot.transportState = snapshotTransportState();
    return snapshot;
}

bool PlaybackCoordinator::isCurrentBinding(const PlaybackBindingToken& token) const
{
    // Equality alone is not enough: a revoked binding still yields a token, and one taken after
    // the revocation would compare equal to it. The flag refuses that one too.
    return m_binding.valid && token == m_binding.token();
}

double PlaybackCoordinator::snapshotPosition() const
{
    if (!m_binding.valid)
        return 0.0;
    // While the intro overlay plays, its own second is the position and is passed on without a
    // floor. The clock position is floored at 0, so -0.2 reads as 0.
    if (introOverlayPlaying())
        return m_context.introSecond;
    return std::max(0.0, m_clock.position);
}

double PlaybackCoordinator::snapshotDuration() const
{
    return m_binding.valid ? previewDurationSeconds() : 0.0;
}

double PlaybackCoordinator::snapshotLowerBound() const
{
    return m_binding.valid ? introStartSecond() : 0.0;
}

double PlaybackCoordinator::snapshotRate() const
{
    // The fallback is 1.0 and not 0, so a reader that scales or divides by the rate still gets a
    // usable number from a revoked binding.
    return m_binding.valid ? m_clock.rate : 1.0;
}

quint32 PlaybackCoordinator::snapshotTransportState() const
{
    return m_binding.valid ? static_cast<quint32>(m_clock.transportState) : 0u;
}

// Authority and clock source ---------------------------------------------------

void PlaybackCoordinator::setAuthoritativeRate(double rate)
{
    // The lower bound also serves as the fallback: 0.1, NaN and infinity all end at 0.25, whereas
    // 1.5 is stored as it is.
    m_clock.rate = std::isfinite(rate) && rate > 0.25 ? rate : 0.25; // never an infinite or NaN rate
}

void PlaybackCoordinator::anchorClockSecond(double second)
{
    // A running clock derives its second from this anchor, so moving it in mid play would make the
    // playhead jump. A paused seek that still waits for its media keeps its anchor as well.
    if (m_clock.playing || m_context.pausedSeekMediaPending)
        return;
    m_clock.anchorSecond = second;
    // Anchor and timer belong together: the timer counts from the moment the anchor second held.
    // Changing one without the other would add stale elapsed time to the new second.
    m_clock.elapsed.restart();
}

void PlaybackCoordinator::movePausedSecond(const QString& reason, double second)
{
    storeClockPosition(reason, second);
}

double PlaybackCoordinator::currentClockSecond() const
{
    // Goes through the snapshot and so gives the stored position or the intro second.
    // currentPlaybackSecond instead extrapolates from the anchor while the clock plays.
    return m_binding.valid ? transportSnapshot().position : 0.0;
}

// Clock ------------------------------------------------------------------------

double PlaybackCoordinator::currentPlaybackSecond() const
{
    if (m_clock.playing) {
        // A timer that was not started counts as no elapsed time, which leaves the anchor second
        // itself as the result.
        const double elapsed = m_clock.elapsed.isValid() ? double(m_clock.elapsed.nsecsElapsed()) / 1e9 : 0.0;
        // The rate applies to the whole time since the anchor. With anchor 10, rate 1.5 and 4 s
        // elapsed the result is 16; at rate 2.0 the same timer reads 18.
        return m_clock.rate * elapsed + m_clock.anchorSecond;
    }
    // A start that waits, for itself or for a late video, has not set the clock running. The
    // second it was paused at stands until then.
    if (m_clock.startPending || m_clock.lateVideoPending)
        return m_clock.pausedSecond;
    return m_clock.position;
}

void PlaybackCoordinator::storeClockPosition(const QString& reason, double second)
{
    // The new second is stored before the filters, which decide about the log line alone. A line
    // is written for a paused clock with debug output on and a step back of more than 4 ms: from
    // 2.000 to 1.990 is logged with a delta of -10, from 2.000 to 1.998 is not.
    const double old = m_clock.position;
    m_clock.position = second;
    if (m_clock.playing || !m_context.runtimeDebugOutput || !(second < old - 0.004))
        return;
    logging::writeLogLine(logging::LogChannel::Audio, u"preview/playback"_s,
        u"action=pause_second_moved_back reason=%1 from=%2 to=%3 delta_ms=%4"_s.arg(reason)
            .arg(old, 0, 'f', 6)
            .arg(second, 0, 'f', 6)
            .arg((second - old) * 1000.0, 0, 'f', 3));
}

void PlaybackCoordinator::setClockPlaying(bool playing)
{
    // Without a change neither the transport state nor the listeners are touched. A call with
    // false on a paused clock therefore does not turn Paused into Stopped.
    if (m_clock.playing == playing)
        return;
    m_clock.playing = playing;
    // When play ends the state becomes Paused, unless it was set to Stopped beforehand. Code that
    // wants Stopped as the outcome has to store it before it clears the playing flag.
    if (playing)
        m_clock.transportState = TransportPlaying;
    else
        m_clock.transportState = m_clock.transportState != TransportStopped ? TransportPaused : TransportStopped;
    queuePresentationChanged();
}

// Posts the signal to the session's event loop, so the listeners run after the current call chain
// has finished and not in the middle of a clock change. The constructor's own listener is one of
// them: it suspends analysis or applies its result. The shell is held by a guarded pointer because
// it may be gone when the event arrives.
void PlaybackCoordinator::queuePresentationChanged()
{
    QPointer<ShellNotifications> shell(&m_services.shell);
    QMetaObject::invokeMethod(
        &m_session,
        [shell] {
            if (shell)
                emit shell->presentationChanged();
        },
        Qt::QueuedConnection);
}

void PlaybackCoordinator::emitPlayheadChanged()
{
    emit m_services.shell.previewPlayheadChanged();
}

// Document values --------------------------------------------------------------

void PlaybackCoordinator::setDocumentBpm(double bpm)
{
    // Zero, negative and non-finite tempos are ignored and leave the document as it was. Unlike
    // the setters for the clock count and the offset, this one does not refresh the timeline.
    if (!std::isfinite(bpm) || bpm <= 0.0)
        return;
    m_services.workspace.setExtraField(u"wholebpm"_s, QString::number(bpm, 'f', 3));
    m_context.chartModified = m_services.workspace.state().dirty;
    if (m_document)
        m_document->refreshDirtyState();
}

void PlaybackCoordinator::setDocumentClockCount(int count)
{
    // Counts below 1 are stored as 1, so documentClockCount reads back a positive number and does
    // not fall to its default of 4.
    m_services.workspace.setExtraField(u"clock_count"_s, QString::number(std::max(count, 1)));
    m_context.chartModified = m_services.workspace.state().dirty;
    if (m_document)
        m_document->refreshDirtyState();
    refreshTimelineFromChart();
}

void PlaybackCoordinator::setDocumentOffsetSeconds(double seconds)
{
    // A non-finite offset is written as 0.000; others are rounded to three decimals, so 1.23456 is
    // stored as 1.235.
    m_services.workspace.setMetadataField(2, QString::number(std::isfinite(seconds) ? seconds : 0.0, 'f', 3));
    m_context.chartModified = m_services.workspace.state().dirty;
    if (m_document)
        m_document->refreshDirtyState();
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->setBackgroundTrackOffset(0.0);
    m_context.resetStageVideoOffset();
    // The refresh comes after the document holds the new offset, since both the snapshot update
    // and the parse request read it back through documentOffsetSeconds.
    refreshTimelineFromChart();
}

double PlaybackCoordinator::documentBpm(bool* ok) const
{
    // The flag starts as false and turns true at the very end, so each early return reports
    // failure along with its 0.0. A missing property, "abc", "-10" and "inf" all end that way,
    // while " 120.5 " gives 120.5. Callers may pass null.
    if (ok)
        *ok = false;
    const QString* value = simai::findPropertyIgnoringCase(m_services.workspace.document().extraProperties, "wholebpm"_L1);
    if (!value)
        return 0.0;
    bool parsed = false;
    const double bpm = value->trimmed().toDouble(&parsed);
    if (!parsed || !(bpm > 0.0) || !std::isfinite(bpm))
        return 0.0;
    if (ok)
        *ok = true;
    return bpm;
}

int PlaybackCoordinator::documentClockCount() const
{
    // A missing, unreadable or non-positive value reads as 4: "3" gives 3, while "0" and "abc"
    // give 4.
    const QString* value = simai::findPropertyIgnoringCase(m_services.workspace.document().extraProperties, "clock_count"_L1);
    if (!value)
        return 4;
    bool parsed = false;
    const int count = value->trimmed().toInt(&parsed);
    return parsed && count > 0 ? count : 4;
}

double PlaybackCoordinator::documentOffsetSeconds(bool* ok) const
{
    return simai::firstFieldSeconds(m_services.workspace.document().first, ok);
}

// Chart queries ----------------------------------------------------------------

int PlaybackCoordinator::currentDifficulty() const
{
    return m_context.currentDifficulty;
}

bool PlaybackCoordinator::hasCurrentChart() const
{
    // A selected number is not enough, because the document may hold no slot for it. Numbers of 0
    // and below stand for no selection.
    return m_context.currentDifficulty > 0
        && m_services.workspace.document().difficulty(m_context.currentDifficulty) != nullptr;
}

bool PlaybackCoordinator::hasPlayableContent() const
{
    // The latency sandbox and the export audition bring notes of their own, so they can play with
    // no chart selected.
    return hasCurrentChart() || m_context.latencySandboxActive || m_context.exportAuditionActive;
}

QString PlaybackCoordinator::currentChartText() const
{
    // No slot and a slot with an empty chart both give an empty string. Code that has to tell them
    // apart asks hasCurrentChart first.
    const simai::SimaiDifficulty* slot = m_context.currentDifficulty > 0
        ? m_services.workspace.document().difficulty(m_context.currentDifficulty)
        : nullptr;
    return slot ? slot->chart : QString();
}

simai::SimaiTimingMetadata PlaybackCoordinator::currentTimingMetadata() const
{
    return simai::timingMetadataFromDocument(m_services.workspace.document());
}

double PlaybackCoordinator::chartEndSecond() const
{
    const TimelineRuntimeState& timeline = m_context.timeline;
    // With a bridge its answer counts, even when the applied notes say otherwise. The scan below
    // serves a session that has no timeline.
    if (const TimelineBridgePort* bridge = timeline.bridge)
        return std::max(bridge->chartEndSecond(), 0.0);
    if (!timeline.appliedValid)
        return 0.0;
    double end = 0.0;
    // The end time is compared as well as the start, because a long note may outlast the ones that
    // begin after it. A note from 10 to 12 followed by one at 11 gives 12.
    for (const TimelineNoteMarker& note : timeline.appliedNotes)
        end = std::max({ end, note.time, note.endTime });
    return end;
}

double PlaybackCoordinator::contentDurationSeconds() const
{
    const double chartEnd = chartEndSecond();
    // Three seconds follow the last note, but a chart end of 0 gets no tail. With a track of 60 s,
    // a chart end of 58 gives 61, a chart end of 50 gives 60, and no notes give 60.
    const double tail = chartEnd > 0.0 ? chartEnd + 3.0 : 0.0;
    return std::max({ m_context.trackDurationSeconds, tail, 0.0 });
}

double PlaybackCoordinator::previewDurationSeconds() const
{
    // The range end and the running end can lengthen the content but not shorten it: content of 60
    // s with a range end of 70 gives 70, with a range end of 40 it stays 60.
    double duration = contentDurationSeconds();
    if (m_rangeEndSecond > 0.0)
        duration = std::max(duration, m_rangeEndSecond);
    if (m_clock.playing && m_context.playbackEndSecond > 0.0)
        duration = std::max(duration, m_context.playbackEndSecond);
    return std::max(duration, 0.0);
}

double PlaybackCoordinator::playbackEndDurationSeconds() const
{
    // The end fixed for the running play is returned as it is, even when it lies before the end of
    // the content. With 60 s of content and a play that ends at 20 this gives 20, where
    // previewDurationSeconds gives 60.
    if (m_clock.playing && m_context.playbackEndSecond > 0.0)
        return m_context.playbackEndSecond;
    return contentDurationSeconds();
}

double PlaybackCoordinator::seekableEnd() const
{
    return previewDurationSeconds();
}

double PlaybackCoordinator::baseDuration() const
{
    // Here the three seconds go to the track and not to the chart, the reverse of
    // contentDurationSeconds. A track of 60 s and a chart end of 62 give 63 here and 65 there.
    const double track = m_context.trackDurationSeconds > 0.0 ? m_context.trackDurationSeconds + 3.0 : 0.0;
    return std::max({ track, chartEndSecond(), 0.0 });
}

double PlaybackCoordinator::clampToDuration(double second) const
{
    return clampToDuration(second, previewDurationSeconds());
}

double PlaybackCoordinator::clampToDuration(double second, double duration)
{
    // NaN would pass through std::clamp, so it is mapped to 0 first. The duration must not be
    // negative, since the bounds of the clamp would be reversed; previewDurationSeconds keeps to
    // that.
    if (std::isnan(second))
        return 0.0;
    return std::clamp(second, 0.0, duration);
}

// File, title and presentation -------------------------------------------------

void PlaybackCoordinator::setCurrentFilePath(const QString& path, bool skipRefresh)
{
    const QString newPath = path.isEmpty() ? QString() : QDir::cleanPath(path);
    // Both comparisons are made against the old context before anything below overwrites it. The
    // track is looked up on each call, so a track file that appeared beside an unchanged chart
    // still counts as a track change.
    const bool pathChanged = newPath != m_context.chartFilePath;
    const QString newTrack = newPath.isEmpty() ? QString() : findChartTrackFile(QFileInfo(newPath).absolutePath());
    const bool trackChanged = newTrack != m_context.trackPath;

    // Playback stops and the clock goes to 0 while the context still names the old chart. The
    // steps after the path is stored, such as syncChartPath and the canvas playhead, then read a
    // clock that already belongs to the new one.
    if (pathChanged) {
        if (m_validation) {
            m_validation->clearMuriResult();
            m_validation->clearValidationMessages();
        }
        stopPlayback(true);
        clearFollowCache();
        if (m_services.playbackStateAuthority)
            m_services.playbackStateAuthority->movePausedSecond(u"set_current_file_path"_s, 0.0);
        // A metronome the latency sandbox plays belongs to the chart being left.
        if (m_services.latencyEngine)
            m_services.latencyEngine->stopPreviewIfActive();
    }
    if ((pathChanged || trackChanged) && m_context.waveformService != nullptr)
        m_context.waveformService->clearMemoryCache();

    m_context.chartFilePath = newPath;
    // A chart from the net preview leaves no trace as a local file: the session marker is emptied,
    // and the last local path and the last open directory keep their values.
    const bool netPreview = m_services.workspace.state().origin == ChartDocumentOrigin::NetPreview;
    if (netPreview) {
        crash_recovery::writeSessionMarker(QString());
    } else {
        m_context.lastLocalFilePath = m_context.chartFilePath;
        crash_recovery::writeSessionMarker(m_context.chartFilePath);
    }

    // The project log follows the chart. A path that yields no meta directory resets the project
    // log directory to empty.
    const QString metaDirectory = waveform::metaDirectoryFor(m_context.chartFilePath);
    if (metaDirectory.isEmpty()) {
        logging::setProjectLogDirectory(QString());
    } else {
        const QString logs = QDir(metaDirectory).filePath(u"logs"_s);
        logging::setProjectLogDirectory(logs);
        logging::rebindCrashBreadcrumbFiles(logs);
        app::entry::logProcessIdentity(u"log_dir_rebound"_s);
    }

    // The track path is settled here, before syncChartPath and refreshTrack read it. Closing the
    // chart clears it along with the file path.
    if (m_context.chartFilePath.isEmpty()) {
        m_context.trackPath.clear();
    } else {
        if (!netPreview)
            m_preferences.setLastOpenDirectory(m_context.chartFilePath);
        m_context.trackPath = newTrack;
    }

    if (PreviewCanvasPort* canvas = m_context.previewRuntime) {
        const bool ownBackground = !m_context.chartFilePath.isEmpty()
            && !findChartBackgroundFile(QFileInfo(m_context.chartFilePath).absolutePath(), true).isEmpty();
        canvas->setExternalStageMediaActive(ownBackground);
    }
    updateWindowTitle();
    // These loads come after the new path is in the context and before the preview is synchronised
    // and the audio levels are applied, so both of those work with the settings of the new chart.
    if (pathChanged) {
        m_preferences.loadLastOpenedDifficulty();
        m_preview.loadChartAudioSettings();
    }
    m_preview.syncChartPath(
        m_context.chartFilePath, m_context.trackPath, m_services.workspace.document().video, m_clock.position);
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setPlayheadSeconds(m_clock.position, true);
    // A new path moved the clock to its start: the timeline shows the same second.
    if (TimelineBridgePort* bridge = m_context.timeline.bridge; bridge != nullptr && pathChanged)
        bridge->setPlayheadSecond(m_clock.position, true);
    // Samples loaded or requested for the previous path no longer count. Clearing the request
    // numbers as well keeps an old reload from being taken for a current one.
    if (m_context.sfxRuntime != nullptr && pathChanged) {
        m_context.sfxAssetsLoaded = false;
        m_context.sfxReloadRequestGeneration = 0;
        m_context.sfxReloadRequestId = 0;
    }
    m_preview.applyPreviewAudioLevels();
    // A caller that skips the refresh has to bring track and timeline up to date itself. The -1.0
    // stands for an unknown length, so refreshTrack leaves the duration to the worker.
    if (!skipRefresh) {
        refreshTrack(-1.0);
        refreshTimelineFromChart();
    }
    if (pathChanged && m_context.warmupGeneration > 0)
        m_preview.scheduleDataWarmup();
}

void PlaybackCoordinator::updateWindowTitle()
{
    // The document title comes first, then the file name, then a fixed name. A title of spaces
    // counts as none.
    QString name = m_services.workspace.document().title;
    if (name.trimmed().isEmpty())
        name = m_context.chartFilePath.isEmpty() ? u"Untitled.simai"_s : QFileInfo(m_context.chartFilePath).fileName();
    // Metrics need a GUI application; the windowless modes keep the whole name.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        name = QFontMetrics(QGuiApplication::font()).elidedText(name, Qt::ElideRight, 420);
    // The marker for unsaved changes is added after the name was shortened, so a long title cannot
    // cut it off.
    m_context.windowTitle = u"Vorlane - %1%2"_s.arg(name, m_context.chartModified ? u"[*]"_s : QString());
}

void PlaybackCoordinator::setAnchorRedirect(double fromSecond, double toSecond)
{
    m_context.anchorRedirectFromSecond = fromSecond;
    m_context.anchorRedirectToSecond = toSecond;
}

void PlaybackCoordinator::setCanvasAspectRatio(bool persist, double ratio)
{
    // The clamped value is what gets compared, so asking for 5.0 while the canvas is at 3.0
    // changes nothing. In that case neither the signal nor the save happens, even with persist
    // set.
    const double clamped = clampCanvasAspectRatio(ratio);
    if (std::abs(clamped - m_context.canvasAspectRatio) <= 1e-6)
        return;
    m_context.canvasAspectRatio = clamped;
    // The composite surface is adjusted before the signal, so listeners already find it at the new
    // ratio.
    if (m_context.syncCompositeSurface)
        m_context.syncCompositeSurface();
    emit m_services.shell.presentationChanged();
    if (persist)
        m_preferences.persistSettings();
}

void PlaybackCoordinator::rebuildProgressStatsCache(const QList<TimelineNoteMarker>& notes)
{
    // A new cache is built and then swapped in, instead of refilling the old one, so an object
    // still shared elsewhere does not change under its reader.
    auto cache = std::make_shared<preview::scene::PreviewProgressStatsCache>();
    cache->build(notes);
    m_context.progressStatsCache = std::move(cache);
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setProgressStatsCache(m_context.progressStatsCache);
    emitPlayheadChanged();
}

void PlaybackCoordinator::clearProgressStatsCache()
{
    m_context.progressStatsCache.reset();
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setProgressStatsCache(nullptr);
    emitPlayheadChanged();
}

void PlaybackCoordinator::notifyPreviewPlayheadChanged()
{
    emitPlayheadChanged();
}

// Log lines --------------------------------------------------------------------

void PlaybackCoordinator::logPlaybackAction(const QString& action, const QString& details) const
{
    writeActionLine(logging::LogChannel::Audio, u"preview/playback"_s, action, details);
}

void PlaybackCoordinator::logInteraction(const QString& action, const QString& details) const
{
    writeActionLine(logging::LogChannel::Runtime, u"preview/interaction"_s, action, details);
}

void PlaybackCoordinator::logBackendAction(const QString& action, const QString& details) const
{
    writeActionLine(logging::LogChannel::Runtime, u"quick_shell/backend"_s, action, details);
}

void PlaybackCoordinator::logWaveform(const QString& action, const QString& details) const
{
    writeActionLine(logging::LogChannel::Audio, u"preview/waveform"_s, action, details);
}

void PlaybackCoordinator::logTimelineInteraction(const QString& action, const QString& details) const
{
    timeline::logTimelineInteraction(action, details);
}

// Track and chart refresh ------------------------------------------------------

void PlaybackCoordinator::refreshTrack(double knownDurationSeconds)
{
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->setBackgroundTrackOffset(0.0);
    m_context.resetStageVideoOffset();
    // Without a bridge no waveform is requested. An unknown length then leaves the present track
    // duration untouched.
    if (m_context.timeline.bridge == nullptr) {
        // No waveform to show: the length the document read from the track's container stands in.
        if (knownDurationSeconds > 0.0)
            applyWaveform(waveform::makePlaceholderWaveform(knownDurationSeconds));
        return;
    }
    // The number is raised before the early returns below. A load still running for an earlier
    // track thereby becomes stale, even when the new track is empty or missing and no request
    // follows.
    const quint64 generation = ++m_context.timeline.waveformGeneration;
    const QString track = m_context.trackPath;
    const QString trackId = waveform::trackIdForPath(waveform::normalizeAudioPath(track));
    logWaveform(u"refresh_start"_s,
        u"generation=%1 track_id=%2 track_empty=%3 known_duration=%4 chart_path_empty=%5"_s.arg(generation)
            .arg(trackId, track.isEmpty() ? u"1"_s : u"0"_s, QString::number(knownDurationSeconds, 'f', 6),
                m_context.chartFilePath.isEmpty() ? u"1"_s : u"0"_s));
    if (track.isEmpty()) {
        logWaveform(u"refresh_placeholder"_s, u"generation=%1 reason=track_empty"_s.arg(generation));
        applyWaveform(waveform::makePlaceholderWaveform(0.0));
        return;
    }
    if (!QFileInfo(track).isFile()) {
        logWaveform(u"refresh_placeholder"_s,
            u"generation=%1 reason=track_missing track_id=%2"_s.arg(generation).arg(trackId));
        applyWaveform(waveform::makePlaceholderWaveform(0.0));
        return;
    }
    // The placeholder decides the track duration until the worker answers, because applyWaveform
    // takes it from whatever it is given. A known length keeps the seekable range usable in the
    // meantime.
    if (knownDurationSeconds > 0.0) {
        logWaveform(u"refresh_placeholder"_s,
            u"generation=%1 reason=known_duration track_id=%2 duration=%3"_s.arg(generation)
                .arg(trackId, QString::number(knownDurationSeconds, 'f', 6)));
        applyWaveform(waveform::makePlaceholderWaveform(knownDurationSeconds));
    } else {
        logWaveform(u"refresh_placeholder"_s,
            u"generation=%1 reason=await_worker track_id=%2"_s.arg(generation).arg(trackId));
        applyWaveform(waveform::makePlaceholderWaveform(0.0));
    }
    WaveformServicePort* service = m_context.waveformService;
    // This test follows the placeholder, so the timeline has something to show even when no
    // service exists to load the real data.
    if (service == nullptr)
        return;
    service->setThreadPool(m_context.warmupPool ? m_context.warmupPool : QThreadPool::globalInstance());
    const QString cacheDirectory
        = waveform::waveformCacheDirectory(waveform::metaDirectoryFor(m_context.chartFilePath));
    // The callback holds a plain pointer to the coordinator. It therefore tests the guard first,
    // which turns null when the destructor deletes it.
    QPointer<QObject> guard = m_guard.data();
    service->request(track, cacheDirectory, [this, guard, generation, track](std::shared_ptr<const waveform::WaveformData> data) {
        if (guard)
            onWaveformLoaded(generation, track, std::move(data));
    });
}

void PlaybackCoordinator::onWaveformLoaded(
    quint64 generation, const QString& trackPath, std::shared_ptr<const waveform::WaveformData> data)
{
    // Both values have to match. The generation rules out an earlier refresh of the same track;
    // the path rules out a track that setCurrentFilePath replaced with skipRefresh set, which
    // raises no generation.
    const quint64 current = m_context.timeline.waveformGeneration;
    if (generation != current || trackPath != m_context.trackPath) {
        logWaveform(u"callback_discard"_s,
            u"reason=stale generation=%1 current_generation=%2 callback_track_id=%3 current_track_id=%4"_s
                .arg(generation)
                .arg(current)
                .arg(waveform::trackIdForPath(waveform::normalizeAudioPath(trackPath)),
                    waveform::trackIdForPath(waveform::normalizeAudioPath(m_context.trackPath))));
        return;
    }
    const QString trackId = waveform::trackIdForPath(waveform::normalizeAudioPath(trackPath));
    const QFileInfo info(trackPath);
    if (!info.isFile()) {
        logWaveform(
            u"callback_discard"_s, u"reason=track_missing generation=%1 track_id=%2"_s.arg(generation).arg(trackId));
        return;
    }
    // The data carries the size and modification time of the file it was read from. If the file
    // was overwritten during the load, one of them differs and the result is dropped, which leaves
    // the placeholder in place. A negative size means that no stamp was recorded, and the test is
    // skipped.
    if (data && data->fileSize >= 0) {
        const qint64 size = info.size();
        const qint64 modified = info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
        if (size != data->fileSize || modified != data->modifiedMs) {
            logWaveform(u"callback_discard"_s,
                u"reason=file_stamp_mismatch generation=%1 track_id=%2 current_size=%3 data_size=%4 "
                u"current_mtime_ms=%5 data_mtime_ms=%6"_s.arg(generation)
                    .arg(trackId)
                    .arg(size)
                    .arg(data->fileSize)
                    .arg(modified)
                    .arg(data->modifiedMs));
            return;
        }
    }
    logWaveform(u"callback_apply"_s,
        u"generation=%1 %2"_s.arg(generation).arg(data ? waveform::describeWaveformData(*data) : u"data=0"_s));
    // A track the decoder could not read keeps the length the document knew
    // of it rather than dropping to none.
    if ((!data || (data->levels.isEmpty() && !(data->durationSeconds > 0.0))) && m_context.trackDurationSeconds > 0.0)
        data = waveform::makePlaceholderWaveform(m_context.trackDurationSeconds);
    applyWaveform(std::move(data));
}

void PlaybackCoordinator::applyWaveform(std::shared_ptr<const waveform::WaveformData> data)
{
    const double old = m_context.trackDurationSeconds;
    const double seconds = data ? data->durationSeconds : 0.0;
    // Missing data and a non-finite or negative length all count as 0, so the duration sums
    // elsewhere can rely on a finite value that is not below zero.
    m_context.trackDurationSeconds = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    TimelineBridgePort* bridge = m_context.timeline.bridge;
    if (bridge)
        bridge->setWaveformData(data);
    const double chartEnd = chartEndSecond();
    // A play already under way gets a later end when the track turns out longer, limited by the
    // range end. With an end of 60, a track of 75 and a chart end of 74 it becomes 77; a range end
    // of 40 brings it to 40. A track length of 0 leaves the end alone, so a failed load does not
    // cut the play short.
    if (m_clock.playing && m_context.playbackEndSecond > 0.0 && m_context.trackDurationSeconds > 0.0) {
        double end = std::max(m_context.playbackEndSecond, m_context.trackDurationSeconds);
        if (chartEnd > 0.0)
            end = std::max(end, chartEnd + 3.0);
        if (m_rangeEndSecond > 0.0)
            end = std::min(end, m_rangeEndSecond);
        m_context.playbackEndSecond = end;
    }
    logWaveform(u"apply"_s,
        u"generation=%1 current_track_id=%2 old_track_duration=%3 new_track_duration=%4 chart_duration=%5 "
        u"preview_duration=%6 bridge=%7 %8"_s.arg(m_context.timeline.waveformGeneration)
            .arg(waveform::trackIdForPath(waveform::normalizeAudioPath(m_context.trackPath)))
            .arg(old, 0, 'f', 6)
            .arg(m_context.trackDurationSeconds, 0, 'f', 6)
            .arg(chartEnd, 0, 'f', 6)
            .arg(previewDurationSeconds(), 0, 'f', 6)
            .arg(bridge ? u"1"_s : u"0"_s, data ? waveform::describeWaveformData(*data) : u"data=0"_s));
    // Listeners hear of it when the length itself changed. A waveform that replaces a placeholder
    // of equal length reaches the bridge without this signal.
    if (m_context.trackDurationSeconds != old)
        emit m_services.shell.presentationChanged();
}

// The snapshot switch is part of the condition below and has to run before the currency test,
// since it is what puts changed text on the timeline. If it reports a change, or the applied parse
// is not this chart's, a new parse is requested. Without a bridge each refresh leads to a new
// parse.
void PlaybackCoordinator::refreshTimelineFromChart()
{
    // The latency sandbox and the export audition hold the timeline with notes of their own.
    if (!hasCurrentChart() || m_context.latencySandboxActive || m_context.exportAuditionActive)
        return;
    // An unchanged text needs no new parse, unless the applied one is not this
    // chart's (another difficulty with the same text).
    if (m_context.timeline.bridge != nullptr && !switchTimelineSnapshot() && isTimelineCurrent()) {
        // A page change dropped what was derived from the parse; the parse itself still holds.
        if (!previewHoldsAppliedNotes() && !m_clock.playing)
            pushPreviewState();
        else if (!m_context.progressStatsCache)
            rebuildProgressStatsCache(m_context.timeline.appliedNotes);
        // clearChartDerivedState resets this stamp while the parse may still hold, so the analysis
        // has to be applied again on its own.
        if (!m_context.appliedAnalysisStamp.valid)
            requestAnalysisApply(0);
        return;
    }
    // The raised revision becomes the id of the request made next, which lets applyParsedChart
    // tell it from earlier ones.
    m_context.timeline.chartRevision += 1;
    expectChartParse();
}

// Brings the timeline to the current text without waiting for a parse. False covers two cases: a
// missing bridge, index or chart, and an index that found nothing to update.
bool PlaybackCoordinator::switchTimelineSnapshot()
{
    TimelineRuntimeState& timeline = m_context.timeline;
    if (timeline.bridge == nullptr || timeline.chartIndex == nullptr || !hasCurrentChart())
        return false;
    QElapsedTimer elapsed;
    elapsed.start();
    if (!timeline.chartIndex->update(currentChartText(), currentTimingMetadata(), documentOffsetSeconds()))
        return false;
    // The follow cache was built for the previous snapshot and goes before the new one is shown.
    clearFollowCache();
    const timeline::TimelineRenderState& snapshot = timeline.chartIndex->snapshot();
    const WorkingPosition& restore = m_context.workingPosition;
    if (restore.armed && restore.difficultyId == m_context.currentDifficulty) {
        // The playhead goes back where it was; the restore stays armed until the parse is applied.
        const double chartEnd = snapshot.chartEndSecond;
        // The length is worked out from the new snapshot, because the bridge still shows the
        // previous chart here and contentDurationSeconds would ask it. With a track of 60 s and a
        // chart end of 70 the duration is 73, so a stored second of 80 is restored as 73.
        const double duration
            = std::max({ m_context.trackDurationSeconds, chartEnd > 0.0 ? chartEnd + 3.0 : 0.0, 0.0 });
        const double second = std::max(std::min(duration, restore.second), 0.0);
        movePausedSecond(u"switch_timeline_snapshot"_s, second);
        timeline.bridge->switchTimelineSnapshot(snapshot, second, duration);
    } else {
        timeline.bridge->setTimelineSnapshot(snapshot);
    }
    // The line names the revision plus one because refreshTimelineFromChart raises the counter
    // after this method has returned.
    if (logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        logging::writeLogLine(logging::LogChannel::Runtime, u"edit/quick_timeline_perf"_s,
            u"mode=update revision=%1 lines=%2 elapsed_ms=%3"_s.arg(timeline.chartRevision + 1)
                .arg(timeline.chartIndex->lineCount())
                .arg(double(elapsed.nsecsElapsed()) / 1e6, 0, 'f', 3));
    return true;
}

bool PlaybackCoordinator::isTimelineCurrent() const
{
    // The offset is not compared here. It reaches the index through switchTimelineSnapshot, which
    // refreshTimelineFromChart calls before this test.
    const TimelineRuntimeState& timeline = m_context.timeline;
    return hasCurrentChart() && timeline.appliedValid && timeline.appliedDifficulty == m_context.currentDifficulty
        && timeline.appliedChartText == currentChartText() && timeline.appliedTiming == currentTimingMetadata();
}

void PlaybackCoordinator::expectChartParse()
{
    if (!hasCurrentChart())
        return;
    TimelineRuntimeState& timeline = m_context.timeline;
    if (timeline.chartRevision == 0)
        timeline.chartRevision = 1; // a request id of 0 names no request
    // The request records everything the result has to agree with: difficulty, text, offset and
    // timing. A newer request replaces one that still waits.
    timeline.pendingParse = { timeline.chartRevision, m_context.currentDifficulty, currentChartText(),
        documentOffsetSeconds(), currentTimingMetadata(), static_cast<int>(validationLocaleForUiLanguage()) };
    timeline.lastParseRequestId = timeline.chartRevision;
    // A waiting start is moved to the newest request. With the old key it would not match when the
    // parse arrives, and playback would not begin.
    if (m_context.deferredStart) {
        m_context.deferredSnapshotKey = timeline.chartRevision;
        m_context.deferredDifficulty = m_context.currentDifficulty;
    }
    // The service may already hold a fitting result, in which case no further parseReady need
    // come. If it does not fit yet, the request stays pending for that signal.
    applyParsedChart();
}

void PlaybackCoordinator::applyParsedChart()
{
    TimelineRuntimeState& timeline = m_context.timeline;
    if (timeline.pendingParse.requestId == 0)
        return;
    const AnalysisRequest& current = m_services.analysis.current();
    // Copied, not referenced, because the pending request is cleared below while its values are
    // still in use.
    const TimelineRuntimeState::ParseRequest request = timeline.pendingParse;
    if (!current.parsed || current.revision != m_services.workspace.state().revision
        || current.difficultyId != request.difficulty || current.chartText != request.chartText
        || !(current.timing == request.timing) || current.firstOffsetSeconds != request.offsetSeconds)
        return;
    // From here on the request is used up, whether or not it is still wanted. A mismatch above
    // returns earlier and leaves it pending for the next result. Clearing it before the calls and
    // signals below keeps a nested call from applying the same parse twice.
    timeline.pendingParse = {};

    // The first test compared the service's result with the request; this one compares the request
    // with the document and modes as they are now. A result can fit its request and still be
    // outdated, for example when the sandbox was opened in between.
    const bool stillCurrent = timeline.lastParseRequestId == request.requestId
        && timeline.chartRevision == request.requestId && hasCurrentChart() && !m_context.latencySandboxActive
        && !m_context.exportAuditionActive
        && m_context.currentDifficulty == request.difficulty && currentChartText() == request.chartText
        && currentTimingMetadata() == request.timing && documentOffsetSeconds() == request.offsetSeconds;
    if (!stillCurrent)
        return;

    // These fields are set before pushPreviewState, which reads the notes and the signature from
    // them.
    timeline.appliedDifficulty = request.difficulty;
    timeline.appliedChartText = request.chartText;
    timeline.appliedTiming = request.timing;
    timeline.appliedNotes = current.timelineNotes;
    timeline.contentHash = current.noteSignature;
    timeline.appliedRequestId = request.requestId;
    timeline.appliedValid = true;
    // The validation host shows a playability result only for this signature.
    m_context.validation.currentNoteListSignature = timeline.contentHash;

    // The hit sounds are held back on this path: the stage gets the notes now, the audio runtime
    // gets them when releaseHeldHitSounds runs.
    if (!m_clock.playing)
        pushPreviewState(true);
    emit m_services.shell.presentationChanged(); // the duration may have moved with the chart end

    WorkingPosition& restore = m_context.workingPosition;
    if (restore.armed && restore.difficultyId == request.difficulty) {
        // The second is read before the restore is cleared, as restore refers to the stored object
        // itself. Disarming comes before the seek, so nothing reached from there restores the
        // position again.
        const double second = std::max(std::min(playbackEndDurationSeconds(), restore.second), 0.0);
        restore = {};
        seekPausedDiscrete(false, second);
        queueTimelineCursorSync(false, second);
    }
    if (m_context.followPreview && hasCurrentChart())
        followPlaybackSecond(
            false, false, std::max(m_clock.playing ? currentPlaybackSecond() : m_clock.position, 0.0));
    queueAnalysisApply(request);

    // The start waits for exactly the parse it was tagged with. It comes last, when notes,
    // duration and position are in place, because pushPreviewState does nothing once the clock
    // plays. The flag is cleared first, so one request starts playback once.
    if (m_context.deferredStart && !m_clock.playing && m_context.deferredSnapshotKey == request.requestId
        && m_context.deferredDifficulty == request.difficulty) {
        m_context.deferredStart = false;
        startPlayback(m_context.deferredResume, m_context.deferredSecond);
    }
}

void PlaybackCoordinator::clearAppliedParse()
{
    // Difficulty, text and timing of the applied parse are left as they are; with appliedValid
    // false, isTimelineCurrent refuses them.
    TimelineRuntimeState& timeline = m_context.timeline;
    timeline.pendingParse = {};
    timeline.appliedNotes.clear();
    timeline.contentHash.clear();
    timeline.appliedValid = false;
    m_context.validation.currentNoteListSignature.clear();
    // The stage drops the notes with them, playing or not: a closed chart
    // leaves an empty stage.
    if (PreviewCanvasPort* canvas = m_context.previewRuntime; canvas != nullptr && !m_context.previewNoteSignature.isEmpty())
        canvas->setTimelineNotes({});
    m_context.previewNoteSignature.clear();
}

void PlaybackCoordinator::clearChartDerivedState(bool clearNotes)
{
    TimelineRuntimeState& timeline = m_context.timeline;
    // Without clearNotes the applied parse survives, and refreshTimelineFromChart can hand its
    // notes out again instead of asking for a new parse.
    if (clearNotes)
        clearAppliedParse();
    timeline.pendingParse = {};
    timeline.pendingAnalysis = {};
    // The syntax reports stay: each is kept per difficulty and used only
    // while its text, language and metre still hold.
    ValidationState& validation = m_context.validation;
    validation.muriAnalysisResult = {};
    validation.staticReferences.clear();
    validation.result = {};
    validation.resultSignature.clear();
    if (m_validation)
        m_validation->notifyValidationChanged();
    // With the stamp reset, the next refresh on a still valid parse requests the analysis again.
    m_context.appliedAnalysisStamp = {};
    m_context.appliedAnalysisStampCopy = {};
    clearProgressStatsCache();
    clearFollowCache();
    if (m_context.introOverlayShown || m_context.introCountdownActive)
        cancelIntroOverlay();
    resetIntroClock();
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->clearTimeline();
    // Neither the hit sounds nor the canvas hold the notes as they were
    // handed: the next push hands them again.
    m_context.previewNoteSignature.clear();
    // The cleared signature already makes the next push count as a change, so nothing is left to
    // be marked as held.
    m_context.hitSoundsHeld = false;
}

void PlaybackCoordinator::resetChartViews(bool resetViews, bool clearNotes)
{
    TimelineBridgePort* bridge = m_context.timeline.bridge;
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    // The views are reset on request, but the markers below are renewed in either case.
    if (resetViews) {
        if (bridge) {
            bridge->resetTimeline();
            // The snapshot went with the timeline: the next refresh builds it from the text again.
            if (TimelineChartIndexPort* index = m_context.timeline.chartIndex)
                index->reset();
            // A negative second lies outside the timeline, so the next cursor sync does not take
            // the reset timeline for one that is already in place.
            m_context.lastTimelineSyncSecond = -1.0;
        }
        if (canvas) {
            canvas->resetFrameState(clearNotes);
            // The signature goes even when the canvas was told to keep its notes, so the next push
            // hands them over again.
            m_context.previewNoteSignature.clear();
        }
    }
    if (m_validation) {
        // The validation port decides which markers both views show. Without one they are emptied
        // directly below.
        m_validation->publishValidationMarkers();
        return;
    }
    if (bridge)
        bridge->setValidationMarkers({});
    if (canvas)
        canvas->setValidationMarkers(AnalysisOverlayData {});
}

// Compares signatures, not notes. A chart without notes is therefore treated as not yet handed
// over on each call, and pushed again.
bool PlaybackCoordinator::previewHoldsAppliedNotes() const
{
    // A chart without notes has no signature, the same as notes not handed at
    // all: an empty one never tells that the stage holds nothing.
    const QByteArray& handed = m_context.previewNoteSignature;
    return !handed.isEmpty() && handed == m_context.timeline.contentHash;
}

void PlaybackCoordinator::pushPreviewState(bool holdHitSounds)
{
    // Notes are not exchanged under a running clock; the caller has to push again after it stops.
    if (m_clock.playing)
        return;
    diag::MemoryStageLog probe("preview/mem_stage", "preview_state_push");
    const TimelineRuntimeState& timeline = m_context.timeline;
    // This has to be read before the signature is stored at the end, after which the two would
    // compare equal.
    const bool unchanged = previewHoldsAppliedNotes();
    // A held push with new notes just marks the hit sounds as outstanding. In the other cases the
    // audio runtime is brought up to date at once, including notes held back by an earlier push.
    if (holdHitSounds && !unchanged)
        m_context.hitSoundsHeld = true;
    else
        releaseHeldHitSounds(!unchanged);
    rebuildProgressStatsCache(timeline.appliedNotes);
    if (PreviewCanvasPort* canvas = m_context.previewRuntime; canvas != nullptr && !unchanged)
        canvas->setTimelineNotes(timeline.appliedNotes);
    if (m_validation)
        m_validation->publishValidationMarkers();
    m_context.previewNoteSignature = timeline.contentHash;
}

void PlaybackCoordinator::releaseHeldHitSounds(bool notesChanged)
{
    // Notes held back earlier count as changed, even if this call brings none. After a held push
    // the signature already matches, so a second push passes false here, and the flag is what
    // tells the audio runtime to take the notes.
    const bool changed = notesChanged || m_context.hitSoundsHeld;
    m_context.hitSoundsHeld = false;
    if (AudioRuntimePort* audio = m_context.sfxRuntime)
        audio->applyPausedPreviewState(
            m_context.timeline.appliedNotes, changed, m_context.timingOffsets, m_clock.position, m_clock.rate);
}

} // namespace vorlane::runtime
