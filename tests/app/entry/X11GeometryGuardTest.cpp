// The program's XGetGeometry on the test's private X screen: what Mesa's
// software renderer reads for a window that another client destroyed.
#include "app/entry/X11GeometryGuard.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

extern "C" int XGetGeometry(_XDisplay* display, unsigned long drawable, unsigned long* root, int* x, int* y,
    unsigned int* width, unsigned int* height, unsigned int* borderWidth, unsigned int* depth);

namespace {

struct Geometry {
    int status = -1;
    // What a caller leaves in its variables before it asks: anything.
    unsigned long root = 0xdeadbeef;
    int x = -7;
    int y = -7;
    unsigned int width = 0xdeadbeef;
    unsigned int height = 0xdeadbeef;
    unsigned int borderWidth = 77;
    unsigned int depth = 77;
};

Geometry askGeometry(Display* display, unsigned long window)
{
    Geometry g;
    g.status = XGetGeometry(display, window, &g.root, &g.x, &g.y, &g.width, &g.height, &g.borderWidth, &g.depth);
    return g;
}

} // namespace

TEST(X11GeometryGuard, AWindowGoneReadsAsEmptyAndALiveOneAsItIs)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr) << "not on an X11 screen";
    Display* display = x11->display();
    ASSERT_NE(display, nullptr);
    vorlane::app::entry::prepareX11GeometryGuard();

    QWindow window;
    window.resize(123, 45);
    window.create();
    const unsigned long id = window.winId();
    const Geometry live = askGeometry(display, id);
    EXPECT_NE(live.status, 0);
    EXPECT_EQ(live.width, 123u);
    EXPECT_EQ(live.height, 45u);
    EXPECT_NE(live.root, 0u);
    EXPECT_GT(live.depth, 0u);

    // Destroyed as another client would destroy it: the request fails, and
    // every answer reads as an empty window instead of what was there.
    window.destroy();
    const Geometry gone = askGeometry(display, id);
    EXPECT_EQ(gone.status, 0);
    EXPECT_EQ(gone.root, 0u);
    EXPECT_EQ(gone.x, 0);
    EXPECT_EQ(gone.y, 0);
    EXPECT_EQ(gone.width, 0u);
    EXPECT_EQ(gone.height, 0u);
    EXPECT_EQ(gone.borderWidth, 0u);
    EXPECT_EQ(gone.depth, 0u);
}
