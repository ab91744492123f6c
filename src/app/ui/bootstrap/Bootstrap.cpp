#include "app/ui/bootstrap/Bootstrap.h"

#include "app/entry/binding/GraphicsDriverWarmup.h"
#include "app/entry/binding/WindowGraphicsBinding.h"
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/ApplicationServices.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/net/NetService.h"
#include "app/services/requests/NativeRequestPickers.h"
#include "app/ui/bootstrap/HeldKeyInput.h"
#include "app/ui/bootstrap/NativeWindowLossWatch.h"
#include "app/ui/bootstrap/PipelineWarmup.h"
#include "app/ui/bootstrap/PreferencesSaveNotice.h"
#include "app/ui/shortcuts/ShortcutRegistry.h"
#include "app/ui/chrome/WindowChrome.h"
#include "app/ui/context/ApplicationContext.h"
#include "app/ui/cover/CoverExportWindow.h"
#include "app/ui/drop/ChartDropBridge.h"
#include "app/ui/export/AnimatedImageClipboardService.h"
#include "app/ui/export/ExportSession.h"
#include "app/ui/images/NoteImageProvider.h"
#include "app/ui/library/ChartLibraryCoverProvider.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocumentStore.h"
#include "app/ui/settings/UiLanguage.h"
#include "app/ui/update/NetworkUpdateFetcher.h"
#include "app/ui/update/PreferenceUpdateStateStore.h"
#include "app/ui/update/UpdateEndpoint.h"
#include "app/ui/update/UpdateManifest.h"
#include "app/ui/update/UpdateService.h"
#include "audio/bass/BassAudioFileDecoder.h"
#include "common/ApplicationVersion.h"
#include "common/Logging.h"
#include "common/StartupBeacon.h"
#include "compat/QmlModuleLoading.h"
#include "net/NetEndpoints.h"
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"
#include "platform/secrets/SecretStore.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <utility>

using namespace Qt::StringLiterals;
using vorlane::logging::appendStartupBeaconLine;

namespace vorlane::ui {

namespace {

// How long shutdown waits for the cover editor to go before it removes it.
constexpr int kCoverCloseTimeoutMs = 3000;
constexpr int kBuildMajor = 2;

void writeErrorLine(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

template <typename T> void destroyOwned(T*& field)
{
    T* object = field;
    field = nullptr;
    delete object;
}

template <typename T> void destroyOwned(std::unique_ptr<T>& field)
{
    std::unique_ptr<T> object = std::move(field);
    object.reset();
}

// The module type whose shaders are compiled while the program starts.
constexpr auto kPipelineSamplerType = "PipelineSampler";

// How long the workbench waits for the shell's first frame before it is created
// anyway (a window restored minimized draws none).
constexpr int kWorkbenchFrameWaitMs = 1500;

} // namespace

Bootstrap::Bootstrap(const QIcon& appIcon, QObject* parent)
    : QObject(parent)
    , m_appIcon(appIcon)
{
}

QQmlEngine* Bootstrap::engine() const
{
    return m_engine;
}

CoverExportWindow* Bootstrap::coverWindow() const
{
    return m_coverWindow;
}

void Bootstrap::setRootComponentOverride(const QString& uri, const QString& typeName)
{
    m_rootUri = uri;
    m_rootType = typeName;
}

void Bootstrap::setCoverComponentOverride(const QString& uri, const QString& typeName)
{
    m_coverUri = uri;
    m_coverType = typeName;
}

void Bootstrap::logUiAction(const QString& action, const QString& detail)
{
    const QString trimmed = detail.trimmed();
    logging::writeLogLine(logging::LogChannel::Runtime, u"ui"_s,
        trimmed.isEmpty() ? u"action=%1"_s.arg(action) : u"action=%1 %2"_s.arg(action, trimmed));
}

void Bootstrap::onLanguageChanged()
{
    if (m_services)
        m_services->retranslate();
}

bool Bootstrap::start(const QString& startupFilePath)
{
    appendStartupBeaconLine("ui/start_enter");
    logUiAction(u"start_enter"_s);

    QQuickWindow::setTextRenderType(QQuickWindow::QtTextRendering);
    QQuickWindow::setDefaultAlphaBuffer(true);
    // The graphics driver loads meanwhile; the shell's window is the first to need it.
    auto driverWarmup = std::make_unique<app::entry::GraphicsDriverWarmup>();

    // The engine comes first: the shaders of the workbench's content are
    // compiled off screen from its sampler while the services and the shell
    // are made.
    m_engine = new QQmlApplicationEngine(this);
    compat::addProgramImportPaths(*m_engine);
    connect(m_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            logUiAction(u"qml_warning"_s, warning.toString());
    });
    m_pipelineWarmup = std::make_unique<PipelineWarmup>(*m_engine,
        compat::moduleTypeUrl(QString::fromLatin1(kModuleUri), QString::fromLatin1(kPipelineSamplerType)),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/pipeline_warmup"_s,
        PipelineWarmup::machineHasCoresToSpare());
    connect(m_pipelineWarmup.get(), &PipelineWarmup::finished, this,
        [this] { logUiAction(u"pipeline_warmup_done"_s, u"draw_ms=%1"_s.arg(m_pipelineWarmup->drawMs())); });

