// The main view's own flags and wiring in the real editor window on the
// offscreen screen: titles, the editor and save gates, the tool bar and status
// bar, difficulty choices over an overlay page, the media tool launcher and
// the guide's sidebar and timeline steps.
#include "MainWindowFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>

#include <functional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

class MainViewTest : public MainWindowTest {
protected:
    // The window on a copy of the demo chart with its difficulty editor in front.
    bool startOnTheChart()
    {
        m_chart = demoChartCopy();
        if (!start(m_chart))
            return false;
        m_view = item("mainView");
        if (!m_view)
            return false;
        m_state = viewState();
        return m_state && QTest::qWaitFor([&] { return viewFlag("editorActive"); }, 10000)
            && m_state->property("difficultyEditorActive").toBool();
    }

    bool viewFlag(const char* name) const { return m_view->property(name).toBool(); }
    QString activeKey() const { return m_state->property("activeEditorKey").toString(); }
    void activate(const QString& key)
    {
        QMetaObject::invokeMethod(m_state, "activateEditor", Q_ARG(QVariant, key), Q_ARG(QVariant, true));
        QCoreApplication::processEvents();
    }
    bool waitForKey(const QString& key)
    {
        return QTest::qWaitFor([&] { return activeKey() == key; }, 5000);
    }
    QString onDisk() const { return QString::fromUtf8(test::readFileBytes(m_chart)); }

    QString m_chart;
    QQuickItem* m_view = nullptr;
    QObject* m_state = nullptr;
};

} // namespace

// The title is the metadata title, trimmed, or the file name when that is
// blank, with the difficulty's label while a difficulty editor is in front.
// A title that holds right-to-left text or directional controls is isolated,
// so the window title around it keeps its own direction.
// What Save writes follows the same editor: the whole source from the
// metadata editor, the difficulty's section from the difficulty's.
TEST_F(MainViewTest, TitleAndSaveFollowTheEditorInFront)
{
    ASSERT_TRUE(startOnTheChart());
    const QString label = document()->property("currentDifficultyLabel").toString();
    const QString fileName = document()->property("currentFileName").toString();
    ASSERT_FALSE(label.isEmpty());
    EXPECT_EQ(fileName, u"maidata.txt"_s);
    const QString difficulty = activeKey();
    const struct {
        QString metadataTitle;
        QString base;
    } titles[] = { { u"  Spaced Song \t"_s, u"Spaced Song"_s }, { QString(), fileName }, { u"   "_s, fileName },
        { u"Song \u202Eesrever"_s, u"\u2068Song \u202Eesrever\u2069"_s },
        { u"\u05E9\u05D9\u05E8 1"_s, u"\u2068\u05E9\u05D9\u05E8 1\u2069"_s },
        { u"Caf\u00E9 \u2022 \u6771\u65B9"_s, u"Caf\u00E9 \u2022 \u6771\u65B9"_s },
        { u"Vorlane Demo Beat"_s, u"Vorlane Demo Beat"_s } };
    for (const auto& t : titles) {
        document()->setProperty("metadataTitle", t.metadataTitle);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_view->property("documentTitle").toString(), t.base + u" \u2014 "_s + label)
            << "metadata title '" << t.metadataTitle.toStdString() << "'";
        const QString windowTitle = m_bootstrap->rootWindow()->title();
        EXPECT_TRUE(windowTitle.endsWith(t.base + u" - "_s + label)) << windowTitle.toStdString();
    }
    EXPECT_FALSE(document()->property("wholeSourceEditorActive").toBool());

    // The metadata editor: no suffix, and the whole source is what Save writes.
    QMetaObject::invokeMethod(m_state, "openMetadataEditor");
    ASSERT_TRUE(waitForKey(m_state->property("metadataEditorKey").toString()));
    EXPECT_EQ(m_view->property("documentTitle").toString(), u"Vorlane Demo Beat"_s);
    EXPECT_TRUE(document()->property("wholeSourceEditorActive").toBool());

    // Save from the metadata page writes the metadata-level content and leaves
    // the chart text as last saved; from the difficulty's tab it writes the text.
    activate(difficulty);
    ASSERT_TRUE(waitForKey(difficulty));
    EXPECT_FALSE(document()->property("wholeSourceEditorActive").toBool());
    QQuickItem* editor = item("sourceArea");
    ASSERT_NE(editor, nullptr);
    editor->forceActiveFocus();
    QTest::keyClick(m_bootstrap->rootWindow(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(m_bootstrap->rootWindow(), Qt::Key_BracketLeft, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return document()->property("dirty").toBool(); }, 5000));
    const QString saved = onDisk();
    QMetaObject::invokeMethod(m_state, "openMetadataEditor");
    ASSERT_TRUE(waitForKey(m_state->property("metadataEditorKey").toString()));
    ASSERT_TRUE(document()->property("wholeSourceEditorActive").toBool());
    QMetaObject::invokeMethod(m_view, "saveDocument");
    QTest::qWait(200);
    EXPECT_EQ(onDisk(), saved) << "the chart text waits for its own tab's save";
    EXPECT_TRUE(document()->property("dirty").toBool());

    activate(difficulty);
    ASSERT_TRUE(waitForKey(difficulty));
    QMetaObject::invokeMethod(m_view, "saveDocument");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document()->property("dirty").toBool(); }, 5000));
    EXPECT_NE(onDisk(), saved);
    EXPECT_EQ(onDisk().count(u'['), saved.count(u'[') + 1);

    // With no document the title is empty.
    QMetaObject::invokeMethod(bus(), "closeDocumentRequested");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document()->property("hasDocument").toBool(); }, 5000));
    EXPECT_EQ(m_view->property("documentTitle").toString(), QString());
    EXPECT_FALSE(viewFlag("chartEditorActive"));
    EXPECT_FALSE(viewFlag("wholeDocumentSaveEnabled"));
    EXPECT_FALSE(item("mainToolBar")->property("currentFolderAvailable").toBool());
    EXPECT_EQ(item("statusBar")->property("documentName").toString(), QString());
}

