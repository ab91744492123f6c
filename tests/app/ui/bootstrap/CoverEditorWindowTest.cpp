// The Cover Editor as the workbench opens it: the real bootstrap with the demo
// chart on the private X screen under Openbox, the window facts as the X
// server reports them, and the ways it closes.
#include "EditorStartup.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/bootstrap/Bootstrap.h"
#include "app/ui/context/ApplicationContext.h"
#include "app/ui/cover/CoverExportSession.h"
#include "app/ui/cover/CoverExportWindow.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/qml/VorlaneQmlImports.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "export/cover/CoverFramePlaybackController.h"
#include "app/ui/workbench/PageHost.h"
#include "app/ui/workbench/WorkbenchSettings.h"
#include "support/PlacedItems.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Warnings and worse whose text names a .qml file, collected while recordMessages is installed.
// SetUp empties the list, and the tests that care expect it to be empty as their last check, so a
// QML warning fails a test even when the behaviour was right.
QStringList g_qmlMessages;
// What qInstallMessageHandler returned in SetUp: recordMessages passes messages on to it, and
// TearDown installs it again.
QtMessageHandler g_previousHandler = nullptr;

// Runs in place of Qt's current handler and so has to forward the message itself, or the test's
// output would lose it.
void recordMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The match is on the message text, not on context.file: a warning that does not mention a
    // .qml file is forwarded but not collected.
    if (type != QtDebugMsg && type != QtInfoMsg && text.contains(u".qml"_s))
        g_qmlMessages.append(text);
    // The new handler is live before SetUp has stored the old one, so a message arriving in
    // between can find this pointer still null.
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

struct XWindow {
    QString title;
    QRect geometry;
};

// The named windows of the X tree with their absolute place, as xwininfo shows them.
QList<XWindow> namedXWindows(const QString& title)
{
    // Asks the X server through a separate program, so the answer does not rest on what Qt
    // believes about its own windows. If xwininfo fails to run, the expectation fails and the list
    // comes back empty.
    QProcess tree;
    tree.start(u"xwininfo"_s, { u"-root"_s, u"-tree"_s });
    EXPECT_TRUE(tree.waitForFinished(10000));
    const QString output = QString::fromLocal8Bit(tree.readAllStandardOutput());
    // 0x1a00007 "Cover Editor": ("vorlane_tests" "...")  1280x800+0+0  +160+100
    static const QRegularExpression line(
        uR"re(0x[0-9a-f]+ "([^"]*)":.*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))re"_s);
    QList<XWindow> windows;
    for (const QString& text : output.split(u'\n')) {
        // The captures are title, width, height, absolute x and absolute y; the offsets relative
        // to the parent are matched but not captured. The sample line above gives 1280, 800, 160,
        // 100 and so QRect(160, 100, 1280, 800). Lines without a quoted title do not match and are
        // skipped.
        const QRegularExpressionMatch match = line.match(text);
        // The whole title has to be equal; a window that merely contains the words is not counted.
        if (match.hasMatch() && match.captured(1) == title)
            windows.append({ title,
                QRect(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt()) });
    }
    return windows;
}

class CoverEditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::prepareEditorStart();
        ASSERT_TRUE(m_charts.isValid());
        // Both folders get the same chart bytes, so only the path tells the first chart from the
        // second. A test that switches charts has to compare paths, not contents.
        for (const char* name : { "first", "second" }) {
            const QString folder = m_charts.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            test::writeFileBytes(folder + u"/maidata.txt"_s,
                test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        }
        g_qmlMessages.clear();
        g_previousHandler = qInstallMessageHandler(recordMessages);
    }

    void TearDown() override
    {
        // The bootstrap goes first, while the message handler and the translator it ran with are
        // still in place.
        m_bootstrap.reset();
        qInstallMessageHandler(g_previousHandler);
        LocaleService::instance()->removeTranslator();
    }

    QString chart(const char* name) const
    {
        return m_charts.filePath(QString::fromLatin1(name)) + u"/maidata.txt"_s;
    }

    // Returns once the main window is exposed and the chart is loaded; the document can arrive
    // after the window, hence two waits. The function is void because ASSERT macros need that;
    // openCover returns a pointer and therefore uses EXPECT.
    void start()
    {
        m_bootstrap = std::make_unique<Bootstrap>(QIcon {});
        ASSERT_TRUE(m_bootstrap->start(chart("first")));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_bootstrap->rootWindow(), 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return document().hasDocument(); }, 20000));
    }

    DocumentModel& document() { return m_bootstrap->context()->documentModel(); }
    PageHost& pages() { return m_bootstrap->context()->pageHost(); }

    // May return null, so callers assert the result before using it. The pointer is not the test's
    // to delete, and a test that closes the window holds it in a QPointer.
    CoverExportWindow* openCover()
    {
        EXPECT_TRUE(pages().openCoverExport());
        CoverExportWindow* cover = m_bootstrap->coverWindow();
        if (cover && cover->window()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(cover->window(), 20000));
        }
        return cover;
    }

    // Declared before m_bootstrap and so destroyed after it: the chart folders outlive the program
    // that has them open.
    QTemporaryDir m_charts;
    std::unique_ptr<Bootstrap> m_bootstrap;
};

