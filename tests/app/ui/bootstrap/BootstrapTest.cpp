/*
 * Starts, uses and closes the whole program through Bootstrap with its real QML, and checks how
 * the services, the context, the view models and the windows are tied together. Most tests seed
 * the preferences document, start a Bootstrap and wait through its stages: the shell window first,
 * then the workbench, then the settled state. After that they find QML objects by name and read
 * their properties. A few build just an ApplicationContext over an ApplicationServices and need no
 * window. The preferences document, the environment and LocaleService outlive a single Bootstrap,
 * so each value a start depends on is written before it.
 */
#include "app/ui/bootstrap/Bootstrap.h"
#include "RuntimeLogProbe.h"
#include "app/services/ApplicationServices.h"
#include "app/runtime/playback/PlaybackControl.h"
#include "app/runtime/playback/ports/PreferencesStore.h"
#include "app/services/net/NetService.h"
#include "app/ui/settings/model/PreferencesModel.h"
#include "app/ui/editor/EditorCompletionCandidates.h"
#include "app/ui/chrome/WindowChrome.h"
#include "app/ui/context/ApplicationContext.h"
#include "app/ui/cover/CoverExportWindow.h"
#include "app/ui/drop/ChartDropBridge.h"
#include "app/ui/export/ExportSession.h"
#include "app/ui/net/NetModel.h"
#include "app/ui/qml/VorlaneQmlImports.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "platform/DesktopWindowManager.h"
#include "../../../net/NetTestSupport.h"
#include "support/LocalChartService.h"
#include "support/QStringPrinting.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"
#include "WindowItemLookup.h"
#include "task/LocalizedText.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonObject>
#include <QMetaProperty>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <private/qqmlmetatype_p.h>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// The initialiser runs before main, so the log is already routed to the test file when the first
// Bootstrap writes to it.
const QString kLogPath = test::routeRuntimeLogToTestFile();

// The program's names and style, a private preferences folder and logged UI actions.
class BootstrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt builds its per-application folders from this name, so it is set before the
        // preferences document is touched.
        QCoreApplication::setApplicationName(u"Vorlane"_s);
        // Qt Quick Controls takes its style when it is first loaded. A later call would have no
        // effect on it, so this comes before any engine exists.
        QQuickStyle::setStyle(u"Basic"_s);
        logging::LogSwitches::runtimeDebugOutput = true;
        ASSERT_TRUE(m_charts.isValid());
        // A profile that has finished the setup wizard, which a fresh one opens at every start.
        app_preferences::updatePreferencesDocument([](QJsonObject& document) {
            // The object read here is a copy: changing it leaves the document alone until it is
            // inserted again below. Starting from the stored value keeps the other "ui" keys.
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.insert("setup_completed"_L1, true);
            document.insert("ui"_L1, ui);
        });
    }

    // The "action=" lines the bootstrap and the shell lifecycle wrote since `log` began.
    static QStringList actions(const test::RuntimeLogProbe& log)
    {
        QStringList result;
        for (const QString& line : log.lines()) {
            // The offsets below are the lengths of the two tags: "/ui] " has 5 characters and
            // "/ui/shell_lifecycle] " has 21, so what remains starts right after the tag. The tags
            // differ in the character after "/ui", so neither search finds the other's tag. Lines
            // with neither tag are left out.
            const qsizetype tag = line.indexOf(u"/ui] "_s);
            const qsizetype lifecycle = line.indexOf(u"/ui/shell_lifecycle] "_s);
            if (tag >= 0)
                result.append(line.mid(tag + 5));
            else if (lifecycle >= 0)
                result.append(line.mid(lifecycle + 21));
        }
        return result;
    }

    // Tests get a copy in the temporary folder, so whatever the program writes beside an open
    // chart stays out of the project's examples. The space in the folder's name also takes the
    // path handling through a name that needs care. A second call in one test writes the same file
    // again.
    QString demoChartCopy()
    {
        const QString folder = m_charts.filePath(u"demo chart"_s);
        QDir().mkpath(folder);
        test::writeFileBytes(folder + u"/maidata.txt"_s,
            test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        return folder + u"/maidata.txt"_s;
    }

    // Starts and waits for the workbench, which is created after the shell's first frame.
    static bool startFully(Bootstrap& bootstrap, const QString& chart)
    {
        // A failed start ends here at once, because the && skips the wait. Otherwise the wait runs
        // the event loop, which the workbench's creation needs, for up to 20 seconds.
        return bootstrap.start(chart) && QTest::qWaitFor([&] { return bootstrap.workbenchReady(); }, 20000);
    }

    // Belongs to the fixture, so the folder is removed only after the test's own locals, the
    // Bootstrap among them, are gone.
    QTemporaryDir m_charts;
};

} // namespace

