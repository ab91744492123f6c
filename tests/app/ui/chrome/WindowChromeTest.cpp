/*
 * Checks where a window opens, what is stored about its place and how that place comes back, using
 * real QWindow objects and a real preferences file. The usual path is to write a preferences
 * document, attach a WindowChrome to a window under a key, and then compare the window's geometry,
 * or the stored JSON after saveWindowState. Attaching applies the saved rectangle, while
 * showRestored brings back the maximised state, and a save records a place only once the window
 * was shown. The preferences file is shared between tests, so a test that depends on it rewrites
 * it first. The two table tests call static functions and need no window.
 */
#include "app/ui/chrome/WindowChrome.h"
#include "RuntimeLogProbe.h"
#include "app/ui/chrome/PlatformChrome.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <QtGui/private/qhighdpiscaling_p.h>

#include <gtest/gtest.h>

#include <climits>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Initialised before main, so the routing call has run before the first test starts.
const QString kLogPath = test::routeRuntimeLogToTestFile();

// Replaces the whole file, so no state saved by an earlier test is left over.
void writePreferences(const QByteArray& json)
{
    // The application's name is part of the AppConfigLocation path, so it has to be set before the
    // path is asked for.
    QCoreApplication::setApplicationName(u"Vorlane"_s);
    test::writeFileBytes(
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(u"preferences_v2.json"_s),
        json);
}

// Stores a window state as an earlier run would have left it, in the shape that storedRect reads
// back. Only the entry under `key` is replaced; the other windows' entries in "ui" stay.
void saveState(const QString& key, const QRect& rect, const QString& screen, bool maximized)
{
    app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert(key,
            QJsonObject { { "normal_geometry"_L1,
                              QJsonObject { { "x"_L1, rect.x() }, { "y"_L1, rect.y() }, { "width"_L1, rect.width() },
                                  { "height"_L1, rect.height() } } },
                { "screen_name"_L1, screen }, { "maximized"_L1, maximized } });
        // toObject() gave a copy, so the changed "ui" object must be put back or the new entry
        // would be lost.
        document.insert("ui"_L1, ui);
    });
}

// A missing key, or a value that is not an object, gives an empty object, so isEmpty() on the
// result means that nothing usable is stored.
QJsonObject storedState(const QString& key)
{
    return app_preferences::readPreferencesDocument().value("ui"_L1).toObject().value(key).toObject();
}

// Asked anew at each call, because the area changes with the scale factor: 800 wide at 1, but 400
// wide at 2.
QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Missing or non-numeric members read as 0, so a state that was never stored gives a rectangle of
// zero size and cannot match a real one.
QRect storedRect(const QString& key)
{
    const QJsonObject geometry = storedState(key).value("normal_geometry"_L1).toObject();
    return QRect(geometry.value("x"_L1).toInt(), geometry.value("y"_L1).toInt(), geometry.value("width"_L1).toInt(),
        geometry.value("height"_L1).toInt());
}

// A window with its chrome under `key`, given `size` first when it is valid.
struct ChromedWindow {
    explicit ChromedWindow(const QString& key, QSize size = QSize())
    {
        // The size has to be set before the attach: the attach may apply a saved rectangle, which
        // a later resize would overwrite.
        if (size.isValid())
            window.resize(size);
        chrome.attach(&window, key);
    }
    // Declared before the chrome, so it is destroyed after it and the chrome never outlives its
    // window here.
    QWindow window;
    WindowChrome chrome;
};

// The program as if started with QT_SCALE_FACTOR set, for the scope.
class ScaleFactor {
public:
    // The factor is global to the process and reached through Qt's private header. The destructor
    // sets it to 1, not to an earlier value, so these scopes must not be nested.
    explicit ScaleFactor(qreal factor) { QHighDpiScaling::setGlobalFactor(factor); }
    ~ScaleFactor() { QHighDpiScaling::setGlobalFactor(1); }
    // A copy's destructor would reset the global factor while the first object's scope still runs.
    ScaleFactor(const ScaleFactor&) = delete;
    ScaleFactor& operator=(const ScaleFactor&) = delete;
};

} // namespace

