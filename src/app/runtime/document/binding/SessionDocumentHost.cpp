/*
 * Binds the document flow in DocumentSessionHost to the session, which keeps the same facts in its
 * RuntimeContext. m_state is the flow's working copy: pull() fills it from the runtime and push()
 * writes it back. Port calls that work on that copy run pull, operation, push; hooks that lead
 * from the flow out to the session or the coordinator run push, call, pull, so the two kinds can
 * nest. The validation host at the end needs no such copy and asks the runtime, the workspace and
 * the coordinator directly. Two builder functions let the session create both hosts.
 */
#include "app/runtime/document/binding/SessionDocumentHost.h"

#include "app/runtime/playback/ports/TimelineBridgePort.h"

#include "app/runtime/document/binding/TrackDurationProbe.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/PlaybackStateAuthority.h"
#include "app/runtime/playback/latency/LatencySandboxController.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/runtime/playback/ports/ExportPagePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/UiLanguage.h"
#include "timeline/waveform/WaveformCacheService.h"

namespace vorlane::runtime {

// Fills the hooks first, then builds the inner host over m_state, and pulls last so that the state
// starts from what the runtime already holds. The hooks look up the coordinator, the ports and the
// sandbox when they run and not here, because the session may not have them yet.
SessionDocumentHost::SessionDocumentHost(Session& session, ApplicationServices& services, RuntimeContext& runtime)
    : m_session(session)
    , m_services(services)
    , m_runtime(runtime)
{
    // Every hook that leaves the host runs through outward(): the runtime sees
    // the state the flow has reached, and what the runtime changed meanwhile
    // (also through document-port calls it made back into this host) is taken
    // back before the flow goes on.
    DocumentSessionHooks hooks;
    hooks.persistSettings = [this] { outward([this] { m_session.persistSettings(); }); };
    hooks.takeRuntimeState = [this] { pull(); };
    // The int is dropped: saveChartSettings() takes no argument, and outward() has just written
    // the state's difficulty ids into the runtime.
    hooks.saveChartSettings = [this](int) { outward([this] { m_session.saveChartSettings(); }); };
    hooks.setCurrentFilePath = [this](const QString& path, bool skipRefresh) {
        // The coordinator tells another file from the path it holds, which the
        // flow has already replaced in its own state: that one path is not handed over.
        const QString held = m_runtime.chartFilePath;
        // push() writes the new path into the runtime along with the rest, and the next line puts
        // the old one back. With A held and B opened, the runtime goes A, B, A, and the
        // coordinator then gets B and can tell the change; without the second step it would
        // compare B with B.
        push();
        m_runtime.chartFilePath = held;
        if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator()) {
            // It also loads the chart's settings document (last opened difficulty) on a change.
            coordinator->setCurrentFilePath(path, skipRefresh);
        } else {
            // Without a coordinator both steps are done here. The path comes first, since the
            // settings to load belong to the chart it names.
            m_runtime.chartFilePath = path;
            m_session.loadChartSettings();
        }
        // Takes back the path and what the loaded settings changed, such as the last opened
        // difficulty; otherwise the next push() would overwrite them with older values.
        pull();
    };
    hooks.stopPlayback = [this](bool keepPosition) {
        withCoordinator([keepPosition](PlaybackCoordinator& c) { c.stopPlayback(keepPosition); });
    };
    hooks.refreshTimelineFromChart
        = [this] { withCoordinator([](PlaybackCoordinator& c) { c.refreshTimelineFromChart(); }); };
    hooks.updateWindowTitle = [this] { withCoordinator([](PlaybackCoordinator& c) { c.updateWindowTitle(); }); };
    // nullopt means there is no chart to ask about, which an empty string could not tell from a
    // chart without text. The push() makes the coordinator answer for the difficulty the flow has
    // reached; nothing is taken back after a query.
    hooks.currentChartText = [this]() -> std::optional<QString> {
        PlaybackCoordinator* coordinator = m_session.playbackCoordinator();
        if (!coordinator)
            return std::nullopt;
        push();
        if (!coordinator->hasCurrentChart())
            return std::nullopt;
        return coordinator->currentChartText();
    };
    hooks.coordinatorShowsChart = [this] {
        PlaybackCoordinator* coordinator = m_session.playbackCoordinator();
        if (!coordinator)
            return false;
        push();
        return coordinator->hasCurrentChart();
    };
    // Before the coordinator exists, the clock's anchor stands in for the position: with an anchor
    // of 12.5 the flow gets 12.5.
    hooks.currentPlaybackSecond = [this] {
        PlaybackCoordinator* coordinator = m_session.playbackCoordinator();
        return coordinator ? coordinator->currentPlaybackSecond() : m_runtime.clock.anchorSecond;
    };
    hooks.anchorSecond = [this] { return m_runtime.clock.anchorSecond; };
    // The authority may be null, and then the paused position stays where it is. outward() runs
    // the lambda before it returns, so the references to reason and second are still valid inside
    // it.
    hooks.movePausedSecond = [this](const QString& reason, double second) {
        outward([&] {
            if (PlaybackStateAuthority* authority = m_services.playbackStateAuthority)
                authority->movePausedSecond(reason, second);
        });
    };
    hooks.probeAudioDuration = [](const QString& trackPath) { return probeAudioDurationSeconds(trackPath); };
    hooks.refreshTrack = [this](double durationSeconds) {
        withCoordinator([this, durationSeconds](PlaybackCoordinator& c) {
            // Without a timeline waveform to keep, a refresh of the same track
            // with its length unknown keeps the length the runtime holds until
            // the decoder confirms it: a kept playhead is not clamped and the
            // latency sandbox does not size its metronome by a length of 0.
            double known = durationSeconds;
            // Example: for the same path, a call with 0 while the runtime holds 93.5 passes 93.5
            // on. A different path, or a runtime length of 0, lets the 0 through, so one track's
            // length is not given to another. The negated comparison also treats NaN as unknown.
            if (!(known > 0.0) && m_runtime.trackPath == m_refreshedTrackPath && m_runtime.trackDurationSeconds > 0.0)
                known = m_runtime.trackDurationSeconds;
            c.refreshTrack(known);
            // Read from the runtime after the refresh, so what is remembered is the path as the
            // coordinator left it, ready for the comparison at the next call.
            m_refreshedTrackPath = m_runtime.trackPath;
        });
    };
    hooks.reloadIgnorePromptsPreference = [this] { outward([this] { m_session.loadMuriPromptPreference(); }); };
    hooks.clearValidationMessages = [this] { outward([this] { m_session.clearValidationMessages(); }); };
    hooks.clearPlaybackStartState = [this] {
        // A start that waits for the chart's parse belongs to the page being left.
        m_runtime.clearDeferredStart();
    };
    hooks.setBottomPanelTabAvailable = [this](int tab, bool available) {
        // The lambda does not use the coordinator. withCoordinator() serves as a gate here and in
        // the two tab hooks below: panel calls are dropped until the session has a coordinator.
        withCoordinator(
            [this, tab, available](PlaybackCoordinator&) { m_session.setBottomPanelTabAvailable(tab, available); });
    };
    hooks.setBottomPanelTab
        = [this](int tab) { withCoordinator([this, tab](PlaybackCoordinator&) { m_session.setBottomPanelTab(tab); }); };
    hooks.selectBottomPanelTab = [this](int tab) {
        withCoordinator([this, tab](PlaybackCoordinator&) { m_session.selectBottomPanelTab(tab); });
    };
    hooks.notifyPreviewPlayheadChanged
        = [this] { withCoordinator([](PlaybackCoordinator& c) { c.notifyPreviewPlayheadChanged(); }); };
    hooks.recordChartSwitch = [this](int) { withCoordinator([](PlaybackCoordinator& c) { c.logChartSwitchGauge(); }); };
    hooks.clearAnchorRedirect
        = [this] { withCoordinator([](PlaybackCoordinator& c) { c.setAnchorRedirect(-1.0, -1.0); }); };
    hooks.clearStageMedia = [this] { outward([this] { m_session.clearStageMedia(); }); };
    hooks.syncStageMediaChart
        = [this](const QString& chart, const QString& track, const QString& video, double second) {
              outward([&] { m_session.syncChartPath(chart, track, video, second); });
          };
    hooks.applyPreviewAudioLevels = [this] { outward([this] { m_session.applyPreviewAudioLevels(); }); };
    hooks.documentReplaced = [this] { outward([this] { emit m_session.documentReplaced(); }); };
    // The sandbox keeps the runtime's flag; the state takes it back with the rest.
    hooks.leaveLatencySandbox = [this] {
        // The flag has to be cleared inside outward(): the push before it may write true from the
        // state, and the pull after it brings false back. Cleared outside, it would return to true
        // with the next push().
        outward([this] {
            if (auto* sandbox = m_session.latencySandbox())
                sandbox->setActive(false);
            else
                m_runtime.latencySandboxActive = false;
        });
    };
    hooks.enterLatencySandbox = [this] {
        // Unlike leaving, entering without a sandbox changes nothing: the flag stays as the push
        // left it.
        outward([this] {
            if (auto* sandbox = m_session.latencySandbox())
                sandbox->setActive(true);
        });
    };
    hooks.resetChartCaches = [this](bool clearNotes) {
        // outward() and not withCoordinator(), because the editor's follow state has to be reset
        // even while there is no coordinator to clear the derived chart data.
        outward([this, clearNotes] {
            m_session.resetEditorFollowState();
            if (PlaybackCoordinator* coordinator = m_session.playbackCoordinator())
                coordinator->clearChartDerivedState(clearNotes);
        });
    };
    hooks.resetChartViews = [this](bool reset, bool clearNotes) {
        withCoordinator([reset, clearNotes](PlaybackCoordinator& c) { c.resetChartViews(reset, clearNotes); });
    };
    // The export page is read from the runtime's page slot at each call: the
    // page is made after this host.
    hooks.deactivateExportPage = [this] {
        outward([this] {
            if (ExportPagePort* page = m_session.runtimeUiContext().exportPage)
                page->deactivatePage();
        });
    };
    hooks.activateExportPage = [this](int difficultyId) {
        outward([this, difficultyId] {
            if (ExportPagePort* page = m_session.runtimeUiContext().exportPage)
                page->activatePage(difficultyId);
        });
    };
    hooks.applyPlaceholderWaveform = [this](double durationSeconds) {
        withCoordinator([durationSeconds](PlaybackCoordinator& c) {
            c.applyWaveform(waveform::makePlaceholderWaveform(durationSeconds));
        });
    };
    // A difficulty switch keeps the track's waveform across the chart reset.
    hooks.takeTimelineWaveform = [this] {
        // Holds a shared reference, so the data lives on when the reset makes the timeline let go
        // of it. False tells the flow that there is nothing to reapply, either because there is no
        // bridge or because it has no waveform.
        const TimelineBridgePort* bridge = m_runtime.timeline.bridge;
        m_takenWaveform = bridge ? bridge->waveformData() : nullptr;
        return m_takenWaveform != nullptr;
    };
    hooks.reapplyTimelineWaveform = [this] {
        // Moved out first, so the member is empty afterwards even when no coordinator exists and
        // the data is released here. A second call without a new take would hand over a null
        // waveform.
        std::shared_ptr<const waveform::WaveformData> data = std::move(m_takenWaveform);
        withCoordinator([&data](PlaybackCoordinator& c) { c.applyWaveform(std::move(data)); });
    };
    // This hook and the three below go straight to the timeline or the canvas, with no push or
    // pull around them. The port pointer is read from the runtime at each call, and a null one
    // turns the call into a no-op.
    hooks.setTimelinePlayhead = [this](double second) {
        if (TimelineBridgePort* bridge = m_runtime.timeline.bridge)
            bridge->setPlayheadSecond(second, false);
    };
    hooks.setPreviewPlayhead = [this](double second) {
        if (PreviewCanvasPort* canvas = m_runtime.previewRuntime)
            canvas->setPlayheadSeconds(second, true);
    };
    hooks.setTimelineFollowPreview = [this](bool follow) {
        if (TimelineBridgePort* bridge = m_runtime.timeline.bridge)
            bridge->setFollowPreviewEnabled(follow);
    };
    hooks.previewExternalStageBackground = [this](bool active) {
        if (PreviewCanvasPort* canvas = m_runtime.previewRuntime)
            canvas->setExternalStageMediaActive(active);
    };
    // The inner host gets the address of m_state, so pull() refreshes the object it was given and
    // not a copy. m_state is declared before m_host in the class and therefore outlives it; keep
    // that order.
    m_host = std::make_unique<DocumentSessionHost>(
        &m_state, &m_services.workspace, &m_services.uiRequests, std::move(hooks));
    m_host->setEditorSyncController(&m_services.editorSync);
    // The lambda uses this, which holds because the sender is owned by this object: the connection
    // goes when m_host is destroyed. With the session as context it also ends when the session
    // does.
    QObject::connect(m_host.get(), &DocumentSessionHost::presentationChanged, &m_session,
        [this] { emit m_session.presentationChanged(); });
    pull();
}

