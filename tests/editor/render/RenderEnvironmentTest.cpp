#include "Render_window.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using vorlane::test::Probe_item;
using vorlane::test::Window_with;

// The runs check that they got the environment they were started for: the
// device pixel ratio of a child run, the render thread of the xvfb run.
TEST(RenderEnvironment, IsTheOneAskedFor)
{
    Window_with<Probe_item> w;
    std::atomic<bool> painted_elsewhere { false };
    std::atomic<bool> painted { false };
    QThread* gui = QThread::currentThread();
    w.item->paint = [&](QSGNode* old, QQuickWindow*) {
        painted = true;
        painted_elsewhere = QThread::currentThread() != gui;
        return old;
    };
    w.grab();
    EXPECT_TRUE(painted.load());
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RATIO")) {
        EXPECT_DOUBLE_EQ(w.ratio(), qEnvironmentVariable("VORLANE_TEST_EXPECT_RATIO").toDouble());
    }
    if (qEnvironmentVariable("QSG_RENDER_LOOP") == QLatin1String("threaded")) {
        EXPECT_TRUE(painted_elsewhere.load()) << "the paint-node updates run on a render thread";
    }
}