// The size is settled first, raised to the minimum and then capped by the area, and the position
// follows from the final size. A rectangle at x 700 and 400 wide would end at 1099, past 899, so
// it moves to 899 + 1 - 400 = 500.
TEST(WindowChrome, FitIntoAreaTable)
{
    const QRect area(100, 50, 800, 600); // right 899, bottom 649
    const struct {
        const char* name;
        QRect saved;
        QSize minimum;
        // When false only the size is fitted: the last case is cut from 2000 to 800 wide but stays
        // at x -500, outside the area.
        bool move;
        QRect expected;
    } cases[] = {
        { "inside stays", QRect(200, 100, 400, 300), QSize(0, 0), true, QRect(200, 100, 400, 300) },
        { "larger than the area is cut", QRect(0, 0, 2000, 1500), QSize(0, 0), true, QRect(100, 50, 800, 600) },
        { "left of the area moves to its edge", QRect(-500, 100, 400, 300), QSize(0, 0), true,
            QRect(100, 100, 400, 300) },
        { "right edge uses right + 1 - width", QRect(700, 100, 400, 300), QSize(0, 0), true,
            QRect(500, 100, 400, 300) },
        { "exactly at the right edge stays", QRect(500, 349, 400, 300), QSize(0, 0), true, QRect(500, 349, 400, 300) },
        { "minimum size wins over a small rect", QRect(200, 100, 100, 80), QSize(300, 200), true,
            QRect(200, 100, 300, 200) },
        { "minimum size is capped by the area", QRect(200, 100, 100, 80), QSize(1000, 900), true,
            QRect(100, 50, 800, 600) },
        { "resize only keeps the position", QRect(-500, 100, 2000, 300), QSize(0, 0), false,
            QRect(-500, 100, 800, 300) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowChrome::fitIntoArea(c.saved, area, c.minimum, c.move), c.expected) << c.name;
}

// The right side is tried first, then the left, with a gap of 8. For an anchor from 0 to 1000 the
// window starts at 1008 and ends at 1568, within 1600. For one from 600 to 1600 only the left has
// room, at 600 - 8 - 560 = 32. When neither fits, the window goes against the area's edge on the
// roomier side, overlapping the anchor: 1600 - 560 = 1040, and at the bottom, 1000 - 680 = 320.
TEST(WindowChrome, BesidePositionTable)
{
    const QRect area(0, 0, 1600, 1000); // right 1599, bottom 999
    const QSize preview(560, 680);
    const struct {
        const char* name;
        QRect anchor;
        QSize size;
        QPoint expected;
    } cases[] = {
        { "room on the right: 8 beside it, tops level", QRect(0, 0, 1000, 800), preview, QPoint(1008, 0) },
        { "the right first when both sides fit", QRect(600, 100, 300, 300), preview, QPoint(908, 100) },
        { "only the left fits", QRect(600, 100, 1000, 800), preview, QPoint(32, 100) },
        { "the top kept inside the area", QRect(0, 500, 900, 500), preview, QPoint(908, 320) },
        { "no side fits: the roomier right, at the bottom", QRect(0, 0, 1280, 800), preview, QPoint(1040, 320) },
        { "no side fits: the roomier left, at the bottom", QRect(400, 0, 1200, 800), preview, QPoint(0, 320) },
        { "taller than the area: from its top", QRect(0, 0, 800, 600), QSize(560, 1200), QPoint(808, 0) },
        { "exactly room on the right", QRect(0, 0, 1032, 800), preview, QPoint(1040, 0) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowChrome::besidePosition(c.anchor, c.size, area), c.expected) << c.name;
}

// A window with nothing saved goes beside its anchor once; after it was
// shown, and for a window restored from its saved place, the place stays.
TEST(WindowChrome, AWindowWithoutASavedPlaceOpensBesideItsAnchorOnce)
{
    writePreferences(R"({"ui":{}})");
    QWindow main;
    main.setGeometry(10, 20, 300, 400);
    ChromedWindow preview(u"preview_window"_s, QSize(200, 250));
    preview.chrome.placeBesideOnce(&main);
    // The anchor starts at 10 and is 300 wide, so with the gap of 8 the window lands at 318, its
    // top level with the anchor's at 20.
    EXPECT_EQ(preview.window.geometry(), QRect(318, 20, 200, 250));
    EXPECT_EQ(preview.chrome.normalGeometry(), preview.window.geometry());

    preview.chrome.showRestored();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview.window));
    // Stands for the user moving the window; the short wait after it lets pending events reach the
    // chrome before the window is hidden.
    preview.window.setPosition(500, 300);
    QTest::qWait(20);
    preview.window.hide();
    // The anchor moves too, so placing the window beside it again would give a visibly different
    // position.
    main.setPosition(0, 0);
    preview.chrome.placeBesideOnce(&main);
    EXPECT_EQ(preview.window.position(), QPoint(500, 300)) << "shown once, it keeps its place";
    // Leaves a saved place for the next window, which is attached under the same key.
    preview.chrome.saveWindowState();

    ChromedWindow restored(u"preview_window"_s, QSize(200, 250));
    restored.chrome.placeBesideOnce(&main);
    EXPECT_EQ(restored.window.position(), QPoint(500, 300)) << "its saved place wins";

    // Without a window, or without an anchor, the call must do nothing. The first case passes
    // simply by returning, the second by leaving the geometry as it was.
    WindowChrome unattached;
    unattached.placeBesideOnce(&main);
    QWindow lone;
    WindowChrome loneChrome;
    loneChrome.attach(&lone, QString());
    const QRect before = lone.geometry();
    loneChrome.placeBesideOnce(nullptr);
    EXPECT_EQ(lone.geometry(), before);
}

