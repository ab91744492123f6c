// The workbench's pages, sidebar, detached preview and welcome page in the
// real editor window: what the page host, the main view and the split view
// do with the real commands behind them.
#include "MainWindowFixture.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "support/OpenedUrls.h"
#include "support/PlacedItems.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QScopeGuard>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

// Helpers shared by the workbench tests below. Items are looked up by object name at every call
// instead of being cached, so they stay right after a test throws the bootstrap away and starts
// another. Several helpers use ASSERT macros in a void function: a failure there leaves the
// helper, while the test that called it carries on with its next line.
class WorkbenchWindowTest : public MainWindowTest {
protected:
    // Reads the page host through m_bootstrap each time. A pointer kept from before
    // m_bootstrap.reset() would dangle, so tests that restart the editor have to call this again.
    QObject* pages() { return m_bootstrap->context()->pages(); }
    QQuickItem* split() { return item("mainSplitView"); }
    QQuickItem* layer() { return item("compactPanelLayer"); }
    // The id of the page that covers the editor, such as "export" or "latency". The tests take an
    // empty id to mean that no such page is open and the chart's editor is in front.
    QString activePage() { return pages()->property("activePageId").toString(); }
    void click(QQuickItem* target)
    {
        // The event goes to the main window whatever window the target lives in, so this does not
        // suit items of the detached preview's window. The null check turns a failed lookup into a
        // test failure instead of a crash.
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(m_bootstrap->rootWindow(), Qt::LeftButton, {}, centre(target));
        // Runs what the click has queued, so that a caller can check direct effects on its next
        // line. Effects that need an animation or a timer still have to be polled for.
        QCoreApplication::processEvents();
    }
    // A second chart folder beside the demo chart's.
    QString otherChart()
    {
        const QString folder = m_charts.filePath(u"other"_s);
        QDir().mkpath(folder);
        // The chart holds difficulties 4 and 5, and the library test depends on number 4 being
        // there. A repeated call writes the same bytes to the same path, so it returns an equal
        // chart.
        test::writeFileBytes(folder + u"/maidata.txt"_s,
            "&title=Other\n&wholebpm=150\n&lv_4=7\n&inote_4=1,2,\nE\n&lv_5=9\n&inote_5=(150){4}1,2,3,4,\nE\n");
        return folder + u"/maidata.txt"_s;
    }
    bool openChart(const QString& path)
    {
        // Stays false when the call by name finds no matching method, so a renamed or changed
        // openFile shows up as a failed open in the tests that assert the result.
        bool done = false;
        QMetaObject::invokeMethod(
            document(), "openFile", Q_RETURN_ARG(bool, done), Q_ARG(QUrl, QUrl::fromLocalFile(path)));
        return done;
    }
    bool resize(int width, int height = 900) { return resizeWindow(width, height); }
    // The video export page opened in `mode` ("export" or "batch") once it
    // shows, else null (and a test failure).
    QQuickItem* showExportPage(const QString& mode)
    {
        // Starts false for the same reason as in openChart: if the method cannot be invoked, the
        // expectation below fails instead of passing unnoticed.
        bool done = false;
        QMetaObject::invokeMethod(pages(), "openVideoExportPage", Q_RETURN_ARG(bool, done), Q_ARG(QString, mode));
        EXPECT_TRUE(done);
        QQuickItem* page = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            // Looked up again on every poll, because the page may not exist yet when the request
            // returns. Existing is not enough either: it must be visible and the page host must
            // name it as the active page.
            page = item("exportVideoPage");
            return page && page->isVisible() && activePage() == u"export"_s;
        }, test::loadScaledMs(10000));
        EXPECT_TRUE(shown);
        return shown ? page : nullptr;
    }
    QObject* exportSession() { return pages()->property("exportSession").value<QObject*>(); }
    // Clicks `target` once the window has laid out what last changed, so the
    // click lands where the item now is.
    void clickSettled(QQuickItem* target)
    {
        (void)QQuickTest::qWaitForPolish(window(), test::loadScaledMs(2000));
        // The click is sent even if the wait for the polish ran out, since its result is dropped.
        // A target that is still in the wrong place then shows up in the caller's checks.
        click(target);
    }
    // Scrolls the export page's settings body until `control` shows in it.
    void reveal(QQuickItem* control)
    {
        QQuickItem* body = item("exportSettingsFlickable");
        ASSERT_NE(body, nullptr);
        // Mapped to the content item, not to the viewport, so the value is the control's place in
        // the whole content and does not change with the current scroll position.
        const double top = control->mapToItem(body->property("contentItem").value<QQuickItem*>(), QPointF()).y();
        // The largest scroll offset the content allows. When the content is shorter than the
        // viewport the difference is negative, and raising it to 0 also keeps the bounds of the
        // clamp below in order, which std::clamp requires.
        const double bottom = std::max(0.0, body->property("contentHeight").toDouble() - body->height());
        // Puts the control a third of the way down the viewport where the content allows it. With
        // content 1500 high in a body of 600, the offset may run from 0 to 900: a control at 1000
        // gives 1000 - 200 = 800, one at 50 gives -150 and so 0, and one at 1400 gives 1200 and so
        // 900.
        body->setProperty("contentY", std::clamp(top - body->height() / 3, 0.0, bottom));
        QCoreApplication::processEvents();
    }
    // Picks entry `index` of a combo box as a user does: opens its list and clicks the entry.
    void pick(QQuickItem* combo, int index)
    {
        clickSettled(combo);
        // The list is a popup object of its own, held to the end of this method because its
        // visibility tells when the pick is over.
        QObject* popup = combo->property("popup").value<QObject*>();
        ASSERT_NE(popup, nullptr);
        QQuickItem* entry = test::comboEntry(combo, index);
        ASSERT_NE(entry, nullptr);
        click(entry);
        // A popup stays visible through its closing transition. Waiting for the end keeps the next
        // click of a test from landing on a list that is still in the way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }, test::loadScaledMs(5000)));
    }
    // Types `text` into a field in place of what it held, then Enter.
    void type(QQuickItem* field, const QString& text)
    {
        // The click gives the field the focus. Ctrl+A then selects the old text, so the first
        // typed character replaces it; without that the new text would be inserted into the old.
        clickSettled(field);
        key(Qt::Key_A, Qt::ControlModifier);
        // Keys are sent one character at a time as Latin-1, so `text` must stay within that range:
        // toLatin1() gives 0 for a character outside it.
        for (const QChar c : text)
            QTest::keyClick(m_bootstrap->rootWindow(), c.toLatin1());
        QCoreApplication::processEvents();
        key(Qt::Key_Return, Qt::NoModifier);
    }
    // Closes the window's dialog `name` once it has opened for a request.
    void dismiss(const char* name)
    {
        QObject* dialog = lateObject(name);
        ASSERT_NE(dialog, nullptr);
        // "opened" turns true when the opening transition has ended, whereas "visible" is true
        // from its start. Waiting for it means the close below acts on a dialog that is fully up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, test::loadScaledMs(10000)));
        QMetaObject::invokeMethod(dialog, "close");
        // Waits out the closing transition as well, so that the dialog no longer covers the
        // controls a test clicks next.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, test::loadScaledMs(10000)));
    }
    // The file and folder requests the window receives from now on.
    QList<QVariantMap>& recordFileRequests()
    {
        // The window is the context object, so the connection ends with it. Call this once per
        // window: a second call would connect again and every request would then be recorded
        // twice.
        QObject::connect(&m_bootstrap->services()->uiRequests, &UiRequestService::fileRequested, window(),
            [this](const QString&, const QVariantMap& request) { m_fileRequests.append(request); });
        // A reference to the member itself, not a copy. A test can clear it between steps and go
        // on reading new requests through the same name.
        return m_fileRequests;
    }
    QQuickWindow* window() { return m_bootstrap->rootWindow(); }
    QList<QVariantMap> m_fileRequests;
    static void setUi(const char* key, const QJsonValue& value)
    {
        // Changes one key of the "ui" object and keeps its other keys. The tests call this before
        // the editor starts, so that the window finds the value when it reads its preferences.
        app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.insert(QLatin1String(key), value);
            // toObject() returned a copy, so the changed object has to be put back into the
            // document. If there was no "ui" object yet, the copy was empty and this line creates
            // it.
            document.insert("ui"_L1, ui);
        });
    }
};

} // namespace

