// The title bar and its menus in the real main window.
#include "MainWindowFixture.h"

#include <QQmlProperty>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

class TitleBarTest : public MainWindowTest {
protected:
    QQuickItem* titleBar() { return item("windowTitleBar"); }
    QObject* mainMenu() { return titleBar()->property("mainMenu").value<QObject*>(); }
    // Below the title bar: the native menu bar holds a second, disabled copy of every menu.
    QObject* menuObject(const char* name) { return titleBar()->findChild<QObject*>(QLatin1String(name)); }
    // The row named `name` below any menu of the title bar.
    QObject* row(const char* name) { return titleBar()->findChild<QObject*>(QLatin1String(name)); }
};

} // namespace

TEST_F(TitleBarTest, MenuRowsShowTheirKeysAndFollowTheDocumentAndTheCommandGate)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(mainMenu(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return flag("workbenchCommandsAllowed"); }, 5000));

    // Row, key text, enabled without a chart, enabled with the demo chart.
    const struct {
        const char* row;
        const char* keyText;
        bool withoutChart;
        bool withChart;
    } rows[] = {
        { "fileNew", "Ctrl+Shift+N", true, true },
        { "fileOpen", "Ctrl+Shift+O", true, true },
        { "fileCloseDocument", "standard:Close", false, true },
        { "fileSave", "standard:Save", false, true },
        { "fileSaveAs", "standard:SaveAs", false, true },
        { "editMetadata", "", false, true },
        { "toolsLatency", "", false, true },
        { "previewSpeedDown", "Ctrl+O", false, true },
        { "previewSpeedUp", "Ctrl+P", false, true },
        { "adjustTransform_transform.mirror_lr", "Ctrl+J", false, true },
        { "adjustTransform_transform.subdivision_up", "Ctrl+=", false, true },
        { "previewAudioSettings", "", true, true },
        { "extrasGuide", "", true, true },
        { "networkDownload", "", true, true },
        { "extrasPet", "", true, true },
    };
    auto enabledOf = [&](QObject* r) {
        auto* action = r->property("action").value<QObject*>();
        return r->property("enabled").toBool() && (!action || action->property("enabled").toBool());
    };
    for (const auto& c : rows) {
        QObject* r = row(c.row);
        ASSERT_NE(r, nullptr) << c.row;
        // Standard keys print the platform's own text for them.
        const QString wanted = QString::fromLatin1(c.keyText);
        const ShortcutModel& keys = m_bootstrap->context()->shortcutModel();
        const QString expected = wanted == u"standard:Close"_s ? keys.standardDisplayText(QKeySequence::Close)
            : wanted == u"standard:Save"_s                     ? keys.standardDisplayText(QKeySequence::Save)
            : wanted == u"standard:SaveAs"_s                   ? keys.standardDisplayText(QKeySequence::SaveAs)
                                                               : wanted;
        EXPECT_EQ(r->property("shownShortcutText").toString(), expected) << c.row;
        EXPECT_EQ(enabledOf(r), c.withoutChart) << c.row << " without a chart";
    }

    QMetaObject::invokeMethod(m_bootstrap->context()->commands(), "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(demoChartCopy())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, 10000));
    QTest::qWait(50);
    // Transforms also need the source editor to be able to apply one now.
    const bool editorTransforms = item("editorPane")->property("canTransform").toBool();
    for (const auto& c : rows) {
        const bool transform = QByteArray(c.row).startsWith("adjustTransform_");
        EXPECT_EQ(enabledOf(row(c.row)), transform ? editorTransforms : c.withChart) << c.row << " with a chart";
    }

    // While a key is being recorded nothing is enabled, the brand menu included.
    m_bootstrap->context()->shortcutModel().setCaptureActive(true);
    for (const auto& c : rows)
        EXPECT_FALSE(enabledOf(row(c.row))) << c.row << " during capture";
    for (const char* name : { "brandAbout", "brandPreferences", "brandQuit" })
        EXPECT_FALSE(enabledOf(row(name))) << name;
    m_bootstrap->context()->shortcutModel().setCaptureActive(false);
    for (const char* name : { "brandAbout", "brandPreferences", "brandQuit" })
        EXPECT_TRUE(enabledOf(row(name))) << name;
}

