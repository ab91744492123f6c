/*
 * Builds, wires and takes down the runtime behind the main window, and carries requests between
 * the editor, the document host, playback, the timeline, the preview and the audio. construct()
 * makes the parts in order of dependency and publishes raw pointers to them in
 * ApplicationServices; runSecondStage() then makes the timers, loads the settings and reopens the
 * last chart. The parts share their state through m_context, m_uiContext, m_timelineState and
 * m_clock. Playback requests go on to m_coordinator. The destructor withdraws the published
 * pointers first and destroys the hosts afterwards in a set order.
 */
#include "app/runtime/Session.h"

#include "audio/bass/PreviewAudioDeviceWatcher.h"
#include "audio/bass/QtPreviewSfxRuntime.h"

#include "timeline/TimelineChartIndex.h"
#include "timeline/waveform/WaveformCacheService.h"

#include "app/entry/CliVideoExportOptions.h"
#include "app/runtime/DocumentSessionControl.h"
#include "app/runtime/QuickShellPreviewCompositeSurface.h"
#include "app/runtime/StageMediaBridge.h"
#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/runtime/playback/ports/MediaJobsShutdown.h"
#include "app/runtime/playback/ports/ExportPagePort.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/runtime/playback/ports/MediaToolsEngine.h"
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/EditorFont.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/PreviewDataWarmup.h"
#include "app/runtime/playback/PreviewRenderSettings.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/runtime/playback/TimelineCommandGate.h"
#include "app/runtime/playback/TimelineSurface.h"
#include "app/runtime/playback/latency/LatencySandboxController.h"
#include "app/runtime/playback/surface/PlaybackPreviewSurfaceAdapter.h"
#include "app/runtime/playback/surface/PlaybackTimelineSurfaceAdapter.h"
#include "app/runtime/playback/surface/PreviewHost.h"
#include "app/runtime/playback/surface/TimelineHost.h"
#include "app/runtime/playback/validation/ValidationHost.h"
#include "app/runtime/window/SessionWindowHooks.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/ChartFolderPreferences.h"
#include "app/ui/settings/host/SettingsHost.h"
#include "app/ui/settings/host/SettingsPersistence.h"
#include "app/ui/shortcuts/ShortcutRegistry.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "common/Logging.h"
#include "common/SessionMarkers.h"
#include "preview/runtime/PreviewRuntime.h"
#include "timeline/TimelineChartIndex.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/waveform/WaveformCacheService.h"

#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QGuiApplication>
#include <QWindow>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// The timer comes back stopped and without a connection. Its parent deletes it, so callers keep a
// plain pointer and must not delete it themselves.
QTimer* makeTimer(QObject* parent, int intervalMs, bool singleShot, Qt::TimerType type = Qt::CoarseTimer)
{
    auto* timer = new QTimer(parent);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    timer->setTimerType(type);
    return timer;
}

void logShutdownStep(const char* step)
{
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("app_shutdown/qml_session"),
        QStringLiteral("step=%1").arg(QLatin1String(step)), logging::LogFlag::Force);
}

} // namespace

// With no factories the document, media jobs, export, validation and latency hosts stay null,
// while the timeline and the preview fall back to built-in hosts. Later methods test the host
// pointers for this reason.
Session::Session(ApplicationServices& services, QObject* parent)
    : Session(services, HostFactories {}, parent)
{
}

// The services are kept by reference and must outlive the session: the destructor still writes to
// them.
Session::Session(ApplicationServices& services, HostFactories factories, QObject* parent, MediaStart mediaStart)
    : QObject(parent)
    , m_services(services)
    , m_editorSync(services.editorSync)
    , m_context(m_timelineState, m_clock)
    , m_factories(std::move(factories))
    , m_mediaStartPending(mediaStart == MediaStart::Deferred)
{
    construct();
}

// The second half of a start with MediaStart::Deferred: it does the media, rate, layout and
// warm-up work that runSecondStage left out. The flag lets it run once and turns it into a no-op
// for a start that was not deferred. It is cleared before ensureStageMedia because
// syncCompositeSurface makes no window while it is set.
void Session::startDeferredMedia()
{
    if (!m_mediaStartPending)
        return;
    m_mediaStartPending = false;
    ensureStageMedia();
    m_context.routeStageMediaRate("frame_bootstrap_finalize", m_clock.rate);
    m_context.applyStageMediaLayout();
    marker(QStringLiteral("deferred_stage_media_ready"));
    QTimer::singleShot(0, this, [this] { scheduleDataWarmup(); });
}

// Logs the time since construct() started its clock and the time since the previous marker. With
// the last marker at 40 ms and this one at 65, the line gets 65 and 25.
void Session::marker(const QString& stage)
{
    const qint64 elapsed = m_constructionClock.elapsed();
    logging::logStartupStage(QStringLiteral("runtime/%1").arg(stage), elapsed, elapsed - m_lastMarkerMs);
    m_lastMarkerMs = elapsed;
}

// Signals are chained to the signals of the same name on ShellNotifications. That object belongs
// to the services, so listeners connect there and need no pointer to the session.
void Session::connectForwardedSignals()
{
    ShellNotifications* shell = &m_services.shell;
    connect(
        this, &Session::videoExportWorkerRunningChanged, shell, &ShellNotifications::videoExportWorkerRunningChanged);
    connect(this, &Session::normalizeWholeChartRequested, shell, &ShellNotifications::normalizeWholeChartRequested);
    connect(this, &Session::mediaToolsRequested, shell, &ShellNotifications::mediaToolsRequested);
    connect(this, &Session::preferencesRequested, shell, &ShellNotifications::preferencesRequested);
    connect(this, &Session::coverExportRequested, shell, &ShellNotifications::coverExportRequested);
    connect(this, &Session::selectionRangeExportPageRequested, shell,
        &ShellNotifications::selectionRangeExportPageRequested);
    connect(this, &Session::previewSkinDirectoryChanged, shell, &ShellNotifications::previewSkinDirectoryChanged);
    connect(this, &Session::editorPreferencesChanged, shell, &ShellNotifications::editorPreferencesChanged);
    connect(this, &Session::muriPromptPreferenceChanged, shell, &ShellNotifications::muriPromptPreferenceChanged);
    connect(this, &Session::documentReplaced, shell, &ShellNotifications::documentReplaced);
    connect(this, &Session::presentationChanged, shell, &ShellNotifications::presentationChanged);
    connect(this, &Session::previewPlayheadChanged, shell, &ShellNotifications::previewPlayheadChanged);
}