SessionDocumentHost::~SessionDocumentHost() = default;

// Overwrites the state with the runtime's values, so a change the flow has not pushed is lost:
// within a running operation, call it after push(). It is const and writes through the mutable
// m_state, which lets the const queries sync as well. appliedRevision is not among the copied
// fields and stays as it is.
void SessionDocumentHost::pull() const
{
    m_state.currentFilePath = m_runtime.chartFilePath;
    m_state.lastSessionFilePath = m_runtime.lastOpenFile;
    m_state.lastOpenFolder = m_runtime.lastOpenDirectory;
    m_state.recentFiles = m_runtime.recentFiles;
    m_state.currentTrackPath = m_runtime.trackPath;
    m_state.dirty = m_runtime.chartModified;
    m_state.currentDifficultyId = m_runtime.currentDifficulty;
    m_state.lastDifficultyId = m_runtime.lastOpenedDifficulty;
    m_state.activePageId = m_runtime.activePageId;
    m_state.freeTabChoice = m_runtime.shellAllTabsSelectable;
    m_state.followPreview = m_runtime.followPreview;
    m_state.latencySandboxActive = m_runtime.latencySandboxActive;
    m_state.exportPreviewActive = m_runtime.exportPreviewActive;
    m_state.chartTrackDurationSeconds = m_runtime.trackDurationSeconds;
    m_state.workingPosition = m_runtime.workingPosition;
    m_state.exportPageStartSecond = m_runtime.pendingAuditionStartSecond;
}

