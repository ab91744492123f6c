/*
 * Watches a QWindow through two routes, its visibilityChanged signal and an event filter, and
 * turns what changed into one log line each. Both routes end in recordTransition, which compares
 * against the last recorded values, logs, and then stores the new ones, so a repeated notification
 * finds nothing new and is dropped. The observer is created through
 * installWindowVisibilityObserver, which keeps it to one per window. The free functions below
 * build the text of the lines and also serve callers that have no observer.
 */
#include "common/WindowVisibilityObserver.h"

#include "common/Logging.h"

#include <QEvent>

namespace vorlane::app::window_diag {

namespace {

// Doubles as the key by which installWindowVisibilityObserver recognises a window that is already
// watched, so the constructor must set exactly this name.
const QString kObserverName = QStringLiteral("VorlaneWindowVisibilityObserver");

bool isHiddenVisibility(QWindow::Visibility visibility)
{
    return visibility == QWindow::Minimized || visibility == QWindow::Hidden;
}

} // namespace

// The window must not be null: it is read in the initialiser list. As parent it also deletes the
// observer, which keeps `window_` valid for as long as events arrive.
WindowVisibilityObserver::WindowVisibilityObserver(QWindow* window, const QString& surfaceName)
    : QObject(window)
    , window_(window)
    , surfaceName_(surfaceName)
    , lastVisibility_(window->visibility())
{
    setObjectName(kObserverName);
    // Started at once, so a window that is hidden from the beginning has its time counted from the
    // installation.
    hiddenTimer_.start();
    hidden_ = isHiddenVisibility(lastVisibility_);
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility v) { onVisibilityChanged(v); });
    window->installEventFilter(this);
    // The same visibility stands as old and new value here, and -1 leaves out the duration.
    logVisibilityLine(QStringLiteral("action=installed %1")
                          .arg(describeTransition(surfaceName_, lastVisibility_, lastVisibility_, window->isExposed(),
                              window->isActive(), window->windowStates(), -1)));
}

WindowVisibilityObserver::~WindowVisibilityObserver() = default;

