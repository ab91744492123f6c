#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlApplicationEngine;
class Session;

namespace vorlane {
class ApplicationServices;
class JobRegistry;
class NetService;
namespace net {
class NetHttpTransport;
class NetProvider;
} // namespace net
class UiRequestService;
namespace update {
class NetworkUpdateFetcher;
class PreferenceUpdateStateStore;
class UpdateService;
} // namespace update
} // namespace vorlane

namespace vorlane::ui {

class ApplicationContext;
class ChartDropBridge;
class CoverExportWindow;
class HeldKeyInput;
class PipelineWarmup;
class WindowChrome;

// Turns the running application into the editor: services, update checker, job
// registry, runtime session, application context, then the QML engine loading
// Vorlane.UI's Main with the context as its initial property. It attaches the
// window chrome and shows the main window as saved with the shell alone; the
// workbench is created while that first frame is drawn (keys typed meanwhile
// wait for it), and once it is there the preview window gets its chrome and the start-up
// chart opens (workbenchReady). It runs the two-step shutdown once the QML shell
// has approved closing, or at once when the window system destroys the main
// window. GUI thread only.
class Bootstrap : public QObject {
    Q_OBJECT
public:
    // The module and type the engine loads.
    static constexpr auto kModuleUri = "Vorlane.UI";
    static constexpr auto kRootType = "Main";

    explicit Bootstrap(const QIcon& appIcon, QObject* parent = nullptr);
    ~Bootstrap() override;

    // Builds and shows the UI; false when the module gave no root object or the
    // main window was lost while it was being set up.
    bool start(const QString& startupFilePath);
    // The workbench has been created and the start-up steps after it have run.
    bool workbenchReady() const { return m_workbenchReady; }

    QQuickWindow* rootWindow() const { return m_rootWindow; }
    ApplicationContext* context() const { return m_context; }
    ApplicationServices* services() const { return m_services.get(); }
    WindowChrome* mainChrome() const { return m_mainChrome; }
    WindowChrome* previewChrome() const { return m_previewChrome; }
    QQmlEngine* engine() const;
    // The open cover editor, or null.
    CoverExportWindow* coverWindow() const;

    // The program is asked to stop by a signal (a logout, a closed terminal):
    // nobody can be asked any more, so it ends as a lost window does, with
    // unsaved changes kept for the next start, and exits with 128 + the signal.
    void endOnStopSignal(int signalNumber);

    // Where the engine looks for the root component; tests point it elsewhere.
    void setRootComponentOverride(const QString& uri, const QString& typeName);
    // The same for the cover editor's window.
    void setCoverComponentOverride(const QString& uri, const QString& typeName);

signals:
    void workbenchLoaded();

private slots:
    void loadWorkbench();
    void settleWorkbench();
    void onWorkbenchLoaded();
    void onWorkbenchFailed();

private:
    void logUiAction(const QString& action, const QString& detail = QString());
    // Opens the chart named at start, once.
    void openStartupFile();
    void onLanguageChanged();
    void bringRootWindowForward();
    void openCoverWindow(int difficultyId);
    void followDocumentInCoverWindow();
    void onRootWindowLost();
    void beginShutdown(const QString& source);
    void finishShutdown(const QString& source);
    void releaseRootWindow();
    bool hookRootWindow(QQuickWindow* window);
    void teardownEngineAndContext();
    void teardownContextSessionAndNet();

    QIcon m_appIcon;
    std::unique_ptr<ApplicationServices> m_services;
    std::unique_ptr<update::PreferenceUpdateStateStore> m_updateStateStore;
    update::NetworkUpdateFetcher* m_updateFetcher = nullptr;
    std::unique_ptr<update::UpdateService> m_updateService;
    std::unique_ptr<JobRegistry> m_jobRegistry;
    std::unique_ptr<net::NetHttpTransport> m_netTransport;
    std::unique_ptr<net::NetProvider> m_netProvider;
    std::unique_ptr<NetService> m_netService;
    std::unique_ptr<Session> m_session;
    ApplicationContext* m_context = nullptr;
    QQmlApplicationEngine* m_engine = nullptr;
    std::unique_ptr<PipelineWarmup> m_pipelineWarmup;
    WindowChrome* m_mainChrome = nullptr;
    WindowChrome* m_previewChrome = nullptr;
    ChartDropBridge* m_dropBridge = nullptr;
    QPointer<QQuickWindow> m_rootWindow;
    QPointer<HeldKeyInput> m_heldKeys;
    QPointer<CoverExportWindow> m_coverWindow;
    QString m_coverChartPath;
    qulonglong m_coverChartGeneration = 0;
    bool m_windowAttached = false;
    bool m_dropBridgeInstalled = false;
    bool m_windowHooked = false;
    bool m_rootReleased = false;
    bool m_shutdownBegun = false;
    bool m_shutdownFinished = false;
    int m_exitCode = 0;
    bool m_workbenchRequested = false;
    bool m_workbenchSettled = false;
    bool m_workbenchReady = false;
    QString m_startupFilePath;
    QString m_rootUri = QString::fromLatin1(kModuleUri);
    QString m_rootType = QString::fromLatin1(kRootType);
    QString m_coverUri;
    QString m_coverType;
};

} // namespace vorlane::ui
