/*
 * Runs the cover editor's window from building its QML engine to deleting itself. open loads the
 * root type, fits the window to its screen and activates the session before showing it. close and
 * requestDifficulty act at once while the session is idle; otherwise they leave flags that
 * onSessionBusyChanged acts on when the work ends. A pending close takes precedence over a pending
 * difficulty.
 */
#include "app/ui/cover/CoverExportWindow.h"

#include "app/entry/binding/WindowGraphicsBinding.h"
#include "app/services/requests/NativeRequestPickers.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/chrome/PlatformChrome.h"
#include "app/ui/chrome/WindowChrome.h"
#include "app/ui/cover/CoverExportSession.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/shortcuts/ShortcutModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"
#include "common/Logging.h"
#include "compat/QmlModuleLoading.h"
#include "export/cover/CoverChartImageProvider.h"

#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

CoverExportWindow::CoverExportWindow(ExportEngine* exportEngine, PlaybackControl* const* playbackControlSlot,
    WorkbenchSettings& preferences, ShortcutModel& shortcuts, const QIcon& icon, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_shortcuts(shortcuts)
    , m_icon(icon)
    , m_platform(new PlatformChrome(this))
    , m_windowChrome(new WindowChrome(this))
    , m_uiRequests(new UiRequestService(this))
{
    // Made after the request service, which the initialiser list has already created, because the
    // session is handed that pointer.
    m_session = new CoverExportSession(exportEngine, m_uiRequests, playbackControlSlot, this);
    installNativeFolderPicker(*m_uiRequests);
    connect(LocaleService::instance(), &LocaleService::languageChanged, m_uiRequests, &UiRequestService::retranslate);
    // Queued, so that the handler does not close or reload the session from inside the call that
    // emitted the signal.
    connect(m_session, &CoverExportSession::busyChanged, this, &CoverExportWindow::onSessionBusyChanged,
        Qt::QueuedConnection);
    m_windowChrome->setBlurMaterialsEnabled(preferences.blurMaterialsEnabled());
    connect(&preferences, &WorkbenchSettings::themeChanged, m_windowChrome, &WindowChrome::refreshFrameTheme);
    connect(&preferences, &WorkbenchSettings::blurMaterialsEnabledChanged, m_windowChrome,
        [this] { m_windowChrome->setBlurMaterialsEnabled(m_preferences.blurMaterialsEnabled()); });
}

CoverExportWindow::~CoverExportWindow()
{
    m_session->deactivatePageSession();
    // The engine goes first, so that no QML refers to the session any more.
    delete m_engine;
    m_engine = nullptr;
    m_quickWindow = nullptr;
    // Deleted by hand to fix the order: the session goes before the request service it was given.
    // Left to QObject, the children would only go after this destructor's body.
    delete m_session;
    m_session = nullptr;
    delete m_uiRequests;
    m_uiRequests = nullptr;
    delete m_windowChrome;
    m_windowChrome = nullptr;
    delete m_platform;
    m_platform = nullptr;
}

QQuickWindow* CoverExportWindow::window() const
{
    return m_quickWindow;
}

bool CoverExportWindow::open(QWindow* parentWindow, int difficultyId)
{
    // A second call to open starts afresh: the old engine goes with its QML objects, and the
    // window pointer is cleared.
    delete m_engine;
    m_quickWindow = nullptr;
    m_engine = new QQmlApplicationEngine(this);
    LocaleService* locale = LocaleService::instance();
    LocaleService::connectEngineRetranslate(locale, m_engine);
    compat::addProgramImportPaths(*m_engine);
    cover_export::installCoverChartImageProvider(m_engine, m_session->layoutModel());
    // Connected before loading, so that warnings raised by the load itself are logged too.
    connect(m_engine, &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& warning : warnings)
            logging::writeLogLine(logging::LogChannel::Runtime, u"cover_window"_s, warning.toString());
    });

    // Initial properties reach only root objects created afterwards, so they must be set before
    // the module is loaded.
    m_engine->setInitialProperties({
        { u"controller"_s, QVariant::fromValue<QObject*>(this) },
        { u"coverSession"_s, QVariant::fromValue<QObject*>(m_session) },
        { u"preferences"_s, QVariant::fromValue<QObject*>(&m_preferences) },
        { u"shortcuts"_s, QVariant::fromValue<QObject*>(&m_shortcuts) },
        { u"platform"_s, QVariant::fromValue<QObject*>(m_platform) },
        { u"windowChrome"_s, QVariant::fromValue<QObject*>(m_windowChrome) },
    });
    compat::loadFromModule(*m_engine, m_rootUri, m_rootType);
    locale->reinstallTranslator();

    if (m_engine->rootObjects().isEmpty())
        return false;
    m_quickWindow = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
    QQuickWindow* window = m_quickWindow;
    if (!window)
        return false;

    if (!m_icon.isNull())
        window->setIcon(m_icon);
    // The screen is chosen first, because the size and position below are computed from it.
    if (parentWindow && parentWindow->screen())
        window->setScreen(parentWindow->screen());
    if (QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        // Shrinks a window that is too large but never enlarges one. On a free area of 1920 by
        // 1040 at the origin, a 1280 by 720 window is placed at 320, 160; one 2000 wide is cut to
        // 1920 and starts at 0.
        const QSize size = window->size().boundedTo(available.size());
        window->resize(size);
        window->setPosition(available.x() + (available.width() - size.width()) / 2,
            available.y() + (available.height() - size.height()) / 2);
    }
    app::entry::applyGpuPolicyToWindow(window, u"cover_window"_s, false);
    // No state key: the cover window's geometry is neither restored nor saved.
    m_windowChrome->attach(window, QString());

    m_session->activatePageSession(difficultyId);
    window->show();
    window->requestActivate();
    return true;
}

// Only stores the names; they take effect at the next call to open.
void CoverExportWindow::setRootComponent(const QString& uri, const QString& typeName)
{
    m_rootUri = uri;
    m_rootType = typeName;
}

void CoverExportWindow::raise()
{
    if (m_closeRequested)
        return;
    bringWindowForward(m_quickWindow);
}

void CoverExportWindow::requestDifficulty(int difficultyId)
{
    if (m_closeRequested)
        return;
    // Each request overwrites the one before: if 3 and then 5 arrive while the session is busy,
    // only 5 is loaded.
    m_pendingDifficultyId = difficultyId;
    m_difficultyRequestPending = m_session->busy();
    if (!m_difficultyRequestPending)
        m_session->reloadForDifficulty(difficultyId);
}

void CoverExportWindow::close()
{
    // Recorded before the busy test, so that onSessionBusyChanged can finish the close once the
    // session is idle.
    m_closeRequested = true;
    if (m_session->busy())
        return;
    finishClose();
}

void CoverExportWindow::finishClose()
{
    if (QQuickWindow* window = m_quickWindow)
        window->hide();
    m_session->deactivatePageSession();
    // Deferred because close can be called from QML, whose engine the destructor deletes.
    deleteLater();
}

void CoverExportWindow::onSessionBusyChanged()
{
    // The signal is queued, so the session may be busy again by now; the next change then brings
    // control back here.
    if (m_session->busy())
        return;
    if (m_closeRequested) {
        finishClose();
        return;
    }
    if (m_difficultyRequestPending) {
        // Cleared before the reload, so that a change of the busy state caused by the reload does
        // not start it again.
        m_difficultyRequestPending = false;
        m_session->reloadForDifficulty(m_pendingDifficultyId);
    }
}

} // namespace vorlane::ui