// Saving a window that was never shown stores no place for it: the next run
// still puts it beside its anchor, and a place saved by an earlier run stays.
TEST(WindowChrome, AWindowNeverShownSavesNoPlace)
{
    writePreferences(R"({"ui":{}})");
    QWindow main;
    main.setGeometry(10, 20, 300, 400);
    // The temporary lives to the end of the statement: it is attached, saved without being shown,
    // and destroyed.
    ChromedWindow(u"preview_window"_s, QSize(200, 250)).chrome.saveWindowState();
    EXPECT_TRUE(storedState(u"preview_window"_s).isEmpty());
    {
        // The save before this must not have left an entry, or the attach would restore it and
        // placeBesideOnce would leave the window there.
        ChromedWindow preview(u"preview_window"_s, QSize(200, 250));
        preview.chrome.placeBesideOnce(&main);
        EXPECT_EQ(preview.window.geometry(), QRect(318, 20, 200, 250));
    }

    const QRect saved(available().topLeft() + QPoint(200, 100), QSize(200, 250));
    saveState(u"preview_window"_s, saved, QGuiApplication::primaryScreen()->name(), false);
    // Here an entry exists and is restored, but the window is still never shown, so saving must
    // neither remove nor alter it.
    ChromedWindow(u"preview_window"_s).chrome.saveWindowState();
    EXPECT_EQ(storedRect(u"preview_window"_s), saved);
}

