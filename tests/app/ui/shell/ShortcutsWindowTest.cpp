// The window-wide preview and chart keys in the real editor window, in the
// main window and in the detached preview window.
#include "MainWindowFixture.h"
#include "app/ui/shortcuts/ShortcutRegistry.h"

#include <QtTest/qtestkeyboard.h>

#include <functional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

class ShortcutsWindowTest : public MainWindowTest {
protected:
    // The window on a copy of the demo chart, ready for the preview keys.
    bool startForKeys()
    {
        QQuickWindow* window = start(demoChartCopy());
        return window && QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, test::loadScaledMs(5000))
            && QTest::qWaitFor([&] { return flag("playbackCommandsEnabled"); }, test::loadScaledMs(5000))
            && QTest::qWaitFor(
                [&] { return preview()->property("durationSeconds").toDouble() > 10.0; }, test::loadScaledMs(10000));
    }
    QObject* preview() { return m_bootstrap->context()->preview(); }
    bool playing() { return preview()->property("playing").toBool(); }
    double rate() { return preview()->property("rate").toDouble(); }
    // A press of `key` in `window`, then `repeats` auto-repeated presses, then the release.
    static void hold(QWindow* window, int key, Qt::KeyboardModifiers modifiers, int repeats)
    {
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, QString(), false);
        for (int i = 0; i < repeats; ++i)
            qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, QString(), true);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, QString(), false);
        QCoreApplication::processEvents();
    }
    // A machine without a sound device says so at the first play of a run, in
    // a notice that has the keyboard until Escape leaves it; then `focus` has
    // the keyboard again.
    void leaveNoSoundNotice(QQuickItem* focus)
    {
        QObject* notice = m_bootstrap->rootWindow()->findChild<QObject*>(u"uiRequestNoticeDialog"_s);
        if (!notice
            || !QTest::qWaitFor([&] { return notice->property("opened").toBool(); }, test::loadScaledMs(3000)))
            return;
        key(Qt::Key_Escape, Qt::NoModifier);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !notice->property("visible").toBool(); }, test::loadScaledMs(5000)));
        focus->forceActiveFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focus->hasActiveFocus(); }, test::loadScaledMs(2000)));
    }
    // Stops the preview and puts the playhead back at the start.
    void rest()
    {
        if (playing())
            preview()->setProperty("playing", false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !playing(); }, test::loadScaledMs(10000)));
        preview()->setProperty("positionSeconds", 0.0);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return preview()->property("positionSeconds").toDouble() < 1e-6; }, test::loadScaledMs(5000)));
    }
};

} // namespace

// Ctrl+Shift+X toggles play and pause and Ctrl+Shift+C stops or plays, from
// the preview and from the source editor alike; Ctrl+P and Ctrl+O step the
// rate up and down its ladder.
TEST_F(ShortcutsWindowTest, PreviewKeysPlayStopAndStepTheRateFromThePreviewAndTheEditor)
{
    ASSERT_TRUE(startForKeys());
    QQuickWindow* window = m_bootstrap->rootWindow();
    QQuickItem* area = item("sourceArea");
    QQuickItem* pane = item("workspacePreviewPane");
    ASSERT_TRUE(area && pane);
    const struct {
        const char* name;
        QQuickItem* focus;
    } places[] = { { "the preview", pane }, { "the source editor", area } };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        ASSERT_NO_FATAL_FAILURE(rest());
        place.focus->forceActiveFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return place.focus->hasActiveFocus(); }, test::loadScaledMs(2000)));
        const QString text = area->property("text").toString();

        // Toggle: plays, then pauses where it was.
        key(Qt::Key_X, ctrlShift);
        EXPECT_TRUE(QTest::qWaitFor([&] { return playing(); }, test::loadScaledMs(10000))) << "Ctrl+Shift+X plays";
        ASSERT_NO_FATAL_FAILURE(leaveNoSoundNotice(place.focus));
        const double started = preview()->property("positionSeconds").toDouble();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return preview()->property("positionSeconds").toDouble() > started; }, test::loadScaledMs(5000)))
            << "the playhead moves";
        key(Qt::Key_X, ctrlShift);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !playing(); }, test::loadScaledMs(10000))) << "Ctrl+Shift+X pauses";
        const double paused = preview()->property("positionSeconds").toDouble();
        EXPECT_GT(paused, 0.0) << "a pause keeps the playhead where it is";

        // Stop or play: plays from there, then stops back where the playback started.
        key(Qt::Key_C, ctrlShift);
        EXPECT_TRUE(QTest::qWaitFor([&] { return playing(); }, test::loadScaledMs(10000))) << "Ctrl+Shift+C plays";
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return preview()->property("positionSeconds").toDouble() > paused + 0.05; }, test::loadScaledMs(5000)))
            << "the playhead moves on from the pause";
        key(Qt::Key_C, ctrlShift);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !playing(); }, test::loadScaledMs(10000))) << "Ctrl+Shift+C stops";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return std::abs(preview()->property("positionSeconds").toDouble() - paused) < 0.05; },
                test::loadScaledMs(5000)))
            << "stopped at " << preview()->property("positionSeconds").toDouble() << ", started at " << paused;

        // The rate ladder: 1 → 1.25 → 1.5, then down again.
        preview()->setProperty("rate", 1.0);
        const struct {
            int key;
            double rate;
        } steps[]
            = { { Qt::Key_P, 1.25 }, { Qt::Key_P, 1.5 }, { Qt::Key_O, 1.25 }, { Qt::Key_O, 1.0 }, { Qt::Key_O, 0.75 } };
        for (const auto& step : steps) {
            key(step.key, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(rate() - step.rate) < 1e-9; }, test::loadScaledMs(3000)))
                << "rate " << rate() << ", wanted " << step.rate;
        }
        preview()->setProperty("rate", 1.0);
        EXPECT_EQ(area->property("text").toString(), text) << "no key reached the chart text";
        EXPECT_TRUE(place.focus->hasActiveFocus());
    }
    (void)window;
}