// Hands back 11 of the 16 fields that pull() takes. Track path, free tab choice, preview
// following, export preview and track length are left out: the runtime keeps its own values, and a
// change the flow made to them would be undone by the next pull(). A new field that the flow may
// change needs a line in both methods.
void SessionDocumentHost::push() const
{
    m_runtime.chartFilePath = m_state.currentFilePath;
    m_runtime.lastOpenFile = m_state.lastSessionFilePath;
    m_runtime.lastOpenDirectory = m_state.lastOpenFolder;
    m_runtime.recentFiles = m_state.recentFiles;
    m_runtime.chartModified = m_state.dirty;
    m_runtime.currentDifficulty = m_state.currentDifficultyId;
    m_runtime.lastOpenedDifficulty = m_state.lastDifficultyId;
    m_runtime.activePageId = m_state.activePageId;
    m_runtime.latencySandboxActive = m_state.latencySandboxActive;
    m_runtime.workingPosition = m_state.workingPosition;
    m_runtime.pendingAuditionStartSecond = m_state.exportPageStartSecond;
}

// Shows how the calls nest: synced() pulls and the flow runs; a hook inside it pushes, calls the
// session and pulls again; then synced() pushes the end result before the bool is returned.
bool SessionDocumentHost::restoreLastSessionFile()
{
    return synced([this] { return m_host->fileFlow().restoreLastSessionFile(); });
}

