#include "app/entry/X11GeometryGuard.h"

#if defined(__linux__)

#include <atomic>
#include <dlfcn.h>

// Xlib's own types, spelled out so that no X11 header is needed.
struct _XDisplay;

namespace {

using GeometryFunction = int (*)(
    _XDisplay*, unsigned long, unsigned long*, int*, int*, unsigned int*, unsigned int*, unsigned int*, unsigned int*);

std::atomic<GeometryFunction> g_libX11Geometry { nullptr };

GeometryFunction libX11Geometry()
{
    if (const GeometryFunction known = g_libX11Geometry.load(std::memory_order_acquire))
        return known;
    void* found = dlsym(RTLD_NEXT, "XGetGeometry");
    if (!found) {
        // The platform plug-in loads libX11 outside the global scope.
        if (void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
            found = dlsym(library, "XGetGeometry");
            // Only drops the reference taken above; the plug-in keeps the library.
            dlclose(library);
        }
    }
    const auto function = reinterpret_cast<GeometryFunction>(found);
    if (function)
        g_libX11Geometry.store(function, std::memory_order_release);
    return function;
}

template <typename T> void clearAnswer(T* answer)
{
    if (answer)
        *answer = 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int XGetGeometry(_XDisplay* display, unsigned long drawable,
    unsigned long* root, int* x, int* y, unsigned int* width, unsigned int* height, unsigned int* borderWidth,
    unsigned int* depth)
{
    clearAnswer(root);
    clearAnswer(x);
    clearAnswer(y);
    clearAnswer(width);
    clearAnswer(height);
    clearAnswer(borderWidth);
    clearAnswer(depth);
    const GeometryFunction real = libX11Geometry();
    return real ? real(display, drawable, root, x, y, width, height, borderWidth, depth) : 0;
}

namespace vorlane::app::entry {

void prepareX11GeometryGuard()
{
    libX11Geometry();
}

} // namespace vorlane::app::entry

#else

namespace vorlane::app::entry {

void prepareX11GeometryGuard() { }

} // namespace vorlane::app::entry

#endif
