#include "platform/X11DisplayProbe.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

// xcb's own type, spelled out so that no X11 header is needed.
struct xcb_connection_t;

namespace vorlane::platform {

X11DisplayAnswer probeX11Display(const QByteArray& display)
{
#if defined(__linux__)
    using Connect = xcb_connection_t* (*)(const char*, int*);
    using HasError = int (*)(xcb_connection_t*);
    using Disconnect = void (*)(xcb_connection_t*);
    // The library the plug-in itself connects with.
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return X11DisplayAnswer::Unknown;
    const auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
    X11DisplayAnswer answer = X11DisplayAnswer::Unknown;
    if (connect && hasError && disconnect) {
        // Never null: a failed connection is an object in an error state.
        xcb_connection_t* connection = connect(display.constData(), nullptr);
        answer = hasError(connection) == 0 ? X11DisplayAnswer::Answers : X11DisplayAnswer::NoAnswer;
        disconnect(connection);
    }
    // Kept loaded: the platform plug-in loads it next.
    return answer;
#else
    Q_UNUSED(display);
    return X11DisplayAnswer::Unknown;
#endif
}

} // namespace vorlane::platform