TEST_F(CoverEditorWindowTest, OneWindowBesideTheMainWindowCentredAndFrameless)
{
    start();
    // The start's own off-screen windows may come and go meanwhile: the cover
    // window is told by being new, not by the count.
    const QWindowList windowsBefore = QGuiApplication::topLevelWindows();
    CoverExportWindow* cover = openCover();
    ASSERT_TRUE(cover);
    QQuickWindow* window = cover->window();
    ASSERT_TRUE(window);
    QTest::qWait(200);
    // A second request raises the same window.
    EXPECT_TRUE(pages().openCoverExport());
    // Gives the event loop time to show a second window, if the request had wrongly made one,
    // before the windows are counted.
    QTest::qWait(200);
    EXPECT_EQ(m_bootstrap->coverWindow(), cover);
    int shownWindows = 0;
    for (QWindow* top : QGuiApplication::topLevelWindows())
        shownWindows += top->isVisible() && top->title() == u"Cover Editor"_s ? 1 : 0;
    EXPECT_EQ(shownWindows, 1);
    EXPECT_FALSE(windowsBefore.contains(window)) << "a window of its own";
    EXPECT_TRUE(QGuiApplication::topLevelWindows().contains(window));

    const QRect available = window->screen()->availableGeometry();
    // The window manager maps and places the window on its own time.
    QList<XWindow> xWindows;
    (void)QTest::qWaitFor([&] {
        // The lambda keeps its latest reading in xWindows. The result of the wait is dropped on
        // purpose: after a timeout the checks below run on that last reading and tell whether
        // count, size or place was wrong.
        xWindows = namedXWindows(u"Cover Editor"_s);
        // QRect::center rounds to whole pixels, the same way on both sides. On a 1600x1000 area at
        // the origin, a 1280x800 window at 160,100 has its centre at 799,499, as the area does.
        return xWindows.size() == 1 && xWindows.first().geometry.size() == QSize(1280, 800)
            && xWindows.first().geometry.center() == available.center();
    }, test::loadScaledMs(10000));
    ASSERT_EQ(xWindows.size(), 1) << "exactly one X window titled Cover Editor";
    EXPECT_EQ(xWindows.first().geometry.size(), QSize(1280, 800));
    EXPECT_EQ(xWindows.first().geometry.center(), available.center())
        << "centred in " << available.width() << "x" << available.height();
    EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->minimumSize(), QSize(784, 512));
    // The minimum size follows the interface scale while the window is open: 784 x 1.5 = 1176 and
    // 512 x 1.5 = 768.
    m_bootstrap->context()->workbenchSettings().setUiScalePercent(150);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->minimumSize(), QSize(1176, 768));
    m_bootstrap->context()->workbenchSettings().setUiScalePercent(100);

    // The page shows the chart's difficulties.
    EXPECT_FALSE(cover->session()->difficulties().isEmpty());
    EXPECT_EQ(cover->session()->selectedDifficultyId(), document().currentDifficultyId());
    EXPECT_TRUE(g_qmlMessages.isEmpty()) << g_qmlMessages.join(u'\n').toStdString();
}

