// The cover editor's window controller with the real cover session over a
// scripted export engine, and the real Vorlane.UI window on the private X
// screen: opening, raising, closing while the session is busy, and the chart
// switches that arrive during a load or after a close.
#include "CoverSessionFixture.h"

#include "../../RuntimeLogProbe.h"

#include "app/ui/cover/CoverExportWindow.h"
#include "app/ui/qml/VorlaneQmlImports.h"
#include "app/ui/shortcuts/ShortcutModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>

namespace vorlane::test {
namespace {

// Adds what the controller needs on top of the session fixture. The session under test is the one
// reached through the window, so make() is not called in these tests.
class CoverExportWindowTest : public CoverSessionTest {
protected:
    void SetUp() override
    {
        // The base has to be set up first, as useChart() works on its data. A test that needs
        // other difficulties calls useChart() again before opening the window.
        CoverSessionTest::SetUp();
        useChart("A", { 4, 5 });
    }
    void TearDown() override
    {
        // A controller that has closed is already deleted and the QPointer is null, so the delete
        // does nothing. One that is still alive must go before the base is torn down, because it
        // was given pointers to the engine and the playback slot.
        delete controller.data();
        CoverSessionTest::TearDown();
    }

    // Uses EXPECT throughout, because ASSERT needs a function returning void; callers therefore
    // check window() themselves. The returned reference is valid only until the controller deletes
    // itself after a close.
    ui::CoverExportWindow& openWindow(int difficultyId)
    {
        controller = new ui::CoverExportWindow(&engine, &playbackSlot, settings, shortcuts, QIcon());
        EXPECT_TRUE(controller->open(nullptr, difficultyId));
        EXPECT_TRUE(controller->window());
        if (controller->window()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window(), 10000));
        }
        return *controller;
    }

    // Runs `during` from inside the session's next event pass.
    void duringNextEventPass(std::function<void()> during)
    {
        // The call is queued, so it runs when events are next processed, even from inside a
        // function that spins the event loop. Whatever `during` captures by reference must still
        // exist then.
        QMetaObject::invokeMethod(qApp, std::move(during), Qt::QueuedConnection);
    }

    ui::WorkbenchSettings settings;
    ui::ShortcutModel shortcuts;
    QPointer<ui::CoverExportWindow> controller;
};