// While the setup wizard or the beginner guide is in front, the editor and
// chart flags, both saves of the tool bar and its folder button are off;
// they come back when it goes. Recording a shortcut switches the edit flags
// off, even with a text field focused.
TEST_F(MainViewTest, TheWizardTheGuideAndShortcutRecordingSwitchTheGatesOff)
{
    ASSERT_TRUE(startOnTheChart());
    QQuickItem* toolBar = item("mainToolBar");
    QObject* menu = bus();
    QQuickItem* editor = item("sourceArea");
    ASSERT_TRUE(toolBar && menu && editor);
    editor->forceActiveFocus();
    QTest::keyClick(m_bootstrap->rootWindow(), Qt::Key_1, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewFlag("currentEditorSaveEnabled"); }, 5000));

    const char* const gated[]
        = { "editorActive", "currentEditorSaveEnabled", "editorCommandsAvailable", "chartEditorActive" };
    auto expectGates = [&](bool open) {
        for (const char* name : gated)
            EXPECT_EQ(viewFlag(name), open) << name;
        EXPECT_EQ(toolBar->property("wholeDocumentSaveEnabled").toBool(), open);
        EXPECT_EQ(toolBar->property("currentFolderAvailable").toBool(), open);
        EXPECT_EQ(toolBar->property("saveEnabled").toBool(), open);
        EXPECT_EQ(menu->property("commandsEnabled").toBool(), open);
        if (!open) {
            EXPECT_FALSE(viewFlag("chartNormalizationAvailable"));
            EXPECT_FALSE(viewFlag("editingCommandsAllowed"));
        }
        EXPECT_TRUE(viewFlag("wholeDocumentSaveEnabled")) << "the document stays dirty";
    };
    expectGates(true);
    EXPECT_TRUE(viewFlag("chartNormalizationAvailable"));

    QMetaObject::invokeMethod(menu, "setupWizardRequested");
    QObject* wizard = lateObject("setupWizard");
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(viewFlag("beginnerGuideActive"));
    expectGates(false);
    // The wizard's end opens the guide, which keeps the gates shut.
    QMetaObject::invokeMethod(wizard, "finished");
    QMetaObject::invokeMethod(wizard, "close");
    QObject* guide = lateObject("beginnerGuideOverlay");
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return guide->property("visible").toBool() && !wizard->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(viewFlag("beginnerGuideActive"));
    expectGates(false);
    QMetaObject::invokeMethod(guide, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewFlag("beginnerGuideActive"); }, 5000));
    expectGates(true);

    // A text field with the focus: edits go to it, until a key is recorded.
    QQuickItem* fields = m_view->property("splitView").value<QQuickItem*>()->property("difficultyFieldsItem").value<QQuickItem*>();
    ASSERT_NE(fields, nullptr);
    QQuickItem* field = nullptr;
    std::function<void(QQuickItem*)> find = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems()) {
            if (!field && child->isVisible() && child->inherits("QQuickTextInput"))
                field = child;
            find(child);
        }
    };
    find(fields);
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    auto* input = m_view->property("inputContext").value<QObject*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->property("textInput").value<QObject*>() == field; }, 3000));
    EXPECT_TRUE(viewFlag("editingCommandsAllowed"));
    EXPECT_TRUE(viewFlag("editMenuEnabled"));
    ShortcutModel& shortcuts = m_bootstrap->context()->shortcutModel();
    setKeyCapture(true);
    EXPECT_FALSE(viewFlag("editingCommandsAllowed"));
    EXPECT_FALSE(viewFlag("editMenuEnabled"));
    for (const char* name : { "canUndo", "canRedo", "canCut", "canCopy", "canPaste", "commandsEnabled" })
        EXPECT_FALSE(menu->property(name).toBool()) << name;
    EXPECT_FALSE(titleBar()->property("editorCommandsEnabled").toBool());
    shortcuts.setCaptureActive(false);
    EXPECT_TRUE(viewFlag("editMenuEnabled"));
    EXPECT_TRUE(menu->property("commandsEnabled").toBool());
}

