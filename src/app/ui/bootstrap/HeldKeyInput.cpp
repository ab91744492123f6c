#include "app/ui/bootstrap/HeldKeyInput.h"

#include <QKeyEvent>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace vorlane::ui {

HeldKeyInput::HeldKeyInput(QWindow* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    if (window != nullptr)
        window->installEventFilter(this);
}

bool HeldKeyInput::eventFilter(QObject* watched, QEvent* event)
{
    // The window's frames come from a timer, whose pass of the event loop runs
    // before the one that reads the platform's input: the first frame after the
    // release is asked for again once that input has been handled.
    if (m_deferringFrame && watched == m_window.data() && event->type() == QEvent::UpdateRequest) {
        m_deferringFrame = false;
        m_window->removeEventFilter(this);
        QMetaObject::invokeMethod(m_window.data(), &QWindow::requestUpdate, Qt::QueuedConnection);
        return true;
    }
    if (!m_holding || watched != m_window.data()
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    if (m_keys.size() < kHeldLimit) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        m_keys.append(Key { key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
            key->nativeModifiers(), key->text(), key->isAutoRepeat(), ushort(std::max(1, key->count())),
            key->timestamp() });
    }
    return true;
}

void HeldKeyInput::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    QWindow* window = m_window.data();
    if (window == nullptr) {
        m_keys.clear();
        return;
    }
    m_deferringFrame = true;
    for (const Key& key : std::as_const(m_keys))
        QWindowSystemInterface::handleExtendedKeyEvent(window, ulong(key.timestamp), key.type, key.key, key.modifiers,
            key.scanCode, key.virtualKey, key.nativeModifiers, key.text, key.autoRepeat, key.count);
    m_keys.clear();
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace vorlane::ui
