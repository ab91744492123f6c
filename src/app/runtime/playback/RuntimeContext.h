#pragma once

#include "app/runtime/playback/ExportTimelineState.h"
#include "app/runtime/playback/ExportWorkerState.h"
#include "app/runtime/playback/NormalizeSettings.h"
#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/TimelineRuntimeState.h"
#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/runtime/playback/ValidationState.h"
#include "app/runtime/playback/WorkingPosition.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/runtime/playback/transport/TransportRules.h"
#include "app/ui/editor/EditorCompletionCandidates.h"
#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioSettings.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QuickShellPreviewCompositeSurface;
class QThreadPool;
class QTimer;

namespace vorlane::preview::scene {
class PreviewProgressStatsCache;
}

namespace vorlane::runtime {

class AudioDeviceWatcherPort;
class AudioRuntimePort;
class PreviewCanvasPort;
class StageMediaHostPort;
class WaveformServicePort;

// The runtime state block: one per session, shared by reference with every
// host. GUI thread only; the warm-up tasks never touch it.
struct RuntimeContext {
    RuntimeContext(TimelineRuntimeState& timelineState, PlaybackClockState& clockState)
        : timeline(timelineState)
        , clock(clockState)
    {
    }
    RuntimeContext(const RuntimeContext&) = delete;
    RuntimeContext& operator=(const RuntimeContext&) = delete;

    TimelineRuntimeState& timeline;
    PlaybackClockState& clock;

    // Stage media operations; each does nothing without a stage media host.
    // Pauses the video and freezes its position.
    void pauseStageVideo();
    bool stageHasVideo() const;
    void resetStageVideoOffset();
    void updateStageClockDelta(double second);
    // With video media: records the stage seek and submits a paused seek (second not below 0);
    // without: clears the pending stage seek.
    void submitStagePausedSeek(quint64 generation, double second);
    // With video media: aligns the video with the second playback actually started at.
    void syncStageVideo(double second);
    // Visibility, scale and layout of the stage media; the canvas draws its own background otherwise.
    void applyStageMediaLayout();
    // Hands the stage media host's state to the preview canvas (none without a host);
    // immediate publishes it without asking for a new frame.
    void pushStageMediaState(bool immediate);
    // A preview canvas bound to a visible window; one without counts as none, so a
    // headless start never waits for a frame that nobody shows.
    bool hasPresentingCanvas() const;
    // Hands the playback rate to the stage media; site names the caller.
    void routeStageMediaRate(const char* site, double rate);
    // Has the sound-effect runtime load the chart's assets once, on first need.
    void prepareSfxRuntimeOnDemand();
    // After a sound-effect warm-up of the current chart: has the runtime load the warmed
    // assets unless they are loaded or loading, or the runtime already reported a device.
    void preloadWarmedSfxAssets();
    // Posts one asset reload of the current chart and logs its start-up stage.
    void reloadSfxAssets(const QString& track, const QString& sounds, const QString& stage);
    // Brings the stage composite surface up to date; set by the session.
    std::function<void()> syncCompositeSurface;
    // Set when the preview's presentation mode is established anew (a composite surface
    // for a new stage media host); the next surface sync logs the mode and clears it.
    bool presentationModeChangePending = false;

    // Runtime objects through their ports; null until their subsystems fill the
    // slots (Session::attach...), and again once an object goes.
    PreviewCanvasPort* previewRuntime = nullptr;
    StageMediaHostPort* stageMediaHost = nullptr;
    QuickShellPreviewCompositeSurface* compositeSurface = nullptr;
    AudioRuntimePort* sfxRuntime = nullptr;
    AudioDeviceWatcherPort* deviceWatcher = nullptr;
    WaveformServicePort* waveformService = nullptr;
    QThreadPool* warmupPool = nullptr;

    // Flags.
    bool shellAllTabsSelectable = false;
    bool shellModeSecond = false;
    bool followPreview = true;
    bool viewportLock = true;
    bool followProgress = true;
    // Set while an operation seeks on the user's behalf: its seek publishes no follow state.
    bool followSuppressed = false;
    bool runtimeDebugOutput = false;
    bool stageMediaDeferred = false;
    bool latencySandboxActive = false;
    bool exportAuditionActive = false;

    // Document.
    QString previousFilePath;
    QString chartFilePath; // the open chart file; empty when none
    QString windowTitle;
    QString trackPath;
    int currentDifficulty = 0;
    QString activePageId = QStringLiteral("metadata");
    bool chartModified = false;
    double anchorRedirectFromSecond = -1.0;
    double anchorRedirectToSecond = -1.0;
    int lastOpenedDifficulty = 0;
    // The playhead restore of a difficulty switch; the document session arms it.
    WorkingPosition workingPosition;

    // Workbench and files.
    QRect rootWindowFrameGeometry; // where the main window first appeared; null until shown
    QString lastOpenFile;
    QString lastOpenDirectory;
    QStringList recentFiles; // newest first
    bool reopenLastFile = true;

