// The start's driver warm-up on the test's X screen, with Mesa's OpenGL. The
// xcb platform sets up its GLX integration at its first OpenGL use, with no
// lock, and says so in its "qt.qpa.gl" log, which tells here how often and on
// which thread the set-up was made.
#include "app/entry/binding/GraphicsDriverWarmup.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<std::thread::id> g_setUpThreads;
QtMessageHandler g_previousHandler = nullptr;

void noteSetUps(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (qstrcmp(context.category, "qt.qpa.gl") != 0) {
        g_previousHandler(type, context, text);
        return;
    }
    if (!text.startsWith(u"Choosing xcb gl-integration"))
        return;
    {
        const std::lock_guard lock(g_mutex);
        g_setUpThreads.push_back(std::this_thread::get_id());
    }
    // Held, so that a set-up another thread starts meanwhile comes in too.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

std::vector<std::thread::id> setUpThreads()
{
    const std::lock_guard lock(g_mutex);
    return g_setUpThreads;
}

} // namespace

// The interface thread makes a context while the helper loads the driver, as
// the scene graph does while the shell loads: the integration is set up once,
// by the thread that made the warm-up, before the helper starts.
TEST(GraphicsDriverWarmup, TheWindowSystemsOpenGLIsSetUpOnceOnTheStartingThread)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.gl.debug=true"));
    g_previousHandler = qInstallMessageHandler(noteSetUps);
    ASSERT_TRUE(setUpThreads().empty()) << "set up before the warm-up";
    {
        vorlane::app::entry::GraphicsDriverWarmup warmup;
        QOpenGLContext context;
        EXPECT_TRUE(context.create());
    }
    qInstallMessageHandler(g_previousHandler);
    const std::vector<std::thread::id> threads = setUpThreads();
    ASSERT_EQ(threads.size(), 1u) << "set up " << threads.size() << " times";
    EXPECT_EQ(threads.front(), std::this_thread::get_id());
}