void SessionDocumentHost::releaseCrashRecoveryFile()
{
    synced([this] { m_host->fileFlow().releaseCrashRecoveryFile(); });
}

bool SessionDocumentHost::keepUnsavedWork()
{
    return synced([this] { return m_host->fileFlow().keepUnsavedWork(); });
}

// A const query still ends in a push() and so writes the runtime. As long as the inner call
// changes nothing, this only writes back what pull() has just read.
QString SessionDocumentHost::documentText() const
{
    return synced([this] { return m_host->documentText(); });
}

// Read from the runtime without a sync, as is the difficulty id below. While a flow is under way
// this gives the value last pushed, which can lag behind m_state.
QString SessionDocumentHost::currentFilePath() const
{
    return m_runtime.chartFilePath;
}

int SessionDocumentHost::currentDifficultyId() const
{
    return m_runtime.currentDifficulty;
}

void SessionDocumentHost::syncLoadedDocument()
{
    synced([this] { m_host->fileFlow().applyReplacedDocument(); });
}

bool SessionDocumentHost::notifyWorkspaceChanged()
{
    return synced([this] { return m_host->notifyWorkspaceChanged(); });
}

QVariantList SessionDocumentHost::recentDocuments()
{
    return synced([this] { return m_host->recentDocuments(); });
}