TEST(WindowChrome, RestoresIntoTheScreenAndFallsBackForMissingScreens)
{
    writePreferences(R"({"ui":{}})");
    const QRect area = available();
    const QString screenName = QGuiApplication::primaryScreen()->name();
    // The second case reaches from 100 left of the area to 200 inside it. Its centre is on the
    // screen, so that screen is chosen and the window moves right to the edge. The third lies
    // wholly outside and is larger than the screen, so it is cut to the full area of the window's
    // own screen.
    const struct {
        const char* name;
        QRect saved;
        QString screen;
        QSize minimum;
        QRect expected;
    } cases[] = {
        { "saved on this screen", QRect(area.x() + 10, area.y() + 20, 300, 200), screenName, QSize(),
            QRect(area.x() + 10, area.y() + 20, 300, 200) },
        { "screen gone: the one at the centre", QRect(area.x() - 100, area.y() + 20, 300, 200), u"gone"_s, QSize(),
            QRect(area.x(), area.y() + 20, 300, 200) },
        { "nowhere: the window's own screen", QRect(-5000, -5000, 5000, 5000), u"gone"_s, QSize(), area },
        { "minimum size held", QRect(area.x(), area.y(), 50, 40), screenName, QSize(200, 150),
            QRect(area.x(), area.y(), 200, 150) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saveState(u"main_window"_s, c.saved, c.screen, false);
        QWindow window;
        // A default QSize is invalid, which marks the cases that set no minimum.
        if (c.minimum.isValid())
            window.setMinimumSize(c.minimum);
        WindowChrome chrome;
        chrome.attach(&window, u"main_window"_s);
        EXPECT_EQ(chrome.normalGeometry(), c.expected);
        EXPECT_EQ(window.geometry(), c.expected);
        // The chrome reports the screen the window is really on, even where the saved name was
        // "gone".
        EXPECT_EQ(chrome.screenName(), screenName);
        EXPECT_EQ(window.screen(), QGuiApplication::primaryScreen());
    }
}

// The offscreen screen is 800 × 600; at a scale factor of 2 the program sees 400 × 300.
TEST(WindowChrome, AFirstStartFitsTheWindowIntoItsScreenAtEveryScaleFactor)
{
    writePreferences(R"({"ui":{}})");
    for (const qreal factor : { 1.0, 2.0 }) {
        SCOPED_TRACE(factor);
        // Made before the window, so the window is destroyed while the factor it was created under
        // still holds.
        const ScaleFactor scale(factor);
        const QRect area = available();
        ASSERT_EQ(area.width(), qRound(800 / factor));
        QWindow window;
        window.setMinimumSize(QSize(300, 200));
        // Larger than the screen at both factors, so the result must be the whole area: 800 × 600
        // at 1 and 400 × 300 at 2. The minimum size is below both and does not interfere.
        window.resize(1280, 800);
        WindowChrome chrome;
        chrome.attach(&window, u"main_window"_s);
        EXPECT_TRUE(area.contains(window.geometry())) << window.geometry().width() << "x" << window.geometry().height();
        EXPECT_EQ(window.geometry().size(), area.size());
        EXPECT_EQ(chrome.normalGeometry(), window.geometry());
        EXPECT_EQ(chrome.availableSize(), area.size());
    }
}

// The saved rectangle is in device pixels: what one scale factor wrote comes
// back over the same pixels at another, never below the window's minimum size.
TEST(WindowChrome, TheSavedRectangleCoversTheSamePixelsAtAnotherScaleFactor)
{
    writePreferences(R"({"ui":{}})");
    {
        QWindow window;
        WindowChrome chrome;
        chrome.attach(&window, u"main_window"_s);
        window.setGeometry(40, 20, 640, 480);
        // The window must have been shown, or the save below would store no place.
        chrome.showRestored();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        chrome.saveWindowState();
    }
    EXPECT_EQ(storedRect(u"main_window"_s), QRect(40, 20, 640, 480));
    {
        const ScaleFactor scale(2);
        QWindow window;
        WindowChrome chrome;
        chrome.attach(&window, u"main_window"_s);
        // Half of each stored number, as one unit covers two device pixels at a factor of 2. The
        // save multiplies by 2 again, which is why the stored rectangle stays the same.
        EXPECT_EQ(window.geometry(), QRect(20, 10, 320, 240));
        chrome.showRestored();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        chrome.saveWindowState();
        EXPECT_EQ(storedRect(u"main_window"_s), QRect(40, 20, 640, 480)) << "written back unchanged";

        QWindow large;
        // Larger than the restored 320 × 240, so the minimum decides the size. From 20, 10 the
        // window then reaches 380 and 290, still within 400 × 300.
        large.setMinimumSize(QSize(360, 280));
        WindowChrome largeChrome;
        largeChrome.attach(&large, u"main_window"_s);
        EXPECT_EQ(large.size(), QSize(360, 280)) << "the minimum size holds";
        EXPECT_TRUE(available().contains(large.geometry()));
    }
    // The scale's scope has ended, so this window is restored at a factor of 1 from what was saved
    // at 2.
    QWindow window;
    WindowChrome chrome;
    chrome.attach(&window, u"main_window"_s);
    EXPECT_EQ(window.geometry(), QRect(40, 20, 640, 480));
}

// The saved numbers may be anything that JSON can hold. Adding x and width in the third case gives
// 4294966000, more than an int can hold, so the restore must not depend on such a sum fitting.
TEST(WindowChrome, AnAbsurdSavedRectangleComesBackInsideTheScreen)
{
    writePreferences(R"({"ui":{}})");
    const QString screenName = QGuiApplication::primaryScreen()->name();
    const struct {
        const char* name;
        QByteArray geometry;
        QByteArray screen;
    } cases[] = {
        { "negative position", R"({"x":-4000,"y":-3000,"width":500,"height":400})", "\"" + screenName.toUtf8() + "\"" },
        { "huge size", R"({"x":0,"y":0,"width":2000000000,"height":2000000000})", "\"" + screenName.toUtf8() + "\"" },
        { "at the far end of the coordinates", R"({"x":2147483000,"y":2147483000,"width":2147483000,"height":640})",
            "\"gone\"" },
        { "on a screen that is gone", R"({"x":5000,"y":4000,"width":500,"height":400})", "\"gone\"" },
        { "negative size", R"({"x":10,"y":10,"width":-500,"height":-400})", "\"gone\"" },
        { "not numbers", R"({"x":"left","y":null,"width":1e300,"height":[1]})", "7" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is put together as text because saveState takes a QRect and a QString, which
        // cannot express a string for x, a null, 1e300 or a number as the screen's name.
        const QByteArray state = R"({"normal_geometry":)" + c.geometry + R"(,"screen_name":)" + c.screen
            + R"(,"maximized":false})";
        ASSERT_TRUE(app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            document.insert("ui"_L1, QJsonObject { { "main_window"_L1, QJsonDocument::fromJson(state).object() } });
        }));
        QWindow window;
        window.setMinimumSize(QSize(200, 150));
        // Also larger than the 800 × 600 screen, so a case that falls back to the current size
        // still has to be fitted.
        window.resize(1280, 800);
        WindowChrome chrome;
        chrome.attach(&window, u"main_window"_s);
        EXPECT_TRUE(available().contains(window.geometry()))
            << window.geometry().x() << "," << window.geometry().y() << " " << window.geometry().width() << "x"
            << window.geometry().height();
        EXPECT_GE(window.width(), 200);
        EXPECT_GE(window.height(), 150);
    }
}