TEST_F(TitleBarTest, EntriesFoldIntoTheMoreButtonAtTheirExactWidths)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    QObject* menu = mainMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<double> widths;
    for (int i = 0; i < 7; ++i) {
        QQuickItem* entry = findItem(window->contentItem(), u"mainMenuEntry_%1"_s.arg(i));
        ASSERT_NE(entry, nullptr);
        widths.push_back(entry->implicitWidth());
    }
    double full = 0;
    for (double w : widths)
        full += w;
    EXPECT_DOUBLE_EQ(menu->property("fullWidth").toDouble(), full);

    // Room, then how many entries stay in the bar.
    const double firstSix = full - widths[6];
    const struct {
        double room;
        int visible;
    } cases[] = { { full, 7 }, { full + 0.4, 7 }, { full - 1, 6 }, { firstSix + 30, 6 }, { firstSix + 29, 5 },
        { widths[0] + 30, 1 }, { widths[0] + 29, 0 }, { 10, 0 } };
    for (const auto& c : cases) {
        menu->setProperty("availableWidth", c.room);
        EXPECT_EQ(menu->property("visibleCount").toInt(), c.visible) << c.room;
        QQuickItem* more = findItem(window->contentItem(), u"mainMenuMore"_s);
        EXPECT_EQ(more->isVisible(), c.visible < 7) << c.room;
        QObject* overflow = menuObject("mainMenuOverflow");
        EXPECT_EQ(overflow->property("count").toInt(), 7 - c.visible) << c.room;
    }
}

TEST_F(TitleBarTest, HoverSwitchesOnlyWhileAMenuIsOpen)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    window->resize(1600, 800);
    QTest::qWait(50);
    QObject* menu = mainMenu();
    QObject* file = menuObject("fileMenu");
    QObject* edit = menuObject("editMenu");
    QQuickItem* fileEntry = findItem(window->contentItem(), u"mainMenuEntry_0"_s);
    QQuickItem* editEntry = findItem(window->contentItem(), u"mainMenuEntry_1"_s);
    ASSERT_TRUE(file && edit && fileEntry && editEntry);
    auto centre = [](QQuickItem* i) { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); };

    // Hovering with nothing open opens nothing.
    QTest::mouseMove(window, centre(editEntry));
    QTest::qWait(50);
    EXPECT_FALSE(edit->property("visible").toBool());

    QTest::mouseClick(window, Qt::LeftButton, {}, centre(fileEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->property("opened").toBool(); }, 2000));
    QTest::mouseMove(window, centre(editEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->property("opened").toBool(); }, 2000));
    EXPECT_FALSE(file->property("visible").toBool()); // closed without its fade
    EXPECT_EQ(menu->property("_activeMenu").value<QObject*>(), edit);
    QTest::mouseClick(window, Qt::LeftButton, {}, centre(editEntry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->property("visible").toBool(); }, 2000));
    EXPECT_EQ(menu->property("_activeMenu").value<QObject*>(), nullptr);
}

TEST_F(TitleBarTest, RecentChartsShowAmpersandsAsWrittenAndTheTitleAsPlainText)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    const QString folder = m_charts.filePath(u"R&B <i>mix"_s);
    QDir().mkpath(folder);
    test::writeFileBytes(folder + u"/maidata.txt"_s,
        test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
    QMetaObject::invokeMethod(m_bootstrap->context()->commands(), "openDocument", Q_ARG(QUrl, QUrl::fromLocalFile(folder + u"/maidata.txt"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("hasDocument").toBool(); }, 10000));

    QObject* recent = menuObject("recentMenu");
    ASSERT_NE(recent, nullptr);
    QMetaObject::invokeMethod(recent, "aboutToShow");
    QTest::qWait(20);
    QObject* first = row("recentDocument");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("text").toString(), u"R&&B <i>mix"_s);
    EXPECT_TRUE(first->property("enabled").toBool());

    QQuickItem* title = findItem(window->contentItem(), u"titleBarTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("textFormat").toInt(), 0); // Text.PlainText
}

TEST_F(TitleBarTest, CaptionButtonsFollowTheWindowState)
{
    QQuickWindow* window = start();
    ASSERT_NE(window, nullptr);
    QQuickItem* buttons = findItem(window->contentItem(), u"captionButtons"_s);
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->width(), 138.0);
    EXPECT_EQ(buttons->height(), 30.0);
    QQuickItem* middle = findItem(buttons, u"captionMaximize"_s);
    EXPECT_EQ(middle->property("buttonType").toString(), u"maximize"_s);
    EXPECT_EQ(middle->property("accessibleName").toString(), u"Maximize"_s);
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttons->property("maximized").toBool(); }, 2000))
        << int(window->visibility());
    EXPECT_EQ(middle->property("buttonType").toString(), u"restore"_s);
    EXPECT_EQ(middle->property("accessibleName").toString(), u"Restore"_s);
    EXPECT_TRUE(window->flags().testFlag(Qt::FramelessWindowHint));
}
