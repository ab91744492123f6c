#include "support/EditorProcess.h"
#include "support/PrivateDesktop.h"
#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::PrivateDesktop;
using vorlane::test::XcbTestClient;

namespace {

// The editor on the test's private desktop, resized through its own border
// with real pointer events, with and without a window manager.
class WindowResizeProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_desktop = PrivateDesktop::current();
        ASSERT_NE(m_desktop, nullptr);
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            << "xdotool is missing (scripts/setup.sh installs it)";
        const QString folder = m_home.filePath(u"demo"_s);
        QDir().mkpath(folder);
        vorlane::test::writeFileBytes(folder + u"/maidata.txt"_s,
            vorlane::test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        m_chart = folder;
        vorlane::test::writeProfilePastSetup(m_home.path());
    }
    void TearDown() override
    {
        if (m_editor.state() != QProcess::NotRunning) {
            m_editor.kill();
            m_editor.waitForFinished(5000);
        }
    }

    QProcessEnvironment environment() const
    {
        return vorlane::test::isolatedEditorEnvironment(m_home.path(), m_desktop->display(), m_home.filePath(u"logs"_s));
    }

    void xdotool(const QStringList& arguments)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(u"xdotool"_s, arguments);
        ASSERT_TRUE(tool.waitForFinished(10000));
        EXPECT_EQ(tool.exitCode(), 0) << arguments.join(u' ').toStdString();
    }

    // Presses `button` at `from`, moves by `delta` in steps and releases.
    void drag(QPoint from, QPoint delta, int button = 1)
    {
        xdotool({ u"mousemove"_s, QString::number(from.x()), QString::number(from.y()) });
        QTest::qWait(200);
        xdotool({ u"mousedown"_s, QString::number(button) });
        QTest::qWait(200);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + delta * step / 4;
            xdotool({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()) });
            QTest::qWait(100);
        }
        xdotool({ u"mouseup"_s, QString::number(button) });
        QTest::qWait(300);
    }

    std::uint32_t startEditor(XcbTestClient& x)
    {
        const std::uint32_t window = vorlane::test::startEditorWindow(
            m_editor, x, environment(), QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, m_chart }, u"Vorlane Demo Beat"_s);
        // A press while the workbench is still being made may be served after its release
        // (the debug log says when it has settled).
        EXPECT_TRUE(vorlane::test::waitForSettledWorkbench(environment()));
        QTest::qWait(500);
        return window;
    }

    QTemporaryDir m_home;
    PrivateDesktop* m_desktop = nullptr;
    QString m_chart;
    QProcess m_editor;
};

} // namespace

TEST_F(WindowResizeProcessTest, BorderResizesThroughTheWindowManagerAndNothingMovesWithoutOne)
{
    XcbTestClient x(m_desktop->display());
    ASSERT_TRUE(x.isConnected());
    m_desktop->stopWindowManager();
    ASSERT_TRUE(x.windowManagerName().isEmpty());
    const std::uint32_t window = startEditor(x);
    ASSERT_NE(window, 0u);
    x.windowGeometry(window);

    // No window manager answers: the press changes nothing.
    const QRect before = x.windowGeometry(window);
    drag(before.bottomRight() - QPoint(2, 2), QPoint(120, 80));
    EXPECT_EQ(x.windowGeometry(window), before);

    ASSERT_TRUE(m_desktop->startWindowManager()) << m_desktop->error().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isManaged(window); }, 20000)) << "the manager took the window over";
    QTest::qWait(300);
    const QRect managed = x.windowGeometry(window);
    ASSERT_TRUE(managed.isValid());

    // The bottom-right corner resizes both sides. A busy machine may take a
    // while until the manager has taken the window over; a drag that reached
    // no manager changes nothing, so it is tried again.
    bool resized = false;
    for (int attempt = 0; attempt < 5 && !resized; ++attempt) {
        const QRect now = x.windowGeometry(window);
        drag(now.bottomRight() - QPoint(2, 2), QPoint(-100, -60));
        resized = QTest::qWaitFor([&] { return x.windowGeometry(window).width() < managed.width() - 50; }, 3000);
    }
    ASSERT_TRUE(resized) << x.windowGeometry(window).width() << "x" << x.windowGeometry(window).height();
    const QRect cornered = x.windowGeometry(window);
    EXPECT_LT(cornered.height(), managed.height() - 30);
    EXPECT_EQ(cornered.topLeft(), managed.topLeft());

    // A right press in the same place does nothing.
    drag(cornered.bottomRight() - QPoint(2, 2), QPoint(-100, -60), 3);
    QTest::qWait(500);
    EXPECT_EQ(x.windowGeometry(window), cornered);

    // The left strip moves the left edge only.
    bool leftDone = false;
    for (int attempt = 0; attempt < 3 && !leftDone; ++attempt) {
        drag(QPoint(cornered.left() + 2, cornered.center().y()), QPoint(40, 0));
        leftDone = QTest::qWaitFor([&] { return x.windowGeometry(window).left() > cornered.left() + 20; }, 3000);
    }
    ASSERT_TRUE(leftDone);
    const QRect leftMoved = x.windowGeometry(window);
    EXPECT_EQ(leftMoved.right(), cornered.right());
    EXPECT_EQ(leftMoved.height(), cornered.height());
}