void SessionDocumentHost::addRecentDocument(const QString& path)
{
    synced([&] { m_host->addRecentDocument(path); });
}

void SessionDocumentHost::removeRecentDocument(const QString& path)
{
    synced([&] { m_host->removeRecentDocument(path); });
}

QVariantList SessionDocumentHost::backupDocuments()
{
    return synced([this] { return m_host->backupDocuments(); });
}

void SessionDocumentHost::restoreBackup(const QString& path)
{
    synced([&] { m_host->restoreBackup(path); });
}

// These options live in the runtime and have no counterpart in m_state, so no pull() is needed.
// The stored set flag is not passed on to the caller.
NormalizeOptions SessionDocumentHost::normalizeOptions() const
{
    const NormalizeSettings& stored = m_runtime.normalize;
    NormalizeOptions options;
    options.reduceTo384Grid = stored.reduceTo384Grid;
    options.splitEveryFourMeasures = stored.splitEveryFourMeasures;
    options.sectionMeasureCount = stored.sectionMeasureCount;
    options.syntax = stored.syntax;
    return options;
}

// Writes the runtime first and persists afterwards, so that the new options are in place when the
// settings are saved. The push() that ends synced() leaves them alone, as it copies no normalize
// fields.
void SessionDocumentHost::setNormalizeOptions(const NormalizeOptions& options)
{
    NormalizeSettings& stored = m_runtime.normalize;
    stored.reduceTo384Grid = options.reduceTo384Grid;
    stored.splitEveryFourMeasures = options.splitEveryFourMeasures;
    stored.sectionMeasureCount = options.sectionMeasureCount;
    stored.syntax = options.syntax;
    // Raised on each store, also when the options equal those already held.
    stored.set = true;
    synced([this] { m_session.persistSettings(); });
}

bool SessionDocumentHost::navigateToSourcePosition(
    int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal)
{
    // Capturing by reference is enough here and in the other wrappers: synced() runs the lambda
    // before it returns and does not keep it.
    return synced([&] {
        return m_host->navigateToSourcePosition(startLine, startColumn, endLine, endColumn, wholeLines, focus, reveal);
    });
}

// This setter and the two below skip synced(): they pass a callback on and have no document field
// to take or hand back.
void SessionDocumentHost::setSaveAsHandler(SaveAsHandler handler)
{
    m_host->setSaveAsHandler(std::move(handler));
}

