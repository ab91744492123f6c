/*
 * Shows and hides a real QWindow and checks the visibility lines that its observer writes to the
 * runtime debug log. The observer is installed only while runtime output is on, so the tests set
 * that switch first, except where they check that nothing happens without it. One test lets window
 * events drive the observer, the next calls its methods directly, and the last checks the text
 * helpers without a window.
 */
#include "LogTestSupport.h"

#include "common/WindowVisibilityObserver.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <thread>

using namespace vorlane::app::window_diag;
using vorlane::logging::LogSwitches;
using vorlane::test::LogFolderTest;

namespace {

class WindowVisibilityObserverTest : public LogFolderTest {
protected:
    QStringList visibilityLines()
    {
        QStringList result;
        for (const QString& line : readLogLines(QStringLiteral("vorlane_runtime_debug.log"))) {
            const qsizetype at = line.indexOf(QStringLiteral("[runtime/window/visibility] "));
            // 28 is the length of the tag with its trailing space, so each result starts at
            // "action=".
            if (at >= 0)
                result.append(line.mid(at + 28));
        }
        return result;
    }
};

TEST_F(WindowVisibilityObserverTest, LogsTransitionsAndHiddenTimeOnce)
{
    QWindow window;
    window.resize(64, 64);
    // With output off the call hands back the window itself, so a result other than the window, as
    // checked below, means a real observer.
    EXPECT_EQ(installWindowVisibilityObserver(&window, QStringLiteral("preview_composite")), &window)
        << "nothing without runtime output";
    EXPECT_EQ(installWindowVisibilityObserver(nullptr, QStringLiteral("x")), nullptr);
    logGraphicsPersistence(QStringLiteral("preview_composite"), true, true);

    LogSwitches::runtimeDebugOutput = true;
    QObject* observer = installWindowVisibilityObserver(&window, QStringLiteral("preview_composite"));
    ASSERT_NE(observer, &window);
    EXPECT_EQ(installWindowVisibilityObserver(&window, QStringLiteral("preview_composite")), observer);
    // As a child of the window, the observer is deleted along with it.
    EXPECT_EQ(observer->parent(), &window);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.hide();
    // qWait() runs the event loop, so the hide is handled before the sleep. The sleep then adds at
    // least 120 ms of hidden time, the lower bound checked below.
    QTest::qWait(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    logGraphicsPersistence(QString(), false, false);

    const QStringList lines = visibilityLines();
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0],
        QStringLiteral("action=installed surface=preview_composite from=Hidden to=Hidden exposed=0 active=0 "
                       "state=NoState minimized=0 occluded=1"));
    EXPECT_EQ(lines.filter(QStringLiteral("action=installed")).size(), 1);
    // The first transition to a shown, exposed window; the hide; the return with its hidden time.
    const QStringList shown = lines.filter(QRegularExpression(QStringLiteral("to=Windowed exposed=1 .* occluded=0")));
    ASSERT_GE(shown.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList hidden = lines.filter(
        QRegularExpression(QStringLiteral("^action=(hide|visibility_changed) .*to=Hidden .*occluded=1$")));
    EXPECT_GE(hidden.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    const QRegularExpression back(QStringLiteral("occluded_for_ms=(\\d+)$"));
    // The last shown line belongs to the return after the hide, so it must end with the hidden
    // time.
    const QRegularExpressionMatch match = back.match(shown.last());
    ASSERT_TRUE(match.hasMatch()) << shown.last().toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), 120);
    EXPECT_EQ(lines.last(),
        QStringLiteral("action=graphics_persistence surface=(unnamed) persistent_graphics=0 "
                       "persistent_scene_graph=0 releases_gpu_on_hide=1"));
    EXPECT_EQ(lines.filter(QStringLiteral("graphics_persistence")).size(), 1) << "the call while off wrote nothing";
}

TEST_F(WindowVisibilityObserverTest, UnchangedStateLogsNothing)
{
    LogSwitches::runtimeDebugOutput = true;
    QWindow window;
    auto* observer = static_cast<WindowVisibilityObserver*>(installWindowVisibilityObserver(&window, QString()));
    // Records Hidden as the known state, so the two calls after the count bring no change and add
    // no line.
    observer->recordTransition("expose", QWindow::Hidden);
    const qsizetype before = visibilityLines().size();
    observer->onWindowEvent("expose");
    observer->onVisibilityChanged(QWindow::Hidden);
    EXPECT_EQ(visibilityLines().size(), before);
    observer->onVisibilityChanged(QWindow::Windowed);
    const QStringList lines = visibilityLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_TRUE(
        lines.last().startsWith(QStringLiteral("action=visibility_changed surface=(unnamed) from=Hidden to=Windowed")));
}

TEST(WindowVisibilityText, NamesAndStates)
{
    EXPECT_EQ(visibilityName(QWindow::FullScreen), QStringLiteral("FullScreen"));
    EXPECT_EQ(visibilityName(QWindow::AutomaticVisibility), QStringLiteral("AutomaticVisibility"));
    EXPECT_EQ(visibilityName(9), QStringLiteral("Visibility(9)"));
    EXPECT_EQ(windowStatesText(Qt::WindowNoState), QStringLiteral("NoState"));
    // Names follow a fixed order, not the order of the flags in the call: Active is given first
    // and printed last.
    EXPECT_EQ(windowStatesText(Qt::WindowActive | Qt::WindowMinimized | Qt::WindowFullScreen),
        QStringLiteral("Minimized|FullScreen|Active"));
    // A hidden time of 0 is still written, while the -1 in the next call leaves the field out.
    EXPECT_EQ(
        describeTransition(QStringLiteral("s"), QWindow::Minimized, QWindow::Windowed, true, true, Qt::WindowActive, 0),
        QStringLiteral("surface=s from=Minimized to=Windowed exposed=1 active=1 state=Active minimized=0 occluded=0 "
                       "occluded_for_ms=0"));
    // from and to are both Windowed, yet the window counts as occluded, because it is minimized
    // and not exposed.
    EXPECT_EQ(describeTransition(
                  QStringLiteral("s"), QWindow::Windowed, QWindow::Windowed, false, false, Qt::WindowMinimized, -1),
        QStringLiteral(
            "surface=s from=Windowed to=Windowed exposed=0 active=0 state=Minimized minimized=1 occluded=1"));
}

} // namespace
