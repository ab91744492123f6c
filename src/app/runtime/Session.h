#pragma once

#include "app/runtime/playback/PlaybackClockState.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/PlaybackPreviewPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/runtime/playback/TimelineRuntimeState.h"
#include "app/runtime/playback/ports/AudioDeviceWatcherPort.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/runtime/playback/ports/WaveformServicePort.h"
#include "app/services/sync/EditorSyncController.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"
#include "core/chart/transform/selection/ChartTransformRecords.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>

class PreviewRuntime;
class QtPreviewSfxRuntime;

namespace vorlane {
namespace app::entry {
struct CliVideoExportOptions;
}
class ApplicationServices;
class DocumentBridge;
class EditorPageRouter;
class EditorSyncController;
class ExportEngine;
class JobProgressService;
class UiRequestService;
class ExportPagePort;
class LatencyEngine;
class MediaToolsEngine;
class PlaybackDocumentPort;
class PlaybackValidationPort;
class PreviewSurface;
class TimelineSurface;
namespace latency {
class LatencySandboxController;
}
namespace runtime {
class DocumentSessionControl;
class SessionWindowHooks;
class PlaybackCoordinator;
class PreviewHost;
class TimelineHost;
class SettingsHost;
class SettingsPersistence;
class StageMediaBridge;
struct MediaWarmupResult;
struct SfxWarmupResult;
} // namespace runtime
} // namespace vorlane

// The runtime composition root: builds and owns the runtime hosts, publishes
// their ports in the service container in a fixed order and withdraws them in
// reverse at teardown. One per application run (and one per command-line
// export). GUI thread only.
class Session : public QObject, public vorlane::PlaybackPreferencesPort, public vorlane::PlaybackPreviewPort {
    Q_OBJECT

public:
    // Builders of the hosts that belong to other subsystems. An empty builder
    // leaves the host's port slot empty; consumers cope with an empty slot.
    struct HostFactories {
        template <typename Port>
        using Builder = std::function<std::unique_ptr<Port>(
            Session&, vorlane::runtime::RuntimeUiContext&, vorlane::runtime::RuntimeContext&)>;
        // The document host offers DocumentBridge, EditorPageRouter and PlaybackDocumentPort.
        Builder<vorlane::DocumentBridge> documentSessionHost;
        Builder<vorlane::MediaToolsEngine> mediaJobsHost;
        Builder<vorlane::ExportEngine> videoExportHost;
        Builder<vorlane::PlaybackValidationPort> validationHost;
        std::function<std::unique_ptr<vorlane::TimelineSurface>(Session&, quint64 epoch)> timelineHost;
        std::function<std::unique_ptr<vorlane::PreviewSurface>(Session&)> previewHost;
        std::function<std::unique_ptr<vorlane::LatencyEngine>(Session&)> latencySandbox;
        // Makes the stage media host (a child of the session), attaches it and returns it;
        // called on first need of stage media.
        std::function<QObject*(Session&)> stageMediaHost;
    };

    // When the stage media host (with its composite surface) and the first data
    // warm-up start: in the constructor, or at startDeferredMedia() — the editor's
    // start-up calls it once its workbench is on screen. A chart opened before
    // that still gets its stage media host, made on first use; the composite
    // surface waits for startDeferredMedia.
    enum class MediaStart { WithConstruction, Deferred };

    explicit Session(vorlane::ApplicationServices& services, QObject* parent = nullptr);
    Session(vorlane::ApplicationServices& services, HostFactories factories, QObject* parent = nullptr,
        MediaStart mediaStart = MediaStart::WithConstruction);
    ~Session() override;

    // Starts what a Deferred construction left out; nothing when it was started.
    void startDeferredMedia();