// Opening or replacing a chart takes the page host off a chart-sharing page
// (once there is a document) and off the latency page.
TEST_F(WorkbenchWindowTest, AReplacedDocumentLeavesTheSharingAndLatencyPages)
{
    // Both chart files are made once and used by all three cases. A case that starts with a chart
    // opens the other one later, and the case that starts without a chart opens the demo.
    const QString demo = demoChartCopy();
    const QString other = otherChart();
    const struct {
        const char* page;
        bool startWithChart;
    } cases[] = { { "net-download", false }, { "net-download", true }, { "latency", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.page) + (c.startWithChart ? " over a chart" : " without a chart"));
        // Takes the previous case's editor down before the next one starts, so that each case
        // begins with a fresh page host. Whatever pointer was taken from the old window is invalid
        // from here on.
        m_bootstrap.reset();
        QQuickWindow* window = start(c.startWithChart ? demo : QString());
        ASSERT_NE(window, nullptr);
        bool opened = false;
        if (QByteArray(c.page) == "latency")
            QMetaObject::invokeMethod(pages(), "openLatencyPage", Q_RETURN_ARG(bool, opened));
        else
            QMetaObject::invokeMethod(
                pages(), "openNetPage", Q_RETURN_ARG(bool, opened), Q_ARG(QString, QString::fromLatin1(c.page)));
        ASSERT_TRUE(opened);
        ASSERT_TRUE(QTest::qWaitFor([&] { return activePage() == QLatin1String(c.page); }, test::loadScaledMs(5000)));
        // Created after the page has come up, so the count holds changes caused by opening the
        // chart and not the one that brought the page in front.
        QSignalSpy changed(pages(), SIGNAL(activePageIdChanged()));
        // Over a chart this is a replacement with a different file; without one it is the first
        // document. Both have to clear the active page.
        ASSERT_TRUE(openChart(c.startWithChart ? other : demo));
        EXPECT_TRUE(QTest::qWaitFor([&] { return activePage().isEmpty(); }, test::loadScaledMs(5000)))
            << activePage().toStdString();
        EXPECT_GE(changed.count(), 1);
        // An empty page id says that the overlay has gone; this checks in addition that the main
        // view has made the editor active in its place.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return item("mainView")->property("editorActive").toBool(); }, test::loadScaledMs(5000)))
            << "the chart's editor is in front";
    }
}

// The export page opened from a chart-sharing page returns to it when left.
TEST_F(WorkbenchWindowTest, LeavingTheExportPageReturnsToTheSharingPageItCameFrom)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    bool done = false;
    QMetaObject::invokeMethod(pages(), "openNetPage", Q_RETURN_ARG(bool, done), Q_ARG(QString, u"net-download"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activePage() == u"net-download"_s; }, test::loadScaledMs(5000)));
    // Opened while the sharing page is in front, which is what gives the export page something to
    // return to.
    QMetaObject::invokeMethod(pages(), "openExportPage", Q_RETURN_ARG(bool, done));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activePage() == u"export"_s; }, test::loadScaledMs(5000)));
    EXPECT_EQ(viewState()->property("activeSidebarView").toString(), u"export"_s);

    // Attached after the sharing page was first opened, so the single activation expected below
    // can come from nothing but the return.
    QSignalSpy netShown(pages(), SIGNAL(netPageActivated(QString)));
    QMetaObject::invokeMethod(pages(), "leaveOverlayPage", Q_RETURN_ARG(bool, done));
    ASSERT_TRUE(done);
    EXPECT_TRUE(QTest::qWaitFor([&] { return activePage() == u"net-download"_s; }, test::loadScaledMs(5000)))
        << activePage().toStdString();
    ASSERT_EQ(netShown.count(), 1);
    EXPECT_EQ(netShown.first().first().toString(), u"net-download"_s);
    // Page and sidebar names differ: the page "net-download" belongs to the sidebar view
    // "network", while its editor tab carries the page's own id.
    EXPECT_EQ(viewState()->property("activeSidebarView").toString(), u"network"_s);
    EXPECT_EQ(viewState()->property("activeEditorKey").toString(), u"net-download"_s) << "its tab is in front again";
}

// The status bar's update badge opens the update prompt.
TEST_F(WorkbenchWindowTest, TheUpdateBadgeOpensThePrompt)
{
    // The version is stored before start(), so it is in the preferences when the status bar is
    // built. The rest of the "updates" object is kept, because the changed copy starts from what
    // the document held.
    app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject updates = document.value("updates"_L1).toObject();
        updates.insert("knownVersion"_L1, u"9.9.9"_s);
        document.insert("updates"_L1, updates);
    });
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resize(1400));
    QQuickItem* badge = item("statusBarUpdateBadge");
    ASSERT_NE(badge, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge->isVisible(); }, test::loadScaledMs(5000)));
    EXPECT_TRUE(badge->property("text").toString().contains(u"9.9.9"_s))
        << badge->property("text").toString().toStdString();
    click(badge);
    QObject* prompt = lateObject("shellUpdateAvailableDialog");
    ASSERT_NE(prompt, nullptr);
    // Waits until the prompt is fully open before Escape is sent, so the key does not arrive in
    // the middle of the opening transition.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompt->property("opened").toBool(); }, test::loadScaledMs(5000)));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt->property("visible").toBool(); }, test::loadScaledMs(5000)));
}

// Where the sidebar can peek in as a drawer and where the drawer can dock:
// peeking in the compact layout; both with the efficient sidebar folded, but
// not while it is still sliding shut.
TEST_F(WorkbenchWindowTest, PeekAndDockFollowTheLayoutAndWaitForTheSlide)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    // Both are read anew at each call, because the test compares them before, during and after the
    // sidebar moves.
    const auto peek = [&] { return layer()->property("peekEnabled").toBool(); };
    const auto dock = [&] { return layer()->property("canDock").toBool(); };

    settings().setEfficientSidebarEnabled(false);
    ASSERT_TRUE(resize(900));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return item("mainView")->property("compact").toBool(); }, test::loadScaledMs(5000)));
    EXPECT_TRUE(peek()) << "compact";
    EXPECT_FALSE(dock()) << "compact";
    // Compact with the efficient sidebar folded (narrower: that sidebar takes
    // less room): still no docking.
    settings().setEfficientSidebarEnabled(true);
    viewState()->setProperty("sidebarVisible", false);
    // Asks for 700 but never less than the window accepts. With a minimum of 640 it resizes to
    // 700, with a minimum of 760 to 760; a request below the minimum could not be met.
    ASSERT_TRUE(resize(std::max(window->minimumWidth(), 700)));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return item("mainView")->property("compact").toBool(); }, test::loadScaledMs(5000)));
    // Folding the sidebar starts a slide even here, and peeking is off while it runs. The checks
    // below are about the state at rest.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !split()->property("sidebarAnimating").toBool(); }, test::loadScaledMs(5000)))
        << "the fold has slid shut";
    EXPECT_TRUE(peek()) << "compact, efficient sidebar folded";
    EXPECT_FALSE(dock()) << "compact, efficient sidebar folded";
    settings().setEfficientSidebarEnabled(false);
    viewState()->setProperty("sidebarVisible", true);

    ASSERT_TRUE(resize(1600));
    // The same settings are now tried in the wide layout, where the fold and not the window width
    // decides. Were the window still compact, the docking checks further down would be testing the
    // wrong branch.
    ASSERT_FALSE(item("mainView")->property("compact").toBool());
    QTest::qWait(test::loadScaledMs(50));
    settings().setEfficientSidebarEnabled(true);
    viewState()->setProperty("sidebarVisible", true);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !split()->property("sidebarAnimating").toBool(); }, test::loadScaledMs(5000)));
    EXPECT_FALSE(peek()) << "the sidebar is docked";
    EXPECT_FALSE(dock());

    viewState()->setProperty("sidebarVisible", false);
    QCoreApplication::processEvents();
    // One round of events is enough to start the slide. The two checks that follow run without
    // returning to the event loop, so the animation cannot end between them.
    ASSERT_TRUE(split()->property("sidebarAnimating").toBool()) << "folding slides";
    EXPECT_FALSE(peek()) << "while it slides";
    EXPECT_FALSE(dock()) << "while it slides";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !split()->property("sidebarAnimating").toBool(); }, test::loadScaledMs(5000)));
    // At rest and folded, both become available together; in the compact layout above, peeking was
    // on and docking stayed off.
    EXPECT_TRUE(peek());
    EXPECT_TRUE(dock());
    settings().setEfficientSidebarEnabled(false);
    viewState()->setProperty("sidebarVisible", true);
}