// The order is one of dependency: the coordinator takes the document port and the validation host,
// the adapters take the coordinator, and the built-in hosts take the adapters. Moving a step up
// would hand a null pointer to the one that uses it.
void Session::construct()
{
    copyRuntimeDebugSwitch();
    // The editor's signals are connected while the coordinator and the preview are still missing.
    // The handlers allow for that: they go through coordinatorFor, which accepts null, or test the
    // preview pointer first.
    connect(&m_editorSync, &EditorSyncController::editorContextChanged, this, [this] { refreshOutlineAndTouchPad(); });
    connect(
        &m_editorSync, &EditorSyncController::touchPadControlHoldChanged, this, &Session::onTouchPadControlHoldChanged);
    connect(&m_editorSync, &EditorSyncController::caretLocationPublished, this,
        [this](int difficultyId, qulonglong, int line, int column) { syncTimelineToEditorCaret(difficultyId, line, column); });
    connect(&m_editorSync, &EditorSyncController::pointerInteractionStarted, this,
        &Session::onEditorPointerInteraction);
    connect(&m_editorSync, &EditorSyncController::touchPadPreviewAnchorPublished, this,
        [this](int difficultyId, int line, int column) { seekToTouchPadAnchor(difficultyId, line, column); });
    connect(&m_editorSync, &EditorSyncController::previewSeekPublished, this,
        [this](int difficultyId, int line, int column) { seekToEditorPosition(difficultyId, line, column); });
    connect(&m_editorSync, &EditorSyncController::selectionRangeExportRequested, this,
        &Session::requestSelectionRangeExport);
    connect(&m_editorSync, &EditorSyncController::selectionRangeGifExportRequested, this,
        &Session::requestSelectionRangeGifExport);

    PreviewAppearanceState& appearance = m_services.previewAppearance;
    // A skin change made by the user is saved at once, hence true. The refreshes during the start
    // pass false.
    connect(&appearance, &PreviewAppearanceState::skinChanged, this, [this] { refreshPreviewSkinDirectory(true); });
    connect(&appearance, &PreviewAppearanceState::judgeEffectStyleChanged, this, [this] {
        if (PreviewCanvasPort* canvas = m_context.previewRuntime)
            canvas->setJudgeEffectStyle(m_services.previewAppearance.judgeEffectStyle);
        persistSettings();
    });
    connect(&appearance, &PreviewAppearanceState::introSoundChanged, this, [this] {
        // The runtime reloads its sounds from the current sources, the new intro sound among them.
        if (AudioRuntimePort* audio = m_context.sfxRuntime; audio != nullptr && audio->isBackendReady())
            audio->reloadAssetsWithLevels(m_context.audioSettings);
        persistSettings();
    });

    // Has to be running before the first marker() call, which reads it.
    m_constructionClock.start();
    marker(QStringLiteral("configure_runtime_debug_output"));
    attachChartIndex(std::make_unique<TimelineChartIndex>());
    {
        auto waveforms = std::make_unique<waveform::WaveformCacheService>();
        waveforms->setDecoder(waveform::defaultWaveformDecoder());
        attachWaveformService(std::move(waveforms));
    }
    m_context.stageMediaDeferred = true;
    m_context.syncCompositeSurface = [this] { syncCompositeSurface(); };

    m_settingsPersistence = std::make_unique<SettingsPersistence>(m_uiContext, m_context, appearance);
    {
        // The stored rate goes to the clock through the coordinator's authority
        // (the settings load at stage two, after the coordinator exists); the
        // stored frame-rate modes and the rate take effect at once.
        SettingsPersistence::Hooks hooks;
        // Until the coordinator exists the rate goes straight to the clock and is held at 0.25 or
        // more: 0.1 becomes 0.25 and 1.5 stays. Afterwards the coordinator is the one that sets
        // it.
        hooks.setPlaybackRate = [this](double rate) {
            if (m_coordinator)
                m_coordinator->setAuthoritativeRate(rate);
            else
                m_clock.rate = std::max(rate, 0.25);
        };
        hooks.retimeFrameTimer = [this] {
            if (m_coordinator)
                m_coordinator->retimeFrameTimers();
        };
        hooks.applyStageMediaRate
            = [this](double rate) { m_context.routeStageMediaRate("editor_display_apply_settings", rate); };
        hooks.applySfxTrackRate = [this](double rate) {
            if (AudioRuntimePort* audio = m_context.sfxRuntime)
                audio->setBackgroundTrackPlaybackRate(rate);
        };
        m_settingsPersistence->setHooks(std::move(hooks));
    }
    if (m_factories.documentSessionHost) {
        m_documentSessionHost = m_factories.documentSessionHost(*this, m_uiContext, m_context);
        // The same host seen through three optional interfaces. A pointer stays null when the host
        // does not implement that one or when the factory returned nothing. None of them owns the
        // host, so the destructor clears all three before it releases it.
        m_pageRouter = dynamic_cast<EditorPageRouter*>(m_documentSessionHost.get());
        m_playbackDocument = dynamic_cast<PlaybackDocumentPort*>(m_documentSessionHost.get());
        m_documentControl = dynamic_cast<DocumentSessionControl*>(m_documentSessionHost.get());
    }
    if (m_factories.mediaJobsHost)
        m_mediaJobsHost = m_factories.mediaJobsHost(*this, m_uiContext, m_context);
    if (m_factories.videoExportHost)
        m_videoExportHost = m_factories.videoExportHost(*this, m_uiContext, m_context);
    // Null when no factory was given, so whoever takes the export engine from the services has to
    // test it.
    m_services.exportEngine = m_videoExportHost.get();

    connectForwardedSignals();

    m_settingsHost = std::make_unique<SettingsHost>(
        *this, *m_settingsPersistence, m_uiContext, m_context, [this] { emit editorPreferencesChanged(); });
    // The first callback reads the chart's video when it is called, so it follows the open
    // document. The second makes the media host on demand and keeps it in m_stageMediaHostObject,
    // from where releaseStageMedia deletes it.
    m_stageMediaBridge = std::make_unique<StageMediaBridge>(
        *this, m_uiContext, m_context, appearance, [this] { return m_services.workspace.document().video; },
        [this] {
            if (m_factories.stageMediaHost)
                m_stageMediaHostObject = m_factories.stageMediaHost(*this);
        });
    if (m_factories.validationHost)
        m_validationHost = m_factories.validationHost(*this, m_uiContext, m_context);

    // Taken once for each session and given to the coordinator and the timeline host alike.
    // Together with the workspace revision passed to both, it lets them carry the same binding.
    m_bindingEpoch = nextBindingSequence();
    m_coordinator = std::make_unique<PlaybackCoordinator>(*this, m_services, m_uiContext, m_context, m_clock, *this,
        m_validationHost.get(), m_playbackDocument, *this, m_bindingEpoch);
    createPreviewAudio();
    {
        // These hooks hold the bare coordinator pointer, so the destructor empties them with
        // setHooks({}) before the coordinator is destroyed.
        PlaybackCoordinator* coordinator = m_coordinator.get();
        SettingsHost::Hooks hooks;
        hooks.retimeFrameTimer = [coordinator] { coordinator->retimeFrameTimers(); };
        hooks.displayRefreshRate = [coordinator] { return coordinator->screenRefreshRate(); };
        hooks.setCanvasFrameRateMode = [coordinator](int mode, bool persist) {
            coordinator->setCanvasFrameRateMode(mode, persist);
        };
        hooks.applyVideoDecodePreference = [this](bool on) {
            if (StageMediaHostPort* host = m_context.stageMediaHost)
                host->setPreferSoftwareDecode(on);
        };
        m_settingsHost->setHooks(std::move(hooks));
    }

    {
        // The surfaces the view models reach the coordinator through.
        auto* validation = dynamic_cast<ValidationHost*>(m_validationHost.get());
        // validation is null when there is no validation host or when a factory made one of
        // another type. The links are raw pointers, which is why the adapters are released before
        // the coordinator they point to.
        m_previewAdapter = std::make_unique<PlaybackPreviewSurfaceAdapter>(PlaybackPreviewSurfaceAdapter::Links {
            m_coordinator.get(), validation, this, this, &m_context, &m_services.workspace });
        m_timelineAdapter = std::make_unique<PlaybackTimelineSurfaceAdapter>(
            PlaybackTimelineSurfaceAdapter::Links { m_coordinator.get(), &m_context, validation });
    }
    if (m_factories.timelineHost) {
        m_timelineHost = m_factories.timelineHost(*this, m_bindingEpoch);
    } else {
        // The raw pointer is kept beside the owning one because setOwner and invalidate are called
        // on TimelineHost itself. It stays null for a host that came from a factory, and such a
        // host gets neither call from here.
        auto host = std::make_unique<TimelineHost>(m_timelineAdapter.get(), m_bindingEpoch);
        m_builtInTimelineHost = host.get();
        m_timelineHost = std::move(host);
    }
    {
        // The timeline's wheel-zoom gestures; the timeline view takes them from here.
        const ShortcutRegistry& shortcuts = ShortcutRegistry::instance();
        // onTimelineBridgeAttached reads these two texts, so they are filled in before the bridge
        // is made and attached.
        m_timelineWheelZoom.zoomIn
            = shortcuts.gestureText(QStringLiteral("timeline.zoom_in"), QStringLiteral("Ctrl+WheelUp"));
        m_timelineWheelZoom.zoomOut
            = shortcuts.gestureText(QStringLiteral("timeline.zoom_out"), QStringLiteral("Ctrl+WheelDown"));
    }
    // The one timeline bridge, for the life of the session; it draws its texts in the
    // editor's font (the bridge sets 11 pt).
    attachTimelineBridge(new timeline::TimelineQuickStateBridge(this, qGuiApp != nullptr ? preferredEditorFont(0) : QFont()));
    if (m_factories.previewHost) {
        m_previewHost = m_factories.previewHost(*this);
    } else {
        auto host = std::make_unique<PreviewHost>(m_previewAdapter.get(), m_coordinator.get(), m_coordinator.get());
        m_builtInPreviewHost = host.get();
        m_previewHost = std::move(host);
    }
    // The changed signal connected below reports later revisions only, so the current one is
    // handed over by hand.
    m_coordinator->setBindingRevision(m_services.workspace.state().revision);
    if (m_builtInTimelineHost != nullptr)
        m_builtInTimelineHost->setOwner(m_services.workspace.state().revision);
    // These two services point to the same object under different interfaces; the destructor
    // clears both.
    m_services.playbackControl = m_coordinator.get();
    m_services.playbackStateAuthority = m_coordinator.get();

    // The document host hears of a change first, then playback and the timeline get the new
    // revision. The workspace belongs to the services and may still emit while the destructor
    // takes the parts away, so each pointer is tested on every call.
    connect(&m_services.workspace, &ChartWorkspace::changed, this, [this](qulonglong revision) {
        if (m_documentSessionHost)
            m_documentSessionHost->notifyWorkspaceChanged();
        if (m_coordinator)
            m_coordinator->setBindingRevision(revision);
        if (m_builtInTimelineHost != nullptr)
            m_builtInTimelineHost->setOwner(revision);
    });

    if (m_factories.latencySandbox)
        m_latencySandbox = m_factories.latencySandbox(*this);
    buildWindowHooks();

    // Published now that the hosts exist. A host without a factory is published as null, so users
    // of the services must be ready for that.
    m_services.editorPageRouter = m_pageRouter;
    m_services.mediaToolsEngine = m_mediaJobsHost.get();
    m_services.latencyEngine = m_latencySandbox.get();
    m_services.timelineSurface = m_timelineHost.get();
    m_services.previewSurface = m_previewHost.get();
    m_services.preferencesStore = m_settingsHost.get();
    m_services.documentBridge = m_documentSessionHost.get();
    marker(QStringLiteral("sections_ready"));

    // Two threads match the two tasks that scheduleDataWarmup starts, so they can run side by
    // side. An expiry of -1 keeps idle threads alive for the next chart instead of ending them.
    auto* pool = new QThreadPool(this);
    pool->setObjectName(QStringLiteral("PreviewWarmupPool"));
    pool->setMaxThreadCount(2);
    pool->setExpiryTimeout(-1);
    m_context.warmupPool = pool;
    marker(QStringLiteral("preview_warmup_pool_ready"));

    m_uiContext.uiRequests = &m_services.uiRequests;
    m_uiContext.jobProgress = &m_services.jobProgress;
    m_coordinator->updateWindowTitle();
    // The service reports cancellations by token, and just the token of the running export counts
    // here. Zero is refused separately, so it cannot match a progressToken that is itself 0.
    connect(&m_services.jobProgress, &JobProgressService::cancellationRequested, this, [this](qulonglong token) {
        if (m_videoExportHost && token != 0 && token == m_context.exportWorker.progressToken)
            m_videoExportHost->cancelExport();
    });

    // Without a factory the export page stays null, and requestSelectionRangeExport then does
    // nothing.
    if (m_services.exportPageFactory)
        m_uiContext.exportPage = m_services.exportPageFactory(this);
    marker(QStringLiteral("runtime_pages_ready"));

    createPreviewRuntime();
    // Does not save: the stored settings are not loaded until runSecondStage, and a save now could
    // replace them with the defaults.
    refreshPreviewSkinDirectory(false);
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setStageBackgroundSource(1, true);
    if (!m_mediaStartPending)
        ensureStageMedia();
    marker(QStringLiteral("preview_skin_async_dispatched"));
    connectPreviewRuntime();
    // The timeline bridge was made with the surfaces; its settings come with the stored state below.
    marker(QStringLiteral("timeline_ready"));

    runSecondStage();
}