    // The binding epoch drawn at construction; sessions of one process never share one.
    quint64 bindingEpoch() const { return m_bindingEpoch; }
    // The latency sandbox controller; null when the session was built without one.
    vorlane::latency::LatencySandboxController* latencySandbox() const;
    vorlane::runtime::RuntimeContext& runtimeContext() { return m_context; }
    vorlane::runtime::RuntimeUiContext& runtimeUiContext() { return m_uiContext; }
    vorlane::ApplicationServices& services() const { return m_services; }
    // Where a file dialog starts when the chart gives no folder; empty without a document host.
    QString defaultDialogFolder() const;
    // Opens the folder of the current chart file in the file browser; false
    // (nothing opened) without a chart file.
    bool openCurrentChartFolder();
    // The command line's export through the export host; false with nothing
    // done without one. The out texts may be null.
    // The document host's after-load step (stop playback, re-read the workspace
    // and its difficulty, refresh the timeline, announce the replaced
    // document); nothing without a document host.
    void syncLoadedDocument();
    // Selects a difficulty of the open document; false outside 1..7, when the
    // document lacks it, or without a document host.
    bool switchDifficulty(int difficultyId);
    bool runCliExport(const vorlane::app::entry::CliVideoExportOptions& options, QString* outputPath, QString* error,
        QString* detail);

    // Records the main window's frame geometry once it is first shown, also as the
    // dynamic property "vorlane.quick_root_window_frame_geometry".
    void setRootWindowFrameGeometry(const QRect& geometry);

    // Runtime objects --------------------------------------------------------
    // Each fills its slot of the runtime state with an object of the subsystem
    // that owns it and connects the object's signals (queued) to the transport;
    // null empties the slot. The template argument is the QObject class that
    // implements the port; the slot empties itself when the object is destroyed.
    // The caller keeps the object alive (usually as a child of the session).
    template <typename Runtime> void attachAudioRuntime(Runtime* runtime);
    template <typename Watcher> void attachDeviceWatcher(Watcher* watcher);
    template <typename Canvas> void attachPreviewCanvas(Canvas* canvas);
    template <typename Host> void attachStageMediaHost(Host* host);
    template <typename Bridge> void attachTimelineBridge(Bridge* bridge);
    // The session owns the chart index and the waveform service.
    void attachChartIndex(std::unique_ptr<vorlane::runtime::TimelineChartIndexPort> index);
    void attachWaveformService(std::unique_ptr<vorlane::runtime::WaveformServicePort> service);

    // Present handling: a frame of the preview canvas reached the screen.
    void onFramePresented();
    // The timeline reported a new presentation lead.
    void onTimelineRenderCadenceTick();

    // The chart's own settings document (last opened difficulty).
    void loadChartSettings();
    void saveChartSettings();

    // Stage media binding (the host arrives with the stage media subsystem).
    void markStageMediaReady();
    void clearStageMedia();
    void releaseStageMediaForFileReplace();
    QString resolvedTrackPath() const;
    QString customOutlineImagePath() const;