// The bottom-panel button belongs to the difficulty and latency editors; the
// toggle writes the view state first, then the stored choice. The status bar's
// editor flags go off under an overlay page.
TEST_F(MainViewTest, TheToolBarAndStatusBarFollowTheEditorKindAndOverlayPages)
{
    ASSERT_TRUE(startOnTheChart());
    QQuickItem* toolBar = item("mainToolBar");
    QQuickItem* statusBar = item("statusBar");
    ASSERT_TRUE(toolBar && statusBar);
    const QString difficulty = activeKey();
    auto bottom = [&] {
        return std::pair { toolBar->property("bottomPanelEnabled").toBool(), toolBar->property("bottomActive").toBool() };
    };
    settings().setBottomPanelVisible(true);
    m_state->setProperty("bottomPanelVisible", true);
    EXPECT_EQ(bottom(), std::pair(true, true));
    EXPECT_TRUE(toolBar->property("currentFolderAvailable").toBool());
    EXPECT_EQ(statusBar->property("documentName").toString(), document()->property("currentFilePath").toString());
    EXPECT_TRUE(statusBar->property("difficultyActive").toBool());
    EXPECT_FALSE(statusBar->property("metadataActive").toBool());

    // The toggle: the view state holds the new value when the setting is written.
    QList<bool> stateWhenStored;
    const QMetaObject::Connection watch = QObject::connect(&settings(), &WorkbenchSettings::bottomPanelVisibleChanged,
        [&] { stateWhenStored.append(m_state->property("bottomPanelVisible").toBool()); });
    QMetaObject::invokeMethod(toolBar, "toggleBottomRequested");
    EXPECT_FALSE(m_state->property("bottomPanelVisible").toBool());
    EXPECT_FALSE(settings().bottomPanelVisible());
    EXPECT_EQ(bottom(), std::pair(true, false));
    QMetaObject::invokeMethod(toolBar, "toggleBottomRequested");
    EXPECT_TRUE(settings().bottomPanelVisible()) << "two toggles leave the first value";
    QObject::disconnect(watch);
    EXPECT_EQ(stateWhenStored, (QList<bool> { false, true }));

    // The metadata editor: off and not shown active whatever the state says;
    // the latency editor has the panel again, and so has the difficulty.
    QMetaObject::invokeMethod(m_state, "openMetadataEditor");
    ASSERT_TRUE(waitForKey(m_state->property("metadataEditorKey").toString()));
    EXPECT_EQ(bottom(), std::pair(false, false));
    EXPECT_TRUE(m_state->property("bottomPanelVisible").toBool());
    EXPECT_TRUE(statusBar->property("metadataActive").toBool());
    EXPECT_FALSE(statusBar->property("difficultyActive").toBool());
    bool opened = false;
    QMetaObject::invokeMethod(m_bootstrap->context()->pages(), "openLatencyPage", Q_RETURN_ARG(bool, opened));
    ASSERT_TRUE(waitForKey(m_state->property("latencyEditorKey").toString()));
    EXPECT_EQ(bottom(), std::pair(true, true));
    activate(difficulty);
    ASSERT_TRUE(waitForKey(difficulty));
    EXPECT_EQ(bottom(), std::pair(true, true));

    // Under the export page neither editor kind counts for the status bar.
    QObject* pages = m_bootstrap->context()->pages();
    QMetaObject::invokeMethod(pages, "openExportPage", Q_RETURN_ARG(bool, opened));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages->property("overlayActive").toBool(); }, 5000));
    EXPECT_TRUE(m_state->property("difficultyEditorActive").toBool());
    EXPECT_FALSE(statusBar->property("difficultyActive").toBool());
    EXPECT_FALSE(statusBar->property("metadataActive").toBool());
    EXPECT_FALSE(viewFlag("editorActive"));
}