TEST_F(BootstrapTest, StartShowsTheWindowWithEveryContextProperty)
{
    // Made before the Bootstrap, since it reports only what is written after it began and
    // "start_enter" is among the expected lines.
    const test::RuntimeLogProbe log;
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(bootstrap.start(QString()));
    QQuickWindow* window = bootstrap.rootWindow();
    ASSERT_NE(window, nullptr);
    // The shell is shown before the workbench exists: its first frame has the
    // theme's colours and the program's title, and no command is allowed yet.
    EXPECT_FALSE(bootstrap.workbenchReady());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->color(), QColor(u"#121314"_s));
    EXPECT_EQ(window->title(), u"Vorlane"_s);
    EXPECT_FALSE(window->property("workbenchCommandsAllowed").toBool());
    // The checks from the start up to here depend on no event having been processed yet. Waiting
    // anywhere above would let the workbench appear and make them fail.
    EXPECT_EQ(bootstrap.previewChrome(), nullptr);
    // The platform menus and the pet's window come once the workbench's first
    // frame is on screen.
    EXPECT_EQ(window->property("nativeSystemMenu").value<QObject*>(), nullptr);
    EXPECT_EQ(window->findChild<QQuickWindow*>(u"petOverlay"_s), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bootstrap.workbenchReady(); }, 20000));
    // Ready comes before settled. This is read directly after the wait for the first and before
    // events run again, so it sees the state between the two.
    EXPECT_FALSE(window->property("workbenchSettled").toBool());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->property("workbenchSettled").toBool(); }, 20000));
    // Menus and pet arrive separately and in no order the test relies on, so it waits until both
    // are there.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window->property("nativeSystemMenu").value<QObject*>() != nullptr
                && window->findChild<QQuickWindow*>(u"petOverlay"_s) != nullptr;
        },
        20000));
    EXPECT_EQ(window->objectName(), QString());
    EXPECT_EQ(window->property("applicationContext").value<QObject*>(), bootstrap.context());
    EXPECT_NE(window->property("inputContext").value<QObject*>(), nullptr);
    EXPECT_EQ(window->property("tooltipTopMargin").toDouble(), 6.0);
    EXPECT_EQ(window->color(), QColor(u"#121314"_s)); // the dark theme's surface
    EXPECT_EQ(window->title(), u"Vorlane"_s);
    EXPECT_EQ(bootstrap.mainChrome()->window(), window);
    // The detached preview window has its own chrome from the start.
    ASSERT_NE(bootstrap.previewChrome(), nullptr);
    EXPECT_EQ(bootstrap.previewChrome()->window(), window->findChild<QQuickWindow*>(u"detachedPreviewWindow"_s));

    // The 27 properties in their order; those whose subsystem is not built read null.
    const struct {
        const char* name;
        bool present;
    } properties[] = { { "document", true }, { "analysis", true }, { "preferences", true }, { "appBackground", true },
        { "preview", true }, { "commands", true }, { "shell", true }, { "timeline", true }, { "pages", true },
        { "editor", true }, { "editorSync", true }, { "shortcuts", true }, { "windowChrome", true },
        { "chartDropBridge", true }, { "platform", true }, { "uiRequests", true }, { "jobProgress", true },
        { "imageResources", true }, { "mediaTools", true }, { "preferencesModel", true }, { "audioSettings", true },
        { "previewSettings", true }, { "latency", true }, { "pet", true }, { "update", true }, { "net", true },
        { "netUpload", true } };
    const QMetaObject* meta = bootstrap.context()->metaObject();
    // propertyCount() includes what QObject declares and propertyOffset() is where the class's own
    // properties start, so the difference counts only its own. It is an assertion because the loop
    // below indexes the table by the same number; a new property needs a row at its place in the
    // declaration order.
    ASSERT_EQ(meta->propertyCount() - meta->propertyOffset(), 27);
    for (int i = 0; i < 27; ++i) {
        const QMetaProperty property = meta->property(meta->propertyOffset() + i);
        EXPECT_STREQ(property.name(), properties[i].name);
        EXPECT_EQ(property.read(bootstrap.context()).value<QObject*>() != nullptr, properties[i].present)
            << properties[i].name;
        // The drop bridge is the one property that may change after construction, so it alone is
        // not constant and QML must follow its signal. The string_view makes this a comparison of
        // text, not of pointers.
        EXPECT_EQ(property.isConstant(), std::string_view(property.name()) != "chartDropBridge") << property.name();
    }
    EXPECT_EQ(bootstrap.context()->windowChrome(), bootstrap.mainChrome());

    const QStringList lines = actions(log);
    const QStringList expected { u"action=start_enter"_s, u"action=backend_ready"_s,
        u"action=load_begin Vorlane.UI/Main"_s, u"action=window_chrome_attached"_s, u"action=start_ok"_s,
        u"action=workbench_load_begin"_s, u"action=workbench_ready"_s, u"action=workbench_settled"_s };
    // Two filters in a row: the action lines first, then those naming a stage of the start. Other
    // actions may come in between without failing the test, but the eight stages must each appear
    // once and in this order.
    EXPECT_EQ(lines.filter(u"action="_s).filter(QRegularExpression(u"start_|backend|load_|chrome|workbench"_s)),
        expected);
    EXPECT_TRUE(lines.filter(u"qml_warning"_s).isEmpty()) << lines.join(u'\n').toStdString();
}

TEST_F(BootstrapTest, StartupChartIsTrimmedAndOpenedAfterTheWindow)
{
    const QString chart = demoChartCopy();
    const struct {
        QString argument;
        bool opens;
    } cases[] = { { u"  "_s + chart + u"  "_s, true }, { u"   "_s, false }, { QString(), false } };
    // Each turn makes its own Bootstrap, which is destroyed before the next one starts. The padded
    // path must open, while blanks and an empty argument both mean no chart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        Bootstrap bootstrap(QIcon {});
        ASSERT_TRUE(bootstrap.start(c.argument));
        // The chart opens after the shell's first frame, not before, and before
        // the workbench is made, which then appears with the chart in it.
        EXPECT_FALSE(bootstrap.context()->documentModel().hasDocument());
        // Gets one entry for each replaced document, telling whether the main view existed then.
        // One open before the workbench gives { false }; a late open would give { true } and a
        // repeated one two entries. Connecting after start() misses nothing, as the check above
        // shows that no document is open yet.
        QList<bool> workbenchAtOpen;
        QObject::connect(&bootstrap.context()->documentModel(), &DocumentModel::documentReplaced, &bootstrap,
            [&] { workbenchAtOpen.append(bootstrap.rootWindow()->property("mainView").value<QObject*>() != nullptr); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return bootstrap.workbenchReady(); }, 20000));
        const DocumentModel& document = bootstrap.context()->documentModel();
        EXPECT_EQ(document.hasDocument(), c.opens);
        EXPECT_EQ(workbenchAtOpen, c.opens ? QList<bool> { false } : QList<bool> {});
        if (c.opens) {
            // Compared in canonical form, because the temporary folder may be reached through a
            // symbolic link and the two paths could then differ in text alone.
            EXPECT_EQ(QFileInfo(document.currentFilePath()).canonicalFilePath(), QFileInfo(chart).canonicalFilePath());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return bootstrap.rootWindow()->title().contains(u"Vorlane Demo Beat"_s); }));
        }
    }
}

// The chart named at start opens before the workbench's request host exists:
// what the open tells the user waits for the host and is shown by it. A FIFO
// in the chart's place is refused at once instead of holding the start.
TEST_F(BootstrapTest, AChartThatFailsToOpenAtStartIsToldInTheWorkbench)
{
    const QString broken = m_charts.filePath(u"broken/maidata.txt"_s);
    QDir().mkpath(QFileInfo(broken).absolutePath());
    // The length is given because the bytes contain a zero, at which a plain C string would end:
    // 14 bytes of title line and 4 of binary data make 18.
    test::writeFileBytes(broken, QByteArray("&title=Broken\n\xff\xfe\x00\x01", 18));
    // Declared outside the loop, so it outlives both Bootstraps and can be asked at the end
    // whether a reader got stuck on it.
    const test::TestFifo fifo(m_charts.filePath(u"fifo/maidata.txt"_s));
    ASSERT_TRUE(fifo.made());
    const struct {
        QString chart;
        const char* reason;
    } cases[] = {
        { broken, "document.open_failed.binary" },
        { m_charts.filePath(u"fifo/maidata.txt"_s), "document.open_failed.not_regular" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        Bootstrap bootstrap(QIcon {});
        // A chart that cannot be opened does not fail the start: the workbench still has to come
        // up, just without a document.
        ASSERT_TRUE(startFully(bootstrap, c.chart));
        EXPECT_FALSE(bootstrap.context()->documentModel().hasDocument());
        QObject* notice = bootstrap.rootWindow()->findChild<QObject*>(u"uiRequestNoticeDialog"_s);
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice->property("opened").toBool(); }, 5000));
        EXPECT_EQ(notice->property("title").toString(), LocalizedText::translated("document.open_failed").toString());
        // The message may hold more than the reason, so only the reason's presence is checked.
        // Both sides are translated at this point and thus use the same language.
        EXPECT_TRUE(notice->property("message").toString().contains(LocalizedText::translated(c.reason).toString()))
            << notice->property("message").toString().toStdString();
    }
    EXPECT_FALSE(fifo.readerWasStuck()) << "the start waited on the FIFO";
}