    // Playback coordinator and its forwarders -----------------------------
    vorlane::runtime::PlaybackCoordinator* playbackCoordinator() const { return m_coordinator.get(); }
    void setClockPlaying(bool playing);
    double currentPlaybackSecond() const;
    QString currentChartText() const;
    int currentDifficultyIndex() const;
    vorlane::simai::SimaiTimingMetadata currentTimingMetadata() const;
    bool hasCurrentChart() const;
    QString currentTrackPath() const { return m_context.trackPath; }
    bool touchPadAuthoringAvailable() const;
    void setDocumentBpm(double bpm);
    void setDocumentClockCount(int count);
    void setDocumentOffsetSeconds(double seconds);
    double documentBpm(bool* ok = nullptr) const;
    int documentClockCount() const;
    void setCurrentFilePath(const QString& path, bool skipRefresh);
    void updateWindowTitle();
    void setAnchorRedirect(double fromSecond, double toSecond);
    void setCanvasAspectRatio(bool persist, double ratio);
    void rebuildProgressStatsCache(const QList<TimelineNoteMarker>& notes);
    void clearProgressStatsCache();
    void notifyPreviewPlayheadChanged();
    double playbackEndDurationSeconds() const;
    void refreshTrack(double knownDurationSeconds);
    void refreshTrackDefault();
    void refreshTimelineFromChart();
    bool isTimelineCurrent() const;
    // Re-applies the analysis of the applied parse (-1: at once); false when that parse is not current.
    bool requestAnalysisApply(int delayMs);
    void stopPlayback(bool keepPosition);
    void onStopPreview();
    // Stops the preview playback (the transport's stop).
    void stopPreview();
    // The export audition's intro: leave it, reset its clock, re-read the
    // page's intro settings, set the lead-in clock, start or stop the PV audition.
    void cancelIntroOverlay();
    void resetIntroClock();
    void refreshExportIntroState();
    void configureIntroClock(int count, double bpm);
    void applyIntroTrackRequest(bool start);
    void frameTick();
    void timelineHeartbeat();
    void pauseExact();
    void applyPausedSeek(bool centered, bool submitNow, bool log, double second);
    void seekPausedDiscrete(bool centered, double second);
    void onPausedSeekMediaAck(quint64 generation, double second);
    void nudgeByHeldKey();
    void logChartSwitchGauge();
    void installPlaybackHooks(std::function<bool(bool, double)> gate, std::function<void()> override);
    void clearPlaybackHooks();
    // Seeks the preview to a second no earlier than 0 and, once the content's
    // duration is known, no later than it.
    void seekPreviewTo(double second);
    // Loads the sound-effect runtime's assets now unless they are loaded or loading.
    void preparePreviewSfxOnDemand();
    // Re-decides what the stage allows beside its media: the outline and
    // touch-pad authoring (not in the export preview, under a modal window or a
    // visible pop-up) and the separate composite surface, which stays inactive.
    void updateStageMediaActivity();
    // The editor's synchronisation requests; each needs a current chart of that
    // difficulty, lines and columns below 1 count as 1.
    void syncTimelineToEditorCaret(int difficultyId, int line, int column);
    void onEditorPointerInteraction(int difficultyId);
    // Seeks to a frame before the anchored note; true when it seeked.
    bool seekToTouchPadAnchor(int difficultyId, int line, int column);
    // Pauses and seeks to the note at the position; true when it seeked.
    bool seekToEditorPosition(int difficultyId, int line, int column);
    // The export page takes the seconds of the selected notes as its range.
    void requestSelectionRangeExport(int difficultyId, int selectionStart, int selectionEnd);
    // The seconds of the selected notes rendered as a GIF onto the clipboard.
    void requestSelectionRangeGifExport(int difficultyId, int selectionStart, int selectionEnd);
    // Bottom panel: the session's tab choice and availability rules.
    void selectBottomPanelTab(int tab);
    void setBottomPanelTabAvailable(int tab, bool available);
    void setBottomPanelTab(int tab);
    // The QML shell drives the runtime: free tab choice, and the timeline must report ready.
    void setQuickShellActive(bool active);
    vorlane::chart_transform::ChartNormalizationOptions normalizeOptions() const;

    // Validation host forwarders for the document session; nothing without a validation host.
    void clearValidationMessages();
    void loadMuriPromptPreference();
    vorlane::JobProgressService* jobProgressService() const { return m_uiContext.jobProgress; }
    vorlane::UiRequestService* uiRequestService() const { return m_uiContext.uiRequests; }

    // Starts or ends the pause-display hold; a start is refused while playing
    // or while an export preview runs.
    void setPreviewPauseDisplayHold(bool hold);
    void onTouchPadControlHoldChanged(bool active);

    // Main window hooks and the close flow --------------------------------------
    // Filters the application's key events while a window is attached; null detaches.
    void attachMainWindow(QObject* window);
    // Never swallows an event.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Called by the shell start-up once the main window is shown, raised and active.
    void markMainWindowShown();
    // Publishes the cleared editor follow state.
    void resetEditorFollowState();
    // Leaves the document (autosave, unsaved-changes prompt), then releases the
    // crash-recovery file, removes the session marker, saves the settings and
    // clears the export worker; `done` gets whether the shell may close.
    void requestShellClose(std::function<void(bool mayClose)> done);
    // The close steps without the unsaved-changes question, for a main window
    // the window system destroyed: unsaved changes stay in the autosave and the
    // crash-recovery file for the next start, as after a crash.
    void closeShellUnasked();

