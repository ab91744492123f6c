#include "platform/DisplayConnectionWatch.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <atomic>
#include <unistd.h>

#if defined(__linux__) && QT_CONFIG(xcb)
#include <dlfcn.h>
#define VORLANE_DISPLAY_WATCH_X11 1
#endif

// Xlib's and xcb's own types, spelled out so that no X11 header is needed.
struct _XDisplay;
struct xcb_connection_t;

namespace vorlane::platform {

namespace {

std::atomic<DisplayLostHandler> g_handler { nullptr };
std::atomic<bool> g_lost { false };
// Set on the thread that runs the handler: what it writes on its way out
// passes through the message hook without being taken for a second loss.
thread_local bool t_ending = false;

#ifdef VORLANE_DISPLAY_WATCH_X11

using IoErrorHandler = int (*)(_XDisplay*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using ConnectionHasError = int (*)(xcb_connection_t*);

SetIoErrorHandler g_setIoErrorHandler = nullptr;
IoErrorHandler g_previousIoErrorHandler = nullptr;
QtMessageHandler g_previousMessageHandler = nullptr;
std::atomic<xcb_connection_t*> g_connection { nullptr };
ConnectionHasError g_connectionHasError = nullptr;

// The platform plug-in loads both libraries outside the global scope.
void* loadedSymbol(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    void* found = dlsym(handle, name);
    // Only drops the reference taken above; the plug-in keeps the library.
    dlclose(handle);
    return found;
}

int onIoError(_XDisplay*)
{
    DisplayConnectionWatch::reportLost("xlib");
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
    if (type == QtDebugMsg || type == QtInfoMsg || t_ending)
        return;
    xcb_connection_t* connection = g_connection.load(std::memory_order_acquire);
    if (connection && g_connectionHasError && g_connectionHasError(connection) != 0)
        DisplayConnectionWatch::reportLost("xcb");
}

#endif

} // namespace

DisplayConnectionWatch::DisplayConnectionWatch(DisplayLostHandler handler)
{
#ifdef VORLANE_DISPLAY_WATCH_X11
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !handler)
        return;
    g_setIoErrorHandler = reinterpret_cast<SetIoErrorHandler>(loadedSymbol("libX11.so.6", "XSetIOErrorHandler"));
    g_connectionHasError
        = reinterpret_cast<ConnectionHasError>(loadedSymbol("libxcb.so.1", "xcb_connection_has_error"));
    if (!g_setIoErrorHandler || !g_connectionHasError)
        return;
    g_handler.store(handler);
    g_connection.store(x11->connection(), std::memory_order_release);
    // Replaces the plug-in's own, which warns and then exits.
    g_previousIoErrorHandler = g_setIoErrorHandler(onIoError);
    g_previousMessageHandler = qInstallMessageHandler(onMessage);
    m_watching = true;
#else
    Q_UNUSED(handler);
#endif
}

DisplayConnectionWatch::~DisplayConnectionWatch()
{
#ifdef VORLANE_DISPLAY_WATCH_X11
    if (!m_watching)
        return;
    qInstallMessageHandler(g_previousMessageHandler);
    g_previousMessageHandler = nullptr;
    g_setIoErrorHandler(g_previousIoErrorHandler);
    g_connection.store(nullptr, std::memory_order_release);
    g_handler.store(nullptr);
#endif
}

void DisplayConnectionWatch::reportLost(const char* source)
{
    if (g_lost.exchange(true)) {
        // The first thread is ending the process.
        for (;;)
            ::pause();
    }
    t_ending = true;
    if (const DisplayLostHandler handler = g_handler.load())
        handler(source);
    ::_exit(1);
}

} // namespace vorlane::platform