// A profile whose settings file was cut short: the program starts on defaults,
// so the first-start wizard opens as well.
class BootstrapDamagedSettingsTest : public BootstrapTest {
protected:
    // Replaces the base fixture's SetUp instead of calling it. That one would write a readable
    // document with "setup_completed" set, and then neither the damage notice nor the wizard would
    // appear.
    void SetUp() override
    {
        QCoreApplication::setApplicationName(u"Vorlane"_s);
        QQuickStyle::setStyle(u"Basic"_s);
        ASSERT_TRUE(m_charts.isValid());
        const QString file = app_preferences::appConfigFilePath(u"preferences_v2.json"_s);
        ASSERT_FALSE(file.isEmpty());
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The text ends inside a key, so no JSON parser can accept it and nothing of it can be
        // taken over as a setting.
        test::writeFileBytes(file, "{\n    \"ui\": {\n        \"setup_comp");
    }
};

// The notice that the settings file was damaged stands in front of the wizard
// and has the keys: Escape answers it and leaves the wizard. It is told once.
TEST_F(BootstrapDamagedSettingsTest, TheNoticeOfADamagedSettingsFileStandsInFrontOfTheWizard)
{
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(startFully(bootstrap, QString()));
    QQuickWindow* window = bootstrap.rootWindow();
    // Looks the popup up again at each call, since it may not have been created when the polling
    // starts. A missing popup counts as not opened.
    const auto opened = [window](const char* name) {
        QObject* popup = window->findChild<QObject*>(QLatin1StringView(name));
        return popup && popup->property("opened").toBool();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("setupWizard") && opened("uiRequestNoticeDialog"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->property("workbenchSettled").toBool(); }, 10000));
    QObject* notice = window->findChild<QObject*>(u"uiRequestNoticeDialog"_s);
    QObject* wizard = window->findChild<QObject*>(u"setupWizard"_s);

    const QDir folder = QFileInfo(app_preferences::appConfigFilePath(u"preferences_v2.json"_s)).dir();
    const QStringList copies = folder.entryList({ u"preferences_v2.json.corrupt-*"_s }, QDir::Files);
    // The damaged file is kept as a copy under a name with a varying end, hence the pattern. There
    // must be exactly one, and its full path in the system's notation is what the notice has to
    // show.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(notice->property("title").toString(),
        LocalizedText::translated("preferences.reset_notice.title").toString());
    EXPECT_EQ(notice->property("message").toString(),
        LocalizedText::translated("preferences.reset_notice.text")
            .arg(QDir::toNativeSeparators(folder.filePath(copies.first())))
            .toString());

    // The key goes to the window, not to a chosen popup, so the popup that holds the focus is the
    // one to take it. If that were the wizard, the notice would stay and the wait below would time
    // out.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->property("visible").toBool(); }, 5000))
        << "the keys went to the wizard behind the notice";
    EXPECT_TRUE(wizard->property("visible").toBool());
    // Escape must have neither closed the wizard nor moved it on, so it still stands at its first
    // step.
    EXPECT_EQ(wizard->property("step").toInt(), 0);
    // Keeps the event loop running for a moment, so that a second notice waiting in a queue would
    // have time to open before the check.
    QTest::qWait(300);
    EXPECT_FALSE(notice->property("visible").toBool()) << "told once";
}

// A shortcuts file that was cut short is reset to the defaults with its copy
// kept, and the user reads that in a notice naming the copy, once.
TEST_F(BootstrapTest, TheUserIsToldOfADamagedShortcutsFile)
{
    const QString file = app_preferences::appConfigFilePath(u"shortcuts.json"_s);
    ASSERT_FALSE(file.isEmpty());
    QDir().mkpath(QFileInfo(file).absolutePath());
    // The JSON stops after a colon, where a value has to follow, so it cannot be parsed. The
    // preferences document from the fixture is intact, so neither its notice nor the wizard stands
    // in front here.
    test::writeFileBytes(file, R"({"actions": {"file.save": )");
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(startFully(bootstrap, QString()));
    QQuickWindow* window = bootstrap.rootWindow();
    // Filled in by the polling lambda below, which captures it by reference. Once the wait has
    // succeeded it points to the opened dialog and the checks further down use it.
    QObject* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            notice = window->findChild<QObject*>(u"uiRequestNoticeDialog"_s);
            return notice && notice->property("opened").toBool();
        },
        10000));

    const QDir folder = QFileInfo(file).dir();
    const QStringList copies = folder.entryList({ u"shortcuts.json.corrupt-*"_s }, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(notice->property("title").toString(),
        LocalizedText::translated("shortcuts.reset_notice.title").toString());
    EXPECT_EQ(notice->property("message").toString(),
        LocalizedText::translated("shortcuts.reset_notice.text")
            .arg(QDir::toNativeSeparators(folder.filePath(copies.first())))
            .toString());

    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->property("visible").toBool(); }, 5000));
    QTest::qWait(300);
    EXPECT_FALSE(notice->property("visible").toBool()) << "told once";
}