    // The timeline's wheel-zoom gestures from the shortcut registry, read at construction.
    struct TimelineWheelZoomBindings {
        QString zoomIn;
        QString zoomOut;
    };
    const TimelineWheelZoomBindings& timelineWheelZoomBindings() const { return m_timelineWheelZoom; }

    // Stored spellings of the skin and outline settings.
    static bool isDxSkinName(const QString& name);
    static int parseOutlineVariant(const QString& name);
    static QString outlineVariantName(int variant);
    QString storedSkinName() const;

    // PlaybackPreferencesPort
    void persistSettings() override;
    void applyPreviewRenderSetting(const QString& key, const QVariant& value) override;
    QVariantMap previewRenderSettings() const override;
    void loadLastOpenedDifficulty() override;
    void saveAudioSettingsAsDefault() override;
    void restoreDefaultAudioSettings() override;
    void setPreviewAudioSettings(const PreviewAudioSettings& settings) override;
    void setLastOpenDirectory(const QString& path) override;

    // PlaybackPreviewPort
    void ensureStageMedia() override;
    void syncChartPath(
        const QString& chartPath, const QString& trackPath, const QString& mediaOverride, double second) override;
    void scheduleDataWarmup() override;
    void applyPreviewAudioLevels() override;
    void loadChartAudioSettings() override;
    void refreshOutlineAndTouchPad() override;
    void shutdownPreviewRuntime() override;
    QString previewSkinDirectory() const override;
    void setOutlineVariant(int variant, bool followDefault, bool persist) override;
    QString customOutlineFileName() const override;
    void setCustomOutlineFile(const QString& path, bool persist) override;

signals:
    void videoExportWorkerRunningChanged(bool running);
    void normalizeWholeChartRequested();
    void mediaToolsRequested();
    void preferencesRequested();
    void coverExportRequested(int difficultyId);
    void selectionRangeExportPageRequested();
    void documentValidationChanged();
    void previewSkinDirectoryChanged();
    void editorPreferencesChanged();
    void muriPromptPreferenceChanged();
    void documentReplaced();
    void presentationChanged();
    void previewPlayheadChanged();

private:
    // Points a slot at an object (or null) and makes it empty itself when the
    // object goes; the connections of an object it replaces are dropped.
    template <typename Port> void bindSlot(Port*& slot, Port* port);
    void onAudioRuntimeAttached();
    // The editor's preview audio and the output watcher that cuts it off.
    void createPreviewAudio();
    void createPreviewRuntime();
    void connectPreviewRuntime();
    // Presents and refresh-rate changes of a canvas to the coordinator (queued).
    template <typename Canvas> void connectCanvasFrames(Canvas* canvas);
    // The display settings in the order the preview takes them.
    void pushPreviewDisplaySettings();
    void shutdownPreviewAudio();
    // The sound-effect preparation bookkeeping of asset reloads.
    void onSfxCommandCompleted(const vorlane::preview_audio::PreviewAudioCompletion& completion);
    void onPreviewCanvasAttached();
    void onStageMediaHostAttached();
    // Deletes the stage media host the session made; the composite surface lets it go first.
    void releaseStageMedia();
    // A position report of the paused stage video re-anchors the paused clock.
    void onStageMediaPositionChanged(double second);
    // Creates the stage composite surface once canvas and host exist; it stays inactive.
    void syncCompositeSurface();
    void onTimelineBridgeAttached();

    void construct();
    void copyRuntimeDebugSwitch();
    void buildWindowHooks();
    void runSecondStage();
    void marker(const QString& stage);
    void connectForwardedSignals();
    void refreshPreviewSkinDirectory(bool persist);
    void persistChartAudioSettings();
    void queuePresentationChanged();
    void onMediaWarmupFinished(const vorlane::runtime::MediaWarmupResult& result);
    void onSfxWarmupFinished(const vorlane::runtime::SfxWarmupResult& result);

