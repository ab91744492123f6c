#include "app/ui/bootstrap/NativeWindowLossWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define VORLANE_HAVE_XCB 1
#endif

namespace vorlane::ui {

NativeWindowLossWatch::NativeWindowLossWatch(QWindow* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
#ifdef VORLANE_HAVE_XCB
    if (QCoreApplication::instance() && QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::instance()->installNativeEventFilter(this);
#endif
}

NativeWindowLossWatch::~NativeWindowLossWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool NativeWindowLossWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result)
{
    Q_UNUSED(result);
#ifdef VORLANE_HAVE_XCB
    if (m_lost || !m_window || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    // The window's current native window only: one the program destroyed
    // itself is gone from the window already, or replaced by a new one.
    if (!m_window->handle()
        || reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window != xcb_window_t(m_window->winId()))
        return false;
    m_lost = true;
    // Input the window system sent before the loss is handed out after this
    // batch of native events: it is handled first.
    QMetaObject::invokeMethod(this, &NativeWindowLossWatch::nativeWindowLost, Qt::QueuedConnection);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace vorlane::ui