// The shell draws the workbench's panels where the workbench then puts them,
// for the saved layouts a user can have, so that nothing moves when it comes.
TEST_F(BootstrapTest, TheShellLaysOutThePanelsWhereTheWorkbenchPutsThem)
{
    const QString chart = demoChartCopy();
    const struct {
        const char* name;
        QJsonObject ui;
        bool swapSides;
        bool withChart;
    } cases[] = {
        { "saved defaults", {}, false, true },
        { "resized panels",
            { { "sidebar_width"_L1, 333 }, { "preview_width_ratio"_L1, 0.62 }, { "bottom_panel_height_ratio"_L1, 0.41 } },
            false, true },
        { "preview on the left, sidebar folded", { { "sidebar_visible"_L1, false } }, true, true },
        { "classic sidebar", { { "efficient_sidebar_enabled"_L1, true }, { "sidebar_width"_L1, 200 } }, false, true },
        { "bottom panel hidden", { { "bottom_panel_visible"_L1, false } }, false, true },
        { "no chart", {}, false, false },
    };
    // The skeleton's pieces and the workbench's items they stand for.
    const std::pair<QString, QString> pieces[] = { { u"skeletonActivityRail"_s, u"sidebarActivityBar"_s },
        { u"skeletonSidebar"_s, u"sidebarPanel"_s }, { u"skeletonEditor"_s, u"editorHost"_s },
        { u"skeletonBottomPanel"_s, u"bottomPanel"_s }, { u"skeletonPreview"_s, u"previewHost"_s },
        { u"skeletonStatusBar"_s, u"statusBar"_s }, { u"skeletonToolRow"_s, u"mainToolBar"_s } };
    // Turns a missing, hidden or collapsed item into a null rectangle, so that "not shown" looks
    // the same on both sides. Anything else is mapped to scene coordinates, because the skeleton's
    // pieces and the real panels have different parents and their local positions could not be
    // compared.
    const auto shownRect = [](QQuickItem* item) {
        const bool shown = item && item->isVisible() && item->width() > 0.5 && item->height() > 0.5;
        return shown ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            // The document lasts from one case to the next, so the keys of earlier cases are
            // removed first. Without this the 333 wide sidebar of "resized panels" would still
            // apply in "preview on the left, sidebar folded".
            for (const char* key : { "sidebar_width", "preview_width_ratio", "bottom_panel_height_ratio",
                     "sidebar_visible", "efficient_sidebar_enabled", "bottom_panel_visible" })
                ui.remove(QLatin1String(key));
            for (auto it = c.ui.begin(); it != c.ui.end(); ++it)
                ui.insert(it.key(), it.value());
            document.insert("ui"_L1, ui);
            QJsonObject app = document.value("app"_L1).toObject();
            QJsonObject preview = app.value("preview"_L1).toObject();
            // This one is stored under "app" and "preview", not under "ui". It is written in each
            // case, also when false, so the swapped layout does not carry over to the cases after
            // it.
            preview.insert("swap_side_panels"_L1, c.swapSides);
            app.insert("preview"_L1, preview);
            document.insert("app"_L1, app);
        });
        Bootstrap bootstrap(QIcon {});
        ASSERT_TRUE(bootstrap.start(c.withChart ? chart : QString()));
        QQuickWindow* window = bootstrap.rootWindow();
        ASSERT_FALSE(bootstrap.workbenchReady());
        QList<QRectF> drawn;
        // The skeleton is measured now, between start() and the next run of the event loop,
        // because it is hidden once the workbench has taken its place. The list keeps the order of
        // the pieces, so one index serves both halves of the comparison.
        for (const auto& piece : pieces)
            drawn.append(shownRect(test::findItem(window->contentItem(), piece.first)));
        // Without one piece that must be visible, a skeleton whose items were not found would
        // match panels that were not found either, and the test would pass on null rectangles.
        EXPECT_FALSE(drawn[2].isEmpty()); // the editor column is always there
        ASSERT_TRUE(QTest::qWaitFor([&] { return bootstrap.workbenchReady(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->property("workbenchSettled").toBool(); }, 20000));
        auto* skeleton = test::findItem(window->contentItem(), u"workbenchSkeleton"_s);
        ASSERT_NE(skeleton, nullptr);
        EXPECT_FALSE(skeleton->isVisible());
        // Pair by pair, the skeleton's rectangle is held against the real item's. Comparing
        // emptiness first tells a panel missing on one side from one that is merely displaced.
        // Where both are hidden, the edges are all 0 and agree. A difference of up to 1 unit per
        // edge leaves room for rounding.
        for (size_t i = 0; i < std::size(pieces); ++i) {
            SCOPED_TRACE(pieces[i].second.toStdString());
            const QRectF real = shownRect(test::findItem(window->contentItem(), pieces[i].second));
            EXPECT_EQ(drawn[qsizetype(i)].isEmpty(), real.isEmpty());
            EXPECT_NEAR(drawn[qsizetype(i)].left(), real.left(), 1.0);
            EXPECT_NEAR(drawn[qsizetype(i)].top(), real.top(), 1.0);
            EXPECT_NEAR(drawn[qsizetype(i)].right(), real.right(), 1.0);
            EXPECT_NEAR(drawn[qsizetype(i)].bottom(), real.bottom(), 1.0);
        }
    }
}

TEST_F(BootstrapTest, MissingModuleFailsWithoutAWindow)
{
    const test::RuntimeLogProbe log;
    Bootstrap bootstrap(QIcon {});
    // Has to come before start(), which loads the root component.
    bootstrap.setRootComponentOverride(u"Vorlane.Missing"_s, u"Main"_s);
    EXPECT_FALSE(bootstrap.start(QString()));
    EXPECT_EQ(bootstrap.rootWindow(), nullptr);
    // A failed start leaves no context behind. The log below must show that the load was tried and
    // failed, and that the start was not reported as done.
    EXPECT_EQ(bootstrap.context(), nullptr);
    EXPECT_NE(bootstrap.services(), nullptr); // kept until the bootstrap goes
    const QStringList lines = actions(log);
    EXPECT_TRUE(lines.contains(u"action=load_begin Vorlane.Missing/Main"_s));
    EXPECT_TRUE(lines.contains(u"action=load_failed"_s));
    EXPECT_FALSE(lines.contains(u"action=start_ok"_s));
}

TEST_F(BootstrapTest, CloseIsTwoPhaseAndShutsDownInOrder)
{
    const test::RuntimeLogProbe log;
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(startFully(bootstrap, demoChartCopy()));
    QQuickWindow* window = bootstrap.rootWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setGeometry(40, 30, 900, 600);
    // The platform may apply a new geometry later than the call. Closing before it has arrived
    // could save the old size, and the 900 by 600 expected below would not be found.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == QRect(40, 30, 900, 600); }, test::loadScaledMs(5000)));
    // The session withdraws its ports before the net objects go, the container outlives both.
    ApplicationServices* services = bootstrap.services();
    ASSERT_NE(services->netService, nullptr);
    ASSERT_NE(services->previewSurface, nullptr);
    // Empty until the slot has run, so a net service that is never destroyed is told apart from
    // one destroyed while the ports were still published.
    std::optional<bool> portsWithdrawnWhenNetWent;
    // destroyed() is emitted from the net service's own destructor, so the slot sees the container
    // exactly at that moment. All four pointers must already be null there, and the container
    // itself must still exist to be read.
    QObject::connect(services->netService, &QObject::destroyed, [&portsWithdrawnWhenNetWent, services] {
        portsWithdrawnWhenNetWent = services->previewSurface == nullptr && services->playbackControl == nullptr
            && services->documentBridge == nullptr && services->netService == nullptr;
    });

    window->close();
    // close() only begins the shutdown, so the test runs the event loop until the context is gone.
    // The log lines further down tell the two phases apart as shutdown_begin and shutdown_destroy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bootstrap.context() == nullptr; }, 5000));
    EXPECT_EQ(portsWithdrawnWhenNetWent, std::optional<bool>(true));
    EXPECT_EQ(bootstrap.services(), nullptr);
    EXPECT_EQ(bootstrap.mainChrome(), nullptr);
    EXPECT_EQ(bootstrap.rootWindow(), nullptr);

    const QStringList lines = actions(log);
    const QStringList order { u"confirm_close result=accepted"_s, u"root_close_accepted source=qml_ui_root_closing"_s,
        u"action=shutdown_begin qml_ui_root_closing"_s, u"action=shutdown_destroy qml_ui_root_closing"_s };
    // Looks for the steps as a subsequence: each search starts one past the previous find, so
    // other lines may stand in between but the order must hold. Starting at -1 makes the first
    // search begin at 0 and also lets a missing first step fail, since indexOf then gives -1,
    // which is not greater.
    qsizetype at = -1;
    for (const QString& step : order) {
        const qsizetype next = lines.indexOf(step, at + 1);
        EXPECT_GT(next, at) << step.toStdString() << "\n" << lines.join(u'\n').toStdString();
        at = next;
    }
    const QJsonObject saved
        = app_preferences::readPreferencesDocument().value("ui"_L1).toObject().value("main_window"_L1).toObject();
    const QJsonObject geometry = saved.value("normal_geometry"_L1).toObject();
    EXPECT_EQ(geometry.value("width"_L1).toInt(), 900);
    EXPECT_EQ(geometry.value("height"_L1).toInt(), 600);
    // The default is true, so a missing key fails the check just as a window saved as maximized
    // does.
    EXPECT_FALSE(saved.value("maximized"_L1).toBool(true));
}

