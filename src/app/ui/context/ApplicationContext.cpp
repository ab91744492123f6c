#include "app/ui/context/ApplicationContext.h"

#include "app/runtime/playback/ports/PreferencesStore.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/chrome/WindowChrome.h"
#include "app/ui/commands/DocumentBridgeAdapters.h"
#include "app/ui/tools/PreviewAuditionRuntime.h"
#include "app/ui/update/UpdateService.h"

namespace vorlane::ui {

ApplicationContext::ApplicationContext(ApplicationServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_imageResources(QStringLiteral("comics"), this)
    , m_preferences(this)
    , m_appBackground(&services.uiRequests, {}, {}, this)
    , m_document(&services.shell, &services.workspace, &services.fileService, &services.analysis, &services.uiRequests,
          &services.documentBridge, &services.previewSurface, this)
    , m_analysis(&services.workspace, &services.analysis, this)
    , m_preview(&services.shell, &services.previewSurface, &services.playbackControl, this)
    , m_timeline(&services.shell, &services.timelineSurface, this)
    , m_commands(&m_document, leaveGateFromBridgeSlot(&services.documentBridge), &services.uiRequests, this)
    , m_pages(&services.shell, &m_document, &services.editorPageRouter, &services.exportSessionObject, this)
    , m_editor(this)
    , m_shortcuts(this)
    , m_platform(this)
    , m_mediaTools(&services.uiRequests, &services.jobProgress, &services.mediaToolsEngine, this)
    , m_preferencesModel(&services.preferencesStore, &m_preferences, this)
    , m_audioSettings(&services.previewSurface, previewAuditionRuntimeFactory(), this)
    , m_previewSettings(
          &services.shell, &services.uiRequests, &services.previewAppearance, &services.previewSurface, this)
    , m_latency(&services.latencyEngine, this)
    , m_pet(this)
    , m_net(services.netService, this)
    , m_netUpload(services.netService, services.uiRequests, this)
    , m_shell(&services.editorPageRouter, this)
{
    installNetDocumentSide();
    applyEditorFontMetrics();
    // A font size or line spacing set through the preferences page reaches the
    // editor's metrics whether or not the store announces its save.
    connect(&m_preferencesModel, &PreferencesModel::editorChanged, this, &ApplicationContext::applyEditorFontMetrics);
    connect(&m_preferences, &WorkbenchSettings::editorSettingsChanged, this, &ApplicationContext::applyEditorSettings);
    connect(&services.shell, &ShellNotifications::editorPreferencesChanged, &m_preferences,
        &WorkbenchSettings::reloadEditorSettings);
    connect(&services.shell, &ShellNotifications::muriPromptPreferenceChanged, &m_analysis, &AnalysisModel::refresh);
    connect(&m_document, &DocumentModel::metadataChanged, this,
        [this] { m_editor.setWholeBpm(m_document.wholeBpmText()); });
    // An open latency page shows the new chart's values, never the previous one's.
    connect(&m_document, &DocumentModel::documentReplaced, &m_latency, &LatencyModel::refreshFromDocument);
    applyEditorSettings();
    m_editor.setWholeBpm(m_document.wholeBpmText());
}

ApplicationContext::~ApplicationContext() = default;

// The download page's model reaches the document and the file dialogs; the net
// service reads the open document and opens previews through it. The start-up
// uninstalls the service's side before this context goes.
void ApplicationContext::installNetDocumentSide()
{
    m_net.attachServices(&m_document, &m_services.uiRequests);
    if (m_services.netService)
        installNetDocumentFunctions(*m_services.netService, m_document);
}

void ApplicationContext::applyEditorFontMetrics()
{
    if (const PreferencesStore* store = m_services.preferencesStore)
        m_preferences.applyEditorFontMetrics(store->editorTextFontSize(), store->editorLineSpacingFactor());
}

// The input-handling mode follows the two stored switches: input methods
// blocked (mode 1) implies the correction; else the correction alone (mode 0);
// else neither (mode 2).
void ApplicationContext::applyEditorSettings()
{
    const bool blockInputMethods = m_preferences.editorImeInputDisabled();
    const bool correctFullWidth = blockInputMethods || m_preferences.editorHalfWidthInputEnabled();
    m_editor.setHalfWidthInputEnabled(correctFullWidth);
    m_editor.setOverwriteMode(m_preferences.editorOverwriteModeEnabled());
    m_editor.setAutoCompletionEnabled(m_preferences.editorAutoCompletionEnabled());
    m_editor.setCompletionCandidates(m_preferences.editorCompletionCandidates());
    m_editor.setImeInputDisabled(blockInputMethods);
}

QObject* ApplicationContext::editorSync()
{
    return &m_services.editorSync;
}

QObject* ApplicationContext::windowChrome() const
{
    return m_windowChrome;
}

QObject* ApplicationContext::uiRequests()
{
    return &m_services.uiRequests;
}

QObject* ApplicationContext::jobProgress()
{
    return &m_services.jobProgress;
}

QObject* ApplicationContext::update()
{
    return m_services.updateService;
}

void ApplicationContext::setWindowChrome(WindowChrome* chrome)
{
    m_windowChrome = chrome;
}

void ApplicationContext::setChartDropBridge(QObject* bridge)
{
    if (bridge == m_chartDropBridge)
        return;
    m_chartDropBridge = bridge;
    emit chartDropBridgeChanged();
}

} // namespace vorlane::ui