// Runs once the parts exist. The timers come before loadSettings because loading calls back
// through the hooks, which retime the frame timer. The last chart is reopened after the settings
// are in, so that it opens under the stored rate, skin and display values.
void Session::runSecondStage()
{
    // The autosave timers are the document session host's, already connected
    // to its snapshot writer; a second pair here would never fire anything.
    if (m_documentControl != nullptr) {
        // Borrowed pointers: the host owns these timers, and the destructor sets both to null
        // before it releases the host.
        m_uiContext.autosaveTimer = m_documentControl->autosaveHistoryTimer();
        m_uiContext.autosaveDebounceTimer = m_documentControl->autosaveDebounceTimer();
    }
    // Qt 6.4 has no chrono timer; precise QTimers pace the watchdog and the frames.
    m_uiContext.displayWatchdogTimer = makeTimer(this, 16, true, Qt::PreciseTimer);
    // The intervals are in milliseconds: 16 is about 60 ticks a second, 33 about 30 and 67 about
    // 15. The single-shot timers have to be started anew after each timeout.
    m_uiContext.frameTimer = makeTimer(this, 16, false, Qt::PreciseTimer);
    m_uiContext.playbackStatusTimer = makeTimer(this, 67, false, Qt::PreciseTimer);
    m_uiContext.pausedSeekTimer = makeTimer(this, 33, true);
    m_uiContext.holdKeyTimer = makeTimer(this, 16, false, Qt::PreciseTimer);
    // The timer ends itself once the clock no longer plays, so code that pauses need not stop it;
    // at most one more tick follows.
    connect(m_uiContext.playbackStatusTimer, &QTimer::timeout, this, [this] {
        if (!m_clock.playing)
            m_uiContext.playbackStatusTimer->stop();
    });
    {
        PlaybackCoordinator* coordinator = m_coordinator.get();
        const qint64 frameNs = coordinator->timelineFrameIntervalNs();
        // Rounds nanoseconds to the nearest millisecond: 16666667 gives 17 and 6944444 gives 7.
        // The floor of 1 matters because a QTimer with interval 0 fires on every pass of the event
        // loop.
        m_uiContext.frameTimer->setInterval(std::max<int>(1, int((frameNs + 500000) / 1000000)));
        connect(m_uiContext.frameTimer, &QTimer::timeout, this, [coordinator] { coordinator->timelineHeartbeat(); });
        connect(m_uiContext.holdKeyTimer, &QTimer::timeout, this, [coordinator] { coordinator->nudgeByHeldKey(); });
        connect(m_uiContext.displayWatchdogTimer, &QTimer::timeout, this,
            [coordinator] { coordinator->onDisplayWatchdogTimeout(); });
        connect(m_uiContext.pausedSeekTimer, &QTimer::timeout, this,
            [coordinator] { coordinator->submitLatestPausedSeekMedia(); });
    }
    marker(QStringLiteral("timers_ready"));

    m_settingsPersistence->loadSettings();
    marker(QStringLiteral("portable_state_loaded"));

    if (!m_mediaStartPending) {
        ensureStageMedia();
        m_context.routeStageMediaRate("frame_bootstrap_finalize", m_clock.rate);
        m_context.applyStageMediaLayout();
    }
    // The canvas was made before the settings were loaded, so the outline, the skin and the
    // display values are pushed to it again.
    if (m_context.previewRuntime != nullptr) {
        refreshOutlineAndTouchPad();
        refreshPreviewSkinDirectory(false);
        pushPreviewDisplaySettings();
    }
    // The stored overlay flags, hand radius, threshold and wifi switch reach the
    // timeline, the preview and the analysis now, not at their next change.
    if (m_validationHost)
        m_validationHost->applyAnalysisOptions();
    queuePresentationChanged();

    // After an abnormal end the host also schedules the offer of the chart's newest backup.
    const bool restored = m_documentControl != nullptr && m_documentControl->restoreLastSessionFile();
    marker(restored ? QStringLiteral("initial_last_session_document_applied")
                    : QStringLiteral("initial_welcome_page_applied"));
    emit previewPlayheadChanged();
    marker(restored ? QStringLiteral("initial_document_loaded") : QStringLiteral("initial_welcome_page_ready"));

    m_context.frameClock.start();
    marker(QStringLiteral("preview_media_controller_lazy_init_deferred"));

    // The zero timer puts the warm-up off until the event loop turns, after construction is over.
    // A deferred start leaves it to startDeferredMedia.
    if (!m_mediaStartPending)
        QTimer::singleShot(0, this, [this] { scheduleDataWarmup(); });
    marker(QStringLiteral("preview_subsystem_warmup_scheduled"));
    marker(QStringLiteral("constructor_done"));
}

// The parts hold raw pointers to one another, so they are released by hand and not left to the
// order of the members. Input stops first, then the workers, then the published pointers go, and
// the objects are destroyed last.
Session::~Session()
{
    logShutdownStep("destructor_body_entered");
    // No window event reaches a session that is going.
    m_windowHooks.reset();
    // Media jobs stop (and their workers end) before the timers and the preview do.
    if (auto* mediaJobs = dynamic_cast<MediaJobsShutdown*>(m_mediaJobsHost.get()))
        mediaJobs->stopAllJobs();

    // Warm-up tasks report to this object; none may still run while it goes.
    if (m_context.warmupPool != nullptr) {
        // clear() drops tasks that have not begun and waitForDone() waits for those that have. The
        // tasks' own QPointer test would not be enough, since the session could go between that
        // test and the call that follows it.
        m_context.warmupPool->clear();
        m_context.warmupPool->waitForDone();
    }

    // The services live longer than the session. Anyone who asks them from here on finds null and
    // not a pointer to a destroyed host.
    m_services.exportEngine = nullptr;
    m_services.editorPageRouter = nullptr;
    m_services.latencyEngine = nullptr;
    m_services.mediaToolsEngine = nullptr;

    m_services.timelineSurface = nullptr;
    m_services.previewSurface = nullptr;
    m_services.playbackControl = nullptr;
    m_services.playbackStateAuthority = nullptr;
    m_services.preferencesStore = nullptr;
    // The hooks hold a bare pointer to the coordinator, which is destroyed further down while the
    // settings host still exists.
    if (m_settingsHost)
        m_settingsHost->setHooks({});
    m_services.documentBridge = nullptr;
    // The pointer is cleared before the signal, so a listener that reads it back finds null.
    // Without an export session there is no change and no signal.
    if (m_services.exportSessionObject) {
        m_services.exportSessionObject = nullptr;
        emit m_services.shell.exportSessionChanged();
    }
    if (m_coordinator)
        m_coordinator->revokeBinding();
    shutdownPreviewAudio();
    // playbackStateAuthority is already null, so a position that the media host reports on its way
    // out is ignored by onStageMediaPositionChanged.
    releaseStageMedia();
    // From here on the hosts answer their empty values; the coordinator goes after them.
    if (m_builtInTimelineHost != nullptr)
        m_builtInTimelineHost->invalidate();
    // The built-in timeline host points to this adapter, so it is invalidated first and may still
    // be asked afterwards.
    m_timelineAdapter.reset();
    if (m_builtInPreviewHost != nullptr)
        m_builtInPreviewHost->clear();
    m_previewAdapter.reset();

    // The timers are children of the session and live on until its base class is destroyed. Their
    // slots hold the coordinator's bare pointer, so they have to stop before it goes.
    for (QTimer* timer : { m_uiContext.pausedSeekTimer, m_uiContext.displayWatchdogTimer, m_uiContext.frameTimer,
             m_uiContext.playbackStatusTimer, m_uiContext.holdKeyTimer }) {
        if (timer != nullptr)
            timer->stop();
    }
    // The system timer period is given back however the session ends.
    setFixedTimerHighResolution(m_context, false);

    logShutdownStep("destructor_body_exit");

    m_latencySandbox.reset();
    // The workspace hook checks these before it touches the timeline host.
    m_builtInPreviewHost = nullptr;
    m_builtInTimelineHost = nullptr;
    m_previewHost.reset();
    m_timelineHost.reset();
    // Goes after the adapters and hosts that point to it, and before the document and validation
    // hosts that it points to itself.
    m_coordinator.reset();
    // Three views of the document host, cleared before that host is released.
    m_pageRouter = nullptr;
    m_playbackDocument = nullptr;
    m_documentControl = nullptr;
    m_uiContext.autosaveTimer = nullptr;
    m_uiContext.autosaveDebounceTimer = nullptr;
    m_documentSessionHost.reset();
    m_validationHost.reset();
    m_videoExportHost.reset();
    m_mediaJobsHost.reset();
    m_stageMediaBridge.reset();
    // The settings host refers to the persistence object, so it goes first.
    m_settingsHost.reset();
    m_settingsPersistence.reset();
}