    m_services = std::make_unique<ApplicationServices>();
    // The chart to open is read and parsed meanwhile, while the shell is made.
    if (const QString chart = startupFilePath.trimmed(); !chart.isEmpty())
        m_services->fileService.prepareOpen(chart);
    installNativeFolderPicker(m_services->uiRequests);
    LocaleService* locale = LocaleService::instance();
    connect(locale, &LocaleService::languageChanged, this, &Bootstrap::onLanguageChanged);

    m_updateStateStore = std::make_unique<update::PreferenceUpdateStateStore>();
    m_updateFetcher = new update::NetworkUpdateFetcher(this);
    update::UpdateBuildInfo build;
    build.runningVersion = QString::fromLatin1(kApplicationVersion);
    build.buildMajor = kBuildMajor;
    build.releaseKey = update::runningPlatformKey();
    build.languageToken = app_preferences::effectiveUiLanguage();
    m_updateService = std::make_unique<update::UpdateService>(
        *m_updateFetcher, *m_updateStateStore, build, update::configuredUpdateBaseUrl());
    connect(locale, &LocaleService::languageChanged, m_updateService.get(), &update::UpdateService::setLanguage);
    m_services->updateFetcher = m_updateFetcher;
    m_services->updateService = m_updateService.get();

    // Whether the desktop keyring can keep remembered accounts is asked now, off
    // this thread, so that the answer is ready when the upload page wants it.
    platform::startSecretServiceProbe();

    m_jobRegistry = std::make_unique<JobRegistry>();
    m_netTransport = std::make_unique<net::NetHttpTransport>();
    m_netProvider = std::make_unique<net::NetProvider>(*m_netTransport, nullptr, net::configuredNetBaseUrl());
    m_netService = std::make_unique<NetService>(*m_jobRegistry, *m_netProvider);
    m_services->netService = m_netService.get();
    ApplicationServices* services = m_services.get();
    m_services->exportPageFactory = [services](QObject* parent) -> ExportPagePort* {
        auto* session = new ExportSession(&services->shell, &services->uiRequests, &services->jobProgress,
            &services->previewAppearance, &services->exportEngine, &services->previewSurface, parent);
        services->exportSessionObject = session;
        emit services->shell.exportSessionChanged();
        // The transport is read at each request: it is attached after the page.
        QObject::connect(session, &ExportSession::playbackRangeRequested, session,
            [services](bool enabled, double start, double end) {
                if (PlaybackControl* control = services->playbackControl)
                    control->setPlaybackRangeEnabled(enabled, start, end);
            });
        return session;
    };
    m_services->animatedImageClipboard = new ui::AnimatedImageClipboardService(m_services.get());