// The tool bar's sidebar button: in the compact layout it opens and closes the
// drawer; over a peeking drawer it docks the sidebar at once, without a slide;
// otherwise it folds and unfolds the sidebar and stores that.
TEST_F(WorkbenchWindowTest, TheSidebarButtonDrawsDocksOrFoldsByLayout)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QQuickItem* button = item("toggleSidebarButton");
    ASSERT_NE(button, nullptr);
    // Two places hold the sidebar's visibility: this view state drives the window, while
    // settings() holds the stored choice. The test reads both, because the button has to keep them
    // equal when it folds and must touch neither when it works the drawer.
    QObject* state = viewState();
    settings().setEfficientSidebarEnabled(false);
    ASSERT_TRUE(resize(1600));
    state->setProperty("sidebarVisible", true);
    // Both places start out true, so the first click has to fold and the second to unfold.
    settings().setSidebarVisible(true);

    // Folding and unfolding, stored.
    for (const bool visible : { false, true }) {
        SCOPED_TRACE(visible ? "unfold" : "fold");
        click(button);
        EXPECT_EQ(state->property("sidebarVisible").toBool(), visible);
        EXPECT_EQ(settings().sidebarVisible(), visible);
        EXPECT_FALSE(layer()->property("peekOpen").toBool());
    }

    // Compact: the drawer.
    ASSERT_TRUE(resize(900));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return item("mainView")->property("compact").toBool(); }, test::loadScaledMs(5000)));
    for (const bool open : { true, false }) {
        SCOPED_TRACE(open ? "open the drawer" : "close the drawer");
        click(button);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return layer()->property("peekOpen").toBool() == open; }, test::loadScaledMs(3000)));
        // Opening or closing the drawer must not pass for a fold. If it did, the sidebar would
        // come back folded when the window is made wide again.
        EXPECT_TRUE(state->property("sidebarVisible").toBool()) << "the docked sidebar's state stays";
        EXPECT_TRUE(settings().sidebarVisible());
    }

    // The efficient sidebar folded, its drawer peeking: docked at once.
    ASSERT_TRUE(resize(1600));
    settings().setEfficientSidebarEnabled(true);
    // Folds the sidebar through the button itself, which is the precondition for peeking and
    // docking at this width.
    click(button);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !split()->property("sidebarAnimating").toBool(); }, test::loadScaledMs(5000)));
    ASSERT_FALSE(state->property("sidebarVisible").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer()->property("canDock").toBool(); }, test::loadScaledMs(5000)));
    // A QML function with untyped parameters takes QVariant arguments, so the call by name has to
    // pass a QVariant; a plain bool argument would not match.
    QMetaObject::invokeMethod(layer(), "openPeek", Q_ARG(QVariant, true));
    ASSERT_TRUE(layer()->property("peekOpen").toBool());
    // The same button now takes its third path: the drawer is open and docking is possible, so it
    // closes the drawer and shows the docked sidebar instead of toggling the fold.
    click(button);
    EXPECT_FALSE(layer()->property("peekOpen").toBool());
    EXPECT_TRUE(state->property("sidebarVisible").toBool());
    EXPECT_TRUE(settings().sidebarVisible());
    EXPECT_FALSE(split()->property("sidebarAnimating").toBool()) << "the docked sidebar slid in";
    // The width must be the full stored one straight after the click. A slide would still be
    // somewhere between zero and that value, so this catches an animation even if the flag above
    // missed it.
    EXPECT_NEAR(split()->property("animatedSidebarContentWidth").toDouble(), settings().sidebarWidth(), 0.5);
    settings().setEfficientSidebarEnabled(false);
}

// The normalize request does nothing on the export page.
TEST_F(WorkbenchWindowTest, TheNormalizeRequestIsIgnoredOnTheExportPage)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* view = item("mainView");
    // Fetched once before the loop, so both cases watch the same dialog object.
    QObject* dialog = lateObject("shellNormalizeOptionsDialog");
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* where;
        bool exportPage;
        bool opens;
    } cases[] = { { "the export page", true, false }, { "the chart editor", false, true } };
    // The order matters: the first case opens the export page and the second leaves it again,
    // which gives the second its chart editor.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        bool done = false;
        if (c.exportPage) {
            QMetaObject::invokeMethod(pages(), "openExportPage", Q_RETURN_ARG(bool, done));
            ASSERT_TRUE(QTest::qWaitFor([&] { return activePage() == u"export"_s; }, test::loadScaledMs(5000)));
        } else {
            QMetaObject::invokeMethod(pages(), "leaveOverlayPage", Q_RETURN_ARG(bool, done));
            ASSERT_TRUE(QTest::qWaitFor([&] { return activePage().isEmpty(); }, test::loadScaledMs(5000)));
        }
        // The result is asserted so that the case which expects no dialog cannot pass merely
        // because the method was not found.
        ASSERT_TRUE(QMetaObject::invokeMethod(view, "openNormalizeDialog"));
        if (c.opens) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return dialog->property("visible").toBool(); }, test::loadScaledMs(5000)));
        } else {
            QTest::qWait(test::loadScaledMs(200)); // it must not open: nothing to wait for
            EXPECT_FALSE(dialog->property("visible").toBool());
        }
        if (c.opens) {
            // Closes the dialog again, and the wait below makes sure that it has gone before the
            // test ends.
            QMetaObject::invokeMethod(dialog, "reject");
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, test::loadScaledMs(5000)));
        }
    }
}

// Closing the chart shows the chart view of the activity bar, unless the
// library is shown.
TEST_F(WorkbenchWindowTest, ClosingTheChartShowsTheChartViewUnlessTheLibraryIsShown)
{
    const QString chart = demoChartCopy();
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resize(1600));
    QObject* commands = m_bootstrap->context()->commands();
    const struct {
        const char* shown;
        const char* after;
    } cases[] = { { "tools", "chart" }, { "library", "library" }, { "chart", "chart" } };
    // Three starting views: "tools" has to change to "chart", "library" has to stay, and "chart"
    // is already the view wanted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Every pass closes the document, so from the second pass on it has to be opened again.
        // The first finds the one given to start().
        if (!document()->property("hasDocument").toBool()) {
            ASSERT_TRUE(openChart(chart));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return document()->property("hasDocument").toBool(); }, test::loadScaledMs(5000)));
        }
        // Set after the reopening, so that whatever opening a chart does to the sidebar view
        // cannot replace the case's starting value.
        viewState()->setProperty("activeSidebarView", QString::fromLatin1(c.shown));
        QMetaObject::invokeMethod(commands, "closeDocument");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !document()->property("hasDocument").toBool(); }, test::loadScaledMs(5000)));
        EXPECT_EQ(viewState()->property("activeSidebarView").toString(), QString::fromLatin1(c.after));
    }
}