// Folds several requests into one signal: three calls in the same turn of the event loop emit
// presentationChanged once, on the next turn. The flag is cleared before the signal, so a listener
// may queue another.
void Session::queuePresentationChanged()
{
    if (m_presentationQueued)
        return;
    m_presentationQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_presentationQueued = false;
        emit presentationChanged();
    });
}

// Playback coordinator forwarders ------------------------------------------------

void Session::setClockPlaying(bool playing)
{
    // The plain forwarders below use the coordinator without a test, so they may be called only
    // after construct() has made it and before the destructor releases it. Methods that can be
    // reached outside that span test the pointer themselves.
    m_coordinator->setClockPlaying(playing);
}

double Session::currentPlaybackSecond() const
{
    return m_coordinator->currentPlaybackSecond();
}

QString Session::currentChartText() const
{
    return m_coordinator->currentChartText();
}

int Session::currentDifficultyIndex() const
{
    return m_coordinator->currentDifficulty();
}

simai::SimaiTimingMetadata Session::currentTimingMetadata() const
{
    return m_coordinator->currentTimingMetadata();
}

bool Session::hasCurrentChart() const
{
    return m_coordinator->hasCurrentChart();
}

bool Session::touchPadAuthoringAvailable() const
{
    // Answered by the editor side and not by the coordinator, so it holds with or without a chart
    // in playback.
    return m_editorSync.touchPadAuthoringAvailable();
}

void Session::setDocumentBpm(double bpm)
{
    m_coordinator->setDocumentBpm(bpm);
}

void Session::setDocumentClockCount(int count)
{
    m_coordinator->setDocumentClockCount(count);
}

void Session::setDocumentOffsetSeconds(double seconds)
{
    m_coordinator->setDocumentOffsetSeconds(seconds);
}

double Session::documentBpm(bool* ok) const
{
    return m_coordinator->documentBpm(ok);
}

int Session::documentClockCount() const
{
    return m_coordinator->documentClockCount();
}

void Session::setCurrentFilePath(const QString& path, bool skipRefresh)
{
    m_coordinator->setCurrentFilePath(path, skipRefresh);
}

void Session::updateWindowTitle()
{
    m_coordinator->updateWindowTitle();
}

void Session::setAnchorRedirect(double fromSecond, double toSecond)
{
    m_coordinator->setAnchorRedirect(fromSecond, toSecond);
}

void Session::setCanvasAspectRatio(bool persist, double ratio)
{
    m_coordinator->setCanvasAspectRatio(persist, ratio);
}

void Session::rebuildProgressStatsCache(const QList<TimelineNoteMarker>& notes)
{
    m_coordinator->rebuildProgressStatsCache(notes);
}

void Session::clearProgressStatsCache()
{
    m_coordinator->clearProgressStatsCache();
}

void Session::notifyPreviewPlayheadChanged()
{
    m_coordinator->notifyPreviewPlayheadChanged();
}

double Session::playbackEndDurationSeconds() const
{
    return m_coordinator->playbackEndDurationSeconds();
}

void Session::refreshTrack(double knownDurationSeconds)
{
    m_coordinator->refreshTrack(knownDurationSeconds);
}

void Session::refreshTrackDefault()
{
    m_coordinator->refreshTrackDefault();
}

void Session::refreshTimelineFromChart()
{
    m_coordinator->refreshTimelineFromChart();
}

bool Session::isTimelineCurrent() const
{
    return m_coordinator->isTimelineCurrent();
}

bool Session::requestAnalysisApply(int delayMs)
{
    return m_coordinator->requestAnalysisApply(delayMs);
}

void Session::stopPlayback(bool keepPosition)
{
    m_coordinator->stopPlayback(keepPosition);
}

void Session::onStopPreview()
{
    m_coordinator->onStopPreview();
}

void Session::stopPreview()
{
    m_coordinator->stop();
}

void Session::cancelIntroOverlay()
{
    m_coordinator->cancelIntroOverlay();
}

void Session::resetIntroClock()
{
    m_coordinator->resetIntroClock();
}

void Session::refreshExportIntroState()
{
    m_coordinator->refreshExportIntroState();
}

void Session::configureIntroClock(int count, double bpm)
{
    m_coordinator->configureIntroClock(count, bpm);
}

void Session::applyIntroTrackRequest(bool start)
{
    m_coordinator->applyIntroTrackRequest(start);
}

void Session::frameTick()
{
    m_coordinator->frameTick();
}

void Session::timelineHeartbeat()
{
    m_coordinator->timelineHeartbeat();
}

// A pause through this method carries the manual reason; a caller with another reason has to go to
// the coordinator itself.
void Session::pauseExact()
{
    m_coordinator->pauseExact(PlaybackCoordinator::kPauseManual);
}

void Session::applyPausedSeek(bool centered, bool submitNow, bool log, double second)
{
    m_coordinator->applyPausedSeek(centered, submitNow, log, second);
}

void Session::seekPausedDiscrete(bool centered, double second)
{
    m_coordinator->seekPausedDiscrete(centered, second);
}

void Session::onPausedSeekMediaAck(quint64 generation, double second)
{
    m_coordinator->onPausedSeekMediaAck(generation, second);
}

void Session::nudgeByHeldKey()
{
    m_coordinator->nudgeByHeldKey();
}

void Session::logChartSwitchGauge()
{
    m_coordinator->logChartSwitchGauge();
}

// The functions are moved into the coordinator, so whatever they capture has to stay valid until
// clearPlaybackHooks is called.
void Session::installPlaybackHooks(std::function<bool(bool, double)> gate, std::function<void()> override)
{
    m_coordinator->installPlaybackHooks(std::move(gate), std::move(override));
}

void Session::clearPlaybackHooks()
{
    m_coordinator->clearPlaybackHooks();
}

// Holds the target between 0 and the content's length: with 90 seconds of content, 120 becomes 90
// and -3 becomes 0. A length of 0 or less sets no upper limit. NaN is turned away at the start
// because it would pass through min and max unchanged.
void Session::seekPreviewTo(double second)
{
    if (!m_coordinator || std::isnan(second))
        return;
    const double duration = m_coordinator->contentDurationSeconds();
    if (duration > 0.0)
        second = std::min(second, duration);
    m_coordinator->seek(std::max(second, 0.0));
}

void Session::preparePreviewSfxOnDemand()
{
    m_context.prepareSfxRuntimeOnDemand();
}

void Session::updateStageMediaActivity()
{
    // The outline is refreshed before the composite surface; both cope with a preview or media
    // host that does not exist yet.
    refreshOutlineAndTouchPad();
    syncCompositeSurface();
}

void Session::selectBottomPanelTab(int tab)
{
    m_coordinator->selectBottomPanelTab(tab);
}

// Valid tabs are 0 to 2. A number outside that range or a state that is already set is ignored, so
// presentationChanged is emitted for real changes only, and at once, not through the queue.
void Session::setBottomPanelTabAvailable(int tab, bool available)
{
    if (tab < 0 || tab > 2 || m_coordinator->isBottomPanelTabAvailable(tab) == available)
        return;
    m_coordinator->setBottomPanelTabAvailable(tab, available);
    emit presentationChanged();
}

void Session::setBottomPanelTab(int tab)
{
    m_coordinator->setBottomPanelTab(tab);
}

// Returns early only when both flags already have the value. On a switch the timeline counts as
// not ready and a waiting cursor move is dropped, so that a request made under the previous shell
// is not carried out under the new one.
void Session::setQuickShellActive(bool active)
{
    if (m_context.shellModeSecond == active && m_context.shellAllTabsSelectable == active)
        return;
    m_context.shellAllTabsSelectable = active;
    m_context.shellModeSecond = active;
    m_coordinator->setFreeTabChoice(active);
    m_timelineState.timelineReady = false;
    m_timelineState.pendingCursorSync = false;
    m_timelineState.pendingCursorSecond = 0.0;
    m_timelineState.pendingCursorCenter = false;
}

void Session::clearValidationMessages()
{
    if (m_validationHost)
        m_validationHost->clearValidationMessages();
}

// Only the ValidationHost type has this preference, so with no host, or one of another type, the
// call does nothing.
void Session::loadMuriPromptPreference()
{
    if (auto* validation = dynamic_cast<ValidationHost*>(m_validationHost.get()))
        validation->loadMuriPromptPreference();
}

// Copies the stored settings into the options of the normaliser. startAtNewMeasure has no setting
// here and is always on. The syntax number is cast without a test, so it must be one of the enum's
// values.
chart_transform::ChartNormalizationOptions Session::normalizeOptions() const
{
    const NormalizeSettings& settings = m_context.normalize;
    chart_transform::ChartNormalizationOptions options;
    options.startAtNewMeasure = true;
    options.reduceTo384Grid = settings.reduceTo384Grid;
    options.splitEveryFourMeasures = settings.splitEveryFourMeasures;
    options.syntax = static_cast<chart_transform::ChartNormalizationSyntax>(settings.syntax);
    options.sectionMeasureCount = settings.sectionMeasureCount;
    return options;
}

// A hold can begin only while playback is paused and no export preview is shown. Releasing it is
// accepted at any time, so letting the key go after playback has started still ends the hold.
void Session::setPreviewPauseDisplayHold(bool hold)
{
    if (m_context.previewHoldKeyDown == hold)
        return;
    if (hold && (m_clock.playing || m_context.exportPreviewActive))
        return;
    m_context.previewHoldKeyDown = hold;
    refreshOutlineAndTouchPad();
    // The key shows or hides the stage media with the outline.
    m_context.applyStageMediaLayout();
}

// Main window hooks and the close flow -------------------------------------------

void Session::copyRuntimeDebugSwitch()
{
    // A copy taken when the session is built; a later change of the switch reaches m_context only
    // through another call. Relaxed order is enough, as the flag guards no other data.
    m_context.runtimeDebugOutput = logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed);
}