TEST_F(BootstrapTest, SavedPlaceIsRestoredAtStart)
{
    QCoreApplication::setApplicationName(u"Vorlane"_s);
    app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert("main_window"_L1,
            QJsonObject { { "normal_geometry"_L1,
                QJsonObject { { "x"_L1, 0 }, { "y"_L1, 0 }, { "width"_L1, 800 }, { "height"_L1, 600 } } } });
        // At 125 percent one baseline unit covers 1.25 window units, so a window of 800 by 600
        // gives the scene 640 by 480 units. The checks below expect these numbers.
        ui.insert("ui_scale_percent"_L1, 125);
        document.insert("ui"_L1, ui);
    });
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(bootstrap.start(QString()));
    QQuickWindow* window = bootstrap.rootWindow();
    EXPECT_EQ(window->geometry().size(), QSize(800, 600));
    // The scene lays out in baseline units under the interface scale.
    auto* scene = window->findChild<QQuickItem*>(u"sceneContent"_s);
    ASSERT_NE(scene, nullptr);
    // Two sides of the same scaling: the content is 640 units wide, and its right edge, mapped to
    // the scene, lands at 800. A wrong width or a missing scale fails one of them. Both are polled
    // because the layout may follow after start().
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(scene->width() - 800 / 1.25) < 0.01; }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(scene->mapToScene(QPointF(scene->width(), scene->height())).x() - 800) < 0.5; }, 2000));
    // Popups too.
    auto* popups = scene->property("overlayItem").value<QQuickItem*>();
    ASSERT_NE(popups, nullptr);
    // The popup layer is scaled on its own account, so it is checked too: 640 wide, and its bottom
    // edge at 480 units maps to 600.
    EXPECT_NEAR(popups->width(), 800 / 1.25, 0.01);
    EXPECT_NEAR(popups->mapToScene(QPointF(popups->width(), popups->height())).y(), 600, 0.5);
}

TEST_F(BootstrapTest, ContextPublishesChromeAndDropBridgeAsSet)
{
    ApplicationServices services;
    ApplicationContext context(services);
    EXPECT_EQ(context.windowChrome(), nullptr);
    EXPECT_EQ(context.update(), nullptr); // no update service published
    WindowChrome chrome;
    context.setWindowChrome(&chrome);
    EXPECT_EQ(context.windowChrome(), &chrome);

    QSignalSpy bridgeChanged(&context, &ApplicationContext::chartDropBridgeChanged);
    QObject bridge;
    context.setChartDropBridge(&bridge);
    // Setting the same object again must not announce a change, so two calls give one signal.
    // Clearing it afterwards is a real change and brings the count to 2.
    context.setChartDropBridge(&bridge);
    EXPECT_EQ(bridgeChanged.count(), 1);
    EXPECT_EQ(context.chartDropBridge(), &bridge);
    context.setChartDropBridge(nullptr);
    EXPECT_EQ(bridgeChanged.count(), 2);
    EXPECT_EQ(context.chartDropBridge(), nullptr);

    // The editor preferences written elsewhere reach the workbench settings.
    QSignalSpy editor(&context.workbenchSettings(), &WorkbenchSettings::editorSettingsChanged);
    app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.insert("editor_auto_wrap"_L1, false);
        document.insert("ui"_L1, ui);
    });
    // The value is stored first and announced second, because the settings take it from the
    // document when they are told. The checks follow without a wait, so the whole path has to run
    // inside this emit.
    emit services.shell.editorPreferencesChanged();
    EXPECT_EQ(editor.count(), 1);
    EXPECT_FALSE(context.workbenchSettings().editorAutoWrap());
}

// A store that keeps the editor's font metrics and announces nothing itself.
class QuietPreferencesStore final : public PreferencesStore {
public:
    // Only these two values are really stored. The getters for the other switches and rates answer
    // constants and their setters drop what they are given, so a change seen in the settings can
    // only stem from the size or the spacing.
    int size = 12;
    double spacing = 1.0;
    editor_assist::EditorCompletionCandidates candidates;

    int editorTextFontSize() const override { return size; }
    double editorLineSpacingFactor() const override { return spacing; }
    bool editorHalfWidthInput() const override { return true; }
    bool editorAutoCompletion() const override { return true; }
    bool editorImeInputDisabled() const override { return false; }
    // Returns a reference to the member, which is valid for as long as the store lives.
    const editor_assist::EditorCompletionCandidates& editorCompletionCandidates() const override { return candidates; }
    void setEditorTextFontSize(int value, bool) override { size = value; }
    void setEditorLineSpacingFactor(double value, bool) override { spacing = value; }
    void setEditorHalfWidthInput(bool, bool) override { }
    void setEditorAutoCompletion(bool, bool) override { }
    void setEditorImeInputDisabled(bool, bool) override { }
    void setEditorCompletionCandidates(const editor_assist::EditorCompletionCandidates&, bool) override { }
    int canvasFrameRateMode() const override { return 3; }
    int stageMediaFrameRateMode() const override { return 0; }
    int timelineFrameRateMode() const override { return 3; }
    double displayRefreshRate() const override { return 60.0; }
    void setCanvasFrameRateMode(int, bool) override { }
    void setStageMediaFrameRateMode(int, bool) override { }
    void setTimelineFrameRateMode(int, bool) override { }
    bool videoDecodePrefersSoftware() const override { return false; }
    void setVideoDecodePrefersSoftware(bool, bool) override { }
    bool swapSidePanels() const override { return false; }
    void setSwapSidePanels(bool, bool) override { }
};

// The font size and line spacing set on the preferences page reach the
// editor's metrics from the store itself.
TEST_F(BootstrapTest, ContextTakesTheEditorFontMetricsFromTheStore)
{
    ApplicationServices services;
    QuietPreferencesStore store;
    // Published before the context is built, because the settings already take the store's size of
    // 12 during construction.
    services.preferencesStore = &store;
    ApplicationContext context(services);
    const WorkbenchSettings& settings = context.workbenchSettings();
    EXPECT_EQ(settings.codeFont().pointSize(), 12) << "at construction";

    QSignalSpy changed(&settings, &WorkbenchSettings::editorSettingsChanged);
    auto* preferences = qobject_cast<PreferencesModel*>(context.preferencesModel());
    ASSERT_NE(preferences, nullptr);
    // The model writes to the store, which announces nothing, yet the settings must have the new
    // size when this call returns. No event loop runs between the setter and the check.
    preferences->setEditorFontSize(20);
    EXPECT_EQ(settings.codeFont().pointSize(), 20);
    // The spacing at factor 1.0, taken at the new font size so that only the factor differs in the
    // comparison below.
    const int single = settings.editorBlockSpacing();
    preferences->setEditorLineSpacing(2.0);
    EXPECT_GT(settings.editorBlockSpacing(), single);
    // One signal for each of the two setters. More would mean that a single change is announced
    // twice.
    EXPECT_EQ(changed.count(), 2);
    // Locals are destroyed in reverse: the context, then the store, then the services. Clearing
    // the pointer keeps the services from holding the address of a store that is gone.
    services.preferencesStore = nullptr;
}