void SessionDocumentHost::setChartTextHandler(ChartTextHandler handler)
{
    m_host->setChartTextHandler(std::move(handler));
}

void SessionDocumentHost::setLeavePromptHandler(LeavePromptHandler handler)
{
    m_host->setLeavePromptHandler(std::move(handler));
}

// The decision arrives through the callback and not as a return value, so a caller must not read
// an answer from the fact that this call has returned.
void SessionDocumentHost::requestLeaveDocument(std::function<void(bool mayLeave)> callback)
{
    synced([&] { m_host->requestLeaveDocument(std::move(callback)); });
}

bool SessionDocumentHost::applyDocumentDesignerSlots(
    const QList<QPair<int, QString>>& designers, bool unified, const QString& canonicalName)
{
    return synced([&] { return m_host->applyDocumentDesignerSlots(designers, unified, canonicalName); });
}

void SessionDocumentHost::syncUnifiedDesignerPreference(int mode)
{
    synced([&] { m_host->syncUnifiedDesignerPreference(mode); });
}

bool SessionDocumentHost::hasCurrentDifficultyChart() const
{
    return synced([this] { return m_host->hasCurrentDifficultyChart(); });
}

bool SessionDocumentHost::isDifficultyPageActive() const
{
    return synced([this] { return m_host->isDifficultyPageActive(); });
}

// Also reached through switchDifficulty(), which forwards here, so both ports change the
// difficulty by the same path.
bool SessionDocumentHost::ensureDifficultyPageActive(int difficultyId)
{
    return synced([&] { return m_host->ensureDifficultyPageActive(difficultyId); });
}

bool SessionDocumentHost::activateMetadataPage()
{
    return synced([this] { return m_host->activateMetadataPage(); });
}

bool SessionDocumentHost::openLatencyPage()
{
    return synced([this] { return m_host->openLatencyPage(); });
}

bool SessionDocumentHost::openExportPage()
{
    return synced([this] { return m_host->openExportPage(); });
}

bool SessionDocumentHost::leaveOverlayPage()
{
    return synced([this] { return m_host->leaveOverlayPage(); });
}

bool SessionDocumentHost::clearEditorPresentation()
{
    return synced([this] { return m_host->clearEditorPresentation(); });
}

// Goes to the export engine with no sync around it, and does nothing while the services hold no
// engine.
void SessionDocumentHost::packAsZip()
{
    if (ExportEngine* engine = m_services.exportEngine)
        engine->onPackAsZip();
}

// This request and the shell close below are the session's business and not the document flow's,
// so they bypass m_host and leave m_state as it is.
void SessionDocumentHost::requestPreferences()
{
    emit m_session.preferencesRequested();
}

void SessionDocumentHost::requestShellClose(std::function<void(bool mayClose)> callback)
{
    m_session.requestShellClose(std::move(callback));
}

void SessionDocumentHost::refreshDirtyState()
{
    synced([this] { m_host->refreshDirtyState(); });
}

// Read straight from the state: pull() and push() do not copy this field, so a sync would not make
// it any newer.
quint64 SessionDocumentHost::appliedWorkspaceRevision() const
{
    return m_state.appliedRevision;
}