// Gives the window hooks callbacks in place of the session itself. They capture this, which holds
// because the session owns the hooks and releases them first in its destructor. The close
// callbacks that need a host also have an answer without one.
void Session::buildWindowHooks()
{
    SessionWindowHooks::Ports ports;
    ports.setTouchPadControlHold = [this](bool active) { m_editorSync.setTouchPadControlHold(active); };
    ports.setFollowState = [this](const EditorFollowState& state) { m_editorSync.setFollowState(state); };
    // Empty hold key: the shortcut registry's "preview.pause_display_hold", Alt when unbound.
    ports.touchPadShortcutEnabled = [this] { return m_context.touchPadAuthoringShortcut; };
    ports.editorReady = [this] { return m_editorSync.isEditorReady(); };
    ports.setPauseDisplayHold = [this](bool hold) { setPreviewPauseDisplayHold(hold); };
    ports.playbackFollow = [this] { return m_editorSync.followPlaybackActive(); };

    SessionWindowHooks::ClosePorts close;
    close.requestLeaveDocument = [this](std::function<void(bool)> answer) {
        if (m_documentSessionHost)
            m_documentSessionHost->requestLeaveDocument(std::move(answer));
        else
            answer(true); // no document to keep
    };
    close.keepUnsavedWork = [this] { return m_documentControl && m_documentControl->keepUnsavedWork(); };
    close.releaseCrashRecoveryFile = [this] {
        if (m_documentControl)
            m_documentControl->releaseCrashRecoveryFile();
    };
    close.removeSessionMarker = [] { crash_recovery::deleteSessionMarker(); };
    close.persistSettings = [this] { persistSettings(); };
    close.clearVideoExportWorkerState = [this] {
        if (m_videoExportHost)
            m_videoExportHost->clearWorkerState();
    };
    m_windowHooks = std::make_unique<SessionWindowHooks>(std::move(ports), std::move(close));
}

QString Session::defaultDialogFolder() const
{
    return m_documentControl ? m_documentControl->defaultDialogFolder() : QString();
}

// Opens the folder that holds the chart: "/songs/a/chart.txt" opens "/songs/a". Returns false when
// no chart has a path yet, or when the desktop could not open it.
bool Session::openCurrentChartFolder()
{
    if (m_context.chartFilePath.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_context.chartFilePath).absolutePath()));
}

void Session::syncLoadedDocument()
{
    if (m_documentControl)
        m_documentControl->syncLoadedDocument();
}

// Refuses in two steps before the document host is asked: the number must be a valid difficulty,
// and the open document must contain it. On false nothing has been switched.
bool Session::switchDifficulty(int difficultyId)
{
    if (!vorlane::simai::isValidDifficultyIndex(difficultyId) || !m_documentControl)
        return false;
    if (!m_services.workspace.document().difficulty(difficultyId))
        return false;
    return m_documentControl->switchDifficulty(difficultyId);
}

// The three texts may be null pointers. Those given are cleared first, so a caller does not find
// text from an earlier run in them. Without an export host the result is false and they stay
// empty.
bool Session::runCliExport(const vorlane::app::entry::CliVideoExportOptions& options, QString* outputPath,
    QString* error, QString* detail)
{
    for (QString* text : { outputPath, error, detail }) {
        if (text)
            text->clear();
    }
    if (!m_videoExportHost)
        return false;
    return m_videoExportHost->runCliExport(options, outputPath, error, detail);
}

// The cast leaves mainWindow null when the object is not a QWindow, while the hooks receive the
// object as it came.
void Session::attachMainWindow(QObject* window)
{
    m_context.mainWindow = qobject_cast<QWindow*>(window);
    if (m_windowHooks)
        m_windowHooks->attachMainWindow(window);
}

// False lets the event go on to its target; that is also the answer once the destructor has
// released the hooks.
bool Session::eventFilter(QObject* watched, QEvent* event)
{
    return m_windowHooks ? m_windowHooks->eventFilter(watched, event) : false;
}

void Session::markMainWindowShown()
{
    // The stage media that waited for the window loads on the next turn of the event loop.
    markStageMediaReady();
}

namespace {

// The coordinator of a session when a chart of the difficulty is current.
vorlane::runtime::PlaybackCoordinator* coordinatorFor(
    vorlane::runtime::PlaybackCoordinator* coordinator, const RuntimeContext& context, int difficultyId)
{
    // Editor positions count in the text of one difficulty. A request for another one is refused,
    // because its lines and columns would be looked up in the wrong chart.
    if (coordinator == nullptr || !coordinator->hasCurrentChart() || difficultyId != context.currentDifficulty)
        return nullptr;
    return coordinator;
}

// The chart seconds of the selected text of the current difficulty; false without a note in it.
bool selectionSeconds(vorlane::runtime::PlaybackCoordinator* coordinator, const RuntimeContext& context,
    int difficultyId, int selectionStart, int selectionEnd, double* start, double* end)
{
    coordinator = coordinatorFor(coordinator, context, difficultyId);
    return coordinator != nullptr && coordinator->selectionToSeconds(selectionStart, selectionEnd, start, end);
}

// coordinatorFor, when a note stands at the text position: its second goes to `second`.
vorlane::runtime::PlaybackCoordinator* coordinatorAtNote(vorlane::runtime::PlaybackCoordinator* coordinator,
    const RuntimeContext& context, int difficultyId, int line, int column, double* second)
{
    coordinator = coordinatorFor(coordinator, context, difficultyId);
    // Lines and columns start at 1, so smaller values are raised: (0, 0) is looked up as (1, 1).
    if (coordinator == nullptr || !coordinator->sourcePositionToSecond(std::max(line, 1), std::max(column, 1), second))
        return nullptr;
    return coordinator;
}

} // namespace

void Session::syncTimelineToEditorCaret(int difficultyId, int line, int column)
{
    if (auto* coordinator = coordinatorFor(m_coordinator.get(), m_context, difficultyId))
        coordinator->syncTimelineToEditorCaret(std::max(line, 1), std::max(column, 1), false);
}

// A press in the editor during playback pauses it and brings the view to where it stopped. The
// position is read after pauseExact, so the follow uses the final value. While paused, or for
// another difficulty, nothing happens.
void Session::onEditorPointerInteraction(int difficultyId)
{
    auto* coordinator = coordinatorFor(m_coordinator.get(), m_context, difficultyId);
    if (coordinator == nullptr || !m_clock.playing)
        return;
    coordinator->pauseExact(PlaybackCoordinator::kPauseManual);
    queuePresentationChanged();
    coordinator->followPlaybackSecond(true, false, std::max(m_clock.position, 0.0));
}

bool Session::seekToTouchPadAnchor(int difficultyId, int line, int column)
{
    double second = 0.0;
    auto* coordinator = coordinatorAtNote(m_coordinator.get(), m_context, difficultyId, line, column, &second);
    if (coordinator == nullptr)
        return false;
    // A frame early, so that the note is still to come; the follow shows the note itself.
    const double anchor = std::max(second - 1.0 / 60.0, 0.0);
    // A note at 2.0 s gives an anchor of about 1.9833, and one at 0.01 s gives 0. The redirect
    // from the anchor to the note's own second is set before the seek, so that it is in force when
    // the seek makes the views follow.
    coordinator->setAnchorRedirect(anchor, second);
    coordinator->seekPausedDiscrete(true, anchor);
    return true;
}

bool Session::seekToEditorPosition(int difficultyId, int line, int column)
{
    double second = 0.0;
    auto* coordinator = coordinatorAtNote(m_coordinator.get(), m_context, difficultyId, line, column, &second);
    if (coordinator == nullptr)
        return false;
    if (m_clock.playing)
        coordinator->pauseExact(PlaybackCoordinator::kPauseManual);
    // The editor asked for this position: the seek must not move its caret again.
    const bool suppressed = m_context.followSuppressed;
    m_context.followSuppressed = true;
    coordinator->seekPausedDiscrete(true, second);
    if (m_timelineState.bridge != nullptr)
        coordinator->queueTimelineCursorSync(false, second);
    // Puts back the earlier value and not simply false, so a suppression that was already on when
    // the call came stays on.
    m_context.followSuppressed = suppressed;
    return true;
}

// Turns the selected text into chart seconds and leaves them with the export page. Without a page,
// or with no note in the selection, the request is dropped without a signal.
void Session::requestSelectionRangeExport(int difficultyId, int selectionStart, int selectionEnd)
{
    double start = 0.0;
    double end = 0.0;
    if (m_uiContext.exportPage == nullptr
        || !selectionSeconds(m_coordinator.get(), m_context, difficultyId, selectionStart, selectionEnd, &start, &end))
        return;
    // The range is stored before the signal goes out, so that it is already there when the page
    // opens in answer to it.
    m_uiContext.exportPage->setPendingExportRange(start, end);
    emit selectionRangeExportPageRequested();
}

// Unlike the other range export this one opens no page: the seconds go straight to the video
// export host.
void Session::requestSelectionRangeGifExport(int difficultyId, int selectionStart, int selectionEnd)
{
    double start = 0.0;
    double end = 0.0;
    if (m_videoExportHost == nullptr
        || !selectionSeconds(m_coordinator.get(), m_context, difficultyId, selectionStart, selectionEnd, &start, &end))
        return;
    m_videoExportHost->exportSelectionGif(difficultyId, start, end);
}

void Session::resetEditorFollowState()
{
    if (m_windowHooks)
        m_windowHooks->resetEditorFollowState();
}

// With hooks the answer comes from their close flow. Without them there is nobody to run it, so
// the answer is false and the shell stays open. An empty callback is allowed in that case.
void Session::requestShellClose(std::function<void(bool mayClose)> done)
{
    if (m_windowHooks)
        m_windowHooks->requestShellClose(std::move(done));
    else if (done)
        done(false);
}