TEST_F(CoverExportWindowTest, OpensItsOwnWindowCentredAndRaisesItWithoutReloading)
{
    ui::CoverExportWindow& window = openWindow(5);
    QQuickWindow* quick = window.window();
    ASSERT_TRUE(quick);
    EXPECT_TRUE(quick->isVisible());
    EXPECT_EQ(quick->title(), u"Cover Editor"_s);
    EXPECT_TRUE(quick->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(quick->modality(), Qt::NonModal);
    EXPECT_EQ(quick->transientParent(), nullptr);
    const QRect available = quick->screen()->availableGeometry();
    // The wanted size is cut to the free screen area. On 1920 × 1080 it stays 1280 × 800 and the
    // window sits at an offset of 320, 140; on 1024 × 768 it fills the area with no offset.
    const QSize expected = QSize(1280, 800).boundedTo(available.size());
    EXPECT_EQ(quick->size(), expected);
    EXPECT_EQ(quick->position(), available.topLeft() + QPoint((available.width() - expected.width()) / 2,
                                                          (available.height() - expected.height()) / 2));
    EXPECT_EQ(quick->minimumSize(), QSize(784, 512)) << "the page's 784 and 480 + the 32 of the title bar";
    EXPECT_TRUE(window.session()->pageSessionActive());
    EXPECT_EQ(window.session()->selectedDifficultyId(), 5);
    EXPECT_EQ(quick->property("coverSession").value<QObject*>(), window.session());
    EXPECT_EQ(window.session()->uiRequestsObject(), window.uiRequests()) << "its own request service";

    // At 150 % the minimum grows with the scale.
    settings.setUiScalePercent(150);
    QCoreApplication::processEvents();
    // 784 × 1.5 = 1176 and 512 × 1.5 = 768, again limited to the screen so that the minimum never
    // exceeds the space there is.
    EXPECT_EQ(quick->minimumSize(), QSize(1176, 768).boundedTo(available.size()));
    settings.setUiScalePercent(100);

    // Raising restores a minimised window and loads nothing.
    const int builds = engine.builds;
    quick->showMinimized();
    QCoreApplication::processEvents();
    window.raise();
    QCoreApplication::processEvents();
    EXPECT_FALSE(quick->windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(quick->isVisible());
    EXPECT_EQ(engine.builds, builds);
}

// The top bar's difficulty strip: one button per difficulty with its name, the
// selected one checked, and a click that loads another.
TEST_F(CoverExportWindowTest, TheDifficultyStripShowsEachDifficultyAndAClickSelectsOne)
{
    // Replaces the two difficulties set up by the fixture. It has to come before openWindow(),
    // which loads the list.
    useChart("A", { 2, 4, 5 });
    ui::CoverExportWindow& window = openWindow(4);
    QQuickWindow* quick = window.window();
    ASSERT_TRUE(quick);
    QQuickItem* selector = quick->findChild<QQuickItem*>(u"coverDifficultySelector"_s);
    ASSERT_TRUE(selector);
    // Looks the buttons up afresh on each call, since QML may recreate them when the list changes.
    // Children without a difficultyId property, such as a Repeater, give an invalid QVariant and
    // are skipped.
    const auto buttons = [selector] {
        QList<QQuickItem*> found;
        for (QQuickItem* child : selector->childItems()) {
            if (child->property("difficultyId").isValid())
                found.append(child);
        }
        return found;
    };
    const QVariantList difficulties = window.session()->difficulties();
    ASSERT_EQ(difficulties.size(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttons().size() == 3; }, 5000));
    // Returns the ids of all checked buttons, so comparing with a list of one also fails when none
    // or two are checked.
    const auto checkedIds = [&] {
        QList<int> ids;
        for (QQuickItem* button : buttons()) {
            if (button->property("checked").toBool())
                ids.append(button->property("difficultyId").toInt());
        }
        return ids;
    };
    for (int i = 0; i < 3; ++i) {
        const QVariantMap row = difficulties.at(i).toMap();
        EXPECT_EQ(buttons().at(i)->property("text").toString(), row.value(u"name"_s).toString());
        EXPECT_EQ(buttons().at(i)->property("difficultyId").toInt(), row.value(u"id"_s).toInt());
    }
    EXPECT_EQ(checkedIds(), QList<int> { 4 });

    // The third button, difficulty 5. Its centre is converted to scene coordinates because the
    // click is sent to the window and not to the item.
    QQuickItem* target = buttons().at(2);
    const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mouseClick(quick, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.session()->selectedDifficultyId() == 5; }, 10000));
    // The id can change before the load is over, so the test also waits for the session to become
    // idle before it looks at the buttons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.session()->busy(); }, 10000));
    EXPECT_EQ(checkedIds(), QList<int> { 5 });
}