// The split view's limits: a sidebar of 120 still fits a split too narrow for
// it, and no wider; a detached preview leaves the workspace's minimum width to
// the editor and its minimum height to the editor column.
TEST_F(WorkbenchWindowTest, TheSplitsLimitsForANarrowSidebarAndADetachedPreview)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QQuickItem* view = split();
    QObject* snap = view->property("sidebarSnap").value<QObject*>();
    ASSERT_NE(snap, nullptr);
    // Reads a property of the split view at the moment of the call. The limits change with the
    // window size and the panels, so values are not kept unless a later comparison needs the old
    // one.
    const auto number = [&](const char* name) { return view->property(name).toDouble(); };
    // Kept for the end of the test, where docking the preview again has to bring exactly this
    // value back.
    const double minimumWorkspace = number("minimumWorkspaceWidth");

    // Narrow: the room beside the workspace is below 120.
    ASSERT_TRUE(resize(int(std::ceil(minimumWorkspace + number("sidebarChromeWidth") + 40))));
    // Confirms that the resize gave the narrow case. The window was sized for the workspace, the
    // sidebar's chrome and 40 more, so the room left for the sidebar is well under 120.
    ASSERT_LT(std::floor(view->width() - minimumWorkspace - number("sidebarChromeWidth")), 120);
    // Minimum and maximum are both 120 here, so the sidebar has exactly one permitted width. A
    // maximum taken from the room alone would be about 40 and fall below the minimum.
    EXPECT_DOUBLE_EQ(snap->property("minimumSize").toDouble(), 120);
    EXPECT_DOUBLE_EQ(snap->property("maximumSize").toDouble(), 120) << "120 and no wider";
    // Wide: the room, up to 400.
    ASSERT_TRUE(resize(1600));
    // The room is rounded down to whole pixels and then capped: 350.7 gives 350, and 700 gives
    // 400.
    EXPECT_DOUBLE_EQ(snap->property("maximumSize").toDouble(),
        std::min(400.0, std::floor(view->width() - number("minimumWorkspaceWidth") - number("sidebarChromeWidth"))));

    QQuickItem* editor = view->property("editorPane").value<QQuickItem*>();
    QQuickItem* bottom = view->property("bottomPanel").value<QQuickItem*>();
    QQuickItem* docked = view->property("workspacePreview").value<QQuickItem*>();
    ASSERT_TRUE(editor && bottom && docked);
    // The editor and the bottom panel share one column, so the column's minimum is the larger of
    // the two: 300 and 360 would give 360. The same figure is expected further down with the
    // preview detached.
    const double editorWidth
        = std::max(editor->property("minimumWidth").toDouble(), bottom->property("minimumWidth").toDouble());
    ASSERT_DOUBLE_EQ(number("minimumEditorWidth"), editorWidth);
    // Without the bottom panel the editor column needs 180.
    viewState()->setProperty("bottomPanelVisible", false);
    // Waits for the effective state, since the property set above is the wish and the panel may
    // take a moment to follow. The minimum height is meaningful once the panel no longer counts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !view->property("bottomPanelEffectivelyVisible").toBool(); }, test::loadScaledMs(3000)));
    const double previewHeight = docked->property("minimumHeight").toDouble();
    // The preview stands beside the editor column, so the taller of the two needs decides. A
    // preview minimum of 240 gives 240, one of 150 gives 180.
    EXPECT_DOUBLE_EQ(number("minimumHeight"), std::max(180.0, previewHeight));

    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    EXPECT_DOUBLE_EQ(number("minimumWorkspaceWidth"), editorWidth) << "no 620 floor, no preview";
    EXPECT_LT(number("minimumWorkspaceWidth"), 620.0);
    EXPECT_DOUBLE_EQ(number("minimumHeight"), 180.0) << "the preview's height no longer counts";
    QMetaObject::invokeMethod(view, "dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, test::loadScaledMs(5000)));
    // Docking must undo the change completely: the width is compared with the value read at the
    // start, the height with the rule used before detaching.
    EXPECT_DOUBLE_EQ(number("minimumWorkspaceWidth"), minimumWorkspace);
    EXPECT_DOUBLE_EQ(number("minimumHeight"), std::max(180.0, previewHeight));
    viewState()->setProperty("bottomPanelVisible", true);
}

// With the preview in its own window, the tool bar offers Show Preview Window
// in place of the two settings buttons, and the button brings that window up.
TEST_F(WorkbenchWindowTest, WithThePreviewDetachedTheToolBarBringsItsWindowUp)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resize(1600));
    QQuickItem* show = item("showDetachedPreviewButton");
    QQuickItem* audio = item("audioSettingsButton");
    ASSERT_TRUE(show && audio);
    EXPECT_FALSE(show->isVisible());
    EXPECT_TRUE(audio->isVisible());

    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    // Detaching may leave the preview's window active. Making the main window active first means
    // that the check after the click proves the button brought the other one up.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_TRUE(show->isVisible());
    EXPECT_FALSE(audio->isVisible());
    EXPECT_FALSE(item("previewSettingsButton")->isVisible());
    click(show);
    EXPECT_TRUE(QTest::qWaitForWindowActive(detached)) << "the preview's window came up";
    QMetaObject::invokeMethod(split(), "dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, test::loadScaledMs(5000)));
    EXPECT_FALSE(show->isVisible());
}

// The render-mode command: nothing while the menu is not available; with the
// preview detached it brings the preview's window up and opens the menu there.
TEST_F(WorkbenchWindowTest, TheRenderModeCommandOpensTheMenuWhereThePreviewIs)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(split()->property("renderModeMenuAvailable").toBool()) << "no chart";
    QMetaObject::invokeMethod(split(), "toggleRenderModeMenu");
    // The command has to do nothing, which gives no event to wait for, so the test allows a short
    // time in which a menu could have appeared.
    QTest::qWait(test::loadScaledMs(100));
    QObject* menu = window->findChild<QObject*>(u"renderModeMenu"_s);
    // Either outcome is right: the menu may never have been created, or it exists and is hidden.
    EXPECT_TRUE(!menu || !menu->property("visible").toBool());

    ASSERT_TRUE(openChart(demoChartCopy()));
    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return split()->property("renderModeMenuAvailable").toBool(); }, test::loadScaledMs(5000)));
    // Gives the main window the focus back, so that the activation expected after the command must
    // come from the command.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMetaObject::invokeMethod(split(), "toggleRenderModeMenu");
    EXPECT_TRUE(QTest::qWaitForWindowActive(detached)) << "the preview's window came up first";
    QObject* detachedMenu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Searched for in the preview's own window and on every poll, because the menu may not
            // be created until it is asked for. Finding one in the main window would not satisfy
            // the test.
            detachedMenu = detached->findChild<QObject*>(u"renderModeMenu"_s);
            return detachedMenu && detachedMenu->property("opened").toBool();
        },
        test::loadScaledMs(5000)))
        << "no menu in the preview's window";
    // The menu belongs to the window that is about to be hidden, so it is closed before the
    // preview is docked.
    QMetaObject::invokeMethod(detachedMenu, "close");
    QMetaObject::invokeMethod(split(), "dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, test::loadScaledMs(5000)));
}

