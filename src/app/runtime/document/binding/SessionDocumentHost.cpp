#include "app/runtime/document/binding/SessionDocumentHost.h"

#include "app/runtime/playback/latency/LatencySandboxController.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/LocaleService.h"

namespace vorlane::runtime {

SessionDocumentHost::SessionDocumentHost(Session& session, ApplicationServices& services, RuntimeContext& runtime)
    : m_session(session)
    , m_services(services)
    , m_runtime(runtime)
{
    DocumentSessionHooks hooks;
    // The settings persistence writes the runtime context: hand the state over first.
    hooks.persistSettings = [this] {
        push();
        m_session.persistSettings();
    };
    hooks.saveChartSettings = [this](int) {
        push();
        m_session.saveChartSettings();
    };
    hooks.setCurrentFilePath = [this](const QString& path, bool) {
        m_runtime.chartFilePath = path;
        m_session.loadChartSettings();
        // The chart's settings document brings its last opened difficulty.
        m_state.lastDifficultyId = m_runtime.lastOpenedDifficulty;
    };
    hooks.clearStageMedia = [this] { m_session.clearStageMedia(); };
    hooks.syncStageMediaChart = [this](const QString& chart, const QString& track, const QString&, double second) {
        m_session.syncChartPath(chart, track, QString(), second);
    };
    hooks.applyPreviewAudioLevels = [this] { m_session.applyPreviewAudioLevels(); };
    hooks.documentReplaced = [this] { emit m_session.documentReplaced(); };
    // The sandbox keeps the runtime's flag; the state follows it so that the
    // hand-back after the operation keeps it too.
    hooks.leaveLatencySandbox = [this] {
        if (auto* sandbox = m_session.latencySandbox())
            sandbox->setActive(false);
        else
            m_runtime.latencySandboxActive = false;
        m_state.latencySandboxActive = m_runtime.latencySandboxActive;
    };
    hooks.enterLatencySandbox = [this] {
        if (auto* sandbox = m_session.latencySandbox())
            sandbox->setActive(true);
        m_state.latencySandboxActive = m_runtime.latencySandboxActive;
    };
    // The follow state is the session's share of the chart caches; the rest
    // belongs to the playback coordinator.
    hooks.resetChartCaches = [this](bool, bool) { m_session.resetEditorFollowState(); };
    m_host = std::make_unique<DocumentSessionHost>(
        &m_state, &m_services.workspace, &m_services.uiRequests, std::move(hooks));
    m_host->setEditorSyncController(&m_services.editorSync);
    QObject::connect(m_host.get(), &DocumentSessionHost::presentationChanged, &m_session,
        [this] { emit m_session.presentationChanged(); });
    pull();
}

SessionDocumentHost::~SessionDocumentHost() = default;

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
}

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
}

bool SessionDocumentHost::restoreLastSessionFile()
{
    return synced([this] { return m_host->fileFlow().restoreLastSessionFile(); });
}

void SessionDocumentHost::releaseCrashRecoveryFile()
{
    synced([this] { m_host->fileFlow().releaseCrashRecoveryFile(); });
}

QString SessionDocumentHost::currentChartText() const
{
    return synced([this] { return m_host->documentText(); });
}

QString SessionDocumentHost::currentFilePath() const
{
    return m_runtime.chartFilePath;
}

int SessionDocumentHost::currentDifficulty() const
{
    return m_runtime.currentDifficulty;
}

bool SessionDocumentHost::syncWithWorkspace()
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

void SessionDocumentHost::setNormalizeOptions(const NormalizeOptions& options)
{
    NormalizeSettings& stored = m_runtime.normalize;
    stored.reduceTo384Grid = options.reduceTo384Grid;
    stored.splitEveryFourMeasures = options.splitEveryFourMeasures;
    stored.sectionMeasureCount = options.sectionMeasureCount;
    stored.syntax = options.syntax;
    stored.set = true;
    synced([this] { m_session.persistSettings(); });
}

