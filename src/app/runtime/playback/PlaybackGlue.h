#pragma once

#include "app/runtime/playback/AudioClockSource.h"
#include "app/runtime/playback/PlaybackBinding.h"
#include "app/runtime/playback/PlaybackControl.h"
#include "app/runtime/playback/PlaybackStateAuthority.h"
#include "app/runtime/playback/PreviewPlaybackPort.h"
#include "app/runtime/playback/TimelineRuntimeState.h"
#include "app/runtime/playback/ports/PreviewAudioRecords.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/runtime/playback/transport/BottomPanelTabs.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

namespace vorlane::waveform {
struct WaveformData;
}

namespace vorlane {
class ApplicationServices;
class PlaybackDocumentPort;
class PlaybackPreferencesPort;
class PlaybackPreviewPort;
class PlaybackValidationPort;
} // namespace vorlane

namespace vorlane::runtime {

struct PlaybackClockState;
struct RuntimeContext;
struct RuntimeUiContext;
struct IntroTrackInfo;

// The notice that the audio output could not be opened shows once per process;
// this makes the next one show again (a fresh process state for tests).
void resetAudioUnavailableNotice();

// The log name of a device change: "output_list", "default_output", "output_list_and_default" or "none".
QString deviceChangeKindName(qint32 change);

// The second a start from the top begins at so that the first notes can still
// fly in: the earliest moment a note at or after the second begins to show
// (may be negative). A second above 1e-6 or no notes: the second itself.
double startLeadInSecond(
    const QList<TimelineNoteMarker>& notes, double second, double tapFlowSpeed, double touchFlowSpeed);

// The intro card's frame at a second before the chart start (rounded half away
// from zero, clamped to the card); a PV card is longer.
int introCardFrame(double second, bool pvPreview);
// The PV music's fade factor at a second into it: smoothstep in over 0.8 s, out from 6.75 s to 9.75 s.
double introMusicVolume(double elapsed);
// The same in steps of 1/32.
double quantizedIntroMusicVolume(double elapsed);

// 1 for a ratio that is not finite or <= 0, else the ratio clamped to [1, 3].
double clampCanvasAspectRatio(double ratio);

// Ties the open chart, its track and the preview transport together: one
// playback clock (rate times elapsed time plus an anchor second) for the whole
// runtime, the start, seek, pause, rate and stop transactions, the transport
// commands and the bottom-panel tab. The session builds exactly one and owns
// it; every referenced object belongs to the session and outlives it.
//
// Hosts that do not exist yet (preview audio runtime, stage media host,
// preview canvas, timeline bridge) are null in the runtime context; every step
// that needs one is skipped, and a start without an audio runtime commits at
// once. GUI thread only; nothing is locked.
// Frame-pacing lines (runtime channel, "preview/frame_pacing"): always, or only
// with VORLANE_PREVIEW_FRAME_PACING_DIAG on.
void logFramePacingAlways(const QString& action, const QString& detail);
void logFramePacing(const QString& action, const QString& detail);
// Holds the 1 ms system timer period while playing when VORLANE_PREVIEW_FIXED_TIMER_HIGH_RES
// allows it; false when the system refused.
bool setFixedTimerHighResolution(RuntimeContext& context, bool active);

class PlaybackCoordinator : public PlaybackControl,
                            public PlaybackStateAuthority,
                            public PreviewPlaybackPort,
                            public AudioClockSource {
public:
    // Sources of pauseExact.
    static constexpr int kPauseManual = 0;
    static constexpr int kPauseDeviceCutoff = 2;

    // An epoch of 0 is replaced by a fresh draw from the binding sequence.
    PlaybackCoordinator(QObject& session, ApplicationServices& services, RuntimeUiContext& uiContext,
        RuntimeContext& context, PlaybackClockState& clock, PlaybackPreferencesPort& preferences,
        PlaybackValidationPort* validation, PlaybackDocumentPort* document, PlaybackPreviewPort& preview,
        quint64 epoch);
    ~PlaybackCoordinator() override;
    PlaybackCoordinator(const PlaybackCoordinator&) = delete;
    PlaybackCoordinator& operator=(const PlaybackCoordinator&) = delete;

    // Binding --------------------------------------------------------------
    const PlaybackBinding& binding() const { return m_binding; }
    void setBindingRevision(quint64 revision);
    // Teardown: zeroes the play range; the binding becomes invalid and its epoch
    // and sequence advance, so every token handed out before compares unequal.
    void revokeBinding();
    // Advances the sequence when the binding is valid; answers whether it is.
    bool bumpBindingSequence();

    // PlaybackStateFeed / PreviewPlaybackPort -----------------------------
    PlaybackStateSnapshot transportSnapshot() const override;
    bool isCurrentBinding(const PlaybackBindingToken& token) const override;
    double snapshotPosition() const;
    double snapshotDuration() const;
    double snapshotLowerBound() const;
    double snapshotRate() const;
    quint32 snapshotTransportState() const;

    // PlaybackControl -----------------------------------------------------
    void togglePlayback() override;
    void stopOrPlay() override;
    void setPlaybackRangeEnabled(bool enabled, double startSecond, double endSecond) override;
    void stop() override;
    void seek(double second) override;
    void beginScrub() override;
    void updateScrub(double second) override;
    void endScrub(double second) override;
    void setRate(double rate) override;
    void adjustRate(int direction) override;

    // PlaybackStateAuthority ----------------------------------------------
    void setAuthoritativeRate(double rate) override;
    void anchorClockSecond(double second) override;
    void movePausedSecond(const QString& reason, double second) override;

    // AudioClockSource ----------------------------------------------------
    double currentClockSecond() const override;

    // Clock ---------------------------------------------------------------
    // While playing rate x elapsed + anchor; while starting the held second; else the position.
    double currentPlaybackSecond() const;
    // Writes the stored position; logs a paused move backwards by more than 4 ms (debug output on).
    void storeClockPosition(const QString& reason, double second);
    // The only writer of the playing flag: sets the transport state and queues a presentation change.
    void setClockPlaying(bool playing);
    double playbackRangeStartSecond() const { return m_rangeStartSecond; }
    double playbackRangeEndSecond() const { return m_rangeEndSecond; }
    bool hasPlaybackRange() const { return m_rangeEndSecond > 0.0; }

    // Document values -----------------------------------------------------
    void setDocumentBpm(double bpm);
    void setDocumentClockCount(int count);
    void setDocumentOffsetSeconds(double seconds);
    double documentBpm(bool* ok = nullptr) const;
    int documentClockCount() const;
    double documentOffsetSeconds(bool* ok = nullptr) const;

    // Chart queries -------------------------------------------------------
    int currentDifficulty() const;
    bool hasCurrentChart() const;
    bool hasPlayableContent() const;
    QString currentChartText() const;
    vorlane::simai::SimaiTimingMetadata currentTimingMetadata() const;
    // The timeline's chart end: the bridge's once it exists, else the end of the applied notes.
    double chartEndSecond() const;
    double contentDurationSeconds() const;
    // The effective duration: content, raised to the play range end and, while playing, the start's end.
    double previewDurationSeconds() const;
    double playbackEndDurationSeconds() const;
    // The seek range end (the effective duration) and the same without the play range.
    double seekableEnd() const;
    double baseDuration() const;

    // File, title and presentation ----------------------------------------
    void setCurrentFilePath(const QString& path, bool skipRefresh);
    void updateWindowTitle();
    void setAnchorRedirect(double fromSecond, double toSecond);
    void setCanvasAspectRatio(bool persist, double ratio);
    void rebuildProgressStatsCache(const QList<TimelineNoteMarker>& notes);
    void clearProgressStatsCache();
    void notifyPreviewPlayheadChanged();
    // The rate the pacing uses: the screen's, else 60.
    double displayRefreshRate() const;
    // The screen's own rate, 0 when no screen reports one.
    double screenRefreshRate() const;
    // The canvas frame interval of the canvas frame-rate mode.
    qint64 frameIntervalNs() const;
    // Asks the preview canvas for one frame while playing and none is awaited.
    void requestPresent();
    // Re-arms the watchdog for the awaited frame, or stops it.
    void armDisplayWatchdog();
    // After a presented frame: a tick when one is due, else another frame.
    void frameGate();
    // The canvas presented a frame / the awaited frame did not come.
    void onFramePresented();
    void onDisplayWatchdogTimeout();
    void resetPresentPacing();
    qint64 timelineFrameIntervalNs() const;
    // The canvas frame-rate mode: the same mode only re-times; a new one resets the pacing and persists when asked.
    void setCanvasFrameRateMode(int mode, bool persist);

    // Track and chart refresh ---------------------------------------------
    // Re-reads the track's length: a known duration > 0 at once, the decoded
    // length later on the warm-up pool (-1: unknown). An empty or missing track has none.
    void refreshTrack(double knownDurationSeconds);
    // Completion of a track length read; applied only for the latest refresh of the same track.
    // The waveform request's completion: applied only while its generation,
    // track and file stamp are still current.
    void onWaveformLoaded(
        quint64 generation, const QString& trackPath, std::shared_ptr<const waveform::WaveformData> data);
    void refreshTrackDefault() { refreshTrack(-1.0); }
    // The waveform's length to the preview, the waveform itself to the timeline.
    void applyWaveform(std::shared_ptr<const waveform::WaveformData> data);
    void refreshTimelineFromChart();
    // The applied parse is the current chart's (difficulty, text and timing).
    bool isTimelineCurrent() const;
    void expectChartParse();
    void applyParsedChart();
    // Forgets the applied parse and the parse awaited: they describe a chart that went.
    void clearAppliedParse();
    // Drops what the runtime derived from the shown chart: the parse and the
    // analysis awaited, the playability findings, note counts, the editor
    // follow lookup, the intro state and the hit-sound timeline; the applied
    // notes only with clearNotes. The next refresh from the chart derives
    // them again.
    void clearChartDerivedState(bool clearNotes);
    // With resetViews the timeline and the canvas drop what they show of the
    // chart (the canvas its note storage too with clearNotes); then both take
    // the now empty findings.
    void resetChartViews(bool resetViews, bool clearNotes);
    // The canvas and the hit sounds hold the applied notes as they were last handed.
    bool previewHoldsAppliedNotes() const;
    // Hands the applied notes to the canvas and the hit sounds. With
    // holdHitSounds the hit sounds take new notes only once their analysis is
    // applied, or when playback starts: the sounds of a chart of a million
    // notes and its analysis would hold their working memory at once.
    void pushPreviewState(bool holdHitSounds = false);
    // The applied notes to the hit sounds, as new ones when they changed or
    // were held back.
    void releaseHeldHitSounds(bool notesChanged = false);

    // Analysis application ------------------------------------------------
    // Takes the analysis service's snapshot into the validation state when it
    // belongs to exactly the chart the preview shows; nothing while playing.
    void applyAnalysisResult();
    // Makes the request pending and applies at once when not playing.
    void queueAnalysisApply(const TimelineRuntimeState::ParseRequest& request);
    // Brings the chart index up to the current text; true when a new snapshot went to the bridge.
    bool switchTimelineSnapshot();
    bool timelineCanTakeCursor() const;
    void runQueuedCursorSync(quint64 serial);
    // Re-requests the analysis of the applied parse; false when that parse is not the current chart.
    bool requestAnalysisApply(int delayMs);
    // A delay <= 0 applies at once; nothing without a pending request or while playing.
    void scheduleAnalysisApply(int delayMs);

    // Start, stop and pause -----------------------------------------------
    bool startPlayback(bool resume, double second);
    bool canStartNow(bool resume, double second);
    void tryCommitStart();
    void finalizePlaybackStart(double second);
    void cancelPendingTransactions(const QString& cause);
    void stopPlayback(bool keepPosition);
    void onStopPreview();
    void onTogglePreviewPause();
    void handleTrackEnd();
    void pauseExact(int source);
    void pauseForReanchor();
    void stopTransportTimers();

    // Runtime object events -----------------------------------------------
    // The audio runtime's start completions (kinds 14, 18 and 19); others are ignored.
    void onAudioStartupCompletion(const preview_audio::PreviewAudioCompletion& completion);
    void onPreviewPrepared(const preview_audio::PreviewAudioCompletion& completion);
    // Pause and retained-playback completions.
    void onPauseCompletion(const preview_audio::PreviewAudioCompletion& completion);
    void onAudioDeviceChanged(const preview_audio::PreviewAudioDeviceCutoff& cutoff);
    // A frame of the preview canvas was presented.
    void onCanvasPresented();
    // The stage video is ready for the start of a transaction.
    void onVideoPrepared(quint64 transaction, double second);
    // Once per process: the preview plays silently because the output device failed to open.
    void showAudioUnavailable(int nativeError);
    // The frame timer follows the frame-rate mode and the display's rate.
    void retimeFrameTimers();

    // Seeks ---------------------------------------------------------------
    // The start of a seek: the stage media and the sound effects made ready and an
    // intro card left behind; answers `second` clamped to the chart's length.
    double beginSeek(double second);
    void seekWhilePlaying(bool centered, double second);
    void seekPausedDiscrete(bool centered, double second);
    void anchorPlaybackToSecond(bool centered, double second);
    void clearPlayingSeekRequest();
    // The completion of a playing seek (kind 19): re-anchors the clock where the audio landed.
    void onPlayingSeekCompletion(const preview_audio::PreviewAudioCompletion& completion);
    // The second a pause or stop keeps: a pending playing seek's target, else the clock.
    double pendingSeekAwareSecond() const;
    quint64 requestPausedSeek(bool centered, bool submitNow, bool log, double second);
    void applyPausedSeek(bool centered, bool submitNow, bool log, double second);
    void applyPausedSeekThrottled(bool centered, double second);
    void submitPausedSeekMedia(quint64 generation, double second);
    void onPausedSeekMediaAck(quint64 generation, double second);
    void submitLatestPausedSeekMedia();
    // The display-only step of a paused seek (no new media generation).
    void applyPausedVisualSecond(bool centered, double second);
    // Moves the clock, canvas and timeline to a second.
    void applyQtPreviewPosition(bool fromTick, double second);
    // The held-key nudge: the slot of the hold key timer and its stop (key 0 = any).
    void nudgeByHeldKey();
    void stopHeldKeyNudge(int key);
    void stopNativeHold(int key) { stopHeldKeyNudge(key); }

    // Steps of the deferred refresh, run in this order.
    enum RefreshStep : unsigned {
        RefreshPreviewPort = 1u << 0,
        RefreshValidation = 1u << 1,
        DispatchAnalysis = 1u << 2,
        WriteProfile = 1u << 3,
        RefreshStageBackground = 1u << 4,
        SyncEditorFollow = 1u << 5,
        PresentationChanged = 1u << 6,
    };
    // Only the last request of a burst runs, after the current event.
    void scheduleDeferredRefresh(unsigned steps, double second);

    // Rate ----------------------------------------------------------------
    void applyRateChange(double requested);

    // Ticks ---------------------------------------------------------------
    void frameTick();
    void visualTick(double second);
    void timelineHeartbeat();
    // The timeline drew a frame: a phase-locked, predictive playhead sync.
    void onTimelineRenderCadenceTick();
    void resetLookaheadMarks();
    // Hands the timeline the playhead: while paused the pending position, while playing the clock.
    void syncTimelinePlayhead(bool predictive);

    // Scrub, reset, bottom panel, statistics -------------------------------
    void updatePreviewScrub(bool centered, double second);
    void endPreviewScrub(bool centered, double second);
    void resetTransientPreviewState();
    // Offers a seek to the intro: a negative second moves inside the card, a later one leaves it.
    bool interceptIntroSeek(double second) { return seekIntoIntro(second); }

    // Intro overlay of the export audition ---------------------------------
    // The export page's card information when its session is active and the intro enabled.
    bool readIntroTrackInfo(IntroTrackInfo* out) const;
    bool introAvailable() const;
    double introLengthSeconds() const;
    // The transport's lower bound: minus the intro length while an intro is available.
    double introStartSecond() const;
    bool isIntroCountdownActive() const;
    // The card shown, counting down or playing its music.
    bool introOverlayPlaying() const;
    void showIntroOverlay(double second);
    void startIntroAt(double second);
    void pauseIntro();
    bool seekIntoIntro(double second);
    void cancelIntroOverlay();
    void refreshExportIntroState();
    void applyIntroTrackRequest(bool start);
    // The visual tick while the PV music plays: the card and the fade follow the track.
    void followIntroTrack(double second);
    void configureIntroClock(int count, double bpm);
    void resetIntroClock();
    // Counts the clock ticks before the second as passed; returns the second.
    double syncIntroClockIndex(double second);
    void playDueClockTicks(double second);
    void setBottomPanelTab(int tab);
    void selectBottomPanelTabById(const QString& id) { setBottomPanelTab(parseBottomPanelTabId(id)); }
    QString bottomPanelTabId() const;
    int bottomPanelTab() const { return m_bottomPanel.currentTab(); }
    bool isBottomPanelTabAvailable(int tab) const { return m_bottomPanel.isAvailable(tab); }
    // The session's tab choice and availability rules.
    void selectBottomPanelTab(int tab) { m_bottomPanel.selectTab(tab); }
    void setBottomPanelTabAvailable(int tab, bool available) { m_bottomPanel.setAvailable(tab, available); }
    void setFreeTabChoice(bool free) { m_bottomPanel.setFreeTabChoice(free); }
    void markQuickTimelineReady();
    void applyPendingTimelineCursorSync();
    // The editor caret's second becomes the timeline cursor (later, when the timeline cannot take it now).
    void syncTimelineToEditorCaret(int line, int column, bool centre);
    void queueTimelineCursorSync(bool centre, double second);
    // Six rows "Tap  3/100" at the current second; empty without statistics.
    QStringList noteStatistics() const;

    // Index queries -------------------------------------------------------
    // The second of the note at or before a text position (0 when none).
    double timelineSecondForCursor(int line, int column) const;
    // The second of the note at a text position; false when none.
    bool sourcePositionToSecond(int line, int column, double* second) const;
    // The seconds the notes of the character range [start, end) of the chart
    // text cover, their appearance lead included; false without a timed note.
    bool selectionToSeconds(int start, int end, double* startSecond, double* endSecond) const;

    // Editor follow --------------------------------------------------------
    // Publishes the follow state of a playback second; reveals it when asked for the clock's state.
    void followPlaybackSecond(bool revealIfPlaying, bool revealIfPaused, double second);
    // The lookup and publication; the optional outputs take the lookup and
    // publication times in nanoseconds and the range found.
    void publishFollowForSecond(bool reveal, double second, qint64* lookupNs = nullptr, qint64* publishNs = nullptr,
        timeline::TimelineFollowRange* found = nullptr);
    void clearFollowCache();
    void storeFollowCache(const timeline::TimelineFollowRange& range);
    bool followCacheCovers(double second) const;

    // Timeline navigation -------------------------------------------------
    void headerNavigate(double second);
    void centerNavigate(double second);
    void wheelNavigate(double second);
    void dragStarted();
    void dragFinished(double second);
    void userInteractionStarted();
    void followPreviewToggled(bool enabled);
    void publishEmptyFollowState();

    // Log lines "action=<marker>[ <details>]" of the transport's areas.
    void logPlaybackAction(const QString& action, const QString& details = {}) const;
    void logInteraction(const QString& action, const QString& details = {}) const;
    void logBackendAction(const QString& action, const QString& details = {}) const;
    void logWaveform(const QString& action, const QString& details = {}) const;
    void logTimelineInteraction(const QString& action, const QString& details = {}) const;

    // Resource gauge line of a switch to another difficulty (runtime debug output only).
    void logChartSwitchGauge();
    // Resource gauge line of an exact pause: memory grown and frames presented since
    // the play start (runtime debug output only).
    void logPauseGauge(quint64 transaction);

    // Playback hooks of the export audition and the latency sandbox.
    void installPlaybackHooks(std::function<bool(bool, double)> gate, std::function<void()> override);
    void clearPlaybackHooks();

private:
    // The preview canvas's scene cache line of the gauge lines; "scene_revision=-" without one.
    QString sceneCacheDescription() const;
    double clampToDuration(double second) const;
    // The same against a duration the caller has already read.
    static double clampToDuration(double second, double duration);
    void runDeferredRefresh(quint64 stamp, unsigned steps, double second);
    void queuePresentationChanged();
    void emitPlayheadChanged();
    void refreshBottomTimeline();
    void updateIntroOverlayFrame(double second);
    void publishIntroOverlayData();
    void introTick();
    bool handleIntroAuditionEnd(double elapsed);
    void stopIntroTrack();
    void stopIntroTimer();
    void goIdle();
    void runPlayingVisualTick(double second);
    void markPresentRequested();
    // The sampled gate diagnostics: true when a line may be written now (and stamps it).
    bool takePacingDiagnosticSlot();
    bool timelineAcceptsPlayhead() const;
    // A paused position for the timeline; forgetLast lets it through however close the last one was.
    void markTimelineSync(double second, bool centre, bool forgetLast);

    QObject& m_session;
    ApplicationServices& m_services;
    RuntimeUiContext& m_uiContext;
    RuntimeContext& m_context;
    PlaybackClockState& m_clock;
    PlaybackPreferencesPort& m_preferences;
    PlaybackValidationPort* m_validation = nullptr;
    PlaybackDocumentPort* m_document = nullptr;
    PlaybackPreviewPort& m_preview;
    PlaybackBinding m_binding;
    double m_rangeStartSecond = 0.0;
    double m_rangeEndSecond = 0.0;
    BottomPanelTabs m_bottomPanel;
    quint64 m_chartSwitchSequence = 0;
    // Set while a paused seek applies its visual second: its deferred refresh hands the
    // stage state over once, so the position apply leaves it out.
    bool m_stageRefreshSuppressed = false;
    // Context of the coordinator's connections and single-shot calls: a child of
    // the session that goes with the coordinator, so nothing runs on a gone coordinator.
    QPointer<QObject> m_guard;
};

} // namespace vorlane::runtime