// The view models go in the reverse of the order they are built in, the shell
// lifecycle first and the image resources last.
TEST_F(BootstrapTest, ContextDestroysItsViewModelsInReverseOrder)
{
    ApplicationServices services;
    // On the heap, so that the test decides when it is destroyed and can read the list of names
    // afterwards.
    auto context = std::make_unique<ApplicationContext>(services);
    // The order here is the order of construction, which is not that of the declared properties:
    // "shell" is built last although it is declared seventh. A new view model has to be added at
    // the place where it is built.
    const char* const built[] = { "imageResources", "preferences", "appBackground", "document", "analysis", "preview",
        "timeline", "commands", "pages", "editor", "shortcuts", "platform", "mediaTools", "preferencesModel",
        "audioSettings", "previewSettings", "latency", "pet", "net", "netUpload", "shell" };
    QStringList destroyed;
    for (const char* name : built) {
        QObject* model = context->property(name).value<QObject*>();
        ASSERT_NE(model, nullptr) << name;
        // Each name is put in front of the earlier ones, so a destruction in reverse order yields
        // the order of construction. With "shell" destroyed first and "imageResources" last, the
        // list ends up starting with "imageResources" and ending with "shell".
        QObject::connect(model, &QObject::destroyed, [&destroyed, name] { destroyed.prepend(QLatin1String(name)); });
    }
    context.reset();
    QStringList expected;
    for (const char* name : built)
        expected.append(QLatin1String(name));
    EXPECT_EQ(destroyed, expected);
}

// The editor item's bases are types of the module, so its editor type is an
// Item with the editing item's properties, but QML cannot create them by name.
TEST_F(BootstrapTest, TheModuleKnowsTheEditorItemsBasesWithoutNamingThem)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    // Importing the module makes its types known to the QML type system before they are looked up
    // below. The root is a plain QtObject, so no item of the module has to be created for that.
    component.setData("import QtQml\nimport Vorlane.UI\nQtObject {}\n", QUrl(u"module.qml"_s));
    const std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    const QString module = u"Vorlane.UI"_s;
    const QQmlType editor = QQmlMetaType::qmlType(u"Vorlane.UI/ScintillaEditor"_s, QTypeRevision::fromVersion(1, 0));
    ASSERT_TRUE(editor.isValid());
    // Taken from the editor type's meta-object instead of a header, and checked by name so that a
    // base class put in between does not go unnoticed.
    const QMetaObject* editingItem = editor.metaObject()->superClass();
    ASSERT_STREQ(editingItem->className(), "ScintillaQuick_item");
    for (const QMetaObject* base : { &QQuickItem::staticMetaObject, editingItem }) {
        SCOPED_TRACE(base->className());
        const QQmlType type = QQmlMetaType::qmlType(base, QHashedStringRef(module), QTypeRevision::fromVersion(1, 0));
        // The type must be found for this module and yet carry no element name. QML then knows the
        // base's properties on the derived type while offering no name to create the base with.
        ASSERT_TRUE(type.isValid());
        EXPECT_TRUE(type.elementName().isEmpty()) << type.elementName().toStdString();
        EXPECT_FALSE(type.isCreatable());
    }
    // The same rule from the side of a QML author: writing the base's name in a document is an
    // error at compile time.
    QQmlComponent byName(&engine);
    byName.setData("import Vorlane.UI\nScintillaQuick_item {}\n", QUrl(u"byname.qml"_s));
    EXPECT_TRUE(byName.isError());
}

// The editor controller follows the stored input handling (the preferences
// page's three modes are two stored switches) and the chart's whole BPM.
TEST_F(BootstrapTest, ContextKeepsTheEditorControllerInStepWithSettingsAndChart)
{
    ApplicationServices services;
    ApplicationContext context(services);
    const EditorController& editor = context.editorController();
    // What is stored and what the editor ends up with differ in the third row: blocking input
    // methods turns the half-width correction on, even with its own switch stored as false. The
    // fourth row shows that storing both gives the same result.
    const struct {
        const char* mode;
        bool halfWidthStored;
        bool imeDisabledStored;
        bool halfWidth;
        bool imeDisabled;
    } cases[] = {
        { "LeaveInputUnchanged", false, false, false, false },
        { "CorrectFullWidthOnly", true, false, true, false },
        { "BlockInputMethodsAndCorrectFullWidth", false, true, true, true },
        { "BlockInputMethodsAndCorrectFullWidth", true, true, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.insert("editor_half_width_input"_L1, c.halfWidthStored);
            ui.insert("editor_ime_input_disabled"_L1, c.imeDisabledStored);
            document.insert("ui"_L1, ui);
        });
        // The controller is told through the same signal as the workbench settings. It must have
        // both values when the emit returns, as nothing waits here.
        emit services.shell.editorPreferencesChanged();
        EXPECT_EQ(editor.halfWidthInputEnabled(), c.halfWidth);
        EXPECT_EQ(editor.imeInputDisabled(), c.imeDisabled);
    }

    DocumentModel& document = context.documentModel();
    const QString folder = m_charts.filePath(u"bpm"_s);
    QDir().mkpath(folder);
    // The blanks around 150 are there on purpose: the controller must show the trimmed value.
    test::writeFileBytes(folder + u"/maidata.txt"_s, "&title=Bpm\n&wholebpm= 150 \n&lv_4=12\n&inote_4=1,\n");
    ASSERT_TRUE(document.openFile(QUrl::fromLocalFile(folder + u"/maidata.txt"_s)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.wholeBpm() == u"150"_s; }, 5000)) << editor.wholeBpm().toStdString();
    // This time the value comes from an edit of the metadata, not from the file, and has to arrive
    // at once. Opening and closing a document are polled instead, since the value may follow later
    // there.
    document.setMetadataExtraText(u"&wholebpm=180"_s);
    EXPECT_EQ(editor.wholeBpm(), u"180"_s);
    document.closeDocument();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.wholeBpm().isEmpty(); }, 5000)) << editor.wholeBpm().toStdString();
}

TEST_F(BootstrapTest, AChartDroppedOnTheWindowOpensAndTheImageProvidersAreThere)
{
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(startFully(bootstrap, QString()));
    QQuickWindow* window = bootstrap.rootWindow();
    ASSERT_NE(window, nullptr);
    auto* bridge = qobject_cast<ChartDropBridge*>(bootstrap.context()->chartDropBridge());
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(window->contentItem()->flags().testFlag(QQuickItem::ItemAcceptsDrops));
    ASSERT_NE(bootstrap.engine(), nullptr);
    EXPECT_NE(bootstrap.engine()->imageProvider(u"noteicon"_s), nullptr);
    EXPECT_NE(bootstrap.engine()->imageProvider(u"chartlibrarycover"_s), nullptr);

    const QString chart = demoChartCopy();
    QSignalSpy completed(bridge, &ChartDropBridge::dropCompleted);
    // The drop event holds only a pointer to this object, so it must stay alive while the event is
    // delivered.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(chart) });
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // The signal may already have come during sendEvent(). QSignalSpy::wait() returns true only
    // for a further emission, so the count is looked at first.
    ASSERT_TRUE(completed.count() == 1 || completed.wait(5000));
    const auto result = completed.first().first().value<ChartDropResult>();
    EXPECT_TRUE(result.flagA);
    EXPECT_EQ(result.valueB, 0);
    // The path is compared in its cleaned form, and the bridge must be free again for the next
    // drop.
    EXPECT_EQ(bootstrap.context()->documentModel().currentFilePath(), QDir::cleanPath(chart));
    EXPECT_FALSE(bridge->busy());
}