    // Editor.
    int editorFontSize = 0; // 0 until the settings are loaded
    double editorLineSpacing = 1.0;
    bool editorHalfWidthInput = true;
    bool editorOverwriteMode = false;
    bool editorAutoCompletion = true;
    bool editorImeInputDisabled = true;
    editor_assist::EditorCompletionCandidates completionCandidates = editor_assist::defaultCompletionCandidates();
    double bottomTabsContentScale = 1.0;
    double previewPaneWidthRatio = 0.0; // 0: no ratio stored
    bool outlineDockCollapsed = false;
    int outlineDockExpandedWidth = 190;

    // Overlays and analysis options.
    bool showSlideTracks = true;
    bool showJudgeMarkers = false;
    bool showTouchTrail = false;
    ValidationOverlayOptions overlay;

    // Preview render settings.
    double brightnessOuter = 0.5;
    double brightnessInner = 0.2;
    double layoutSquareScale = 0.95;
    double fireworkBrightness = 1.0;
    int fireworkStyle = 0; // 0 standard, 1 modern
    bool smoothBrightness = false;
    int backgroundScaleMode = 0; // 0 fill, 1 fit, 2 square_fit, 3 inner_circle_fit_outer_fill
    double tapFlowSpeed = 7.5;
    double touchFlowSpeed = 7.5;
    bool showDebugInfo = false;
    bool showTimestamp = true;
    bool showObjectStatsPreview = false;
    bool showObjectStatsExport = false;
    bool showChartInfoPreview = false;
    bool showChartInfoExport = false;
    bool showValidationSummary = true;
    int canvasFrameRateMode = 3;
    int pvFrameRateMode = 0;
    bool videoDecodePrefersSoftware = false;
    double canvasAspectRatio = 1.0;
    bool autoRestoreSquareAfterExport = false;
    bool touchPadAuthoringShortcut = true;
    bool forceLabeledJudgeLineWhenPaused = true;
    bool outlineFollowsDefault = true;
    QString customOutlineFileName;
    bool previewHoldKeyDown = false;
    bool touchPadHoldActive = false;
    bool exportPreviewActive = false;
    bool swapSidePanels = false;
    NormalizeSettings normalize;

    // Preview audio and timing.
    PreviewAudioSettings audioSettings;
    PreviewAudioSettings defaultAudioSettings;
    bool breakSlideTailCheerMuted = false;
    bool chartAudioSavePending = false;
    TimingOffsets timingOffsets;
    TimingOffsets timingOffsetsBaseline;

    // Sound-effect preparation and data warm-up.
    bool sfxAssetsLoaded = false; // the runtime confirmed an asset reload for this chart
    quint64 sfxReloadRequestGeneration = 0;
    quint64 sfxReloadRequestId = 0; // 0 when no reload is outstanding
    quint64 warmupGeneration = 0;
    quint64 warmedGeneration = 0;
    QString warmedChartPath;
    QString warmedTrackPath;
    QString warmedSfxDirectory;

    // Stage media binding.
    bool stageMediaReady = false;
    bool stageMediaReapplyPending = false;
    bool stageMediaReapplyQueued = false;
    QString stageChartPath;
    QString stageMediaOverride;
    double stagePausedSecond = 0.0;

    // Export.
    ExportWorkerState exportWorker;
    // Raised by every entry into the export preview.
    quint64 exportPreviewRevision = 0;
    // Where the next audition scene starts; negative: at the playhead. The
    // export page route sets it, the scene's install takes it.
    double pendingAuditionStartSecond = -1.0;
    ExportTimelineState exportTimeline;

    // Intro overlay of the export audition: the title card, its PV music preview and the lead-in clock.
    bool introOverlayShown = false;
    bool introCountdownActive = false;
    bool introTrackPlaying = false;
    bool introAuditionMode = false;
    double introSecond = 0.0; // -length .. 0, 0 the chart start
    double introTimerBaseSecond = 0.0;
    QElapsedTimer introElapsed;
    QTimer* introTimer = nullptr; // 16 ms, child of the session; made on first use
    double introTrackSeekSecond = -1.0; // -1: none
    double introTrackStartSeconds = 0.0;
    double introTrackVolume = 1.0;
    double introAuditionResumeSecond = 0.0;
    double introAuditionFallbackSecond = 0.0;
    int clockCount = 0;
    double clockInterval = 0.0;
    int passedClockIndex = 0;

