#pragma once

namespace vorlane::platform {

// Ends a process whose connection to the window system is gone; called with
// where the loss was found ("xlib", "xcb"). Must not return.
using DisplayLostHandler = void (*)(const char* source);

// While it lives, the one way out of the process when the connection to the
// X server breaks (the server ends, or a client such as `xdotool windowkill`
// closes the connection). Xlib's default I/O error handler, reached from a GL
// driver's request on a render thread, and Qt's xcb plug-in, on the interface
// thread, each call exit() on their own, and two exits at once run the exit
// handlers twice and crash. The watch puts the handler in both places: as
// Xlib's I/O error handler, and behind Qt's message output, which the plug-in
// writes its warning to right before it would exit. The first thread to find
// out runs the handler; any other waits for it to end the process.
//
// Create it on the interface thread once the application object exists; it
// does nothing on other window systems. Destroy it before the application.
class DisplayConnectionWatch {
public:
    explicit DisplayConnectionWatch(DisplayLostHandler handler);
    ~DisplayConnectionWatch();
    DisplayConnectionWatch(const DisplayConnectionWatch&) = delete;
    DisplayConnectionWatch& operator=(const DisplayConnectionWatch&) = delete;

    // Whether the hooks are in place (an X11 session with libX11 loaded).
    bool isWatching() const { return m_watching; }

    // What the hooks call: runs the handler once for the whole process.
    [[noreturn]] static void reportLost(const char* source);

private:
    bool m_watching = false;
};

} // namespace vorlane::platform