// The normalize command has no key of its own; bound to one, the key rewrites
// the chart with the stored options, as the dialog would with them, and opens
// no dialog.
TEST_F(ShortcutsWindowTest, ABoundNormalizeKeyRewritesTheChartWithTheStoredOptions)
{
    ASSERT_TRUE(startForKeys());
    ShortcutModel& shortcuts = m_bootstrap->context()->shortcutModel();
    QObject* view = item("mainView");
    QQuickItem* area = item("sourceArea");
    QObject* dialog = lateObject("shellNormalizeOptionsDialog");
    ASSERT_TRUE(view && area && dialog);
    const QString before = area->property("text").toString();
    // Not the defaults: every section on one line.
    QMetaObject::invokeMethod(document(), "setNormalizeOptions",
        Q_ARG(QVariantMap,
            (QVariantMap { { u"reduceTo384Grid"_s, false }, { u"sectionMeasureCount"_s, 0 },
                { u"syntax"_s, u"compact_single_line"_s } })));

    // Unbound, nothing happens.
    item("workspacePreviewPane")->forceActiveFocus();
    key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    QTest::qWait(test::loadScaledMs(100));
    EXPECT_EQ(area->property("text").toString(), before);

    ASSERT_TRUE(shortcuts.setShortcutText(u"editor.normalize_chart"_s, u"Ctrl+Alt+N"_s));
    QCoreApplication::processEvents();
    key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() != before; }, test::loadScaledMs(5000)));
    const QString byKey = area->property("text").toString();
    EXPECT_FALSE(dialog->property("visible").toBool()) << "no dialog";
    shortcuts.resetShortcut(u"editor.normalize_chart"_s);

    // The dialog, opened on the same stored options, gives the same text.
    area->forceActiveFocus();
    QMetaObject::invokeMethod(area, "undo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() == before; }, test::loadScaledMs(5000)));
    QMetaObject::invokeMethod(view, "openNormalizeDialog");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, test::loadScaledMs(5000)));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() != before; }, test::loadScaledMs(5000)));
    EXPECT_EQ(area->property("text").toString(), byKey);
}