// Quitting while a chart downloads: the net stack goes with the program, the
// transfer is dropped and nothing of the unfinished chart stays in the folder.
TEST_F(BootstrapTest, QuittingDuringADownloadLeavesNoPartialChart)
{
    ASSERT_TRUE(test::proxiesCleared);
    test::LocalChartService service;
    ASSERT_TRUE(service.start());
    test::LocalChartService::Chart chart = test::LocalChartService::sampleChart(u"1"_s, u"Slow one"_s, true);
    service.addChart(chart);
    test::LocalHttpServer::Response video;
    // 8 MiB in pieces of 16 KiB are 512 pieces. With 20 ms before the next one the transfer takes
    // around 10 seconds, long enough to be still running when the program quits.
    video.body = QByteArray(8 << 20, '\x33');
    video.contentType = "video/mp4";
    video.chunkBytes = 16 * 1024;
    video.chunkDelayMs = 20;
    service.scriptPath("/maichart/1/video", video);
    // Set before the Bootstrap is made, so that its net service already finds the local server's
    // address.
    qputenv("VORLANE_NET_BASE_URL", service.baseUrl().toString().toUtf8());
    const QString out = m_charts.filePath(u"downloads"_s);

    auto bootstrap = std::make_unique<Bootstrap>(QIcon {});
    ASSERT_TRUE(startFully(*bootstrap, QString()));
    auto* net = qobject_cast<NetModel*>(bootstrap->context()->net());
    ASSERT_NE(net, nullptr);
    net->setOutputDirectory(out);
    net->query({ { u"search"_s, u"Slow"_s } });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !net->busy(); }, 10000));
    ASSERT_EQ(net->resultCount(), 1) << net->errorText().toStdString();
    // Watches for a finished download up to the model's end. The spy itself outlives the model, so
    // its count can still be read after the program is gone.
    QSignalSpy finished(net, &NetModel::downloadFinished);
    net->activateDownload(u"1"_s, true, false);
    ASSERT_TRUE(net->downloading());
    // True once the server has seen the request for the video. Quitting earlier could hit the
    // search or a small file and would not test the long transfer.
    const auto videoAsked = [&] {
        for (const auto& request : service.requests())
            if (request.path.contains("/maichart/1/video"))
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(videoAsked, 10000));
    // Lets a few pieces through, about 5 in 100 ms, so that there is part of a file to clean up.
    QTest::qWait(100);

    // Destroying the Bootstrap stands for quitting. No event loop runs inside the test around it,
    // so the net stack has to drop its transfer from its destructors.
    bootstrap.reset();
    EXPECT_EQ(finished.count(), 0);
    // The server notices a closed connection only when its events are processed, so this is
    // polled. Exactly one stream was open, that of the video.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.server().droppedStreams() == 1; }, 5000));
    QStringList left;
    // Hidden entries are included, because an unfinished chart could lie in a folder or file whose
    // name begins with a dot. Looking at the top level is enough, since anything deeper would need
    // an entry there.
    for (QDirIterator it(out, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); it.hasNext();)
        left << it.next();
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
    // The preview cache of the run went with it.
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    EXPECT_TRUE(cache.entryList({ u"net-preview-*"_s }, QDir::Dirs | QDir::Hidden).isEmpty());
    qunsetenv("VORLANE_NET_BASE_URL");
}

namespace {

// Every title-bar attribute the chromes hand the compositor, with its window.
struct RecordingFrames {
    struct Call {
        QWindow* window;
        platform::WindowAttribute attribute;
        std::uint32_t value;
    };
    QList<Call> calls;
    RecordingFrames()
    {
        // The lambda keeps this object's address, so the object must stay where it is and outlive
        // the windows that report to it. The destructor puts an empty setter back, so later tests
        // do not call into a dead recorder.
        platform::setWindowAttributeSetterForTesting(
            [this](QWindow* window, platform::WindowAttribute attribute, std::uint32_t value) {
                calls.append({ window, attribute, value });
                // Reports success, so the caller has no reason to treat the attribute as refused.
                return true;
            });
    }
    ~RecordingFrames() { platform::setWindowAttributeSetterForTesting({}); }
    // The dark-mode values the window was given, in order.
    QList<std::uint32_t> darkModes(QWindow* window) const
    {
        QList<std::uint32_t> values;
        for (const Call& call : calls) {
            // Every window and attribute ends up in one list, hence both conditions: the other
            // window's calls and other attributes must not be mistaken for this window's dark
            // mode.
            if (call.window == window && call.attribute == platform::WindowAttribute::UseImmersiveDarkMode)
                values.append(call.value);
        }
        return values;
    }
};

} // namespace

// The blur switch and the theme reach the chrome of the main window and that
// of the detached preview window alike.
TEST_F(BootstrapTest, BlurAndThemeChangesReachBothWindowChromes)
{
    // Declared before the Bootstrap and so destroyed after it, which keeps the recorder in place
    // for calls made while the windows close.
    RecordingFrames frames;
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(startFully(bootstrap, demoChartCopy()));
    QQuickWindow* window = bootstrap.rootWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem* split = test::findItem(window->contentItem(), u"mainSplitView"_s);
    ASSERT_NE(split, nullptr);
    // The preview's window exists from the start but is not shown. Detaching it makes it a real
    // window on screen, which the attributes need as their target.
    QMetaObject::invokeMethod(split, "detachPreview");
    auto* preview = window->findChild<QQuickWindow*>(u"detachedPreviewWindow"_s);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    WindowChrome* main = bootstrap.mainChrome();
    WindowChrome* detached = bootstrap.previewChrome();
    ASSERT_TRUE(main && detached);
    ASSERT_EQ(detached->window(), preview);

    WorkbenchSettings& settings = bootstrap.context()->workbenchSettings();
    // Starts with false whatever was stored, then goes on and off again, so both directions of the
    // switch are seen at both chromes.
    for (const bool blur : { false, true, false }) {
        settings.setBlurMaterialsEnabled(blur);
        EXPECT_EQ(main->blurMaterialsEnabled(), blur);
        EXPECT_EQ(detached->blurMaterialsEnabled(), blur) << "the preview window's chrome";
    }

    // The first case below switches to light, which is a change only if the theme is dark now.
    ASSERT_TRUE(settings.darkTheme());
    const struct {
        const char* mode;
        std::uint32_t dark;
    } themes[] = { { "light", 0u }, { "dark", 1u } };
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.mode);
        // Forgets the calls made so far, so the lists below hold what this one theme change
        // caused: a single value per window, 0 for light and 1 for dark. An equal value sent twice
        // would fail as well.
        frames.calls.clear();
        settings.setThemeModeToken(QString::fromLatin1(theme.mode));
        EXPECT_EQ(frames.darkModes(window), QList<std::uint32_t> { theme.dark });
        EXPECT_EQ(frames.darkModes(preview), QList<std::uint32_t> { theme.dark });
    }
    settings.setBlurMaterialsEnabled(true);
    // Puts the preview back into the main window before the Bootstrap closes it.
    QMetaObject::invokeMethod(split, "dockPreview");
}