// The interface-scale keys work in this window and change the preferences it
// was given; full screen gives the page the whole window; on Linux the window
// never writes material regions.
TEST_F(CoverExportWindowTest, ScaleKeysAndFullScreen)
{
    ui::CoverExportWindow& window = openWindow(5);
    QQuickWindow* quick = window.window();
    ASSERT_TRUE(quick);
    // Shortcuts need an active window, and activation is granted by the window system some time
    // after the request, hence the wait.
    quick->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(quick, 10000));
    QQuickItem* titleBar = quick->findChild<QQuickItem*>(u"coverTitleBar"_s);
    QQuickItem* page = quick->findChild<QQuickItem*>(u"coverExportPage"_s);
    ASSERT_TRUE(titleBar && page);
    ASSERT_DOUBLE_EQ(titleBar->height(), 32);
    EXPECT_DOUBLE_EQ(page->y(), 32);

    // Ctrl+Alt+= goes up one step, from 100 to 110, and Ctrl+Alt+0 below returns to 100. Both
    // change the settings object that was handed to the controller.
    QTest::keyClick(quick, Qt::Key_Equal, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.uiScalePercent(), 110) << "the window's own scale keys";
    QTest::keyClick(quick, Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings.uiScalePercent(), 100);

    // Set before going full screen, so that the minimum heights below show the scale and the title
    // bar together.
    settings.setUiScalePercent(150);
    quick->showFullScreen();
    // The window system applies the state change asynchronously, so the test waits for it before
    // reading the layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quick->visibility() == QWindow::FullScreen; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(titleBar->isVisible());
    EXPECT_DOUBLE_EQ(titleBar->height(), 0);
    EXPECT_DOUBLE_EQ(page->y(), 0) << "the page starts at the window's top edge";
    const QRect available = quick->screen()->availableGeometry();
    EXPECT_EQ(quick->minimumHeight(), std::min(available.height(), 720)) << "480 × 150 %, no title bar";

    quick->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quick->visibility() != QWindow::FullScreen; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(titleBar->isVisible());
    // Back in a normal window the title bar counts again: (480 + 32) × 1.5 = 768, against 720 in
    // full screen.
    EXPECT_EQ(quick->minimumHeight(), std::min(available.height(), 768));
    settings.setUiScalePercent(100);

    QObject* chrome = quick->property("windowChrome").value<QObject*>();
    ASSERT_NE(chrome, nullptr);
    EXPECT_TRUE(chrome->property("materialRegions").toList().isEmpty()) << "never written on Linux";
}

TEST_F(CoverExportWindowTest, QmlWarningsOfItsEngineGoToTheRuntimeLog)
{
    ui::CoverExportWindow& window = openWindow(5);
    ASSERT_TRUE(window.window());
    QQmlEngine* qml = qmlEngine(window.window());
    ASSERT_NE(qml, nullptr);
    // The runtime channel is a debug switch, off unless asked for.
    logging::LogSwitches::runtimeDebugOutput = true;
    // The switch is global, so it must be reset for the tests that follow. The guard does that
    // even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { logging::LogSwitches::runtimeDebugOutput = false; });
    const RuntimeLogProbe log;
    QQmlError warning;
    warning.setUrl(QUrl(u"qrc:/qt/qml/Vorlane/UI/CoverExportPage.qml"_s));
    warning.setLine(12);
    warning.setDescription(u"scripted cover warning"_s);
    // Emitting the engine's own signal exercises the connection to the log without the need for a
    // QML file that is really broken.
    emit qml->warnings({ warning });
    // Other messages may reach the log too, so only lines with the scripted text are counted.
    // Exactly one means that the warning is neither lost nor logged twice.
    const QStringList lines = log.lines().filter(u"scripted cover warning"_s);
    ASSERT_EQ(lines.size(), 1) << qPrintable(log.lines().join(u'\n'));
    EXPECT_TRUE(lines.first().contains(u" INFO "_s, Qt::CaseInsensitive)) << qPrintable(lines.first());
    EXPECT_TRUE(lines.first().contains(u"[runtime/cover_window] "_s)) << qPrintable(lines.first());
    EXPECT_TRUE(lines.first().contains(u"CoverExportPage.qml:12"_s)) << qPrintable(lines.first());
}

TEST_F(CoverExportWindowTest, ACloseWhileTheExportSpinsWaitsAndThenFlushes)
{
    ui::CoverExportWindow& window = openWindow(5);
    QQuickWindow* quick = window.window();
    ui::CoverExportSession* cover = window.session();
    QSignalSpy destroyed(&window, &QObject::destroyed);
    // Leaves a change pending with the timer running, so that the close has something to store.
    cover->setBackgroundBrightness(0.8);
    ASSERT_TRUE(cover->persistTimerActive());

    bool shownDuringExport = false;
    bool busyDuringExport = false;
    // Queued now and run by the event loop that exportCover() spins. It tries both ways of
    // closing, through the window and through the controller, while the session is busy.
    duringNextEventPass([&] {
        busyDuringExport = cover->busy();
        quick->close();
        window.close();
        shownDuringExport = quick->isVisible();
    });
    cover->exportCover();
    EXPECT_TRUE(busyDuringExport) << "the close came while the export ran";
    EXPECT_TRUE(shownDuringExport) << "neither close hides the window while busy";
    // It is the controller's close() that records the request. The next test shows that a refused
    // close of the window alone leaves no mark.
    EXPECT_TRUE(window.closeRequested());

    // Busy has fallen: the queued close hides the window, stores the change and goes once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed.count() > 0; }, 10000));
    // A further round of events gives a second deletion the chance to show up before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(controller.isNull());
    EXPECT_DOUBLE_EQ(globalSection().value("background"_L1).toObject().value("brightness"_L1).toDouble(), 0.8)
        << "the pending design was written when the page session ended";
}

