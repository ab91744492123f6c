/*
 * Turns application-wide key events into two press-and-hold states and runs the closing sequence
 * of the main window, reaching the session only through the callables in its two port structs.
 * While a window is attached, eventFilter passes key events to handleKey, which starts a hold only
 * if focusCheck and commandsAllowed agree but ends one without asking them. Both close paths meet
 * in finishShellClose; they differ in whether the document is asked first and whether recovery
 * data may stay behind.
 */
#include "app/runtime/window/SessionWindowHooks.h"

#include "app/ui/shortcuts/ShortcutRegistry.h"
#include "common/Logging.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

namespace {

constexpr auto kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

void logCloseStep(const QString& step, qint64 elapsedMs, const QString& detail)
{
    logging::writeStepLine(logging::LogChannel::Runtime, u"close_timing/window"_s, step, elapsedMs, detail,
        logging::LogFlag::None, logging::LogLevel::Info);
}

// The modifiers the hold key must be pressed with: a modifier key stands for itself.
Qt::KeyboardModifiers expectedModifiers(QKeyCombination combination)
{
    // A press of Alt itself already carries AltModifier in its event, while a shortcut stored as
    // plain Alt has no modifiers, so comparing with the stored ones would never match.
    switch (combination.key()) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    default:
        return combination.keyboardModifiers() & kModifierMask;
    }
}

} // namespace

SessionWindowHooks::SessionWindowHooks(Ports ports, ClosePorts closePorts, QObject* parent)
    : QObject(parent)
    , m_ports(std::move(ports))
    , m_closePorts(std::move(closePorts))
{
}

SessionWindowHooks::~SessionWindowHooks()
{
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void SessionWindowHooks::attachMainWindow(QObject* window)
{
    // Detaching first lets a repeated call start clean, and the hold is ended because its key
    // release might no longer reach this filter.
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_filtering = false;
    if (m_ports.setPauseDisplayHold)
        m_ports.setPauseDisplayHold(false);
    m_mainWindow = window;
    if (window != nullptr && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filtering = true;
    }
}

QQuickWindow* SessionWindowHooks::quickMainWindow() const
{
    return qobject_cast<QQuickWindow*>(m_mainWindow.data());
}

// Accepts the main window, a window directly transient to it, and its descendant named
// detachedPreviewWindow; a destroyed main window clears the QPointer and yields false.
bool SessionWindowHooks::focusCheck() const
{
    QQuickWindow* main = quickMainWindow();
    if (main == nullptr)
        return false;
    QWindow* focus = m_ports.focusWindow ? m_ports.focusWindow() : QGuiApplication::focusWindow();
    if (focus == nullptr)
        return false;
    if (focus == main || focus->transientParent() == main)
        return true;
    return focus == main->findChild<QWindow*>(u"detachedPreviewWindow"_s);
}

bool SessionWindowHooks::commandsAllowed() const
{
    QQuickWindow* main = quickMainWindow();
    // A window without this property gives an invalid QVariant, which reads as false.
    return main != nullptr && main->property("workbenchCommandsAllowed").toBool();
}

bool SessionWindowHooks::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        handleKey(static_cast<QKeyEvent*>(event), true);
        break;
    case QEvent::KeyRelease:
        handleKey(static_cast<QKeyEvent*>(event), false);
        break;
    case QEvent::ApplicationDeactivate:
        // Once the application is deactivated the key release may go elsewhere, so both holds end
        // here instead of sticking.
        if (m_ports.setPauseDisplayHold)
            m_ports.setPauseDisplayHold(false);
        if (m_ports.setTouchPadControlHold)
            m_ports.setTouchPadControlHold(false);
        break;
    default:
        break;
    }
    Q_UNUSED(watched);
    return false;
}