// Space stands back when the user's shortcuts file also binds it to another
// action: then it runs only that action.
TEST_F(ShortcutsWindowTest, SpaceBoundToAnotherActionRunsOnlyThatAction)
{
    ASSERT_TRUE(startForKeys());
    QQuickWindow* window = m_bootstrap->rootWindow();
    ShortcutModel& shortcuts = m_bootstrap->context()->shortcutModel();
    QQuickItem* area = item("sourceArea");
    ASSERT_NE(area, nullptr);
    const QString row = u"1,2,3,4,5,6,7,8,"_s;
    const QString before = area->property("text").toString();
    const int at = int(before.indexOf(row));
    ASSERT_GE(at, 0);
    area->forceActiveFocus();
    QMetaObject::invokeMethod(area, "select", Q_ARG(int, at), Q_ARG(int, int(at + row.size())));
    item("workspacePreviewPane")->forceActiveFocus();
    QObject* input = window->property("inputContext").value<QObject*>();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return input->property("nonTextCommandsAllowed").toBool(); }, test::loadScaledMs(5000)));
    QObject* space
        = window->findChild<QObject*>(u"shortcutBindings"_s)->findChild<QObject*>(u"previewPlayPauseNonTextShortcut"_s);
    ASSERT_NE(space, nullptr);
    ASSERT_TRUE(space->property("enabled").toBool());

    // Written into the file as a user may have written it: the play key keeps Space too.
    ShortcutRegistry& registry = ShortcutRegistry::instance();
    ASSERT_TRUE(registry.setShortcutText(u"transform.mirror_lr"_s, u"Space"_s));
    shortcuts.reload();
    QCoreApplication::processEvents();
    ASSERT_EQ(shortcuts.sequence(u"preview.play_pause_non_text"_s), u"Space"_s);
    ASSERT_EQ(shortcuts.sequence(u"transform.mirror_lr"_s), u"Space"_s);
    EXPECT_FALSE(space->property("enabled").toBool()) << "the play key stands back";
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() != before; }, test::loadScaledMs(5000)))
        << "Space ran nothing";
    EXPECT_EQ(area->property("text").toString().mid(at, row.size()), u"8,7,6,5,4,3,2,1,"_s);
    QTest::qWait(test::loadScaledMs(200));
    EXPECT_FALSE(playing()) << "Space also played";

    ASSERT_TRUE(registry.resetShortcut(u"transform.mirror_lr"_s));
    shortcuts.reload();
    QCoreApplication::processEvents();
    item("workspacePreviewPane")->forceActiveFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return input->property("nonTextCommandsAllowed").toBool(); }, test::loadScaledMs(5000)));
    EXPECT_TRUE(space->property("enabled").toBool());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return playing(); }, test::loadScaledMs(10000))) << "Space plays again";
    ASSERT_NO_FATAL_FAILURE(rest());
}

// The detached preview window has the preview keys of its own: the rate keys
// repeat while held, the stop-or-play key acts once; its Close key docks the
// preview again.
TEST_F(ShortcutsWindowTest, TheDetachedWindowsPreviewKeysRepeatAsTheirsDoAndItsCloseKeyDocks)
{
    ASSERT_TRUE(startForKeys());
    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    detached->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(detached));
    QObject* keys = detached->findChild<QObject*>(u"detachedPreviewShortcuts"_s);
    ASSERT_NE(keys, nullptr);
    const auto shortcut = [&](const char* name) { return keys->findChild<QObject*>(QLatin1String(name)); };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

    const struct {
        const char* name;
        const char* shortcut;
        int key;
        Qt::KeyboardModifiers modifiers;
        int repeats;
        int activations;
    } cases[] = {
        { "Ctrl+P held", "previewSpeedUpShortcut", Qt::Key_P, Qt::ControlModifier, 2, 3 },
        { "Ctrl+O held", "previewSpeedDownShortcut", Qt::Key_O, Qt::ControlModifier, 1, 2 },
        { "Ctrl+Shift+X held", "previewPlayPauseGlobalShortcut", Qt::Key_X, ctrlShift, 2, 1 },
        { "Ctrl+Shift+C held", "previewStopOrPlayShortcut", Qt::Key_C, ctrlShift, 2, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(rest());
        preview()->setProperty("rate", 1.0);
        QObject* target = shortcut(c.shortcut);
        ASSERT_NE(target, nullptr);
        QSignalSpy activated(target, SIGNAL(activated()));
        hold(detached, c.key, c.modifiers, c.repeats);
        EXPECT_EQ(activated.count(), c.activations);
        if (c.key == Qt::Key_P) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(rate() - 2.0) < 1e-9; }, test::loadScaledMs(3000)))
                << rate();
        } else if (c.key == Qt::Key_O) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(rate() - 0.5) < 1e-9; }, test::loadScaledMs(3000)))
                << rate();
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return playing(); }, test::loadScaledMs(10000))) << "acted once: playing";
        }
    }
    ASSERT_NO_FATAL_FAILURE(rest());
    preview()->setProperty("rate", 1.0);

    // The Close key closes the window, which docks the preview.
    detached->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(detached));
    QTest::keySequence(detached, QKeySequence::Close);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, test::loadScaledMs(5000)));
    EXPECT_FALSE(settings().previewDetached());
}