TEST_F(CoverEditorWindowTest, ItFollowsTheChartAndClosesWithItAndByTheCloseKey)
{
    start();
    QPointer<CoverExportWindow> cover = openCover();
    ASSERT_TRUE(cover);
    // Another chart: the window stays and loads it.
    document().openFile(QUrl::fromLocalFile(chart("second")));
    // Cleaned on both sides, so that a different spelling of the same path does not matter. A
    // window that has gone reads as an empty path, which makes the wait fail instead of
    // dereferencing null.
    const auto loaded = [&] {
        return cover ? QDir::cleanPath(cover->session()->chartTask().chartPath) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded() == QDir::cleanPath(chart("second")); }, 20000))
        << loaded().toStdString() << " / " << document().currentFilePath().toStdString();

    // Closing the chart closes the window.
    document().closeDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cover.isNull(); }, 20000));
    EXPECT_EQ(m_bootstrap->coverWindow(), nullptr);
    // The Qt object and the X window are checked separately, since the server may still list the
    // window shortly after the object is destroyed.
    EXPECT_TRUE(QTest::qWaitFor([] { return namedXWindows(u"Cover Editor"_s).isEmpty(); }, 10000))
        << "the X window is gone too";

    // Open again; the standard Close key closes it while idle.
    document().openFile(QUrl::fromLocalFile(chart("first")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document().hasDocument(); }, 20000));
    cover = openCover();
    ASSERT_TRUE(cover);
    QQuickWindow* window = cover->window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    // Takes the platform's first binding for Close instead of naming a key, so the test holds
    // wherever that binding differs.
    const QKeyCombination close = QKeySequence(QKeySequence::Close)[0];
    QTest::keyClick(window, close.key(), close.keyboardModifiers());
    ASSERT_TRUE(QTest::qWaitFor([&] { return cover.isNull(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([] { return namedXWindows(u"Cover Editor"_s).isEmpty(); }, 10000))
        << "the X window is gone too";
    EXPECT_TRUE(g_qmlMessages.isEmpty()) << g_qmlMessages.join(u'\n').toStdString();
}

TEST_F(CoverEditorWindowTest, ShutdownWaitsForTheCoverWindow)
{
    start();
    QPointer<CoverExportWindow> cover = openCover();
    ASSERT_TRUE(cover);
    QSignalSpy quitting(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
    // The main window's approved close: shutdown closes the cover window first.
    emit m_bootstrap->context()->shellLifecycle().rootCloseAccepted(u"test"_s);
    EXPECT_TRUE(cover) << "the cover window goes on a later pass";
    bool finishedBeforeCover = true;
    // Looks at the main window at the moment the cover window is destroyed. The flag starts as
    // true, so it also fails the check below if the signal never came.
    QObject::connect(cover, &QObject::destroyed, [&] { finishedBeforeCover = !m_bootstrap->rootWindow(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_bootstrap->rootWindow(); }, 10000));
    EXPECT_TRUE(cover.isNull());
    EXPECT_FALSE(finishedBeforeCover) << "the shutdown finishes after the cover window went";
}

// The inspector inside the real window: a chart frame chosen from the layer
// list puts the keyboard on its transport, whose keys reach the real session;
// the Layout menu opens below its button with its rows and Escape closes it,
// as it does the preset manager.
TEST_F(CoverEditorWindowTest, TheInspectorTakesTheKeysOfAChartFrameAndTheLayoutMenuOpensBelowItsButton)
{
    // The skins of the build, which the chart frame's stills draw with.
    ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    // A failed ASSERT returns from the test early; the guard clears the override on that path too,
    // so it does not reach later tests.
    const auto restore = qScopeGuard([] { ui::setAssetDirectoryOverride(QString()); });
    start();
    CoverExportWindow* cover = openCover();
    ASSERT_TRUE(cover);
    QQuickWindow* window = cover->window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, 10000));
    CoverExportSession* session = cover->session();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->busy() && session->chartFrameAvailable(); }, 20000));
    const auto find = [&](const char* name) { return window->findChild<QObject*>(QString::fromLatin1(name)); };
    // Scene coordinates, which are what QTest::mouseClick expects for a window. Null or a non-item
    // gives 0,0.
    const auto centre = [](QObject* object) {
        auto* item = qobject_cast<QQuickItem*>(object);
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint();
    };
    // Finds a row by its exact text through the menu's own count and itemAt, called by name
    // because the menu is a QML object. This works without opening the menu; null means no such
    // row.
    const auto menuRow = [](QObject* menu, const QString& text) -> QQuickItem* {
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            if (row && row->property("text").toString() == text)
                return row;
        }
        return nullptr;
    };

    session->addChartFrameLayer();
    const QString key = session->activeLayerKey();
    ASSERT_TRUE(key.startsWith(u"chartFrame"_s));
    QObject* page = find("coverExportPage");
    ASSERT_TRUE(page);
    QMetaObject::invokeMethod(page, "selectLayerFromUi", Q_ARG(QVariant, key));
    auto* transport = qobject_cast<QQuickItem*>(find("frameTimeControls"));
    ASSERT_TRUE(transport);
    ASSERT_TRUE(QTest::qWaitFor([&] { return transport->hasActiveFocus(); }, 10000));

    // Press and release are sent apart because the seek lasts only while the key is held; a
    // keyClick would be over before it could be checked.
    QTest::keyPress(window, Qt::Key_Right);
    EXPECT_TRUE(session->framePlayback()->keySeekActive());
    QTest::keyRelease(window, Qt::Key_Right);
    EXPECT_FALSE(session->framePlayback()->keySeekActive());
    QTest::keyClick(window, Qt::Key_End);
    EXPECT_NEAR(session->activeChartFrameSeconds(), session->chartFrameDuration(), 0.01);
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_NEAR(session->activeChartFrameSeconds(), 0.0, 1e-9);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(session->chartFramePlaying());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(session->chartFramePlaying());
    EXPECT_TRUE(transport->hasActiveFocus());

    // Hidden, the frame's keys pass on: Right starts no seek.
    session->setActiveLayerVisible(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(qobject_cast<QQuickItem*>(find("coverFrameTimeSlider"))->isEnabled());
    QTest::keyPress(window, Qt::Key_Right);
    EXPECT_FALSE(session->framePlayback()->keySeekActive());
    QTest::keyRelease(window, Qt::Key_Right);

    QObject* button = find("coverLayoutMenuButton");
    QObject* menu = find("coverLayoutMenu");
    ASSERT_TRUE(button && menu);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(button));
    ASSERT_TRUE(test::placedPopup(menu));
    auto* buttonItem = qobject_cast<QQuickItem*>(button);
    // A popup is not an item itself, so its place is measured on its contentItem.
    auto* menuItem = menu->property("contentItem").value<QQuickItem*>();
    // One pixel of slack for rounding: with the button's bottom at 40, a menu top at 39 passes and
    // 38 fails.
    EXPECT_GE(menuItem->mapToScene(QPointF(0, 0)).y(), buttonItem->mapToScene(QPointF(0, buttonItem->height())).y() - 1)
        << "the menu opens below its button";
    QQuickItem* placeholder = test::menuEntryWhere(
        menu, [](QQuickItem* row) { return row->property("text").toString() == u"(No recent files)"_s; },
        u"(No recent files)"_s);
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->isEnabled());

    // The Presets submenu's rows: the built-in that needs a chart frame is on for this chart.
    QObject* presets = find("coverPresetMenu");
    ASSERT_TRUE(presets);
    // The label comes from the session, so its wording may change, but the test relies on the
    // preset that needs a chart frame staying at index 1.
    QQuickItem* frameOnly = menuRow(presets, session->builtinPresets().value(1).toMap().value(u"label"_s).toString());
    ASSERT_TRUE(frameOnly);
    EXPECT_TRUE(frameOnly->isEnabled());
    ASSERT_TRUE(menuRow(presets, u"Manage presets..."_s));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 10000));

    // The manager opens over the window and Escape closes it.
    QMetaObject::invokeMethod(menu, "managePresetsRequested");
    QObject* dialog = find("coverPresetDialog");
    ASSERT_TRUE(dialog);
    // A popup is opened only when its enter transition has ended, and visible until its exit
    // transition has. Waiting on the one before Escape and on the other after it covers both
    // animations.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 10000));
    EXPECT_TRUE(g_qmlMessages.isEmpty()) << g_qmlMessages.join(u'\n').toStdString();
}

} // namespace