void SessionWindowHooks::handleKey(QKeyEvent* event, bool press)
{
    const bool repeat = event->isAutoRepeat();
    bool consumed = false;
    if (event->key() == Qt::Key_Control && !repeat && m_ports.setTouchPadControlHold) {
        if (!press) {
            m_ports.setTouchPadControlHold(false);
        } else if (m_ports.touchPadShortcutEnabled && m_ports.touchPadShortcutEnabled() && focusCheck()
            && commandsAllowed() && m_ports.editorReady && m_ports.editorReady()) {
            m_ports.setTouchPadControlHold(true);
            // When Control starts the touch-pad hold it does not also start the display hold, even
            // if Control is the hold key.
            consumed = true;
        }
    }

    const QKeySequence sequence = m_ports.holdKey
        ? m_ports.holdKey()
        : ShortcutRegistry::instance().keySequence(u"preview.pause_display_hold"_s, QKeySequence(Qt::Key_Alt));
    // Auto-repeat can deliver releases as well as presses; acting on them would make the hold
    // flicker while the key stays down.
    if (sequence.isEmpty() || consumed || repeat || !m_ports.setPauseDisplayHold)
        return;
    const QKeyCombination holdKey = sequence[0];
    if (holdKey.key() != event->key())
        return;
    // The release skips the focus and modifier checks, so a hold still ends after focus moved or
    // another modifier changed.
    if (!press) {
        m_ports.setPauseDisplayHold(false);
        return;
    }
    if (focusCheck() && commandsAllowed() && (event->modifiers() & kModifierMask) == expectedModifiers(holdKey))
        m_ports.setPauseDisplayHold(true);
}

void SessionWindowHooks::resetEditorFollowState()
{
    if (!m_ports.setFollowState)
        return;
    EditorFollowState state; // difficulty -1, revision 0, empty range, inactive
    state.playbackActive = m_ports.playbackFollow && m_ports.playbackFollow();
    m_ports.setFollowState(state);
}

void SessionWindowHooks::requestShellClose(std::function<void(bool mayClose)> done)
{
    QElapsedTimer timer;
    timer.start();
    // The answer may come after this object is destroyed; the QPointer then turns it into
    // done(false) and no closing step runs. The timer is copied, so the logged total includes the
    // wait for the answer.
    auto continuation = [self = QPointer<SessionWindowHooks>(this), done = std::move(done), timer](bool mayLeave) {
        if (!mayLeave || !self) {
            if (done)
                done(false);
            return;
        }
        const bool result = self->finishShellClose(timer);
        if (done)
            done(result);
    };
    if (!m_closePorts.requestLeaveDocument) {
        continuation(false);
        return;
    }
    m_closePorts.requestLeaveDocument(std::move(continuation));
}

void SessionWindowHooks::closeShellUnasked()
{
    QElapsedTimer timer;
    timer.start();
    const bool unsaved = m_closePorts.keepUnsavedWork && m_closePorts.keepUnsavedWork();
    logCloseStep(u"keep_unsaved_work"_s, timer.elapsed(), unsaved ? u"unsaved=1"_s : u"unsaved=0"_s);
    finishShellClose(timer, unsaved);
}

// With keepRecovery the crash-recovery file and session marker stay in place; settings are
// persisted and the export worker state is cleared either way. The passed timer covers the whole
// close, the local one a single step.
bool SessionWindowHooks::finishShellClose(const QElapsedTimer& timer, bool keepRecovery)
{
    if (!keepRecovery && m_closePorts.releaseCrashRecoveryFile)
        m_closePorts.releaseCrashRecoveryFile();
    if (!keepRecovery && m_closePorts.removeSessionMarker)
        m_closePorts.removeSessionMarker();

    QElapsedTimer step;
    step.start();
    if (m_closePorts.persistSettings)
        m_closePorts.persistSettings();
    logCloseStep(u"save_portable_state"_s, step.elapsed(), QString());

    step.restart();
    if (m_closePorts.clearVideoExportWorkerState)
        m_closePorts.clearVideoExportWorkerState();
    logCloseStep(u"clear_video_export_worker_state"_s, step.elapsed(), QString());

    logCloseStep(u"confirm_shell_close"_s, timer.elapsed(), u"result=confirmed"_s);
    return true;
}

} // namespace vorlane::runtime