// The audio and preview settings open over the window that shows the preview.
TEST_F(WorkbenchWindowTest, TheSettingsDialogsOpenOverTheWindowWithThePreview)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* commands = bus();
    QQuickWindow* detached = detachPreview();
    ASSERT_NE(detached, nullptr);
    const struct {
        const char* request;
        const char* dialog;
    } dialogs[] = { { "audioSettingsRequested", "shellAudioSettingsDialog" },
        { "previewSettingsRequested", "shellPreviewSettingsDialog" } };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.dialog);
        QMetaObject::invokeMethod(commands, d.request);
        QObject* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // A dialog may be a child object of either window, whichever window it is shown
                // over, so both are searched. The object tree is not what the test judges; the
                // visual parent below is.
                dialog = window->findChild<QObject*>(QLatin1String(d.dialog));
                if (!dialog)
                    dialog = detached->findChild<QObject*>(QLatin1String(d.dialog));
                return dialog && dialog->property("opened").toBool();
            },
            test::loadScaledMs(10000)));
        auto* parent = dialog->property("parent").value<QQuickItem*>();
        ASSERT_NE(parent, nullptr);
        // The window of the dialog's visual parent is the one it is drawn over, and that has to be
        // the detached preview's.
        EXPECT_EQ(parent->window(), detached);
        QMetaObject::invokeMethod(dialog, "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, test::loadScaledMs(5000)));
    }
    QMetaObject::invokeMethod(split(), "dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, test::loadScaledMs(5000)));
}

// A sidebar saved folded starts folded, without sliding shut in the first
// layout; later folds slide.
TEST_F(WorkbenchWindowTest, TheFirstLayoutDoesNotSlideTheSidebar)
{
    // The stored state is written before the bootstrap exists: width 333, folded, with the plain
    // sidebar. The width comes back at the end of the test as the target of the first real slide.
    setUi("sidebar_width", 333);
    setUi("sidebar_visible", false);
    setUi("efficient_sidebar_enabled", false);
    // A saved geometry of 1600 by 900 lets the window come up wide in its first layout. Resizing
    // it afterwards would itself cause another layout and blur what the test measures.
    setUi("main_window",
        QJsonObject { { "normal_geometry"_L1,
            QJsonObject { { "x"_L1, 0 }, { "y"_L1, 0 }, { "width"_L1, 1600 }, { "height"_L1, 900 } } } });
    // Built by hand instead of through start(), because the listener below has to be connected
    // before loading begins.
    m_bootstrap = std::make_unique<ui::Bootstrap>(QIcon {});
    QList<bool> slidingAtLoad;
    QObject::connect(m_bootstrap.get(), &ui::Bootstrap::workbenchLoaded, m_bootstrap.get(), [&] {
        QQuickItem* view = findItem(m_bootstrap->rootWindow()->contentItem(), u"mainSplitView"_s);
        // Samples the animation flag at the moment the workbench is reported as loaded, before the
        // test gets to run its own checks.
        slidingAtLoad.append(view && view->property("sidebarAnimating").toBool());
    });
    ASSERT_TRUE(m_bootstrap->start(QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_bootstrap->workbenchReady(); }, test::loadScaledMs(60000)));
    // Compares the whole list, so it also fails if the signal never came or came more than once.
    EXPECT_EQ(slidingAtLoad, QList<bool> { false });
    QQuickItem* view = split();
    ASSERT_FALSE(item("mainView")->property("compact").toBool());
    // Over the first frames nothing slides.
    for (int frame = 0; frame < 20; ++frame) {
        // Looks at flag and width together, about once per frame at 60 frames a second: twenty
        // passes of 16 ms cover roughly a third of a second before load scaling.
        EXPECT_FALSE(view->property("sidebarAnimating").toBool()) << "frame " << frame;
        EXPECT_DOUBLE_EQ(view->property("animatedSidebarContentWidth").toDouble(), 0.0) << "frame " << frame;
        QTest::qWait(test::loadScaledMs(16));
    }
    viewState()->setProperty("sidebarVisible", true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->property("sidebarAnimating").toBool()) << "a later unfold slides";
    // The slide ends at the stored 333, within half a pixel because the animated width is a
    // fraction on its way.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::abs(view->property("animatedSidebarContentWidth").toDouble() - 333) < 0.5; },
            test::loadScaledMs(5000)));
}

// A preview left in its own window comes back there at the next start, and
// that window's titles name the chart: its title bar as the main window's
// does, the system's title with hyphens for dashes. In full screen it shows
// no bars, and Escape restores it.
TEST_F(WorkbenchWindowTest, TheDetachedPreviewReturnsAtStartWithItsTitlesAndLeavesFullScreenOnEscape)
{
    // Written before the start, since the test is about the window restoring the detached state by
    // itself; detachPreview() is deliberately not called here.
    setUi("preview_detached", true);
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    auto* detached = qobject_cast<QQuickWindow*>(split()->property("detachedWindow").value<QObject*>());
    ASSERT_NE(detached, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detached->isVisible(); }, test::loadScaledMs(10000)))
        << "not reopened at start";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(detached));
    QQuickItem* pane = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (pane = findItem(detached->contentItem(), u"detachedPreviewPane"_s)); },
        test::loadScaledMs(5000)));
    // Visibility of the window alone would not show where the preview is. The split view has to
    // name the detached pane as its current preview.
    EXPECT_EQ(split()->property("preview").value<QQuickItem*>(), pane) << "the preview shows there";
    EXPECT_TRUE(pane->isVisible());

    // A modified chart.
    document()->setProperty("metadataTitle", u"Renamed"_s);
    // The leading asterisk in both titles stands for unsaved changes, so the titles are read once
    // the document reports itself as modified.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("dirty").toBool(); }, test::loadScaledMs(5000)));
    QQuickItem* bar = findItem(detached->contentItem(), u"detachedTitleBar"_s);
    ASSERT_NE(bar, nullptr);
    const QString difficulty = document()->property("currentDifficultyLabel").toString();
    ASSERT_FALSE(difficulty.isEmpty());
    // With a difficulty label of "Master 12", the title bar would read "* Renamed — Master 12" and
    // the system's title "* Renamed - Master 12 - Preview". The label is read from the document,
    // so the test does not depend on the demo chart's wording.
    EXPECT_EQ(bar->property("titleText").toString(), u"* Renamed \u2014 "_s + difficulty);
    EXPECT_EQ(detached->title(), u"* Renamed - "_s + difficulty + u" - Preview"_s);

    // Full screen: no title bar, no tool bar; Escape restores.
    QQuickItem* tools = findItem(detached->contentItem(), u"detachedToolBar"_s);
    ASSERT_NE(tools, nullptr);
    detached->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(detached));
    detached->showFullScreen();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return detached->visibility() == QWindow::FullScreen; }, test::loadScaledMs(5000)));
    // The window reports full screen before its items need have been laid out again, so the bars'
    // heights are polled apart from the window state.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return bar->height() == 0.0 && tools->height() == 0.0; }, test::loadScaledMs(3000)))
        << bar->height() << " " << tools->height();
    QTest::keyClick(detached, Qt::Key_Escape);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return detached->visibility() != QWindow::FullScreen; }, test::loadScaledMs(5000)));
    // Leaving full screen has to bring the title bar back too, not just the window's normal size.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->height() > 0.0; }, test::loadScaledMs(3000)));
    QMetaObject::invokeMethod(split(), "dockPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detached->isVisible(); }, test::loadScaledMs(5000)));
}