TEST_F(CoverExportWindowTest, ClosingWhileIdleGoesAtOnceAndTheWindowRefusesWhileBusy)
{
    ui::CoverExportWindow& window = openWindow(5);
    QQuickWindow* quick = window.window();
    QSignalSpy destroyed(&window, &QObject::destroyed);

    // The window's closing check: refused while busy, whoever asks.
    bool refused = false;
    // The handler runs inside the load, at the moment busy rises, which is the one point where a
    // close has to be refused. The fall emits the same signal and is filtered out by the check.
    QObject::connect(window.session(), &ui::CoverExportSession::busyChanged, quick, [&] {
        if (window.session()->busy()) {
            quick->close();
            refused = quick->isVisible();
        }
    });
    window.session()->selectDifficulty(4);
    EXPECT_TRUE(refused);
    // Had the refused attempt queued a close for later, it would run here and hide the window.
    QCoreApplication::processEvents();
    EXPECT_TRUE(quick->isVisible());
    EXPECT_FALSE(window.closeRequested()) << "a refused close records nothing";

    // Idle: the same close goes through the controller.
    quick->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed.count() > 0; }, 10000));
    EXPECT_EQ(destroyed.count(), 1);
}

TEST_F(CoverExportWindowTest, AChartSwitchDuringALoadIsAppliedAfterItWithTheLastDifficulty)
{
    useChart("A", { 3, 4, 5 });
    ui::CoverExportWindow& window = openWindow(3);
    ui::CoverExportSession* cover = window.session();
    ASSERT_EQ(cover->selectedDifficultyId(), 3);
    // Recording starts after the window has opened, so the initial 3 is not in the list and a
    // later 3 could only come from the first request.
    QList<int> shown;
    QObject::connect(cover, &ui::CoverExportSession::selectedDifficultyIdChanged, cover,
        [&] { shown.append(cover->selectedDifficultyId()); });

    // Two chart switches arrive while difficulty 4 loads; only the last one is applied, after the load.
    bool requested = false;
    // The flag is needed because applying the request starts another load, which raises busy
    // again. Without it the handler would ask for 3 and 5 anew on each load.
    QObject::connect(cover, &ui::CoverExportSession::busyChanged, cover, [&] {
        if (!cover->busy() || requested)
            return;
        requested = true;
        window.requestDifficulty(3);
        window.requestDifficulty(5);
    });
    // The load runs inside this call, and so do both requests. When it returns, difficulty 4 is
    // complete and the last request still waits for the event loop.
    cover->selectDifficulty(4);
    ASSERT_TRUE(requested);
    EXPECT_EQ(cover->selectedDifficultyId(), 4) << "nothing reloads inside the load";
    ASSERT_TRUE(QTest::qWaitFor([&] { return cover->selectedDifficultyId() == 5; }, 10000));
    QCoreApplication::processEvents();
    // The request for 3 was replaced by the one for 5 before it could be applied, so 3 never
    // appears.
    EXPECT_EQ(shown, (QList<int> { 4, 5 }));

    // After a close request a switch is ignored.
    const int builds = engine.builds;
    QSignalSpy destroyed(&window, &QObject::destroyed);
    window.close();
    // The controller still exists at this point, as its deletion waits for the event loop. The
    // request must be dropped because of the close, and the unchanged build counter shows that
    // nothing was loaded.
    window.requestDifficulty(3);
    EXPECT_EQ(engine.builds, builds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed.count() > 0; }, 10000));
}

} // namespace
} // namespace vorlane::test