// A language change renders the pending requests again and moves the syntax
// findings to the new language.
TEST_F(BootstrapTest, ALanguageChangeReachesThePendingRequestsAndTheFindings)
{
    LocaleService* locale = LocaleService::instance();
    // LocaleService is one object for the whole process, so an earlier test may have left another
    // language. English is set first for the title checked below, and the last case returns to it.
    locale->setLanguage(u"en"_s);
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(startFully(bootstrap, demoChartCopy()));
    ApplicationServices* services = bootstrap.services();
    // Holds the key, not the finished text, which is why the same object can be rendered in
    // another language later. The message is plain text instead and has nothing to translate.
    const LocalizedText title = LocalizedText::translated("cover.window.title");
    services->uiRequests.showNotice(UiRequestService::Warning, title, LocalizedText(u"Read me."_s));
    QObject* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        notice = bootstrap.rootWindow()->findChild<QObject*>(u"uiRequestNoticeDialog"_s);
        return notice && notice->property("opened").toBool();
    }, 5000));
    EXPECT_EQ(notice->property("title").toString(), u"Cover Editor"_s);

    const struct {
        const char* language;
        SimaiValidationLocale findings;
    } languages[] = { { "ja", SimaiValidationLocale::Japanese }, { "zh_CN", SimaiValidationLocale::Chinese },
        { "en", SimaiValidationLocale::English } };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        locale->setLanguage(QString::fromLatin1(l.language));
        // Rendered after the switch and outside the polling, so it is the text in the new language
        // that the open dialog has to reach. The dialog is not opened again in between.
        const QString rendered = title.toString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice->property("title").toString() == rendered; }, 5000))
            << notice->property("title").toString().toStdString() << " for " << rendered.toStdString();
        // The locale is kept twice, as a value in the services and inside the analysis, and both
        // must have moved on.
        EXPECT_EQ(services->validationLocale, l.findings);
        EXPECT_EQ(services->analysis.validationLocale(), l.findings);
    }
    EXPECT_EQ(notice->property("title").toString(), u"Cover Editor"_s);
    // Answers the notice, so that no request is left pending when the Bootstrap shuts down.
    QMetaObject::invokeMethod(notice, "resolve", Q_ARG(QVariant, QVariant(u"reject"_s)));
}

// The export page's play range goes to the preview's transport.
TEST_F(BootstrapTest, TheExportPagesPlayRangeReachesThePreview)
{
    Bootstrap bootstrap(QIcon {});
    ASSERT_TRUE(startFully(bootstrap, demoChartCopy()));
    ApplicationServices* services = bootstrap.services();
    auto* session = qobject_cast<ExportSession*>(services->exportSessionObject);
    ASSERT_NE(session, nullptr);
    QObject* preview = bootstrap.context()->preview();
    // The chart's length is known only after it has been analysed. More than 10 seconds are needed
    // so that the range from 4 to 8 lies within it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->property("durationSeconds").toDouble() > 10.0; }, 10000));
    // The playhead has to be near the start beforehand, otherwise finding it at 4.0 would not
    // prove that the range moved it.
    ASSERT_LT(preview->property("positionSeconds").toDouble(), 1.0);

    emit session->playbackRangeRequested(true, 4.0, 8.0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(preview->property("positionSeconds").toDouble() - 4.0) < 1e-3; }, 5000))
        << "the playhead stands at the range's start: " << preview->property("positionSeconds").toDouble();
    // The position is read from the transport too, so the view model cannot merely show a value
    // that the playback does not have.
    EXPECT_NEAR(services->playbackControl->transportSnapshot().position, 4.0, 1e-3);
    emit session->playbackRangeRequested(false, 0.0, 0.0);
}

// A cover window whose QML cannot be made is not kept, and the user is told.
TEST_F(BootstrapTest, ACoverWindowThatCannotOpenIsDroppedAndTold)
{
    const test::RuntimeLogProbe log;
    LocaleService::instance()->setLanguage(u"en"_s);
    Bootstrap bootstrap(QIcon {});
    // Names a component that does not exist in a module that does, so the program starts normally
    // and only the cover window fails. It is set before the start.
    bootstrap.setCoverComponentOverride(u"Vorlane.UI"_s, u"NoSuchCoverWindow"_s);
    ASSERT_TRUE(startFully(bootstrap, demoChartCopy()));
    QQuickWindow* window = bootstrap.rootWindow();
    ApplicationServices* services = bootstrap.services();
    QSignalSpy told(&services->uiRequests, &UiRequestService::noticeRequested);
    // The pet's window is made after the workbench. Taking the list of windows only once all is
    // settled keeps such late arrivals from being counted as left over by the cover window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->property("workbenchSettled").toBool(); }, 20000));
    // The windows made after this point that the main window does not hold.
    const QList<QWindow*> before = QGuiApplication::topLevelWindows();
    const auto newWindows = [&] {
        QList<QWindow*> made;
        for (QWindow* top : QGuiApplication::topLevelWindows()) {
            QObject* owner = top;
            // Climbs the chain of parents. Reaching the main window means that it owns this one,
            // as with its own child windows; running out of parents leaves a window that stands
            // alone, and it counts if it was not there before.
            while (owner && owner != window)
                owner = owner->parent();
            if (!owner && !before.contains(top))
                made.append(top);
        }
        return made;
    };

    // Tells whether the request was accepted, not whether the window opened. The failure is
    // reported later, through the notice.
    bool asked = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        bootstrap.context()->pages(), "openCoverExport", Q_RETURN_ARG(bool, asked), Q_ARG(int, 0)));
    ASSERT_TRUE(asked);
    QObject* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        notice = window->findChild<QObject*>(u"uiRequestNoticeDialog"_s);
        return notice && notice->property("opened").toBool();
    }, 5000));
    EXPECT_EQ(told.count(), 1);
    // Three places where a failed window could survive: the Bootstrap's pointer, the list of
    // top-level windows and the children of the Bootstrap. All have to be empty, so that the next
    // request starts afresh.
    EXPECT_EQ(bootstrap.coverWindow(), nullptr);
    EXPECT_TRUE(newWindows().isEmpty()) << "a window was left";
    EXPECT_TRUE(bootstrap.findChildren<CoverExportWindow*>().isEmpty()) << "the window's object was kept";
    EXPECT_EQ(notice->property("title").toString(), u"Cover Editor"_s);
    EXPECT_EQ(notice->property("message").toString(),
        u"Cover export failed:\nFailed to create the cover export window."_s);
    EXPECT_TRUE(actions(log).contains(u"action=cover_window_failed"_s));

    // Asked again, it tries again and tells again.
    QMetaObject::invokeMethod(notice, "resolve", Q_ARG(QVariant, QVariant(u"reject"_s)));
    // The first notice must be gone before asking again, so that the second request meets the same
    // state as the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice->property("visible").toBool(); }, 5000));
    ASSERT_TRUE(QMetaObject::invokeMethod(
        bootstrap.context()->pages(), "openCoverExport", Q_RETURN_ARG(bool, asked), Q_ARG(int, 0)));
    // A second notice proves that the failed attempt was not remembered: the creation is tried
    // again and its failure is told again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return told.count() == 2; }, 5000));
    EXPECT_EQ(bootstrap.coverWindow(), nullptr);
}