// The base class takes its hooks as a constructor argument, so a lambda builds them on the spot
// and the trailing parentheses run it at once. m_runtime is not bound yet at that point, hence the
// captures of the parameters. The hooks hold references, so session, services and runtime must
// live as long as the hooks can be called.
SessionValidationHost::SessionValidationHost(Session& session, ApplicationServices& services, RuntimeContext& runtime)
    : ValidationHost(&runtime, &runtime.validation, [&session, &services, &runtime] {
        // The session builds this host before the coordinator: the chart
        // queries ask the coordinator once it exists.
        ValidationHostHooks hooks;
        hooks.persistSettings = [&session] { session.persistSettings(); };
        hooks.documentValidationChanged = [&session] { emit session.documentValidationChanged(); };
        // Before the coordinator exists, the workspace answers. An id outside 1 to 7 counts as no
        // chart: 0 gives false without a lookup, while 5 gives true if the document has that
        // difficulty.
        hooks.hasCurrentChart = [&session, &services, &runtime] {
            if (const PlaybackCoordinator* coordinator = session.playbackCoordinator())
                return coordinator->hasCurrentChart();
            const int id = runtime.currentDifficulty;
            return id >= 1 && id <= 7 && services.workspace.document().difficulty(id);
        };
        // In the fallback a missing difficulty gives an empty string, the same as a difficulty
        // without chart text; hasCurrentChart tells the two apart.
        hooks.currentChartText = [&session, &services, &runtime] {
            if (const PlaybackCoordinator* coordinator = session.playbackCoordinator())
                return coordinator->currentChartText();
            const auto* difficulty = services.workspace.document().difficulty(runtime.currentDifficulty);
            return difficulty ? difficulty->chart : QString();
        };
        // Without a coordinator the timeline counts as not current.
        hooks.isTimelineCurrent = [&session] {
            const PlaybackCoordinator* coordinator = session.playbackCoordinator();
            return coordinator && coordinator->isTimelineCurrent();
        };
        hooks.refreshTimelineFromChart = [&session] {
            if (PlaybackCoordinator* coordinator = session.playbackCoordinator())
                coordinator->refreshTimelineFromChart();
        };
        // Worked out from the workspace document at each call, so an edited signature is picked up
        // with no cached copy to clear.
        hooks.documentTimeSignature
            = [&services] { return simai::timingMetadataFromDocument(services.workspace.document()).signature; };
        // The language the report cache is filled in, so a fresh report is never taken for stale.
        hooks.uiLanguage = [] { return app_preferences::effectiveUiLanguage(); };
        // The timeline and canvas ports in the hooks below are looked up when a hook runs. What
        // arrives while a port is null is dropped here and not queued.
        hooks.timelineMarkers = [&runtime](const ValidationMarkerSet& set) {
            if (TimelineBridgePort* bridge = runtime.timeline.bridge)
                bridge->setValidationMarkers(set.markers);
        };
        hooks.timelineShowSlideTracks = [&runtime](bool show) {
            if (TimelineBridgePort* bridge = runtime.timeline.bridge)
                bridge->setShowSlideTracks(show);
        };
        hooks.previewOverlayOptions = [&runtime](const ValidationOverlayOptions& options) {
            if (PreviewCanvasPort* canvas = runtime.previewRuntime)
                canvas->setValidationOverlayOptions(options);
        };
        hooks.previewMarkers = [&runtime](const AnalysisOverlayData& overlay) {
            if (PreviewCanvasPort* canvas = runtime.previewRuntime)
                canvas->setValidationMarkers(overlay);
        };
        // A changed hand radius, threshold or wifi switch re-runs the analysis;
        // the service ignores the switches the analysis does not read.
        hooks.analysisOptions = [&services](const ValidationOverlayOptions& options, double toleranceSeconds) {
            services.analysis.setAnalysisOptions(muriAnalysisOptions(options), toleranceSeconds);
        };
        return hooks;
    }())
    , m_runtime(runtime)
{
}

// The returned function keeps a reference to services and runs later, when the session builds the
// host, so services must outlive it. The UI context it is offered goes unused.
Session::HostFactories::Builder<DocumentBridge> documentSessionHostBuilder(ApplicationServices& services)
{
    return [&services](Session& session, RuntimeUiContext&, RuntimeContext& runtime) {
        return std::make_unique<SessionDocumentHost>(session, services, runtime);
    };
}

// Holds services by reference like the builder above. The hooks of the host it makes cope with a
// missing coordinator, so the session can run this builder before it has one.
Session::HostFactories::Builder<PlaybackValidationPort> validationHostBuilder(ApplicationServices& services)
{
    return [&services](Session& session, RuntimeUiContext&, RuntimeContext& runtime) {
        return std::make_unique<SessionValidationHost>(session, services, runtime);
    };
}

} // namespace vorlane::runtime
