// The start's driver warm-up on the offscreen platform, which draws windows
// with the software scene graph. Its first OpenGL context opens an X
// connection (with no lock, on whichever thread makes it), which the
// program's own XOpenDisplay below counts.
#include "app/entry/binding/GraphicsDriverWarmup.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>

struct _XDisplay;

namespace {

std::atomic<int> g_connectionsOpened { 0 };

} // namespace

extern "C" __attribute__((visibility("default"))) _XDisplay* XOpenDisplay(const char* name)
{
    ++g_connectionsOpened;
    using OpenFunction = _XDisplay* (*)(const char*);
    OpenFunction real = nullptr;
    // The platform plug-in loads libX11 outside the global scope.
    if (void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
        real = reinterpret_cast<OpenFunction>(dlsym(library, "XOpenDisplay"));
        dlclose(library);
    }
    return real ? real(name) : nullptr;
}

TEST(GraphicsDriverWarmup, WindowsDrawnInSoftwareGetNoHelperContext)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    {
        vorlane::app::entry::GraphicsDriverWarmup warmup;
    }
    EXPECT_EQ(g_connectionsOpened.load(), 0) << "the helper made an OpenGL context";
}