// The window's content sets its minimum size after the restore; a normal
// window that grows then stays inside its screen.
TEST(WindowChrome, AGrowingMinimumSizeKeepsANormalWindowInsideItsScreen)
{
    const QRect area = available();
    writePreferences(R"({"ui":{}})");
    // Starts 300 left of the area's last column and is 300 wide, so it ends one pixel short of the
    // corner. Any growth to the right or downwards would leave the screen.
    saveState(u"main_window"_s, QRect(area.right() - 300, area.bottom() - 200, 300, 200), QString(), false);
    QWindow window;
    WindowChrome chrome;
    chrome.attach(&window, u"main_window"_s);
    chrome.showRestored();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setMinimumSize(QSize(500, 400));
    // The correction may need events to be handled, so the condition is polled for up to two
    // seconds. The width is part of it because the area contains the old, smaller window too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(window.geometry()) && window.width() >= 500; }, 2000))
        << window.geometry().x() << "," << window.geometry().y() << " " << window.geometry().width() << "x"
        << window.geometry().height();
    // The window moves only as far as it has to: at 500 × 400 on an 800 × 600 screen it starts at
    // 300, 200 and touches the corner.
    EXPECT_EQ(window.geometry().bottomRight(), area.bottomRight());
}

TEST(WindowChrome, UnusableSavedStateKeepsTheCurrentGeometry)
{
    // The first entry has a zero width with the maximised flag set; the second is a string where
    // an object belongs.
    writePreferences(R"({"ui":{"cover_window":{"normal_geometry":{"x":10,"y":10,"width":0,"height":300},
        "maximized":true},"preview_window":"not an object"}})");
    // Besides the two unusable entries, a key with nothing stored and an empty key take the same
    // path. The geometry set below fits the screen, so fitting has no reason to change it.
    for (const QString& key : { u"cover_window"_s, u"preview_window"_s, u"no_such_window"_s, QString() }) {
        SCOPED_TRACE(qPrintable(key));
        QWindow window;
        window.setGeometry(40, 50, 320, 240);
        WindowChrome chrome;
        chrome.attach(&window, key);
        EXPECT_EQ(window.geometry(), QRect(40, 50, 320, 240));
        if (!key.isEmpty()) {
            EXPECT_EQ(chrome.normalGeometry(), QRect(40, 50, 320, 240));
        }
        // A zero width is no rectangle at all, so the saved maximised flag is not taken either.
        EXPECT_FALSE(chrome.maximized());
    }
}