// A difficulty chosen while an overlay page is open waits for the page to be
// left; a refused leave forgets it and the activity bar follows the page.
TEST_F(MainViewTest, ADifficultyChosenOverAnOverlayPageWaitsForThePageToBeLeft)
{
    ASSERT_TRUE(startOnTheChart());
    PageHost& pages = m_bootstrap->context()->pageHost();
    QObject* pagesObject = m_bootstrap->context()->pages();
    const QString difficulty = activeKey();
    const int id = m_state->property("activeDifficultyId").toInt();
    ASSERT_GT(id, 0);
    PageHost::Answer held;
    pages.setLeaveQuestion([&](PageHost::Answer answer) { held = std::move(answer); });
    auto openExport = [&] {
        bool opened = false;
        QMetaObject::invokeMethod(pagesObject, "openExportPage", Q_RETURN_ARG(bool, opened));
        if (held)
            std::exchange(held, {})(true);
        return QTest::qWaitFor([&] { return pagesObject->property("activePageId").toString() == u"export"_s; }, 5000);
    };
    ASSERT_TRUE(openExport());
    EXPECT_EQ(m_state->property("activeSidebarView").toString(), u"export"_s);

    // Chosen over the page: waiting, the page still in front.
    activate(difficulty);
    EXPECT_EQ(m_view->property("pendingDifficultyActivation").toInt(), id);
    ASSERT_TRUE(bool(held)) << "leaving asks first";
    EXPECT_TRUE(pagesObject->property("overlayActive").toBool());
    // The page is left: the difficulty is shown and nothing waits.
    std::exchange(held, {})(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pagesObject->property("overlayActive").toBool(); }, 5000));
    EXPECT_EQ(m_view->property("pendingDifficultyActivation").toInt(), 0);
    EXPECT_EQ(activeKey(), difficulty);
    EXPECT_EQ(document()->property("currentDifficultyId").toInt(), id);
    EXPECT_EQ(m_state->property("activeSidebarView").toString(), u"chart"_s);

    // Refused at the question: forgotten, the page and its activity stay.
    ASSERT_TRUE(openExport());
    activate(difficulty);
    ASSERT_EQ(m_view->property("pendingDifficultyActivation").toInt(), id);
    ASSERT_TRUE(bool(held));
    std::exchange(held, {})(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->property("pendingDifficultyActivation").toInt(), 0);
    EXPECT_EQ(pagesObject->property("activePageId").toString(), u"export"_s);
    EXPECT_EQ(m_state->property("activeSidebarView").toString(), u"export"_s);

    // A leave that cannot even be asked (another question is open) forgets it at once.
    activate(difficulty);
    ASSERT_TRUE(bool(held));
    PageHost::Answer first = std::exchange(held, {});
    activate(difficulty);
    EXPECT_EQ(m_view->property("pendingDifficultyActivation").toInt(), 0);
    EXPECT_FALSE(bool(held));
    first(false);
    EXPECT_EQ(pagesObject->property("activePageId").toString(), u"export"_s);
    pages.setLeaveQuestion({});
}