void Session::closeShellUnasked()
{
    if (m_windowHooks)
        m_windowHooks->closeShellUnasked();
}

// Null when there is no sandbox or when a factory made an object of another type, so callers have
// to test the result.
vorlane::latency::LatencySandboxController* Session::latencySandbox() const
{
    return dynamic_cast<vorlane::latency::LatencySandboxController*>(m_latencySandbox.get());
}

// The key counts as held only while touch pad authoring is available. The comparison uses this
// combined value, so pressing the key while it is unavailable changes nothing and triggers no
// refresh.
void Session::onTouchPadControlHoldChanged(bool active)
{
    const bool held = active && m_editorSync.touchPadAuthoringAvailable();
    if (m_context.touchPadHoldActive == held)
        return;
    m_context.touchPadHoldActive = held;
    refreshOutlineAndTouchPad();
}

bool Session::isDxSkinName(const QString& name)
{
    // The qualified name is needed: inside the class the bare name would find this method and call
    // it again without end. The wrappers below are written the same way.
    return vorlane::runtime::isDxSkinName(name);
}

int Session::parseOutlineVariant(const QString& name)
{
    return vorlane::runtime::parseOutlineVariant(name);
}

QString Session::outlineVariantName(int variant)
{
    return vorlane::runtime::outlineVariantName(variant);
}

QString Session::storedSkinName() const
{
    return vorlane::runtime::storedSkinName(m_services.previewAppearance.skin);
}

// Gives the canvas and the timeline the same folder, so both draw with one skin. Either may still
// be missing during the start; the signal goes out all the same. Callers pass persist only for a
// change that should be stored.
void Session::refreshPreviewSkinDirectory(bool persist)
{
    const QString directory = previewSkinDirectory();
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setSkinDirectory(directory);
    if (TimelineBridgePort* bridge = m_timelineState.bridge)
        bridge->setSkinDirectory(directory);
    emit previewSkinDirectoryChanged();
    if (persist)
        persistSettings();
}

void Session::loadChartSettings()
{
    m_settingsPersistence->loadChartSettings();
}

void Session::saveChartSettings()
{
    m_settingsPersistence->saveChartSettings();
}

void Session::markStageMediaReady()
{
    m_context.stageMediaReady = true;
    m_stageMediaBridge->scheduleDeferredApply();
}

void Session::clearStageMedia()
{
    m_stageMediaBridge->clearStageMedia();
}

// Can be called more than once: the QPointer is null after the host has been deleted, here or
// elsewhere. The composite surface gives the host up before the deletion, so its QML root holds no
// object that is about to go.
void Session::releaseStageMedia()
{
    if (m_stageMediaHostObject.isNull())
        return;
    if (m_context.compositeSurface != nullptr) {
        m_context.compositeSurface->setMediaHost(nullptr);
        m_context.compositeSurface->setActive(false);
    }
    m_context.presentationModeChangePending = false;
    delete m_stageMediaHostObject.data();
    m_context.stageMediaHost = nullptr;
}

void Session::releaseStageMediaForFileReplace()
{
    // Works together with the warm-up generations: onMediaWarmupFinished drops results that are
    // not newer than the last replacement, because they may come from the file that was there
    // before.
    m_stageMediaBridge->noteMediaFileReplaced();
}

QString Session::resolvedTrackPath() const
{
    return vorlane::runtime::resolvedTrackPath(m_context);
}

QString Session::customOutlineImagePath() const
{
    return vorlane::runtime::customOutlineImagePath(m_context.customOutlineFileName);
}

// Preferences port -------------------------------------------------------------

void Session::persistSettings()
{
    m_settingsPersistence->saveSettings();
}

// applyPreviewRenderSettingValue stores the value and reports which follow-up steps it calls for,
// so that this method needs no knowledge of single keys. A value that was not stored ends here
// without a save or a signal. The save and the signal come last, when the preview and the analysis
// already have the new value.
void Session::applyPreviewRenderSetting(const QString& key, const QVariant& value)
{
    const RenderSettingEffect effect
        = applyPreviewRenderSettingValue(m_context, m_services.previewAppearance, key, value);
    if (!effect.stored)
        return;
    if (effect.applyStageLayout)
        m_context.applyStageMediaLayout();
    // An empty preview key means that the setting has nothing to push to the canvas.
    if (m_context.previewRuntime != nullptr && !effect.previewKey.isEmpty())
        pushPreviewRenderValue(*m_context.previewRuntime, m_context, m_services.previewAppearance, effect.previewKey);
    if (effect.applyAnalysisOptions && m_validationHost)
        m_validationHost->applyAnalysisOptions();
    if (effect.refreshOutline)
        refreshOutlineAndTouchPad();
    persistSettings();
    emit m_services.shell.previewRenderSettingsChanged();
}

QVariantMap Session::previewRenderSettings() const
{
    return previewRenderSettingsMap(m_context, m_services.previewAppearance);
}

void Session::loadLastOpenedDifficulty()
{
    // Runs the same load as loadChartSettings(), for all chart settings and not for the difficulty
    // alone.
    m_settingsPersistence->loadChartSettings();
}

// Makes the present levels the default for charts that have none of their own. The break slide
// cheer mute is taken from m_context, where it is kept apart from the levels.
void Session::saveAudioSettingsAsDefault()
{
    preview_audio::normalizePreviewAudioSettings(m_context.audioSettings);
    m_context.defaultAudioSettings
        = preview_audio::withBreakSlideTailCheerMuted(m_context.audioSettings, m_context.breakSlideTailCheerMuted);
    persistSettings();
}

// Goes through setPreviewAudioSettings, so the defaults are also applied and saved for the open
// chart. The current mute is laid over them first, so restoring the levels does not change that
// switch.
void Session::restoreDefaultAudioSettings()
{
    setPreviewAudioSettings(preview_audio::withBreakSlideTailCheerMuted(
        m_context.defaultAudioSettings, m_context.breakSlideTailCheerMuted));
}

// Levels belong to the chart and are saved with it. The cheer mute also belongs to the general
// settings, so those are written only when it changed. The old mute is read before it is
// overwritten, for that comparison.
void Session::setPreviewAudioSettings(const PreviewAudioSettings& settings)
{
    m_context.audioSettings = settings;
    preview_audio::normalizePreviewAudioSettings(m_context.audioSettings);
    const bool oldMuted = m_context.breakSlideTailCheerMuted;
    m_context.breakSlideTailCheerMuted = m_context.audioSettings.break_slide_tail_cheer_muted;
    applyPreviewAudioLevels();
    persistChartAudioSettings();
    if (oldMuted != m_context.breakSlideTailCheerMuted)
        persistSettings();
}

// Without a chart path there is no folder to write to. The levels then stay in m_context with the
// pending flag set, and loadChartAudioSettings stores them with the next chart that has none of
// its own.
void Session::persistChartAudioSettings()
{
    if (m_context.chartFilePath.isEmpty()) {
        m_context.chartAudioSavePending = true;
        return;
    }
    PreviewAudioSettings levels
        = preview_audio::withBreakSlideTailCheerMuted(m_context.audioSettings, m_context.breakSlideTailCheerMuted);
    preview_audio::normalizePreviewAudioSettings(levels);
    // The whole object is read, one key is replaced and all of it is written back, so the other
    // preferences of the chart folder are kept.
    QJsonObject preferences = readChartFolderPreferences(m_context.chartFilePath);
    preferences.insert(QStringLiteral("preview_audio"), preview_audio::previewAudioSettingsToJson(levels));
    writeChartFolderPreferences(m_context.chartFilePath, preferences);
}

// Takes a file or a folder: "/songs/a/track.mp3" is remembered as "/songs/a". An empty path, a
// folder that does not exist and the folder already stored are ignored, so they cause no save.
void Session::setLastOpenDirectory(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString directory = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    if (!QFileInfo(directory).isDir() || directory == m_context.lastOpenDirectory)
        return;
    m_context.lastOpenDirectory = directory;
    persistSettings();
}

// Preview port -----------------------------------------------------------------

void Session::ensureStageMedia()
{
    m_stageMediaBridge->ensureStageMedia();
}

void Session::syncChartPath(
    const QString& chartPath, const QString& /*trackPath*/, const QString& mediaOverride, double second)
{
    m_stageMediaBridge->syncChartPath(chartPath, mediaOverride, second);
}

// Starts two background tasks for the open chart, one for its media and one for its sounds. Their
// results come back to onMediaWarmupFinished and onSfxWarmupFinished on the session's own thread.
// Without a pool nothing is warmed up.
void Session::scheduleDataWarmup()
{
    QThreadPool* pool = m_context.warmupPool;
    if (pool == nullptr)
        return;
    // Numbers this round so that older results can be told apart: if round 4 is still running when
    // another chart starts round 5, what round 4 returns is dropped. The paths are copied here
    // because the tasks must not read m_context from their threads.
    const quint64 generation = ++m_context.warmupGeneration;
    const QString chartPath = m_context.chartFilePath;
    const QString mediaOverride = m_services.workspace.document().video;
    const QString trackPath = m_context.trackPath;
    // Tested on the worker before the result is posted and again when the queued call runs. For
    // the moment in between, the destructor waits for the pool.
    const QPointer<Session> self(this);
    pool->start([self, generation, chartPath, mediaOverride] {
        const MediaWarmupResult result = runMediaWarmup(generation, chartPath, mediaOverride);
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, result] {
                    if (self)
                        self->onMediaWarmupFinished(result);
                },
                Qt::QueuedConnection);
    });
    pool->start([self, generation, chartPath, trackPath] {
        const SfxWarmupResult result = runSfxWarmup(generation, chartPath, trackPath);
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, result] {
                    if (self)
                        self->onSfxWarmupFinished(result);
                },
                Qt::QueuedConnection);
    });
}

