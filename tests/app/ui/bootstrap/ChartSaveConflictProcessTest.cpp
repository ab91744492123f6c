// Two editor windows on one chart, as a user opens them: the real program on
// the test's private X screen with its window manager.
#include "support/EditorProcess.h"
#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;
using vorlane::test::XcbTestClient;

namespace {

class ChartSaveConflictProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty());
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
    }

    // A profile of its own for each window, past the setup wizard.
    QProcessEnvironment environment(const QString& name) const
    {
        const QString home = m_home.filePath(u"profiles/"_s + name);
        vorlane::test::writeProfilePastSetup(home);
        return vorlane::test::isolatedEditorEnvironment(
            home, qEnvironmentVariable("DISPLAY"), m_home.filePath(u"logs/"_s + name));
    }

    // Starts the editor on the chart and answers its window once the workbench
    // has settled; the window is told apart from the other one by its process.
    std::uint32_t start(QProcess& process, XcbTestClient& x, const QProcessEnvironment& env)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, m_chart });
        EXPECT_TRUE(vorlane::test::waitForSettledWorkbench(env, 120000)) << "the workbench never settled";
        std::uint32_t window = 0;
        const bool found = QTest::qWaitFor(
            [&] {
                QProcess search;
                search.start(u"xdotool"_s,
                    { u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(process.processId()), u"--name"_s,
                        u"Shared"_s });
                search.waitForFinished(10000);
                const QStringList ids
                    = QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
                window = ids.isEmpty() ? 0 : ids.constLast().toUInt();
                return window != 0 && x.hasDrawn(window);
            },
            60000);
        EXPECT_TRUE(found) << "no drawn window of the process";
        return window;
    }

    static bool activate(std::uint32_t window)
    {
        return vorlane::test::xdotool({ u"windowactivate"_s, u"--sync"_s, QString::number(window) });
    }

    QByteArray onDisk() const { return vorlane::test::readFileBytes(m_chart); }

    // A still part of the window, the sidebar's empty lower half, which a
    // question on top of the window dims.
    static QList<std::uint32_t> sidebar(XcbTestClient& x, std::uint32_t window)
    {
        return x.readPixels(QRect(x.windowGeometry(window).topLeft() + QPoint(60, 300), QSize(150, 150)));
    }

    static void end(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }

    QTemporaryDir m_home;
    QString m_chart;
};

} // namespace

// A saves, then B saves: B's save asks before it would replace A's text, and
// cancelling keeps A's text in the file and B's in its window.
TEST_F(ChartSaveConflictProcessTest, TheSecondWindowsSaveAsksBeforeReplacingTheFirstsText)
{
    m_chart = m_home.filePath(u"two/maidata.txt"_s);
    QDir().mkpath(QFileInfo(m_chart).absolutePath());
    vorlane::test::writeFileBytes(m_chart, "&title=Shared\n&inote_5=(120){4}1,2,3,4,\nE\n");
    XcbTestClient x(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(x.isConnected());
    const QProcessEnvironment envA = environment(u"a"_s);
    const QProcessEnvironment envB = environment(u"b"_s);
    QProcess first;
    QProcess second;
    const std::uint32_t a = start(first, x, envA);
    ASSERT_NE(a, 0u);
    const std::uint32_t b = start(second, x, envB);
    ASSERT_NE(b, 0u);
    ASSERT_NE(a, b);

    ASSERT_TRUE(activate(a));
    ASSERT_TRUE(vorlane::test::typeUntilEdited(x, a, u"7"_s)) << x.windowTitle(a).toStdString();
    ASSERT_TRUE(vorlane::test::xdotool({ u"key"_s, u"ctrl+s"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !x.windowTitle(a).startsWith(u"* "_s); }, 20000));
    const QByteArray saved = onDisk();
    ASSERT_TRUE(saved.contains('7')) << saved.toStdString();

    const auto asked = [&] {
        return vorlane::test::runtimeLogLines(envB.value(u"VORLANE_LOG_DIR"_s))
            .filter(u"workspace/chart_changed_on_disk"_s)
            .size();
    };
    ASSERT_TRUE(activate(b));
    ASSERT_TRUE(vorlane::test::typeUntilEdited(x, b, u"8"_s)) << x.windowTitle(b).toStdString();
    const QList<std::uint32_t> undimmed = sidebar(x, b);
    ASSERT_FALSE(undimmed.isEmpty());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(vorlane::test::xdotool({ u"key"_s, u"ctrl+s"_s }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked() == round; }, 20000)) << "the save of B asked nothing";
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar(x, b) != undimmed; }, 20000)) << "no question shown";
        EXPECT_EQ(onDisk(), saved);
        // The question has the keyboard; Escape cancels it.
        ASSERT_TRUE(vorlane::test::xdotool({ u"key"_s, u"Escape"_s }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar(x, b) == undimmed; }, 20000)) << "the question stayed";
        EXPECT_EQ(onDisk(), saved);
        EXPECT_TRUE(x.windowTitle(b).startsWith(u"* "_s)) << "B's edit is no longer unsaved";
    }
    end(second);
    end(first);
}