    // The stage media and the first warm-up wait until the window has its first frame.
    m_session = runtime::makeEditorSession(*m_services, nullptr, Session::MediaStart::Deferred);
    m_session->setQuickShellActive(true);
    logUiAction(u"backend_ready"_s);

    m_context = new ApplicationContext(*m_services, this);
    const QPointer<DocumentModel> document(&m_context->documentModel());
    m_services->uiRequests.setDefaultStartFolderProvider([document]() -> QString {
        if (!document)
            return QString();
        return document->fileDialogLocation(false).value(u"folder"_s).toUrl().toLocalFile();
    });
    connect(&m_context->shellLifecycle(), &ShellLifecycle::rootCloseAccepted, this, &Bootstrap::beginShutdown);
    connect(&m_context->pageHost(), &PageHost::coverWindowRequested, this, &Bootstrap::openCoverWindow);
    // Queued: the export engine has the new chart only once the open has finished.
    connect(&m_context->documentModel(), &DocumentModel::currentFilePathChanged, this,
        &Bootstrap::followDocumentInCoverWindow, Qt::QueuedConnection);
    connect(&m_context->documentModel(), &DocumentModel::documentStateChanged, this,
        &Bootstrap::followDocumentInCoverWindow, Qt::QueuedConnection);

    LocaleService::connectEngineRetranslate(locale, m_engine);
    registerNoteImageProvider(*m_engine, &m_context->previewModel());
    registerChartLibraryCoverProvider(*m_engine);

    m_mainChrome = new WindowChrome(this);
    WorkbenchSettings& settings = m_context->workbenchSettings();
    m_mainChrome->setBlurMaterialsEnabled(settings.blurMaterialsEnabled());
    connect(&settings, &WorkbenchSettings::blurMaterialsEnabledChanged, this, [this, &settings] {
        if (m_mainChrome)
            m_mainChrome->setBlurMaterialsEnabled(settings.blurMaterialsEnabled());
        if (m_previewChrome)
            m_previewChrome->setBlurMaterialsEnabled(settings.blurMaterialsEnabled());
    });
    m_context->setWindowChrome(m_mainChrome);

    connect(m_engine, &QQmlApplicationEngine::objectCreationFailed, this, [this](const QUrl& url) {
        logUiAction(u"qml_object_creation_failed"_s, url.toString());
        writeErrorLine(u"[QmlUi QML] object creation failed for "_s + url.toString());
    });
    m_engine->setInitialProperties({ { u"applicationContext"_s, QVariant::fromValue<QObject*>(m_context) } });

    const QString rootName = m_rootUri + u'/' + m_rootType;
    logUiAction(u"load_begin"_s, rootName);
    appendStartupBeaconLine("ui/before_qml_load");
    compat::loadFromModule(*m_engine, m_rootUri, m_rootType);
    driverWarmup.reset();
    locale->reinstallTranslator();
    appendStartupBeaconLine("ui/after_qml_load");

    if (m_engine->rootObjects().isEmpty()) {
        logUiAction(u"load_failed"_s);
        writeErrorLine(u"[QmlUi QML] no root object created for "_s + rootName);
        releaseRootWindow();
        teardownEngineAndContext();
        return false;
    }

    m_startupFilePath = startupFilePath.trimmed();
    QObject* root = m_engine->rootObjects().constFirst();
    // The shell lays out the workbench's panels as they will be with the chart.
    if (!m_startupFilePath.isEmpty() && root->metaObject()->indexOfProperty("chartOpening") >= 0)
        root->setProperty("chartOpening", true);
    if (auto* window = qobject_cast<QQuickWindow*>(root)) {
        if (!hookRootWindow(window)) {
            releaseRootWindow();
            return false;
        }
    }
    logUiAction(u"start_ok"_s);
    appendStartupBeaconLine("ui/start_ok");
    // The track decoders load while the shell's first frame is drawn, for the
    // chart's open after it (or the first one later): not earlier, where their
    // libraries would hold up the loading of the shell's own.
    QThreadPool::globalInstance()->start([] { audio_decode::preloadDecoders(); });