    // Playback transport; the coordinator is the only writer.
    QString lastLocalFilePath; // the chart path of documents opened from disk
    double trackDurationSeconds = 0.0;
    std::shared_ptr<const preview::scene::PreviewProgressStatsCache> progressStatsCache; // null before a chart was laid out
    // The signature of the notes last handed to the preview canvas; empty when
    // not known, and for a chart without notes.
    QByteArray previewNoteSignature;
    // The hit sounds still hold the notes before the applied ones, which wait
    // for their analysis; the next hand-over gives them their notes anew.
    bool hitSoundsHeld = false;
    // Operation log.
    quint64 operationCounter = 0;
    quint64 pendingPlayOperation = 0;
    QString pendingPlaySource;
    // Start transaction.
    quint64 transactionCounter = 0;
    quint64 activeTransaction = 0;
    double requestedStartSecond = 0.0;
    double playbackEndSecond = 0.0;
    bool audioAcknowledged = false;
    bool canvasPresented = false;
    bool committed = false;
    bool resumeRequested = false;
    bool hasStageVideo = false;
    bool videoPrepared = false;
    bool videoStarted = false;
    quint64 audioGeneration = 0;
    quint64 prepareSequence = 0;
    quint64 retainedSequence = 0;
    double startVisualSecond = 0.0;
    double startFallbackSecond = 0.0;
    // Deferred start, resumed by the matching timeline parse.
    void clearDeferredStart();
    bool deferredStart = false;
    bool deferredResume = false;
    quint64 deferredSnapshotKey = 0;
    int deferredDifficulty = 0;
    double deferredSecond = 0.0;
    // Playing seek request.
    quint64 seekGeneration = 0;
    quint64 seekSequence = 0;
    bool seekCentered = false;
    double seekTargetSecond = 0.0;
    double seekFallbackSecond = 0.0;
    // Manual and device pause requests.
    quint64 manualPauseGeneration = 0;
    quint64 manualPauseTransaction = 0;
    quint64 manualPauseSequence = 0;
    double manualPauseVisualSecond = 0.0;
    quint64 devicePauseGeneration = 0;
    quint64 devicePauseTransaction = 0;
    quint64 devicePauseSequence = 0;
    quint64 devicePauseToken = 0;
    quint64 latestDeviceChangeSeq = 0;
    double deviceCutoffSecond = 0.0;
    // Paused seek and its media pipeline.
    quint64 pausedSeekGeneration = 0;
    double pausedSeekSecond = 0.0;
    quint64 pausedSeekMediaSubmitted = 0;
    quint64 pausedSeekMediaSettled = 0;
    bool pausedSeekMediaPending = false;
    bool stageSeekPending = false;
    double stageSeekSecond = 0.0;
    double pausedSeekAppliedSecond = 0.0;
    double lastSeekTargetSecond = 0.0;
    bool lastSeekCentered = false;
    quint64 deferredRefreshStamp = 0;
    // Held-key nudge.
    int holdDirection = 0;
    int holdKey = 0;
    int holdLastTickMs = 0;
    QElapsedTimer holdTimer;
    // Clock mirror of the visual tick, tick history and lookahead marks.
    double visualAnchorSecond = 0.0;
    QElapsedTimer visualAnchorTimer;
    qint64 lastTickWallNs = -1;
    double lastTickSecond = -1.0;
    double lookaheadBaseSecond = -1.0;
    double lookaheadAppliedSecond = -1.0;
    bool lookaheadActive = false;
    qint64 lookaheadStamp = -1;
    qint64 timelineSyncMs = -1;
    qint64 timelinePredictNs = -1;
    qint64 lastPacingSampleMs = -1;
    // Timeline playhead hand-over: a paused position waiting for the timeline and the last one handed over (< 0: none).
    bool timelineSyncPending = false;
    double pendingTimelineSecond = 0.0;
    bool timelineCentreRequest = false;
    double lastTimelineSyncSecond = -1.0;
    // The editor follow range last looked up; valid only while its basis (snapshot, file, seek) holds.
    bool followCacheValid = false;
    timeline::TimelineFollowRange followCache;
    // Scrub and timeline navigation.
    bool scrubbing = false;
    ScrubThrottle scrubThrottle; // full paused seeks of a scrub at most every 67 ms
    ScrubThrottle navigateThrottle; // the same for the timeline's centre navigation
    // Playback hooks of the export audition and the latency sandbox.
    bool playbackHooksInstalled = false;
    std::function<bool(bool resume, double second)> playbackStartGate;
    std::function<void()> playbackStartOverride;

    QElapsedTimer frameClock;
    // Present pacing of the preview canvas; times from frameClock, -1 when unset.
    bool awaitingFrame = false;
    qint64 presentRequestMs = -1;
    qint64 presentRequestNs = -1;
    quint64 presentRequestSequence = 0;
    quint64 presentSequence = 0;
    bool gateQueued = false;
    qint64 lastGateTickNs = -1;
    qint64 lastPacingDiagMs = -1; // the last sampled gate line
    qint64 lastPresentDiagMs = -1; // the last sampled present line
    bool highResTimerActive = false; // the 1 ms system timer period is held
    QPointer<QWindow> mainWindow; // set when the main window is attached

    // Validation state the validation host works on (report cache per
    // difficulty, messages, the applied analysis) and the stamps of the last
    // analysis application; the coordinator writes the applied analysis.
    ValidationState validation;
    struct AnalysisStamp {
        QByteArray signature; // note signature the analysis was computed for
        int difficulty = 0;
        quint64 requestId = 0;
        bool valid = false;
    };
    quint64 analysisApplyCounter = 0;
    quint64 analysisRevision = 0; // the counter's value at the latest application
    AnalysisStamp appliedAnalysisStamp;
    AnalysisStamp appliedAnalysisStampCopy;
};

} // namespace vorlane::runtime