TEST_F(WindowResizeProcessTest, TitleBarDragsMovesAndDoubleClicksMaximiseButNotOnTheBrand)
{
    XcbTestClient x(m_desktop->display());
    ASSERT_TRUE(x.isConnected());
    const std::uint32_t window = startEditor(x);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isManaged(window); }, 20000)) << "the manager took the window over";
    const QRect start = x.windowGeometry(window);
    ASSERT_TRUE(start.isValid());

    // Free title-bar space right of the centred title.
    // A busy machine may take a while until the manager has taken the window
    // over; a drag that reached no manager moves nothing, so it is tried again.
    const QPoint free(start.left() + start.width() * 3 / 4, start.top() + 15);
    bool movedAtAll = false;
    for (int attempt = 0; attempt < 5 && !movedAtAll; ++attempt) {
        drag(free, QPoint(120, 70));
        movedAtAll = QTest::qWaitFor([&] { return x.windowGeometry(window).topLeft() != start.topLeft(); }, 3000);
    }
    ASSERT_TRUE(movedAtAll);
    const QRect moved = x.windowGeometry(window);
    EXPECT_EQ(moved.size(), start.size());
    // The move starts once the pointer passed the drag threshold and goes the
    // pointer's way; how far depends on when the manager took over.
    EXPECT_GT(moved.left(), start.left());
    EXPECT_GT(moved.top(), start.top());

    // A double-click on the brand button does not maximise.
    xdotool({ u"mousemove"_s, QString::number(moved.left() + 20), QString::number(moved.top() + 15) });
    QTest::qWait(200);
    xdotool({ u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s });
    QTest::qWait(800);
    xdotool({ u"key"_s, u"Escape"_s }); // the brand menu may have opened
    QTest::qWait(300);
    EXPECT_EQ(x.windowGeometry(window).size(), moved.size());

    // On free space it does.
    const QPoint freeNow(moved.left() + moved.width() * 3 / 4, moved.top() + 15);
    xdotool({ u"mousemove"_s, QString::number(freeNow.x()), QString::number(freeNow.y()) });
    QTest::qWait(200);
    xdotool({ u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s });
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.windowGeometry(window).width() > moved.width() + 100; }, 30000))
        << x.windowGeometry(window).width();
}

// A first start at twice the scale fits the screen, and the title bar still
// maximises and restores the window while the setup wizard is in front.
TEST_F(WindowResizeProcessTest, AFirstStartAtTwiceTheScaleFitsTheScreenAndTheTitleBarWorksOverTheWizard)
{
    ASSERT_TRUE(QFile::remove(m_home.filePath(u"xdg_config_home/Vorlane/preferences_v2.json"_s)));
    XcbTestClient x(m_desktop->display());
    ASSERT_TRUE(x.isConnected());
    QProcessEnvironment scaled = environment();
    scaled.insert(u"QT_SCALE_FACTOR"_s, u"2"_s);
    const std::uint32_t window = vorlane::test::startEditorWindow(
        m_editor, x, scaled, QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s }, u"Vorlane"_s);
    ASSERT_NE(window, 0u);
    // The wizard opens with the workbench, before it has settled.
    ASSERT_TRUE(vorlane::test::waitForSettledWorkbench(scaled));
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isManaged(window); }, 20000)) << "the manager took the window over";
    QTest::qWait(500);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect first = x.windowGeometry(window);
    EXPECT_TRUE(screen.contains(first)) << first.x() << "," << first.y() << " " << first.width() << "x"
                                        << first.height();
    EXPECT_FALSE(x.isMaximized(window));

    const QPoint free(first.left() + first.width() * 3 / 4, first.top() + 20);
    const auto doubleClick = [&] {
        xdotool({ u"mousemove"_s, QString::number(free.x()), QString::number(free.y()) });
        QTest::qWait(200);
        xdotool({ u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s });
    };
    doubleClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.isMaximized(window); }, 10000)) << "maximised over the wizard";
    QTest::qWait(300);
    doubleClick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !x.isMaximized(window); }, 10000)) << "restored";
    EXPECT_TRUE(screen.contains(x.windowGeometry(window)));
}