// The welcome page's New starts a new chart through the command service: it
// asks for the track and makes the chart beside it.
TEST_F(WorkbenchWindowTest, TheWelcomePagesNewStartsANewChart)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    const QString folder = m_charts.filePath(u"new song"_s);
    QDir().mkpath(folder);
    const QString track = folder + u"/track.mp3"_s;
    // The length is given because the literal contains zero bytes; without it QByteArray would
    // stop at the first of them.
    test::writeFileBytes(track, QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10));
    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    QList<QVariantMap> asked;
    // Replaces the file dialog with one that answers at once with the track. The lambda refers to
    // `asked` and `track` on this test's stack, so it has to be taken out again before they go,
    // which the last line does.
    requests.setNativeFilePicker(
        [&](QObject*, QObject*, const QVariantMap& request, UiRequestService::FilePickCompletion done) {
            asked.append(request);
            done(QUrl::fromLocalFile(track), QString());
        });
    QQuickItem* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (button = item("welcomeNewButton")) && button->isVisible(); }, test::loadScaledMs(5000)));
    // Waits until the workbench has settled, as a button that is visible can still move while the
    // window is being laid out, and the click goes to a position.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->property("workbenchSettled").toBool(); }, test::loadScaledMs(20000)));
    ASSERT_NE(test::placed(button), nullptr);
    click(button);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, test::loadScaledMs(10000)));
    // Exactly one question: the chart's own place is derived from the track, so no second request
    // for a folder or file name may follow.
    EXPECT_EQ(asked.size(), 1) << "the track was asked for";
    EXPECT_EQ(QDir::cleanPath(document()->property("currentFilePath").toString()), folder + u"/maidata.txt"_s);
    EXPECT_TRUE(QFileInfo::exists(folder + u"/maidata.txt"_s));
    requests.setNativeFilePicker({});
}

// The chart library's requests reach the command service: a chart opens at
// the difficulty asked for, a folder request goes to the desktop, which names
// the folder when it has no program to open it with.
TEST_F(WorkbenchWindowTest, TheLibrarysRequestsOpenTheChartAndItsFolder)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resize(1600));
    const QString chart = otherChart();
    viewState()->setProperty("activeSidebarView", u"library"_s);
    QQuickItem* page = nullptr;
    // The page is created on demand after the library view is chosen, so it is polled for and kept
    // once it exists.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (page = split()->property("libraryPage").value<QQuickItem*>()); }, test::loadScaledMs(10000)));

    // Calls the page's request by name, as a click on an entry would end in it. Number 4 is one of
    // the two difficulties otherChart() writes.
    QMetaObject::invokeMethod(page, "chartRequested", Q_ARG(QUrl, QUrl::fromLocalFile(chart)), Q_ARG(int, 4));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, test::loadScaledMs(10000)));
    EXPECT_EQ(QDir::cleanPath(document()->property("currentFilePath").toString()), QDir::cleanPath(chart));
    EXPECT_EQ(document()->property("currentDifficultyId").toInt(), 4);
    // The document's difficulty and the editor tab in front are separate states, and the tab may
    // follow a moment later.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return viewState()->property("activeEditorKey").toString() == u"difficulty:4"_s; },
            test::loadScaledMs(5000)))
        << viewState()->property("activeEditorKey").toString().toStdString();
    EXPECT_TRUE(page->isVisible()) << "the docked library stays";

    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // Points PATH at an empty directory for the length of the request, so no program can be found
    // to open the folder and the fallback message has to appear. The old value is put back right
    // after the call, before the event loop runs again.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    QMetaObject::invokeMethod(page, "chartFolderRequested", Q_ARG(QUrl, QUrl::fromLocalFile(chart)));
    qputenv("PATH", path);
    QQuickItem* toast = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (toast = item("uiRequestToast")) != nullptr; }, test::loadScaledMs(5000)));
    // The message is expected to show the folder as the platform writes it, so the path is
    // converted to native separators before the comparison.
    const QString folder = QDir::toNativeSeparators(QFileInfo(chart).absolutePath());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return toast->isVisible() && toast->property("message").toString().contains(folder); },
            test::loadScaledMs(3000)))
        << "toast '" << toast->property("message").toString().toStdString() << "'";
}

// With the efficient sidebar folded, the peeking drawer takes the library
// page while it opens and until it has slid shut, then the docked sidebar has
// it again.
TEST_F(WorkbenchWindowTest, ThePeekingDrawerHoldsTheLibraryUntilItHasClosed)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resize(1600));
    settings().setEfficientSidebarEnabled(true);
    viewState()->setProperty("activeSidebarView", u"library"_s);
    QQuickItem* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (page = split()->property("libraryPage").value<QQuickItem*>()); }, test::loadScaledMs(10000)));
    // Two hosts take turns at holding the single library page: this one in the docked sidebar and
    // another in the drawer. The test follows the page by its parent item.
    QQuickItem* docked = item("sidebar")->property("libraryHost").value<QQuickItem*>();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(page->parentItem(), docked);
    viewState()->setProperty("sidebarVisible", false);
    // Docking becomes possible when the fold has finished sliding, so this also waits out that
    // animation before the drawer is opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return layer()->property("canDock").toBool(); }, test::loadScaledMs(5000)));

    QMetaObject::invokeMethod(layer(), "openPeek", Q_ARG(QVariant, true));
    QQuickItem* drawerHost = nullptr;
    // The drawer's host is null until the drawer has been built, hence the poll. It is kept for
    // comparing during the closing slide.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (drawerHost = layer()->property("libraryHost").value<QQuickItem*>()); },
        test::loadScaledMs(5000)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->parentItem() == drawerHost; }, test::loadScaledMs(3000)))
        << "while it opens";
    // The page changes its form with its host: compact in the drawer, and full again in the docked
    // sidebar at the end.
    EXPECT_TRUE(page->property("compact").toBool());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !split()->property("sidebarAnimating").toBool(); }, test::loadScaledMs(3000)));

    QMetaObject::invokeMethod(layer(), "dismissPeek", Q_ARG(QVariant, false));
    // "peekOpen" turns false at once while "drawerActive" stays true until the slide has ended.
    // The loop below checks the time between the two.
    ASSERT_FALSE(layer()->property("peekOpen").toBool());
    int slidingFrames = 0;
    // Limited to 200 passes of 5 ms, about a second before scaling, so that a drawer that never
    // finishes ends in a failed check instead of an endless loop.
    while (layer()->property("drawerActive").toBool() && slidingFrames < 200) {
        EXPECT_EQ(page->parentItem(), drawerHost) << "while it slides shut";
        ++slidingFrames;
        QTest::qWait(test::loadScaledMs(5));
    }
    EXPECT_GT(slidingFrames, 0) << "it closed without sliding";
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->parentItem() == docked; }, test::loadScaledMs(3000)))
        << "back once it has closed";
    EXPECT_FALSE(page->property("compact").toBool());
    settings().setEfficientSidebarEnabled(false);
    viewState()->setProperty("sidebarVisible", true);
}

// A click on a finding in the bottom panel puts the editor's caret on the line
// and column the row names, and the status bar shows that place.
TEST_F(WorkbenchWindowTest, AClickedFindingPutsTheEditorCaretOnItsLineAndColumn)
{
    const QString folder = m_charts.filePath(u"finding"_s);
    QDir().mkpath(folder);
    // The wrong entry is the Q in the third line of the difficulty's own text. Seven notes with
    // their commas take 14 columns, so it stands at column 15. Positions count from the start of
    // that text: in the file the same line is the sixth.
    test::writeFileBytes(folder + u"/maidata.txt"_s,
        "&title=Finding\n&wholebpm=120\n&lv_4=10\n&inote_4=(120){4}1,2,3,4,\n1,2,3,4,\n"
        "1,2,3,4,1,2,3,Q,\n1,2,3,4,\nE\n");
    QQuickWindow* window = start(folder + u"/maidata.txt"_s);
    ASSERT_NE(window, nullptr);
    QQuickItem* area = item("sourceArea");
    ASSERT_NE(area, nullptr);
    // Checking runs after the chart is loaded, so the count is polled. Exactly one error means
    // that entry 0 of the list must be the Q.
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("syntaxErrorCount").toInt() == 1; }, 10000));

    click(item("validationTab"));
    QQuickItem* finding = test::listEntry(item("validationList"), 0);
    ASSERT_NE(finding, nullptr);
    QQuickItem* location = findItem(finding, u"issueLocation"_s);
    ASSERT_TRUE(location && location->isVisible());
    ASSERT_EQ(location->property("text").toString(), u"L3:C15"_s);

    click(location);
    // The row names the place as text, and the click has to carry it into the editor. Once the
    // line is right, column, view state, focus and selection are expected to be right with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("cursorLine").toInt() == 3; }, 5000));
    EXPECT_EQ(area->property("cursorColumn").toInt(), 15);
    EXPECT_EQ(viewState()->property("editorCursorLine").toInt(), 3);
    EXPECT_EQ(viewState()->property("editorCursorColumn").toInt(), 15);
    EXPECT_TRUE(area->hasActiveFocus());
    EXPECT_EQ(area->property("selectedText").toString(), u"Q"_s) << "the finding stays selected";
}

