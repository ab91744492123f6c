#include "Render_window.h"

#include "support/XcbTestClient.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using vorlane::test::Probe_item;
using vorlane::test::Window_with;

namespace {

// Runs other tests of this program once more in a child process.
void run_child(const QProcessEnvironment& environment, const QString& filter)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + filter });
    ASSERT_TRUE(child.waitForStarted(30000));
    const bool finished = child.waitForFinished(280000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

} // namespace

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
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RATIO"))
        EXPECT_DOUBLE_EQ(w.ratio(), qEnvironmentVariable("VORLANE_TEST_EXPECT_RATIO").toDouble());
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RENDER_THREAD"))
        EXPECT_TRUE(painted_elsewhere.load()) << "the paint-node updates run on a render thread";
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
        run_child(environment,
            QStringLiteral("RenderEnvironment.*:RoundedSelection.*:ListBoxItem.*:RunLayoutCache.*:LineTextReuse.*:"
                           "DevicePixels.*"));
    }
}

TEST(RenderRuns, UnderXvfbWithARenderThread)
{
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RENDER_THREAD"))
        GTEST_SKIP() << "already a child run";
    vorlane::test::PrivateXServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("threaded"));
    environment.insert(QStringLiteral("VORLANE_TEST_EXPECT_RENDER_THREAD"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    run_child(environment, QStringLiteral("-RenderRuns.*"));
}