void SessionDocumentHost::revealChartRange(
    int startLine, int startColumn, int endLine, int endColumn, bool wholeLines, bool focus, bool reveal)
{
    synced([&] {
        return m_host->navigateToSourcePosition(startLine, startColumn, endLine, endColumn, wholeLines, focus, reveal);
    });
}

void SessionDocumentHost::setDocumentUiHandlerA(SaveAsHandler handler)
{
    m_host->setSaveAsHandler(std::move(handler));
}

void SessionDocumentHost::setDocumentUiHandlerB(ChartTextHandler handler)
{
    m_host->setChartTextHandler(std::move(handler));
}

void SessionDocumentHost::setLeaveConfirmationHandler(LeaveConfirmationHandler handler)
{
    m_host->setLeavePromptHandler(std::move(handler));
}

void SessionDocumentHost::requestLeaveDocument(std::function<void(bool mayLeave)> callback)
{
    synced([&] { m_host->requestLeaveDocument(std::move(callback)); });
}

void SessionDocumentHost::applyDocumentDesignerSlots(
    const QList<QPair<int, QString>>& designers, bool unified, const QString& canonicalName)
{
    synced([&] { return m_host->applyDocumentDesignerSlots(designers, unified, canonicalName); });
}

void SessionDocumentHost::refreshUnifiedDesignerPreference(int mode)
{
    synced([&] { m_host->syncUnifiedDesignerPreference(mode); });
}

bool SessionDocumentHost::hasCurrentDifficulty() const
{
    return synced([this] { return m_host->hasCurrentDifficultyChart(); });
}

bool SessionDocumentHost::isChartPageActive() const
{
    return synced([this] { return m_host->isDifficultyPageActive(); });
}

void SessionDocumentHost::selectDifficulty(int difficultyId)
{
    synced([&] { return m_host->ensureDifficultyPageActive(difficultyId); });
}

bool SessionDocumentHost::openMetadataPage()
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

bool SessionDocumentHost::showChartPageWithoutDifficulty()
{
    return synced([this] { return m_host->clearEditorPresentation(); });
}

void SessionDocumentHost::packAsZip()
{
    // The zip packing belongs to the video export host, which is not built.
}

void SessionDocumentHost::requestPreferences()
{
    emit m_session.preferencesRequested();
}

void SessionDocumentHost::confirmShellClose(std::function<void(bool mayClose)> callback)
{
    m_session.requestShellClose(std::move(callback));
}

void SessionDocumentHost::onDocumentModifiedChanged()
{
    synced([this] { m_host->refreshDirtyState(); });
}

quint64 SessionDocumentHost::workspaceRevision() const
{
    return m_state.appliedRevision;
}

SessionValidationHost::SessionValidationHost(Session& session, ApplicationServices& services, RuntimeContext& runtime)
    : ValidationHost(&runtime, &m_state, [&session, &services, &runtime] {
        ValidationHostHooks hooks;
        hooks.persistSettings = [&session] { session.persistSettings(); };
        hooks.documentValidationChanged = [&session] { emit session.documentValidationChanged(); };
        hooks.hasCurrentChart = [&services, &runtime] {
            const int id = runtime.currentDifficulty;
            return id >= 1 && id <= 7 && services.workspace.document().difficulty(id);
        };
        hooks.currentChartText = [&services, &runtime] {
            const auto* difficulty = services.workspace.document().difficulty(runtime.currentDifficulty);
            return difficulty ? difficulty->chart : QString();
        };
        hooks.uiLanguage = [] { return LocaleService::instance()->currentLanguage(); };
        return hooks;
    }())
{
}

Session::HostFactories::Builder<DocumentBridge> documentSessionHostBuilder(ApplicationServices& services)
{
    return [&services](Session& session, RuntimeUiContext&, RuntimeContext& runtime) {
        return std::make_unique<SessionDocumentHost>(session, services, runtime);
    };
}

Session::HostFactories::Builder<PlaybackValidationPort> validationHostBuilder(ApplicationServices& services)
{
    return [&services](Session& session, RuntimeUiContext&, RuntimeContext& runtime) {
        return std::make_unique<SessionValidationHost>(session, services, runtime);
    };
}

} // namespace vorlane::runtime