// The export page's difficulty buttons pick through the session and show its
// pick; the settings body keeps its scroll bar on while the tab overflows it.
TEST_F(WorkbenchWindowTest, TheExportPagesDifficultyButtonsAndScrollBarFollowTheSession)
{
    ASSERT_NE(start(demoChartCopy()), nullptr);
    ASSERT_TRUE(resize(1400, 1000));
    QQuickItem* page = showExportPage(u"export"_s);
    ASSERT_NE(page, nullptr);
    QObject* session = exportSession();
    QQuickItem* selector = findItem(page, u"exportDifficultySelector"_s);
    ASSERT_NE(selector, nullptr);
    QMap<int, QQuickItem*> buttons;
    for (QQuickItem* child : selector->childItems()) {
        // The selector may have other children, such as the item that creates the buttons; those
        // without a difficulty id are left out.
        if (child->property("difficultyId").isValid())
            buttons.insert(child->property("difficultyId").toInt(), child);
    }
    // A QMap returns its keys in ascending order, so the comparison does not depend on the order
    // in which the buttons are laid out.
    ASSERT_EQ(buttons.keys(), (QList<int> { 2, 4 })) << "the demo chart's two difficulties";
    const auto shows = [&](int id) {
        // Checks every button, not just the chosen one, so a button that stays checked after
        // another was picked fails too.
        for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
            EXPECT_EQ(it.value()->property("checked").toBool(), it.key() == id) << it.key();
    };
    const int first = session->property("selectedDifficultyId").toInt();
    ASSERT_TRUE(buttons.contains(first));
    shows(first);
    const int second = first == 2 ? 4 : 2;
    // Begins with the difficulty that is not selected, so both clicks are real changes, and ends
    // on `first`. The pick through the session below is then a change as well.
    for (const int id : { second, first }) {
        SCOPED_TRACE(id);
        clickSettled(buttons.value(id));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return session->property("selectedDifficultyId").toInt() == id; }, test::loadScaledMs(5000)));
        shows(id);
    }
    // A pick made elsewhere shows too.
    QMetaObject::invokeMethod(session, "selectDifficulty", Q_ARG(int, second));
    QCoreApplication::processEvents();
    shows(second);

    QQuickItem* body = findItem(page, u"exportSettingsFlickable"_s);
    QQuickItem* bar = findItem(page, u"exportSettingsScrollBar"_s);
    ASSERT_TRUE(body && bar);
    const struct {
        int height;
        bool overflows;
    } cases[] = { { 600, true }, { 1050, false }, { 600, true } };
    // Goes from overflowing to fitting and back, so the policy has to follow the size in both
    // directions and not just be right once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        ASSERT_TRUE(resize(1400, c.height));
        // Makes sure that the window height gave the case its name: if the tab's content grew or
        // shrank, the test stops here and not at a puzzling scroll bar policy.
        ASSERT_EQ(body->property("contentHeight").toDouble() > body->height(), c.overflows)
            << body->property("contentHeight").toDouble() << " in " << body->height();
        EXPECT_EQ(bar->property("policy").toInt(), c.overflows ? 2 : 0) << "ScrollBar.AlwaysOn or AsNeeded";
    }
}

// Each control of the intro tab writes its own setting, raises its own
// request or opens the music folder, and nothing else.
TEST_F(WorkbenchWindowTest, EachIntroRowWritesItsOwnSettingOrMakesItsOwnRequest)
{
    const QString kDejaVu = u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s;
    if (!QFileInfo::exists(kDejaVu))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // A music folder of the test's own with one file, and one font in the library.
    QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    const QString music = assets.filePath(u"music"_s);
    ASSERT_TRUE(QDir().mkpath(music));
    test::writeFileBytes(music + u"/arrival.wav"_s, test::silentWaveBytes(0.5));
    const QString library = ui::userFontsDirectory();
    ASSERT_TRUE(QDir().mkpath(library));
    const QString font = library + u"/DejaVuSans.ttf"_s;
    // Copied into the user's font folder, not into the temporary one, so it has to be removed by
    // name. QFile::copy does not overwrite: a file left behind by another run would make this
    // fail.
    ASSERT_TRUE(QFile::copy(kDejaVu, font));
    ui::setAssetDirectoryOverride(assets.path());
    test::OpenedUrls opened;
    // Catches requests for file URLs before they reach the desktop, so that no file manager opens
    // and the test can compare the addresses.
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    // Runs on every way out of the test, including a failed ASSERT. Being declared after `assets`
    // and `opened`, it is destroyed first, so the override and the handler are gone before the
    // objects they refer to.
    const auto restore = qScopeGuard([&] {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        ui::setAssetDirectoryOverride(QString());
        QFile::remove(font);
    });

    ASSERT_NE(start(demoChartCopy()), nullptr);
    ASSERT_TRUE(resize(1400, 1000));
    QQuickItem* page = showExportPage(u"export"_s);
    ASSERT_NE(page, nullptr);
    QObject* session = exportSession();
    clickSettled(findItem(page, u"exportSettingsTab_intro"_s));
    ASSERT_EQ(session->property("settingsTab").toString(), u"intro"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->property("introSettingsEnabled").toBool(); }, 5000));
    const QVariantList fonts = session->property("fontLibraryOptions").toList();
    ASSERT_EQ(fonts.size(), 2) << "the default font and the library's";
    // Entry 0 is the default font and entry 1 the copied one. The two font rows pick entry 1 and
    // expect this very path.
    const QString fontPath = fonts.at(1).toMap().value(u"path"_s).toString();
    ASSERT_TRUE(fontPath.endsWith(u"DejaVuSans.ttf"_s)) << fontPath.toStdString();
    QList<QVariantMap>& requests = recordFileRequests();

    enum class Act { Click, Pick, Type };
    const struct {
        const char* control;
        Act act;
        QVariant input; // the entry to pick or the text to type
        const char* setting; // the session property it writes, or null
        QVariant value;
        QString request; // the title of the file request it raises
        QList<QUrl> opens; // what it asks the desktop to open
    } rows[] = {
        { "introBackgroundCombo", Act::Pick, 1, "introBackgroundModeIndex", 1, {}, {} },
        { "introCustomBackgroundField", Act::Type, u"/pictures/intro.png"_s, "introCustomBackgroundPath",
            u"/pictures/intro.png"_s, {}, {} },
        { "introCustomBackgroundBrowseButton", Act::Click, {}, nullptr, {}, u"Choose intro background"_s, {} },
        { "introChartTypeCombo", Act::Pick, 2, "introModeIndex", 2, {}, {} },
        { "introBlurBackgroundSwitch", Act::Click, {}, "introBlurBackground", false, {}, {} },
        { "introCardShadowSwitch", Act::Click, {}, "introCardShadow", true, {}, {} },
        { "introLevelTextSwitch", Act::Click, {}, "introLevelTextRender", true, {}, {} },
        { "introDisplayFontCombo", Act::Pick, 1, "introFontDisplayPath", fontPath, {}, {} },
        { "introBodyFontCombo", Act::Pick, 1, "introFontBodyPath", fontPath, {}, {} },
        { "introFontImportButton", Act::Click, {}, nullptr, {}, QString::fromUtf8("Import font\u2026"), {} },
        { "introSoundCombo", Act::Pick, 1, "introSoundIndex", 1, {}, {} },
        // The entries after the music: "Import audio…", then "Open Folder".
        { "introSoundCombo", Act::Pick, 3, "introSoundIndex", 1, {}, { QUrl::fromLocalFile(music) } },
    };
    // The rows share one session and run in order, so a later row sees what earlier ones set. The
    // last row depends on this: it expects the sound index to be still 1, as the row before left
    // it.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.control) + " " + row.input.toString().toStdString());
        QQuickItem* control = findItem(page, QLatin1String(row.control));
        ASSERT_NE(control, nullptr);
        ASSERT_TRUE(control->isVisible() && control->isEnabled());
        reveal(control);
        const auto setting = [&] {
            QVariant value = session->property(row.setting);
            // Converts the property to the type of the expected value, so that the comparison is
            // about the value and not about how the session happens to store it.
            EXPECT_TRUE(value.convert(row.value.metaType()));
            return value;
        };
        // Without this a control that does nothing could pass because its setting already had the
        // expected value. The row that opens a folder is left out, as there the value must not
        // change.
        if (row.setting && row.opens.isEmpty()) {
            ASSERT_NE(setting(), row.value) << "the row starts from another value";
        }
        // Emptied for each row, so whatever is found afterwards was caused by this control.
        // `requests` is the fixture's own list, so clearing it here is enough.
        requests.clear();
        opened.urls.clear();
        switch (row.act) {
        case Act::Click:
            clickSettled(control);
            break;
        case Act::Pick:
            pick(control, row.input.toInt());
            break;
        case Act::Type:
            type(control, row.input.toString());
            break;
        }
        if (row.setting) {
            EXPECT_EQ(setting(), row.value);
        }
        // Compared for every row, so a control that should open nothing is checked against an
        // empty list.
        EXPECT_EQ(opened.urls, row.opens);
        if (row.request.isEmpty()) {
            EXPECT_TRUE(requests.isEmpty()) << requests.size();
            continue;
        }
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().value(u"title"_s).toString(), row.request);
        EXPECT_FALSE(requests.first().value(u"selectFolder"_s).toBool());
        // The request has opened a real dialog, which would cover the controls of the following
        // rows if it stayed up.
        dismiss("uiRequestOpenDialog");
    }
}