    // The workbench is created once the shell's first frame has gone to the render
    // thread, while that thread draws it; a root that does not defer it has it
    // already.
    const QMetaObject* meta = root->metaObject();
    if (meta->indexOfMethod("loadWorkbench()") < 0 || meta->indexOfSignal("workbenchLoaded()") < 0) {
        m_session->startDeferredMedia();
        onWorkbenchLoaded();
        return true;
    }
    // Keys typed before the workbench's editor is there wait for it.
    if (m_rootWindow)
        m_heldKeys = new HeldKeyInput(m_rootWindow, this);
    connect(root, SIGNAL(workbenchLoaded()), this, SLOT(onWorkbenchLoaded()));
    if (meta->indexOfSignal("workbenchFailed()") >= 0)
        connect(root, SIGNAL(workbenchFailed()), this, SLOT(onWorkbenchFailed()));
    if (QQuickWindow* window = m_rootWindow)
        connect(window, &QQuickWindow::afterSynchronizing, this, &Bootstrap::loadWorkbench, Qt::QueuedConnection);
    QTimer::singleShot(kWorkbenchFrameWaitMs, this, &Bootstrap::loadWorkbench);
    return true;
}

void Bootstrap::loadWorkbench()
{
    if (m_workbenchRequested || m_rootReleased || m_shutdownBegun || !m_rootWindow)
        return;
    m_workbenchRequested = true;
    disconnect(m_rootWindow, &QQuickWindow::afterSynchronizing, this, &Bootstrap::loadWorkbench);
    appendStartupBeaconLine("ui/workbench_load_begin");
    logUiAction(u"workbench_load_begin"_s);
    // The chart opens before the workbench is made: the workbench is then built
    // on the open document instead of following the open through each of its
    // bindings, and is ready for keys when it shows. What the open asks the user
    // waits for the workbench's request host.
    m_services->uiRequests.holdRequests();
    openStartupFile();
    QMetaObject::invokeMethod(m_rootWindow, "loadWorkbench");
}

void Bootstrap::settleWorkbench()
{
    if (m_workbenchSettled || m_rootReleased || m_shutdownBegun || !m_rootWindow)
        return;
    m_workbenchSettled = true;
    disconnect(m_rootWindow, &QQuickWindow::frameSwapped, this, &Bootstrap::settleWorkbench);
    if (m_session)
        m_session->startDeferredMedia();
    // Not before: the first-start wizard that a reset brings opens on the
    // workbench's first turn, and the notice must stand in front of it.
    tellPreferencesReset(app_preferences::PreferencesDocumentStore::instance(), m_services->uiRequests);
    tellShortcutsReset(ShortcutRegistry::instance(), m_services->uiRequests);
    if (m_rootWindow->metaObject()->indexOfMethod("settleWorkbench()") >= 0)
        QMetaObject::invokeMethod(m_rootWindow, "settleWorkbench");
    logUiAction(u"workbench_settled"_s);
}

void Bootstrap::openStartupFile()
{
    const QString path = std::exchange(m_startupFilePath, QString());
    if (!path.isEmpty())
        m_context->documentModel().openFile(QUrl::fromLocalFile(path));
}

void Bootstrap::onWorkbenchLoaded()
{
    if (m_workbenchReady || m_rootReleased || m_shutdownBegun || !m_context)
        return;
    m_workbenchReady = true;
    appendStartupBeaconLine("ui/workbench_loaded");
    if (QQuickWindow* window = m_rootWindow) {
        if (auto* preview = window->findChild<QQuickWindow*>(u"detachedPreviewWindow"_s)) {
            m_previewChrome = new WindowChrome(this);
            m_previewChrome->setBlurMaterialsEnabled(m_mainChrome->blurMaterialsEnabled());
            if (!m_appIcon.isNull())
                preview->setIcon(m_appIcon);
            m_previewChrome->attach(preview, u"preview_window"_s);
            preview->setProperty("windowChrome", QVariant::fromValue<QObject*>(m_previewChrome));
        }
    }

    // Settings that cannot be saved are told whenever that is found.
    tellPreferencesSaveProblems(app_preferences::PreferencesDocumentStore::instance(), m_services->uiRequests);

    openStartupFile();
    m_services->uiRequests.releaseRequests();
    // The workbench's typing target takes them before its first frame is laid out.
    if (m_heldKeys)
        m_heldKeys->release();
    if (m_services->updateService)
        m_services->updateService->scheduleStartupCheck();
    // What the workbench defers is made once its first frame is on screen.
    if (QQuickWindow* window = m_rootWindow) {
        connect(window, &QQuickWindow::frameSwapped, this, &Bootstrap::settleWorkbench, Qt::QueuedConnection);
        QTimer::singleShot(kWorkbenchFrameWaitMs, this, &Bootstrap::settleWorkbench);
    }
    logUiAction(u"workbench_ready"_s);
    emit workbenchLoaded();
}

// The workbench could not be created: the shell alone is no editor, so the
// program ends as it does when the root component fails.
void Bootstrap::onWorkbenchFailed()
{
    logUiAction(u"workbench_failed"_s);
    appendStartupBeaconLine("ui/workbench_failed");
    writeErrorLine(u"[QmlUi QML] the workbench could not be created"_s);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    QCoreApplication::exit(1);
}

bool Bootstrap::hookRootWindow(QQuickWindow* window)
{
    m_rootWindow = window;
    connect(&m_context->shellLifecycle(), &ShellLifecycle::closeConfirmationRequested, this,
        &Bootstrap::bringRootWindowForward);
    connect(&m_services->shell, &ShellNotifications::videoExportCompleted, this, &Bootstrap::bringRootWindowForward);

    if (m_rootReleased || !m_rootWindow || m_windowAttached)
        return false;
    m_windowAttached = true;
    m_session->attachMainWindow(window);
    window->contentItem()->setFlag(QQuickItem::ItemAcceptsDrops, true);

    if (m_rootReleased || !m_rootWindow || !m_windowAttached || m_dropBridgeInstalled)
        return false;
    m_dropBridgeInstalled = true;
    const QPointer<QQuickWindow> dropWindow(window);
    const QPointer<ApplicationContext> context(m_context);
    m_dropBridge = new ChartDropBridge(
        window,
        [dropWindow] {
            if (dropWindow)
                dropWindow->contentItem()->setFlag(QQuickItem::ItemAcceptsDrops, true);
        },
        [context](const QStringList& paths, quint64 dropId, quint64 epoch, ChartDropBridge::Completion done) {
            auto* document = context ? qobject_cast<DocumentModel*>(context->document()) : nullptr;
            if (document && paths.size() == 1) {
                document->handleDroppedFile(paths.constFirst(), [done, dropId, epoch] {
                    if (done)
                        done(ChartDropResult { dropId, epoch, true, true, false, 0, 0, QString() });
                });
                return;
            }
            if (done)
                done(ChartDropResult { dropId, epoch, false, true, false, 0, 1, QString() });
        },
        [](const ChartDropResult&) { }, this);
    m_context->setChartDropBridge(m_dropBridge);

    if (m_rootReleased || !m_rootWindow || !m_dropBridgeInstalled || m_windowHooked)
        return false;
    m_windowHooked = true;
    connect(window, &QObject::destroyed, this, [this] {
        m_rootWindow = nullptr;
        releaseRootWindow();
    });
    connect(new NativeWindowLossWatch(window, this), &NativeWindowLossWatch::nativeWindowLost, this,
        &Bootstrap::onRootWindowLost);
    if (!m_appIcon.isNull())
        window->setIcon(m_appIcon);
    app::entry::applyGpuPolicyToWindow(window, u"qml_ui_root_window"_s, false);
    app::entry::scheduleGpuAdapterProbe(window, u"qml_ui_root_window"_s);
    window->hide();
    m_mainChrome->attach(window, u"main_window"_s);
    logUiAction(u"window_chrome_attached"_s);
    connect(&m_context->workbenchSettings(), &WorkbenchSettings::themeChanged, this, [this] {
        if (m_rootWindow && m_mainChrome)
            m_mainChrome->refreshFrameTheme();
        if (m_previewChrome)
            m_previewChrome->refreshFrameTheme();
    });

    if (m_rootReleased || !m_rootWindow || !m_windowHooked)
        return false;
    m_mainChrome->showRestored();
    window->raise();
    window->requestActivate();
    m_session->setRootWindowFrameGeometry(window->frameGeometry());
    m_session->markMainWindowShown();
    return true;
}

void Bootstrap::bringRootWindowForward()
{
    bringWindowForward(m_rootWindow);
}

void Bootstrap::openCoverWindow(int difficultyId)
{
    if (m_coverWindow) {
        m_coverWindow->raise();
        return;
    }
    if (!m_rootWindow || !m_services || !m_services->exportEngine || m_shutdownBegun)
        return;
    auto* window = new CoverExportWindow(m_services->exportEngine, &m_services->playbackControl,
        m_context->workbenchSettings(), m_context->shortcutModel(), m_appIcon, this);
    if (!m_coverType.isEmpty())
        window->setRootComponent(m_coverUri, m_coverType);
    if (!window->open(m_rootWindow, difficultyId)) {
        delete window;
        logUiAction(u"cover_window_failed"_s);
        m_services->uiRequests.showNotice(UiRequestService::Error, LocalizedText::translated("cover.window.title"),
            LocalizedText::translated("cover.cover_export_failed_1")
                .arg(LocalizedText::translated("cover.window_creation_failed")));
        return;
    }
    m_coverWindow = window;
    const DocumentModel& document = m_context->documentModel();
    m_coverChartPath = document.currentFilePath();
    m_coverChartGeneration = document.documentOpenGeneration();
}

// The cover editor follows the open chart and closes with the last one.
void Bootstrap::followDocumentInCoverWindow()
{
    if (!m_coverWindow || !m_context)
        return;
    const DocumentModel& document = m_context->documentModel();
    if (!document.hasDocument()) {
        m_coverWindow->close();
        return;
    }
    const QString path = document.currentFilePath();
    const qulonglong generation = document.documentOpenGeneration();
    if (path == m_coverChartPath && generation == m_coverChartGeneration)
        return;
    m_coverChartPath = path;
    m_coverChartGeneration = generation;
    m_coverWindow->requestDifficulty(document.currentDifficultyId());
}

void Bootstrap::releaseRootWindow()
{
    if (m_rootReleased)
        return;
    m_rootReleased = true;
    m_windowAttached = false;
    m_dropBridgeInstalled = false;
    m_windowHooked = false;
    if (m_dropBridge)
        m_dropBridge->shutdown();
    if (m_session)
        m_session->attachMainWindow(nullptr);
    if (m_context)
        m_context->setChartDropBridge(nullptr);
    destroyOwned(m_dropBridge);
    // Every item is disabled before the engine deletes the scene: panes of a
    // split view leave their parent during teardown, and an enabled mouse area
    // would then ask a window that is half destroyed for the pointer.
    if (m_rootWindow) {
        for (QQuickItem* item : m_rootWindow->findChildren<QQuickItem*>())
            item->setEnabled(false);
    }
    m_rootWindow = nullptr;
}

void Bootstrap::teardownEngineAndContext()
{
    destroyOwned(m_pipelineWarmup);
    destroyOwned(m_engine);
    teardownContextSessionAndNet();
}

// Jobs are cancelled before the context and the session go and once more after,
// with the document side uninstalled first, so that nothing a cancellation starts
// reaches them; the net stack goes last, when no port is published any more.
void Bootstrap::teardownContextSessionAndNet()
{
    if (m_jobRegistry)
        m_jobRegistry->cancelAll();
    if (m_netService) {
        m_netService->setPreviewOpener({});
        m_netService->setDocumentIdentityFunction({});
    }
    destroyOwned(m_context);
    destroyOwned(m_session);
    if (m_jobRegistry)
        m_jobRegistry->cancelAll();
    if (m_services)
        m_services->netService = nullptr;
    destroyOwned(m_netService);
    destroyOwned(m_netProvider);
    destroyOwned(m_netTransport);
    destroyOwned(m_jobRegistry);
}

// The window system took the main window away (the desktop session ends, or
// another program destroyed it): nobody can answer a question in it any more,
// so the program ends as a close does, with unsaved changes kept for the next
// start as a crash would keep them.
void Bootstrap::onRootWindowLost()
{
    if (m_shutdownBegun)
        return;
    logUiAction(u"root_window_lost"_s);
    if (m_session)
        m_session->closeShellUnasked();
    beginShutdown(u"native_window_destroyed"_s);
}

void Bootstrap::endOnStopSignal(int signalNumber)
{
    if (m_shutdownBegun)
        return;
    logUiAction(u"stop_signal"_s, u"signal=%1"_s.arg(signalNumber));
    m_exitCode = 128 + signalNumber;
    if (m_session)
        m_session->closeShellUnasked();
    beginShutdown(u"stop_signal"_s);
}

void Bootstrap::beginShutdown(const QString& source)
{
    if (m_shutdownBegun)
        return;
    m_shutdownBegun = true;
    if (m_services)
        m_services->analysis.shutdown();
    logUiAction(u"shutdown_begin"_s, source);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setQuitOnLastWindowClosed(false);
    if (m_rootWindow) {
        if (m_mainChrome)
            m_mainChrome->saveWindowState();
        if (m_previewChrome)
            m_previewChrome->saveWindowState();
        m_rootWindow->hide();
    }
    if (m_services && m_services->documentBridge && m_services->previewSurface)
        m_services->previewSurface->shutdownPreview();
    if (CoverExportWindow* cover = m_coverWindow) {
        // Shutdown goes on once the cover editor is gone; a close it keeps
        // waiting for would hold a hidden process, so after a while it is removed.
        connect(cover, &QObject::destroyed, this, [this, source] { finishShutdown(source); }, Qt::QueuedConnection);
        cover->close();
        QTimer::singleShot(kCoverCloseTimeoutMs, this, [this, source] {
            if (m_shutdownFinished)
                return;
            if (CoverExportWindow* stuck = m_coverWindow) {
                logUiAction(u"cover_close_timeout"_s);
                delete stuck;
            }
            finishShutdown(source);
        });
        return;
    }
    QTimer::singleShot(0, this, [this, source] { finishShutdown(source); });
}

void Bootstrap::finishShutdown(const QString& source)
{
    if (m_shutdownFinished)
        return;
    m_shutdownFinished = true;
    logUiAction(u"shutdown_destroy"_s, source);
    delete m_coverWindow.data();
    releaseRootWindow();
    destroyOwned(m_pipelineWarmup);
    destroyOwned(m_engine);
    destroyOwned(m_previewChrome);
    destroyOwned(m_mainChrome);
    teardownContextSessionAndNet();
    destroyOwned(m_services);
    if (QCoreApplication::instance())
        QCoreApplication::exit(m_exitCode);
}

Bootstrap::~Bootstrap()
{
    app_preferences::PreferencesDocumentStore::instance().setSaveProblemHandler({});
    if (m_services)
        m_services->analysis.shutdown();
    // The cover editor reads the services and settings that go below.
    delete m_coverWindow.data();
    releaseRootWindow();
    destroyOwned(m_pipelineWarmup);
    destroyOwned(m_engine);
    destroyOwned(m_previewChrome);
    destroyOwned(m_mainChrome);
    teardownContextSessionAndNet();
    destroyOwned(m_services);
    destroyOwned(m_updateService);
    destroyOwned(m_updateFetcher);
    destroyOwned(m_updateStateStore);
}

} // namespace vorlane::ui