// Every tool id reaches its own tool, and only with a document: in a chart
// folder without media each tool says so under its own title; with the track
// there, the track's prepend tool opens its dialog; the batch tool opens its
// own; an unknown id does nothing.
TEST_F(MainViewTest, MediaToolsRunTheirOwnToolOnlyWithADocument)
{
    ASSERT_TRUE(startOnTheChart());
    UiRequestService& requests = m_bootstrap->services()->uiRequests;
    QSignalSpy notices(&requests, &UiRequestService::noticeRequested);
    auto run = [&](const QString& tool) { QMetaObject::invokeMethod(m_view, "runMediaTool", Q_ARG(QVariant, tool)); };
    auto dialogShown = [&](const char* name) {
        QObject* dialog = m_bootstrap->rootWindow()->findChild<QObject*>(QLatin1String(name));
        return dialog && dialog->property("visible").toBool();
    };
    const struct {
        const char* tool;
        const char* titleId;
    } tools[] = { { "balanceVolume", "media_tools.volume_balance" }, { "convertTrack", "media_tools.sample_rate" },
        { "compressVideo", "media_tools.compress_video" }, { "alignPvToAudio", "media_tools.align_pv_to_audio" },
        { "prependTrack", "media_tools.prepend_track_silence" },
        { "prependPv", "media_tools.prepend_pv_black_screen" } };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tool);
        const qsizetype before = notices.count();
        run(QString::fromLatin1(t.tool));
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() > before; }, test::loadScaledMs(5000)));
        ASSERT_EQ(notices.count(), before + 1);
        EXPECT_EQ(notices.last().at(1).toMap().value(u"title"_s).toString(), qtTrId(t.titleId));
        requests.submitNoticeResult(notices.last().at(0).toString(), false);
        EXPECT_FALSE(dialogShown("shellPrependBlankDialog"));
    }
    const qsizetype afterTools = notices.count();
    run(u"noSuchTool"_s);
    QTest::qWait(test::loadScaledMs(50)); // nothing may come: nothing to wait for
    EXPECT_EQ(notices.count(), afterTools);

    // With the track beside the chart its prepend tool has what it needs.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/track.mp3"),
        QFileInfo(m_chart).absolutePath() + u"/track.mp3"_s));
    run(u"prependTrack"_s);
    QObject* prepend = lateObject("shellPrependBlankDialog");
    ASSERT_NE(prepend, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prepend->property("visible").toBool(); }, 5000));
    EXPECT_EQ(notices.count(), afterTools);
    QMetaObject::invokeMethod(prepend, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prepend->property("visible").toBool(); }, 5000));

    run(u"batchCompress"_s);
    QObject* batch = lateObject("pvBatchCompressionDialog");
    ASSERT_NE(batch, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return batch->property("visible").toBool(); }, 5000));
    QMetaObject::invokeMethod(batch, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !batch->property("visible").toBool(); }, 5000));

    // Without a document no tool runs.
    QMetaObject::invokeMethod(bus(), "closeDocumentRequested");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document()->property("hasDocument").toBool(); }, 5000));
    const qsizetype before = notices.count();
    for (const char* tool : { "balanceVolume", "convertTrack", "compressVideo", "alignPvToAudio", "prependTrack",
             "prependPv", "batchCompress" })
        run(QString::fromLatin1(tool));
    QTest::qWait(test::loadScaledMs(50)); // nothing may come: nothing to wait for
    EXPECT_EQ(notices.count(), before);
    EXPECT_FALSE(batch->property("visible").toBool());
    EXPECT_FALSE(prepend->property("visible").toBool());
}

