#include "Render_window.h"

#include "editor/Child_run.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using vorlane::test::Probe_item;
using vorlane::test::Window_with;

// The child runs check that they got the environment they were started for.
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
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RENDER_THREAD")) {
        EXPECT_TRUE(painted_elsewhere.load()) << "the paint-node updates run on a render thread";
    }
}

TEST(RenderRuns, AtDevicePixelRatiosOneAndAHalfAndTwo)
{
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RATIO"))
        GTEST_SKIP() << "already a child run";
    for (const char* ratio : { "1.5", "2" }) {
        SCOPED_TRACE(ratio);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(ratio));
        environment.insert(QStringLiteral("VORLANE_TEST_EXPECT_RATIO"), QString::fromLatin1(ratio));
        // The tests that measure in device pixels; the others assume a ratio of 1.
        vorlane::test::run_child_tests(environment,
            QStringLiteral("RenderEnvironment.*:RoundedSelection.*:ListBoxItem.*:RunLayoutCache.*:LineTextReuse.*:"
                           "DevicePixels.*"));
    }
}

TEST(RenderRuns, UnderXvfbWithARenderThread)
{
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RENDER_THREAD"))
        GTEST_SKIP() << "already a child run";
    vorlane::test::run_child_tests_on_x11(QStringLiteral("-RenderRuns.*"),
        QStringLiteral("VORLANE_TEST_EXPECT_RENDER_THREAD"),
        { { QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("threaded") } });
}