    vorlane::ApplicationServices& m_services;
    vorlane::EditorSyncController& m_editorSync;
    vorlane::runtime::TimelineRuntimeState m_timelineState;
    vorlane::runtime::PlaybackClockState m_clock;
    vorlane::runtime::RuntimeUiContext m_uiContext;
    vorlane::runtime::RuntimeContext m_context;

    HostFactories m_factories;
    bool m_mediaStartPending = false;
    std::unique_ptr<vorlane::runtime::SettingsPersistence> m_settingsPersistence;
    std::unique_ptr<vorlane::runtime::SettingsHost> m_settingsHost;
    std::unique_ptr<vorlane::runtime::StageMediaBridge> m_stageMediaBridge;
    QPointer<QObject> m_stageMediaHostObject;
    std::unique_ptr<vorlane::MediaToolsEngine> m_mediaJobsHost;
    std::unique_ptr<vorlane::ExportEngine> m_videoExportHost;
    std::unique_ptr<vorlane::PlaybackValidationPort> m_validationHost;
    std::unique_ptr<vorlane::DocumentBridge> m_documentSessionHost;
    vorlane::EditorPageRouter* m_pageRouter = nullptr;
    vorlane::PlaybackDocumentPort* m_playbackDocument = nullptr;
    std::unique_ptr<vorlane::runtime::PlaybackCoordinator> m_coordinator;
    QtPreviewSfxRuntime* m_sfxRuntime = nullptr; // child of the session
    PreviewRuntime* m_previewRuntime = nullptr; // child of the session
    // The surfaces over the coordinator and, unless a factory replaced them, the
    // hosts that forward to them; the hosts outlive both at teardown.
    std::unique_ptr<vorlane::PreviewSurface> m_previewAdapter;
    std::unique_ptr<vorlane::TimelineSurface> m_timelineAdapter;
    vorlane::runtime::TimelineHost* m_builtInTimelineHost = nullptr;
    vorlane::runtime::PreviewHost* m_builtInPreviewHost = nullptr;
    std::unique_ptr<vorlane::TimelineSurface> m_timelineHost;
    std::unique_ptr<vorlane::PreviewSurface> m_previewHost;
    std::unique_ptr<vorlane::LatencyEngine> m_latencySandbox;
    vorlane::runtime::DocumentSessionControl* m_documentControl = nullptr;
    std::unique_ptr<vorlane::runtime::SessionWindowHooks> m_windowHooks;
    std::unique_ptr<vorlane::runtime::TimelineChartIndexPort> m_chartIndex;
    std::unique_ptr<vorlane::runtime::WaveformServicePort> m_waveformService;
    TimelineWheelZoomBindings m_timelineWheelZoom;

    quint64 m_bindingEpoch = 0;
    QElapsedTimer m_constructionClock;
    qint64 m_lastMarkerMs = 0;
    bool m_presentationQueued = false;
};

// Template members -------------------------------------------------------------

template <typename Port> void Session::bindSlot(Port*& slot, Port* port)
{
    if (slot == port)
        return;
    if (slot != nullptr) {
        if (QObject* old = slot->asObject())
            QObject::disconnect(old, nullptr, this, nullptr);
    }
    slot = port;
    if (port == nullptr)
        return;
    connect(port->asObject(), &QObject::destroyed, this, [this, &slot, port] {
        if (slot == port)
            slot = nullptr;
    });
}

template <typename Runtime> void Session::attachAudioRuntime(Runtime* runtime)
{
    using vorlane::preview_audio::PreviewAudioCompletion;
    bindSlot<vorlane::runtime::AudioRuntimePort>(m_context.sfxRuntime, runtime);
    if (runtime == nullptr)
        return;
    connect(
        runtime, &Runtime::commandCompleted, this,
        [this](const PreviewAudioCompletion& c) { onSfxCommandCompleted(c); }, Qt::QueuedConnection);
    connect(
        runtime, &Runtime::previewPrepared, this,
        [this](const PreviewAudioCompletion& c) {
            if (m_coordinator)
                m_coordinator->onPreviewPrepared(c);
        },
        Qt::QueuedConnection);
    const auto pauseCompletion = [this](const PreviewAudioCompletion& c) {
        if (m_coordinator)
            m_coordinator->onPauseCompletion(c);
    };
    connect(runtime, &Runtime::retainedPlaybackCompleted, this, pauseCompletion, Qt::QueuedConnection);
    connect(runtime, &Runtime::previewPlaybackPaused, this, pauseCompletion, Qt::QueuedConnection);
    onAudioRuntimeAttached();
}