// A result has to belong to the latest round and be newer than the last file replacement. With a
// replacement noted at generation 7, result 7 is dropped and result 8 is used.
void Session::onMediaWarmupFinished(const MediaWarmupResult& result)
{
    if (result.generation != m_context.warmupGeneration
        || result.generation <= m_stageMediaBridge->replacedAtGeneration())
        return;
    logging::logStartupStage(
        QStringLiteral("mainwindow/preview_media_data_warmup"), result.elapsedMs, result.elapsedMs);
    m_stageMediaBridge->applyMediaWarmupResult(result.chartPath);
}

// Keeps the generation and the paths that were warmed before it starts the preload, so that the
// preload has them at hand. A result from an earlier round changes nothing.
void Session::onSfxWarmupFinished(const SfxWarmupResult& result)
{
    if (result.generation != m_context.warmupGeneration)
        return;
    m_context.warmedGeneration = result.generation;
    m_context.warmedChartPath = result.chartPath;
    m_context.warmedTrackPath = result.trackPath;
    m_context.warmedSfxDirectory = result.sfxDirectory;
    logging::logStartupStage(QStringLiteral("mainwindow/preview_sfx_data_warmup"), result.elapsedMs, result.elapsedMs);
    m_context.preloadWarmedSfxAssets();
}

// Brings the stored levels to the audio runtime. The media rate is routed first and so is updated
// even when there is no audio runtime.
void Session::applyPreviewAudioLevels()
{
    preview_audio::normalizePreviewAudioSettings(m_context.audioSettings);
    m_context.routeStageMediaRate("preview_audio_settings", m_clock.rate);
    AudioRuntimePort* audio = m_context.sfxRuntime;
    if (audio == nullptr)
        return;
    // The special modes change this copy and not the stored levels, so another call after they end
    // brings the normal sound back. An active latency sandbox wins over a playing intro track.
    PreviewAudioSettings levels = m_context.audioSettings;
    if (auto* sandbox = latencySandbox(); sandbox != nullptr && m_context.latencySandboxActive)
        levels = preview_audio::answerOnlyLevels(levels, sandbox->sfxVolumePercent());
    else if (m_context.introTrackPlaying)
        levels = preview_audio::trackOnlyLevels(levels, m_context.introTrackVolume);
    audio->applyLevels(levels);
}

// Picks the levels for a chart: its own if the folder has them, else the ones waiting to be saved,
// else the defaults. Levels that were waiting are then written to this chart, while plain defaults
// are not.
void Session::loadChartAudioSettings()
{
    const QJsonValue stored
        = readChartFolderPreferences(m_context.chartFilePath).value(QStringLiteral("preview_audio"));
    PreviewAudioSettings levels;
    bool writeBack = false;
    if (stored.isObject()) {
        levels = preview_audio::previewAudioSettingsFromJson(stored.toObject());
    } else {
        levels = m_context.chartAudioSavePending ? m_context.audioSettings : m_context.defaultAudioSettings;
        writeBack = m_context.chartAudioSavePending;
    }
    preview_audio::normalizePreviewAudioSettings(levels);
    m_context.audioSettings = preview_audio::withBreakSlideTailCheerMuted(levels, m_context.breakSlideTailCheerMuted);
    // Cleared before the write-back, because persistChartAudioSettings sets the flag again if the
    // chart still has no path.
    m_context.chartAudioSavePending = false;
    if (writeBack)
        persistChartAudioSettings();
    applyPreviewAudioLevels();
}

// Runtime objects ----------------------------------------------------------------

void Session::attachChartIndex(std::unique_ptr<TimelineChartIndexPort> index)
{
    // The plain pointer is taken before the move, which leaves index empty. Setting it first also
    // means that the shared state no longer points to the old index when the next line destroys
    // that one.
    m_timelineState.chartIndex = index.get();
    m_chartIndex = std::move(index);
}

void Session::attachWaveformService(std::unique_ptr<WaveformServicePort> service)
{
    // The shared pointer is switched before the owning one, so it does not point to the previous
    // service while that is being destroyed.
    m_context.waveformService = service.get();
    m_waveformService = std::move(service);
    if (m_waveformService)
        m_waveformService->setThreadPool(m_context.warmupPool);
}

void Session::createPreviewRuntime()
{
    // The preview is not shown before the workbench: its images come with the first skin load.
    auto* runtime = new PreviewRuntime(this, vorlane::preview::runtime::PreviewInitialAssets::FirstSkinLoad);
    // The concrete type is kept for connectPreviewRuntime; other code in the session reaches the
    // canvas through the port in m_context.
    m_previewRuntime = runtime;
    bindSlot<PreviewCanvasPort>(m_context.previewRuntime, runtime);
    connect(runtime, &PreviewRuntime::touchPadAuthoringClicked, this,
        [this](const QString& pad, QChar separator) { m_editorSync.requestTouchPadAuthoring(pad, separator); });
    marker(QStringLiteral("preview_canvas_created"));
}

void Session::connectPreviewRuntime()
{
    if (m_previewRuntime == nullptr)
        return;
    connectCanvasFrames(m_previewRuntime);
    marker(QStringLiteral("preview_runtime_ready"));
}

// Pushes the stored display values to the canvas, one by one. The canvas must exist, as it is not
// tested here: both callers, runSecondStage and onPreviewCanvasAttached, do that first.
void Session::pushPreviewDisplaySettings()
{
    PreviewCanvasPort* runtime = m_context.previewRuntime;
    const PreviewAppearanceState& appearance = m_services.previewAppearance;
    runtime->setBrightnessOuter(m_context.brightnessOuter);
    runtime->setBrightnessInner(m_context.brightnessInner);
    runtime->setLayoutSquareScale(m_context.layoutSquareScale);
    runtime->setFireworkBrightness(m_context.fireworkBrightness);
    runtime->setFireworkStyle(m_context.fireworkStyle);
    runtime->setSmoothBrightness(m_context.smoothBrightness);
    runtime->setScaleMode(m_context.backgroundScaleMode);
    runtime->setTapFlowSpeed(m_context.tapFlowSpeed);
    runtime->setTouchFlowSpeed(m_context.touchFlowSpeed);
    runtime->setSlideEarlierOnTop(appearance.slideEarlierOnTop);
    runtime->setTapJudgeTextDistance(appearance.tapJudgeTextDistance);
    runtime->setJudgeEffectStyle(appearance.judgeEffectStyle);
    runtime->setShowDebugInfo(m_context.showDebugInfo);
    const QStringList fonts = app_preferences::readHudFontPaths(app_preferences::loadVideoExportSettings());
    // value() gives an empty string past the end of the list, so fewer than five stored fonts are
    // fine.
    runtime->setHudFontPaths(fonts.value(0), fonts.value(1), fonts.value(2), fonts.value(3), fonts.value(4));
    runtime->setShowTimestamp(m_context.showTimestamp);
    runtime->setShowObjectStatsHud(m_context.showObjectStatsPreview);
    // Switched off whatever the settings say, unlike the two HUD values above it.
    runtime->setShowChartInfoHud(false);
    runtime->setCenterDisplayMode(appearance.centerDisplay);
}

void Session::createPreviewAudio()
{
    auto* runtime = new QtPreviewSfxRuntime(this);
    m_sfxRuntime = runtime;
    attachAudioRuntime(runtime);
    marker(QStringLiteral("preview_sfx_runtime_created"));

    // Types that travel through queued signals must be known to Qt's meta-type system. The second
    // one is registered under its nested name because Qt looks signal arguments up by their
    // written name.
    qRegisterMetaType<preview_audio::PreviewAudioDeviceCutoff>();
    qRegisterMetaType<PreviewAudioDeviceWatcher::DeviceCutoff>("PreviewAudioDeviceWatcher::DeviceCutoff");
    auto* watcher = new PreviewAudioDeviceWatcher(this);
    QPointer<QtPreviewSfxRuntime> facade(runtime);
    // Runs where the change was noticed; an empty cutoff once the facade is gone.
    watcher->setCutoffHandler([facade](preview_audio::device_change::Change) {
        QtPreviewSfxRuntime* target = facade.data();
        return target != nullptr ? target->nativeDeviceCutoff() : preview_audio::PreviewAudioDeviceCutoff {};
    });
    attachDeviceWatcher(watcher);
    marker(QStringLiteral("preview_audio_device_watcher_created"));
}

// Stops the device watcher before the runtime that its handler reaches into. The destructor calls
// this again after shutdownPreviewRuntime; setting m_sfxRuntime to null makes that second pass
// leave the runtime alone.
void Session::shutdownPreviewAudio()
{
    if (AudioDeviceWatcherPort* watcher = m_context.deviceWatcher) {
        watcher->setCutoffHandler({});
        delete watcher->asObject();
    }
    if (m_sfxRuntime != nullptr) {
        m_sfxRuntime->shutdown();
        delete m_sfxRuntime;
        m_sfxRuntime = nullptr;
    }
}

// A newly attached runtime has loaded nothing yet. Forgetting the pending reload keeps a late
// completion from a previous runtime from being taken for one of this runtime's, and the current
// levels are sent to it straight away.
void Session::onAudioRuntimeAttached()
{
    m_context.sfxAssetsLoaded = false;
    m_context.sfxReloadRequestGeneration = 0;
    m_context.sfxReloadRequestId = 0;
    applyPreviewAudioLevels();
}