TEST(WindowChrome, MaximisedStateRoundTrip)
{
    writePreferences(R"({"ui":{}})");
    const QRect normal(available().topLeft() + QPoint(30, 40), QSize(400, 300));
    {
        QWindow window;
        WindowChrome chrome;
        chrome.attach(&window, u"main_window"_s);
        // Set while the window is neither shown nor maximised, so this is the normal geometry that
        // must survive the maximising below.
        window.setGeometry(normal);
        chrome.showRestored();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        chrome.toggleMaximized();
        EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
        // Minimised from maximised, it keeps the maximised state to come back to.
        chrome.minimize();
        EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMinimized));
        EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
        chrome.saveWindowState();
    }
    const QJsonObject saved = storedState(u"main_window"_s);
    EXPECT_TRUE(saved.value("maximized"_L1).toBool());
    EXPECT_EQ(saved.value("screen_name"_L1).toString(), QGuiApplication::primaryScreen()->name());
    const QJsonObject geometry = saved.value("normal_geometry"_L1).toObject();
    // While maximised and minimised, the window's own geometry is not the one to come back to; the
    // stored rectangle must be the normal one.
    EXPECT_EQ(QRect(geometry.value("x"_L1).toInt(), geometry.value("y"_L1).toInt(), geometry.value("width"_L1).toInt(),
                  geometry.value("height"_L1).toInt()),
        normal);

    QWindow window;
    WindowChrome chrome;
    chrome.attach(&window, u"main_window"_s);
    // Attaching already takes over the flag and the normal rectangle, but the window's own state
    // is checked only after showRestored, which applies it.
    EXPECT_TRUE(chrome.maximized());
    EXPECT_EQ(chrome.normalGeometry(), normal);
    chrome.showRestored();
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
    chrome.handleTitleBarDoubleClick();
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowMaximized));
    chrome.saveWindowState();
    // The default of true makes the check fail if the flag is missing, so false must really have
    // been written.
    EXPECT_FALSE(storedState(u"main_window"_s).value("maximized"_L1).toBool(true));

    chrome.minimize();
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMinimized));
    chrome.setAlwaysOnTop(true);
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowStaysOnTopHint));
    chrome.setAlwaysOnTop(false);
    EXPECT_FALSE(window.flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The unknown schema name makes the preferences refuse the update. The failed save must then leave
// exactly one log line and must not stop the program.
TEST(WindowChrome, RefusedSaveIsLoggedAndOperationsWithoutWindowDoNothing)
{
    writePreferences(R"({"schema":"vorlane_preferences_v99","ui":{}})");
    QWindow window;
    window.setGeometry(60, 60, 300, 200);
    WindowChrome chrome;
    chrome.attach(&window, u"preview_window"_s);
    // Needed for the save to be tried at all, as a window that was never shown stores nothing.
    window.show();
    logging::LogSwitches::runtimeDebugOutput = true;
    const test::RuntimeLogProbe log;
    chrome.saveWindowState();
    EXPECT_EQ(log.lines().filter(u"/window] action=state_save_failed"_s).size(), 1)
        << log.lines().join(u'\n').toStdString();

    // Never given a window. These calls pass by returning without touching one, and attaching null
    // must leave it in the same state.
    WindowChrome detached;
    detached.showRestored();
    detached.toggleMaximized();
    detached.minimize();
    detached.setAlwaysOnTop(true);
    detached.saveWindowState();
    detached.attach(nullptr, u"main_window"_s);
    EXPECT_EQ(detached.window(), nullptr);
    QSignalSpy regions(&detached, &WindowChrome::materialRegionsChanged);
    const QVariantList list { QVariantMap { { u"rect"_s, QRectF(0, 0, 10, 10) } } };
    detached.setMaterialRegions(list);
    // Setting an equal list again is no change, so the signal is sent once for the two calls.
    detached.setMaterialRegions(list);
    EXPECT_EQ(regions.count(), 1);
    EXPECT_FALSE(detached.nativeMaterialAvailable());

    // A window destroyed under the chrome leaves it inert.
    auto* gone = new QWindow;
    WindowChrome orphan;
    orphan.attach(gone, u"cover_window"_s);
    // The chrome still exists while its window is gone. It must notice the deletion by itself, so
    // that the calls below do not reach freed memory and window() gives null.
    delete gone;
    orphan.showRestored();
    orphan.saveWindowState();
    EXPECT_EQ(orphan.window(), nullptr);
}

TEST(PlatformChrome, TellsQmlToDrawTheMenuAndCaptionButtons)
{
    // The properties are read by name, as QML reads them. A misspelt or missing name would give
    // false, so the two true checks also prove that those names exist.
    const PlatformChrome platform;
    EXPECT_FALSE(platform.property("nativeMenuBar").toBool());
    EXPECT_TRUE(platform.property("embeddedMenuInTitleBar").toBool());
    EXPECT_TRUE(platform.property("captionButtons").toBool());
}