template <typename Watcher> void Session::attachDeviceWatcher(Watcher* watcher)
{
    bindSlot<vorlane::runtime::AudioDeviceWatcherPort>(m_context.deviceWatcher, watcher);
    if (watcher == nullptr)
        return;
    connect(
        watcher, &Watcher::deviceCutoffRequested, this,
        [this](const vorlane::preview_audio::PreviewAudioDeviceCutoff& cutoff) {
            if (m_coordinator)
                m_coordinator->onAudioDeviceChanged(cutoff);
        },
        Qt::QueuedConnection);
}

template <typename Canvas> void Session::connectCanvasFrames(Canvas* canvas)
{
    connect(
        canvas, &Canvas::framePresented, this, [this] { onFramePresented(); }, Qt::QueuedConnection);
    connect(
        canvas, &Canvas::visibleHostRefreshRateChanged, this,
        [this] {
            if (m_coordinator)
                m_coordinator->retimeFrameTimers();
        },
        Qt::QueuedConnection);
}

template <typename Canvas> void Session::attachPreviewCanvas(Canvas* canvas)
{
    bindSlot<vorlane::runtime::PreviewCanvasPort>(m_context.previewRuntime, canvas);
    if (canvas == nullptr)
        return;
    connectCanvasFrames(canvas);
    connect(
        canvas, &Canvas::touchPadAuthoringClicked, this,
        [this](const QString& pad, QChar separator) { m_editorSync.requestTouchPadAuthoring(pad, separator); },
        Qt::QueuedConnection);
    onPreviewCanvasAttached();
}

template <typename Host> void Session::attachStageMediaHost(Host* host)
{
    bindSlot<vorlane::runtime::StageMediaHostPort>(m_context.stageMediaHost, host);
    if (host == nullptr)
        return;
    connect(
        host, &Host::playbackStartPrepared, this,
        [this](double second, qulonglong transaction) {
            if (m_coordinator)
                m_coordinator->onVideoPrepared(transaction, second);
        },
        Qt::QueuedConnection);
    connect(host, &Host::mediaStateChanged, this, [this] {
        m_context.applyStageMediaLayout();
        syncCompositeSurface();
        m_context.pushStageMediaState(false);
    });
    connect(host, &Host::playbackPositionChanged, this, [this](double second) {
        onStageMediaPositionChanged(second);
        m_context.pushStageMediaState(false);
    });
    connect(host, &Host::diagnosticsChanged, this, [this] {
        if (!m_clock.playing)
            m_context.pushStageMediaState(true);
    });
    connect(
        host, &Host::pausedSeekCompleted, this,
        [this](double second, qulonglong generation) {
            if (m_coordinator)
                m_coordinator->onPausedSeekMediaAck(generation, second);
        },
        Qt::QueuedConnection);
    onStageMediaHostAttached();
}

template <typename Bridge> void Session::attachTimelineBridge(Bridge* bridge)
{
    bindSlot<vorlane::runtime::TimelineBridgePort>(m_timelineState.bridge, bridge);
    if (bridge == nullptr)
        return;
    connect(
        bridge, &Bridge::renderCadenceTick, this, [this] { onTimelineRenderCadenceTick(); }, Qt::QueuedConnection);
    connect(
        bridge, &Bridge::zoomScaleChanged, this, [this] { persistSettings(); }, Qt::QueuedConnection);
    connect(
        bridge, &Bridge::waveformBrightnessChanged, this, [this] { persistSettings(); }, Qt::QueuedConnection);
    connect(
        bridge, &Bridge::measureLineBrightnessChanged, this, [this] { persistSettings(); }, Qt::QueuedConnection);
    onTimelineBridgeAttached();
}