// The batch tab's Clear empties the folder list, and its Browse asks for a folder.
TEST_F(WorkbenchWindowTest, TheBatchTabClearsItsFoldersAndBrowsesForTheOutputFolder)
{
    const QString chart = demoChartCopy();
    ASSERT_NE(start(chart), nullptr);
    ASSERT_TRUE(resize(1400, 1000));
    QQuickItem* page = showExportPage(u"batch"_s);
    ASSERT_NE(page, nullptr);
    QObject* session = exportSession();
    ASSERT_EQ(session->property("settingsTab").toString(), u"batch"_s);
    // The batch takes chart folders, not chart files, so both paths are cut back to their
    // directories.
    const QList<QUrl> folders { QUrl::fromLocalFile(QFileInfo(chart).absolutePath()),
        QUrl::fromLocalFile(QFileInfo(otherChart()).absolutePath()) };
    int added = 0;
    QMetaObject::invokeMethod(
        session, "addDroppedChartDirectories", Q_RETURN_ARG(int, added), Q_ARG(QList<QUrl>, folders));
    // Both folders have to be accepted; the badge's "2" and the emptying further down start from
    // this count.
    ASSERT_EQ(added, 2);
    QQuickItem* section = findItem(page, u"batchChartFoldersSection"_s);
    ASSERT_NE(section, nullptr);
    QQuickItem* badge = findItem(section, u"settingsSectionBadge"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge && badge->isVisible(); }, 5000));
    ASSERT_EQ(findItem(badge, u"badgeText"_s)->property("text").toString(), u"2"_s);

    QQuickItem* clear = findItem(page, u"batchClearChartDirectoriesButton"_s);
    reveal(clear);
    clickSettled(clear);
    EXPECT_TRUE(session->property("chartDirectories").toStringList().isEmpty());
    EXPECT_FALSE(badge->isVisible());
    EXPECT_TRUE(findItem(page, u"batchChartDirectoryEmpty"_s)->isVisible());
    // With the list empty there is nothing left to clear, so the button disables itself along with
    // the badge going and the empty note appearing.
    EXPECT_FALSE(clear->isEnabled());

    // Connected just before the Browse click, so that requests from earlier steps cannot be
    // counted.
    QList<QVariantMap>& requests = recordFileRequests();
    QQuickItem* browse = findItem(page, u"batchOutputDirectoryBrowseButton"_s);
    reveal(browse);
    clickSettled(browse);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value(u"title"_s).toString(), u"Select Folder"_s);
    // The same request type serves files and folders; these flags make it ask for one folder,
    // which is also why the folder dialog and not the open dialog is dismissed below.
    EXPECT_TRUE(requests.first().value(u"selectFolder"_s).toBool());
    EXPECT_FALSE(requests.first().value(u"selectMultiple"_s).toBool());
    dismiss("uiRequestFolderDialog");
}

// A resolution picked on the export page reaches the editor's export preview at
// once: the stage takes the new output's shape.
TEST_F(WorkbenchWindowTest, AResolutionPickedOnTheExportPageReshapesThePreview)
{
    ASSERT_NE(start(demoChartCopy()), nullptr);
    ASSERT_TRUE(resize(1400, 1000));
    QQuickItem* page = showExportPage(u"export"_s);
    ASSERT_NE(page, nullptr);
    QObject* session = exportSession();
    clickSettled(findItem(page, u"exportSettingsTab_output"_s));
    ASSERT_EQ(session->property("settingsTab").toString(), u"output"_s);
    QQuickItem* combo = findItem(page, u"exportResolutionCombo"_s);
    QQuickItem* stage = item("previewSurfaceLoader");
    ASSERT_TRUE(combo && stage);
    QObject* preview = m_bootstrap->context()->preview();
    const struct {
        int index;
        double ratio;
    } picks[] = { { 5, 16.0 / 9.0 }, { 1, 4.0 / 3.0 }, { 3, 1.0 }, { 8, 16.0 / 9.0 } };
    // Each pick has another shape than the one before it: 16:9, 4:3, 1:1 and 16:9 again. A preview
    // that kept its old shape would therefore fail in the very next pass.
    for (const auto& p : picks) {
        SCOPED_TRACE(p.index);
        reveal(combo);
        pick(combo, p.index);
        // The session takes the pick at once, whereas the preview's ratio and the stage's layout
        // are polled for afterwards.
        ASSERT_EQ(session->property("resolutionIndex").toInt(), p.index);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return std::abs(preview->property("canvasAspectRatio").toDouble() - p.ratio) < 1e-9; },
            test::loadScaledMs(5000)))
            << preview->property("canvasAspectRatio").toDouble();
        // The stage is laid out in pixels, so one pixel of difference is allowed: at a height of
        // 450 and 16:9, widths from 799 to 801 pass. The height has to be above 0, as an empty
        // stage would fit every ratio.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return stage->height() > 0 && std::abs(stage->width() - stage->height() * p.ratio) <= 1.0; },
            test::loadScaledMs(5000)))
            << stage->width() << " x " << stage->height();
    }
}