// A request id of 0 means that no reload is pending. The first match resets the id and the
// generation, so a repeated or late completion is ignored.
void Session::onSfxCommandCompleted(const preview_audio::PreviewAudioCompletion& completion)
{
    // Only the completion of the pending asset reload counts.
    if (completion.kind != 5 || m_context.sfxReloadRequestId == 0 || completion.sequence != m_context.sfxReloadRequestId
        || completion.assetGeneration != m_context.sfxReloadRequestGeneration)
        return;
    AudioRuntimePort* audio = m_context.sfxRuntime;
    // A reload that completed still does not count as loaded when the backend is not ready.
    m_context.sfxAssetsLoaded = completion.ok && audio != nullptr && audio->isBackendReady();
    m_context.sfxReloadRequestGeneration = 0;
    m_context.sfxReloadRequestId = 0;
}

// A new canvas knows nothing of the session, so it gets the skin, the display values, the notes,
// the statistics, the playhead and the layout in one go. A clock position below 0 is shown as 0.
void Session::onPreviewCanvasAttached()
{
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    if (canvas == nullptr)
        return;
    canvas->setSkinDirectory(previewSkinDirectory());
    pushPreviewDisplaySettings();
    canvas->setTimelineNotes(m_timelineState.appliedNotes);
    canvas->setProgressStatsCache(m_context.progressStatsCache);
    canvas->setPlayheadSeconds(std::max(m_clock.position, 0.0), true);
    m_context.applyStageMediaLayout();
}

// Brings a host that may attach long after the start up to date with the decoding preference, the
// rate and the layout, and then with the current chart. The pending flag is set before
// syncCompositeSurface, which reads it.
void Session::onStageMediaHostAttached()
{
    StageMediaHostPort* host = m_context.stageMediaHost;
    if (host == nullptr)
        return;
    host->setPreferSoftwareDecode(m_context.videoDecodePrefersSoftware);
    host->setPlaybackRate(m_clock.rate);
    m_context.applyStageMediaLayout();
    m_context.presentationModeChangePending = true;
    syncCompositeSurface();
    if (m_stageMediaBridge)
        m_stageMediaBridge->bindCurrentChart();
}

// While playing the clock leads and reports from the media are ignored. While paused a report may
// move the clock, unless a paused seek is still waiting for its answer: that report may describe
// the position before the seek and would pull the clock back.
void Session::onStageMediaPositionChanged(double second)
{
    if (m_clock.playing)
        return;
    if (m_context.pausedSeekMediaPending) {
        if (m_context.runtimeDebugOutput)
            logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("preview/stage_media"),
                QStringLiteral("action=paused_seek_media_drop second=%1 reason=pending_generation")
                    .arg(second, 0, 'f', 6));
        return;
    }
    if (m_services.playbackStateAuthority != nullptr)
        m_services.playbackStateAuthority->anchorClockSecond(second);
}

// Makes the composite surface when the canvas and the media host both exist, then keeps it
// supplied with them. Once it is made, a host that has gone is passed on as null.
void Session::syncCompositeSurface()
{
    PreviewCanvasPort* canvas = m_context.previewRuntime;
    StageMediaHostPort* host = m_context.stageMediaHost;
    if (m_context.compositeSurface == nullptr) {
        // The surface is a window of its own that stays hidden: a deferred start
        // makes it at startDeferredMedia, not for a chart opened before that.
        if (canvas == nullptr || host == nullptr || m_mediaStartPending)
            return;
        m_context.compositeSurface = new QuickShellPreviewCompositeSurface(this);
        m_context.presentationModeChangePending = true;
    }
    // The surface is left inactive by the setActive(false) below, so it stores these objects while
    // its QML root gets null.
    m_context.compositeSurface->setRuntime(canvas != nullptr ? canvas->asObject() : nullptr);
    m_context.compositeSurface->setMediaHost(host != nullptr ? host->asObject() : nullptr);
    m_context.compositeSurface->setActive(false);
    if (!m_context.presentationModeChangePending)
        return;
    m_context.presentationModeChangePending = false;
    // The preview is always presented inline in the main window.
    if (m_context.runtimeDebugOutput)
        logging::writeLogLine(logging::LogChannel::Audio, QStringLiteral("preview/stage_media"),
            QStringLiteral("action=presentation_mode mode=%1").arg(QStringLiteral("inline")));
}

// Hands a new bridge the session's stored switches, the skin folder and the wheel gestures, so
// that it does not start on its own defaults.
void Session::onTimelineBridgeAttached()
{
    TimelineBridgePort* bridge = m_timelineState.bridge;
    if (bridge == nullptr)
        return;
    bridge->setShowSlideTracks(m_context.showSlideTracks);
    bridge->setSkinDirectory(previewSkinDirectory());
    bridge->setViewportLockEnabled(m_context.viewportLock);
    bridge->setFollowProgressEnabled(m_context.followProgress);
    bridge->setTimelineSyncEnabled(m_timelineState.timelineSync);
    bridge->setFollowPreviewEnabled(m_context.followPreview);
    bridge->setZoomWheelShortcuts(
        QStringList { m_timelineWheelZoom.zoomIn }, QStringList { m_timelineWheelZoom.zoomOut });
}

void Session::onFramePresented()
{
    // The preview is a child of the session and outlives the coordinator during destruction, so a
    // late frame can find it gone.
    if (m_coordinator)
        m_coordinator->onFramePresented();
}

void Session::onTimelineRenderCadenceTick()
{
    if (m_coordinator)
        m_coordinator->onTimelineRenderCadenceTick();
}

// Decides whether touch pad authoring may be on and sends the outline and that answer to the
// canvas. It needs an editor that allows it, no export preview, no modal window and no open popup.
// Callers run it after a change in one of the states it reads.
void Session::refreshOutlineAndTouchPad()
{
    PreviewCanvasPort* runtime = m_context.previewRuntime;
    if (runtime == nullptr)
        return;
    bool permitted = m_editorSync.touchPadAuthoringAvailable() && !m_context.exportPreviewActive
        && QGuiApplication::modalWindow() == nullptr;
    if (permitted) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        permitted = std::none_of(windows.cbegin(), windows.cend(), [](const QWindow* window) {
            // Qt::Popup is made of several bits and shares one with ordinary windows. Comparing
            // with the full value is needed, since a plain test for a non-zero result would take
            // any window for a popup.
            return window->isVisible() && (window->flags() & Qt::Popup) == Qt::Popup;
        });
    }
    // The hold is forgotten and not just masked: when the popup or dialog closes, authoring stays
    // off until the key is reported as held again.
    if (!permitted)
        m_context.touchPadHoldActive = false;
    const OutlineOptions outline = currentOutlineOptions(m_context, m_services.previewAppearance);
    runtime->setOutlineOptions(outline.variant, outline.imagePath, outline.imageMode);
    runtime->setTouchPadAuthoringEnabled(
        m_context.touchPadHoldActive && permitted && m_context.touchPadAuthoringShortcut);
}

// Quiets the preview, the workers and the audio while the session itself stays alive. The
// destructor goes through many of the same steps later, so they have to stand a second run.
void Session::shutdownPreviewRuntime()
{
    m_services.mediaToolsEngine = nullptr;
    if (auto* mediaJobs = dynamic_cast<MediaJobsShutdown*>(m_mediaJobsHost.get()))
        mediaJobs->stopAllJobs();
    if (m_context.compositeSurface != nullptr) {
        m_context.compositeSurface->setMediaHost(nullptr);
        m_context.compositeSurface->setActive(false);
    }
    for (QTimer* timer : { m_uiContext.pausedSeekTimer, m_uiContext.displayWatchdogTimer, m_uiContext.frameTimer,
             m_uiContext.playbackStatusTimer, m_uiContext.holdKeyTimer }) {
        if (timer != nullptr)
            timer->stop();
    }
    // Handed back here as well as in the destructor, so that the system's timer period does not
    // stay raised between the two.
    setFixedTimerHighResolution(m_context, false);
    if (PreviewCanvasPort* canvas = m_context.previewRuntime)
        canvas->setPlaybackActive(false);
    // The device watcher goes first: its cut-off handler reaches into the audio runtime.
    shutdownPreviewAudio();
    // The stage media host stays until the destructor: the QML scene holds it until the engine goes.
}

QString Session::previewSkinDirectory() const
{
    return resolvePreviewSkinDirectory(m_services.previewAppearance.skin);
}

// Choosing a built-in variant drops a custom outline image; the two are not kept side by side.
void Session::setOutlineVariant(int variant, bool followDefault, bool persist)
{
    m_services.previewAppearance.outlineVariant = variant;
    m_context.outlineFollowsDefault = followDefault;
    m_context.customOutlineFileName.clear();
    refreshOutlineAndTouchPad();
    if (persist)
        persistSettings();
}

QString Session::customOutlineFileName() const
{
    return m_context.customOutlineFileName;
}

// Keeps the file name and drops the folder: " /pics/ring.png " is stored as "ring.png", and
// customOutlineImagePath makes a full path of it again. A blank path removes the custom image. In
// both cases the outline no longer follows the default.
void Session::setCustomOutlineFile(const QString& path, bool persist)
{
    const QString trimmed = path.trimmed();
    m_context.customOutlineFileName = trimmed.isEmpty() ? QString() : QFileInfo(trimmed).fileName();
    m_context.outlineFollowsDefault = false;
    refreshOutlineAndTouchPad();
    if (persist)
        persistSettings();
}

void Session::setRootWindowFrameGeometry(const QRect& geometry)
{
    m_context.rootWindowFrameGeometry = geometry;
    // Also set as a dynamic property, so that code holding the session as a plain QObject can read
    // the geometry by name.
    setProperty("vorlane.quick_root_window_frame_geometry", QVariant::fromValue(geometry));
}