bool WindowVisibilityObserver::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event) {
        switch (event->type()) {
        case QEvent::Show:
            onWindowEvent("show");
            break;
        case QEvent::Hide:
            onWindowEvent("hide");
            break;
        case QEvent::WindowStateChange:
            onWindowEvent("window_state");
            break;
        case QEvent::Expose:
            onWindowEvent("expose");
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the window still receives the event.
    return QObject::eventFilter(watched, event);
}

void WindowVisibilityObserver::onWindowEvent(const char* reason)
{
    const QWindow::Visibility visibility = window_->visibility();
    // Show, hide, state and expose events often arrive together for one change; the first records
    // it and the others stop here.
    if (visibility == lastVisibility_ && window_->isExposed() == lastExposed_
        && window_->windowStates() == lastWindowStates_)
        return;
    recordTransition(reason, visibility);
}

void WindowVisibilityObserver::onVisibilityChanged(QWindow::Visibility visibility)
{
    if (visibility == lastVisibility_ && window_->isExposed() == lastExposed_)
        return;
    recordTransition("visibility_changed", visibility);
}

void WindowVisibilityObserver::recordTransition(const char* reason, QWindow::Visibility visibility)
{
    const bool exposed = window_->isExposed();
    // A window that is covered but not minimized counts as hidden too, because it is no longer
    // exposed.
    const bool hiddenNow = isHiddenVisibility(visibility) || !exposed;
    // Must be read before the restart below. Hidden at 0 ms and exposed again at 1500 ms gives
    // 1500; every other transition gives -1.
    const qint64 hiddenMs = hidden_ && !hiddenNow && hiddenTimer_.isValid() ? hiddenTimer_.elapsed() : -1;
    // Restarts only when the hidden state flips, so going from covered to minimized keeps counting
    // from the moment the window was first covered.
    if (hiddenNow != hidden_) {
        hidden_ = hiddenNow;
        hiddenTimer_.restart();
    }
    const Qt::WindowStates states = window_->windowStates();
    logVisibilityLine(QStringLiteral("action=%1 %2")
                          .arg(QString::fromLatin1(reason),
                              describeTransition(surfaceName_, lastVisibility_, visibility, exposed,
                                  window_->isActive(), states, hiddenMs)));
    // Stored after logging, since the line above still needs the old visibility as its `from`
    // value.
    lastVisibility_ = visibility;
    lastExposed_ = exposed;
    lastWindowStates_ = states;
}

QObject* installWindowVisibilityObserver(QObject* window, const QString& surfaceName)
{
    // A null or non-window object ends in the same early return, so the caller gets its argument
    // back and can't tell from a null check that nothing was installed.
    auto* qwindow = qobject_cast<QWindow*>(window);
    if (!qwindow || !logging::LogSwitches::runtimeDebugOutput.load())
        return window;
    // A second call for the same window returns the first observer, and its new surface name is
    // ignored.
    if (QObject* existing = qwindow->findChild<QObject*>(kObserverName, Qt::FindDirectChildrenOnly))
        return existing;
    return new WindowVisibilityObserver(qwindow, surfaceName);
}

void logGraphicsPersistence(const QString& surfaceName, bool persistentGraphics, bool persistentSceneGraph)
{
    if (!logging::LogSwitches::runtimeDebugOutput.load())
        return;
    // The GPU is reported as released on hide only when neither the graphics nor the scene graph
    // is persistent: 0 and 0 give 1, every other pair gives 0.
    logVisibilityLine(QStringLiteral("action=graphics_persistence surface=%1 persistent_graphics=%2 "
                                     "persistent_scene_graph=%3 releases_gpu_on_hide=%4")
                          .arg(surfaceName.isEmpty() ? QStringLiteral("(unnamed)") : surfaceName)
                          .arg(persistentGraphics ? 1 : 0)
                          .arg(persistentSceneGraph ? 1 : 0)
                          .arg(!persistentGraphics && !persistentSceneGraph ? 1 : 0));
}

QString describeTransition(const QString& surfaceName, QWindow::Visibility from, QWindow::Visibility to, bool exposed,
    bool active, Qt::WindowStates states, qint64 hiddenMs)
{
    QString text = QStringLiteral("surface=%1 from=%2 to=%3 exposed=%4 active=%5 state=%6 minimized=%7 occluded=%8")
                       .arg(surfaceName.isEmpty() ? QStringLiteral("(unnamed)") : surfaceName, visibilityName(from),
                           visibilityName(to), QString::number(exposed ? 1 : 0), QString::number(active ? 1 : 0),
                           windowStatesText(states), QString::number(states.testFlag(Qt::WindowMinimized) ? 1 : 0),
                           QString::number(isHiddenVisibility(to) || !exposed ? 1 : 0));
    // Zero is a real duration and is printed; only a negative value means that none applies.
    if (hiddenMs >= 0)
        text += QStringLiteral(" occluded_for_ms=%1").arg(hiddenMs);
    return text;
}

// Takes a plain int, so a value outside the known enumerators can be passed and still prints, for
// example 42 as "Visibility(42)".
QString visibilityName(int visibility)
{
    switch (visibility) {
    case QWindow::Hidden:
        return QStringLiteral("Hidden");
    case QWindow::AutomaticVisibility:
        return QStringLiteral("AutomaticVisibility");
    case QWindow::Windowed:
        return QStringLiteral("Windowed");
    case QWindow::Minimized:
        return QStringLiteral("Minimized");
    case QWindow::Maximized:
        return QStringLiteral("Maximized");
    case QWindow::FullScreen:
        return QStringLiteral("FullScreen");
    }
    return QStringLiteral("Visibility(%1)").arg(visibility);
}

// States can combine, so a maximized window in the foreground reads "Maximized|Active".
QString windowStatesText(Qt::WindowStates states)
{
    QStringList names;
    if (states.testFlag(Qt::WindowMinimized))
        names.append(QStringLiteral("Minimized"));
    if (states.testFlag(Qt::WindowMaximized))
        names.append(QStringLiteral("Maximized"));
    if (states.testFlag(Qt::WindowFullScreen))
        names.append(QStringLiteral("FullScreen"));
    if (states.testFlag(Qt::WindowActive))
        names.append(QStringLiteral("Active"));
    return names.isEmpty() ? QStringLiteral("NoState") : names.join(QLatin1Char('|'));
}

void logVisibilityLine(const QString& text)
{
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("window/visibility"), text,
        logging::LogFlag::None, logging::LogLevel::Info);
}

} // namespace vorlane::app::window_diag