// With the sidebar out of sight (the compact layout), the guide's sidebar
// steps spotlight the tool bar's sidebar button, which their hint names.
TEST_F(MainViewTest, TheGuidesSidebarStepsPointAtTheSidebarButtonWhenTheSidebarIsHidden)
{
    ASSERT_TRUE(startOnTheChart());
    settings().setEfficientSidebarEnabled(false);
    ASSERT_TRUE(resizeWindow(700, 700));
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewFlag("compact"); }, 5000));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(m_bootstrap->rootWindow(), test::loadScaledMs(5000))) << "the compact layout";
    QObject* guide = lateObject("beginnerGuideOverlay");
    ASSERT_NE(guide, nullptr);
    QMetaObject::invokeMethod(guide, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, 5000));
    QQuickItem* surface = guide->property("contentItem").value<QQuickItem*>();
    QQuickItem* toggle = item("toggleSidebarButton");
    QQuickItem* audio = item("audioSettingsButton");
    ASSERT_TRUE(surface && toggle && audio);
    const QRectF toggleRect = toggle->mapRectToItem(surface, QRectF(0, 0, toggle->width(), toggle->height()));
    const QRectF audioRect = audio->mapRectToItem(surface, QRectF(0, 0, audio->width(), audio->height()));
    QStringList seen;
    const QVariantList sections = guide->property("sections").toList();
    for (int index = 0; index < sections.size(); ++index) {
        const QString id = sections[index].toMap().value(u"id"_s).toString();
        if (id != u"navigation"_s && id != u"chart-sidebar"_s)
            continue;
        SCOPED_TRACE(id.toStdString());
        seen.append(id);
        guide->setProperty("selectedIndex", index);
        QCoreApplication::processEvents();
        EXPECT_TRUE(guide->property("usingFallback").toBool());
        const QRectF spot = guide->property("spotlight").toRectF();
        EXPECT_TRUE(spot.contains(toggleRect)) << spot.x() << "," << spot.y() << " " << spot.width() << "x" << spot.height();
        EXPECT_FALSE(spot.intersects(audioRect)) << "not the audio and preview settings";
        EXPECT_LE(spot.width(), toggleRect.width() + 8);
    }
    EXPECT_EQ(seen, (QStringList { u"navigation"_s, u"chart-sidebar"_s }));
    QMetaObject::invokeMethod(guide, "close");
}

// While the guide shows its step on the timeline's options, the bottom
// panel's timeline settings menu is open under it; another step, or the
// guide's end, closes the menu again.
TEST_F(MainViewTest, TheGuidesTimelineStepOpensTheTimelineSettings)
{
    ASSERT_TRUE(startOnTheChart());
    QObject* guide = lateObject("beginnerGuideOverlay");
    ASSERT_NE(guide, nullptr);
    QMetaObject::invokeMethod(guide, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, 5000));
    int timelineStep = -1;
    const QVariantList sections = guide->property("sections").toList();
    for (int index = 0; index < sections.size(); ++index) {
        if (sections[index].toMap().value(u"id"_s).toString() == u"timeline-options"_s)
            timelineStep = index;
    }
    ASSERT_GT(timelineStep, 0);
    QObject* menu = nullptr;
    const auto menuOpen = [&] {
        menu = m_bootstrap->rootWindow()->findChild<QObject*>(u"timelineSettingsMenu"_s);
        return menu && menu->property("opened").toBool();
    };
    const auto menuShut = [&] { return !menu || !menu->property("visible").toBool(); };
    EXPECT_TRUE(menuShut()) << "not before its step";
    const struct {
        const char* step;
        int index;
        bool open;
    } steps[] = { { "timeline options", timelineStep, true }, { "the step before", timelineStep - 1, false },
        { "timeline options again", timelineStep, true } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        guide->setProperty("selectedIndex", s.index);
        if (s.open)
            EXPECT_TRUE(QTest::qWaitFor(menuOpen, 5000));
        else
            EXPECT_TRUE(QTest::qWaitFor(menuShut, 5000));
    }
    QMetaObject::invokeMethod(guide, "close");
    EXPECT_TRUE(QTest::qWaitFor(menuShut, 5000)) << "the guide has ended";
}
