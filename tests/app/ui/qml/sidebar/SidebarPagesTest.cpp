/*
 * Builds the sidebar's QML pages in a test window, drives them with clicks and wheel turns, and
 * checks the layout, the rows shown and where each action goes. A page is created together with a
 * view state and a page host under one root item. A click's effect is then read back from the view
 * state, from the host's recorded calls, or from a list that a signal handler in the QML snippet
 * fills. The chart file exists before each test but stays closed until openChart(), so a test can
 * check a page both without and with a chart. Each create() replaces the shared holder, state and
 * pages pointers.
 */
#include "QmlHarness.h"
#include "sidebar/RecordingPageHost.h"

#include "ChartSession.h"

#include <QQmlContext>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Two difficulties, in slots 2 and 4, each with a level and a one-note body. The chart page makes
// one row from each: lv_2=4 shows as "Basic 4" and lv_4=9 as "Expert 9".
const QString chart = u"&title=Song\n&lv_2=4\n&inote_2=1,\nE\n&lv_4=9\n&inote_4=2,\nE\n"_s;

// The chart, export and utility pages and the sidebar around them, over the
// real document model and command service on a chart in a temporary folder,
// a real view state and a page host that records its calls.
class SidebarPagesTest : public QmlTest {
protected:
    // The window is a little larger than the 400 by 680 root item that create() builds, so clicks
    // sent to a row's position stay inside it. The chart is only written here, not opened.
    void SetUp() override
    {
        qml.window().resize(420, 700);
        path = document.writeChart(u"song/maidata.txt"_s, chart);
    }

    // Returns void because gtest's ASSERT macros can only be used in functions that do.
    void openChart() { ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path))); }

    // Puts the page snippet beside a view state and the recording host in one root item. The
    // snippet must give its root the id "page" and can refer to "state" and "pages", because the
    // aliases on the holder resolve those ids. Returns null if the QML fails to load, which is why
    // callers assert on the result before using it.
    QQuickItem* create(const QByteArray& page)
    {
        holder = qml.create("Item { width: 400; height: 680\n"
                            "  property alias state: state\n"
                            "  property alias pages: pages\n"
                            "  property alias page: page\n"
                            "  ViewState { id: state }\n"
            + QByteArray(vorlane::test::kRecordingPageHost) + page + " }");
        if (!holder)
            return nullptr;
        state = holder->property("state").value<QObject*>();
        pages = holder->property("pages").value<QObject*>();
        qml.settle(20);
        return holder->property("page").value<QQuickItem*>();
    }

    // Each entry is a method name, followed by a space and the argument where one is recorded, as
    // in "openNetPage net-download".
    QStringList calls() const { return pages->property("calls").toStringList(); }
    void clearCalls() { pages->setProperty("calls", QVariantList()); }
    QString activeKey() const { return state->property("activeEditorKey").toString(); }
    // Looks for the title inside the item that the page exposes as cornerSourceItem, not inside
    // the page's own tree.
    static QString heading(QQuickItem* page)
    {
        return childItem(page->property("cornerSourceItem").value<QQuickItem*>(), "title")->property("text").toString();
    }
    // The labels of the rows a user sees, top to bottom.
    static QStringList shownRows(QQuickItem* root)
    {
        QList<QQuickItem*> found;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            // isVisible() is also false when an ancestor is hidden, so the whole subtree can be
            // skipped here. Rows merely scrolled out of view still count as shown.
            if (!item->isVisible())
                return;
            // Rows are recognised by class name, which needs no private Qt header. Tool captions
            // are not matched that way, so they are found by the prefix of their object name.
            if (item->inherits("QQuickItemDelegate") || item->objectName().startsWith(u"toolCaption"_s))
                found.append(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(root);
        // Child order follows the item tree, not the screen, so the rows are sorted by the scene
        // position of their top edge. This gives a defined order only while the rows stand in one
        // column.
        std::sort(found.begin(), found.end(),
            [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QStringList labels;
        for (QQuickItem* item : found)
            labels << item->property("text").toString();
        return labels;
    }
    // Sends one wheel event to the middle of the item. 120 units are one notch of an ordinary
    // wheel, and a negative delta moves towards the end of the content: -480 is four notches down.
    void wheel(QQuickItem* item, int delta)
    {
        const QPointF p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QWheelEvent event(p, p, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The flick speed comes from the time between turns.
        wheelTime += 200;
        // The stamp is set by hand and grows by 200 ms per turn, so the first event carries 1200
        // and the next 1400. The speed then doesn't depend on how fast the test machine runs.
        event.setTimestamp(wheelTime);
        QCoreApplication::sendEvent(&qml.window(), &event);
        qml.settle(50);
    }

    // Must stay above document, which is a reference into it: members are initialised in the order
    // they are declared.
    vorlane::test::ChartSession session { qml.engine() };
    vorlane::test::DocumentModelHarness& document = session.document;
    QString path;
    QQuickItem* holder = nullptr;
    QObject* state = nullptr;
    QObject* pages = nullptr;
    // Kept in the fixture so that the time stamps keep rising across all wheel() calls of a test.
    ulong wheelTime = 1000;
};

// Shared by the tests that need the chart page with a page host. The id has to be "page" for the
// alias in create().
const QByteArray chartPage = "ChartFieldSidebar { id: page; anchors.fill: parent; viewState: state\n"
                             "  documentSession: testDocument; commands: testCommands; pages: pages }";

} // namespace

TEST_F(SidebarPagesTest, ChartPageLayoutAndItsRowsWithoutAChart)
{
    QQuickItem* page = create(chartPage);
    ASSERT_TRUE(page);
    EXPECT_EQ(heading(page), u"Chart"_s);
    QQuickItem* flick = childItem(page, "chartSidebarFlickable");
    QQuickItem* list = childItem(page, "chartSidebarList");
    EXPECT_EQ(page->property("navigationContentItem").value<QQuickItem*>(), list);
    EXPECT_DOUBLE_EQ(list->x(), 6);
    EXPECT_DOUBLE_EQ(list->y(), qml.evaluate("Theme.workspaceSectionTopMargin").toDouble());
    // The list has a margin of 6 on both sides, so it is 12 narrower than the flickable. The
    // content height below adds the top margin and another 6 under the list.
    EXPECT_DOUBLE_EQ(list->width(), flick->width() - 12);
    EXPECT_DOUBLE_EQ(flick->property("contentHeight").toDouble(), list->y() + list->implicitHeight() + 6);
    EXPECT_EQ(shownRows(page), (QStringList { u"Metadata"_s, u"Latency calibration"_s }));

    // Without a chart the rows and the list are disabled and ignore clicks.
    EXPECT_FALSE(flick->isEnabled());
    EXPECT_FALSE(childItem(page, "metadataRow")->isEnabled());
    EXPECT_FALSE(childItem(page, "addDifficultyButton")->isEnabled());
    // The clicks are made on disabled rows, and the empty call list and editor key show that
    // neither the host nor the view state heard of them.
    qml.click(childItem(page, "metadataRow"));
    qml.click(childItem(page, "latencyRow"));
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(activeKey(), QString());
    EXPECT_EQ(toColor(childItem(childItem(page, "metadataRow"), "navRowLabel")->property("color")),
        toColor(qml.evaluate("Theme.colors.text.disabled")));

    openChart();
    qml.settle(20);
    EXPECT_TRUE(flick->isEnabled());
    // The two fixed rows keep their place at the top, and the difficulties follow in the order of
    // their slots.
    EXPECT_EQ(shownRows(page),
        (QStringList { u"Metadata"_s, u"Latency calibration"_s, u"Basic 4"_s, u"Expert 9"_s }));
    EXPECT_EQ(heading(page), u"Chart"_s) << "the word, never the chart's title";
}

TEST_F(SidebarPagesTest, ChartPageScrollsOnlyWithAChartAndStopsAtItsEnds)
{
    QQuickItem* page = create(chartPage);
    ASSERT_TRUE(page);
    page->setProperty("anchors.fill", QVariant());
    // At a height of 150 the rows of the opened chart no longer fit, which gives the page
    // something to scroll.
    holder->setHeight(150);
    qml.settle(20);
    QQuickItem* flick = childItem(page, "chartSidebarFlickable");
    wheel(flick, -480);
    EXPECT_DOUBLE_EQ(flick->property("contentY").toDouble(), 0) << "disabled: the wheel does nothing";

    openChart();
    qml.settle(20);
    // The largest contentY the view may rest at: the part of the content that does not fit. If it
    // were 0, the checks at both ends would hold without any scrolling, hence the assertion.
    const double overflow = flick->property("contentHeight").toDouble() - flick->height();
    ASSERT_GT(overflow, 0);
    // Wheel turns until the view rests; it never passes either end.
    auto scrollFully = [&](int delta) {
        // Twenty turns are meant to be more than the way needs. The surplus turns push against the
        // end, and the bounds are checked after each of them, with half a pixel allowed for
        // rounding.
        for (int i = 0; i < 20; ++i) {
            wheel(flick, delta);
            qml.waitUntil([&] { return !flick->property("moving").toBool(); }, 5000);
            const double y = flick->property("contentY").toDouble();
            EXPECT_GE(y, -0.5);
            EXPECT_LE(y, overflow + 0.5);
        }
    };
    scrollFully(-240);
    EXPECT_NEAR(flick->property("contentY").toDouble(), overflow, 0.5) << "stops at the end";
    scrollFully(240);
    EXPECT_NEAR(flick->property("contentY").toDouble(), 0, 0.5);
}

// The metadata row changes the sidebar view and the editor itself and asks the host only to leave
// the export page. The latency row merely sends a request to the host.
TEST_F(SidebarPagesTest, MetadataLeavesAnOverlayPageAndOpensItsEditorInOneClickLatencyOnlyAsks)
{
    openChart();
    struct Case {
        const char* activePage;
        const char* leaveAnswer;
        QStringList calls;
        const char* pageAfter;
    };
    // Only with the export page in front is leaveOverlayPage expected. Of the three answers,
    // "left" alone clears the active page; after "refuse" and "later" it is still "export". With
    // the latency or download page in front the host gets no call and the page stays.
    const Case cases[] = {
        { "export", "left", { u"leaveOverlayPage"_s }, "" },
        { "export", "refuse", { u"leaveOverlayPage"_s }, "export" },
        { "export", "later", { u"leaveOverlayPage"_s }, "export" },
        { "latency", "left", {}, "latency" },
        { "net-download", "left", {}, "net-download" },
        { "", "left", {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.activePage) + " " + c.leaveAnswer);
        QQuickItem* page = create(chartPage);
        ASSERT_TRUE(page);
        pages->setProperty("activePageId", QString::fromLatin1(c.activePage));
        pages->setProperty("leaveAnswer", QString::fromLatin1(c.leaveAnswer));
        // Starts on another view, so that the "chart" expected after the click can only come from
        // the row.
        state->setProperty("activeSidebarView", u"export"_s);
        qml.click(childItem(page, "metadataRow"));
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(pages->property("activePageId").toString(), QString::fromLatin1(c.pageAfter));
        EXPECT_EQ(state->property("activeSidebarView").toString(), u"chart"_s);
        EXPECT_EQ(activeKey(), u"metadata"_s) << "at once, whatever the page host says";
        EXPECT_TRUE(childItem(page, "metadataRow")->property("selected").toBool());
        EXPECT_FALSE(childItem(page, "latencyRow")->property("selected").toBool());

        clearCalls();
        // The calls were cleared just before, so the list must hold this one request and nothing
        // from the metadata click.
        qml.click(childItem(page, "latencyRow"));
        EXPECT_EQ(calls(), QStringList { u"openLatencyPage"_s });
        EXPECT_EQ(activeKey(), u"metadata"_s) << "the shell makes the latency editor active, not the row";
        // Takes the page, its view state and its host away together, so no selection or recorded
        // call reaches the next case. The state and pages pointers are invalid from here until the
        // next create().
        delete holder;
    }

    // Without a page host the sidebar view and the editor still change.
    QQuickItem* page = create("ChartFieldSidebar { id: page; anchors.fill: parent; viewState: state\n"
                              "  documentSession: testDocument; commands: testCommands }");
    ASSERT_TRUE(page);
    // Moves away from "chart" first, so the check after the click proves a change. The holder
    // still contains a host here, but the page was not given it.
    state->setProperty("activeSidebarView", u"tools"_s);
    qml.click(childItem(page, "metadataRow"));
    EXPECT_EQ(state->property("activeSidebarView").toString(), u"chart"_s);
    EXPECT_EQ(activeKey(), u"metadata"_s);
    // Changes the view state directly, without a click or a host. The latency row must become
    // selected all the same, so its selection follows the active editor.
    QMetaObject::invokeMethod(state, "openLatencyEditor");
    qml.settle();
    EXPECT_TRUE(childItem(page, "latencyRow")->property("selected").toBool());
}

TEST_F(SidebarPagesTest, ExportRowsHandTheirActionToThePageHost)
{
    QQuickItem* page = create("ExportSidebarPage { id: page; anchors.fill: parent; pages: pages }");
    ASSERT_TRUE(page);
    EXPECT_EQ(heading(page), u"Export"_s);
    EXPECT_EQ(shownRows(page), (QStringList { u"Export Video"_s, u"Export Cover"_s, u"Pack as ZIP"_s }));
    const struct {
        const char* row;
        // The video row comes last on purpose of the checks that follow: its click leaves the
        // export page active, and they expect that row to be selected and the other two not.
        const char* call;
    } rows[] = { { "exportCoverRow", "openCoverExport" }, { "packAsZipRow", "packAsZip" },
        { "exportVideoRow", "openVideoExportPage" } };
    for (const auto& r : rows) {
        clearCalls();
        qml.click(childItem(page, r.row));
        EXPECT_EQ(calls(), QStringList { QString::fromLatin1(r.call) }) << r.row;
    }
    EXPECT_FALSE(childItem(page, "exportCoverRow")->property("selected").toBool());
    EXPECT_FALSE(childItem(page, "packAsZipRow")->property("selected").toBool());

    // Export Video stays selected while the export page is in front, also without a chart.
    QQuickItem* video = childItem(page, "exportVideoRow");
    EXPECT_TRUE(video->property("selected").toBool());
    page->setProperty("documentAvailable", false);
    qml.settle();
    EXPECT_TRUE(video->property("selected").toBool());
    QQuickItem* videoIcon = childItem(video, "navRowIcon");
    // The filled icon marks the selection and the disabled colour marks the missing chart. Both
    // apply at once, so neither state hides the other.
    EXPECT_TRUE(videoIcon->property("source").toString().endsWith(u"icons/video-fill.svg"_s));
    EXPECT_EQ(toColor(videoIcon->property("color")), toColor(qml.evaluate("Theme.colors.text.disabled")));
    clearCalls();
    for (const char* row : { "exportVideoRow", "exportCoverRow", "packAsZipRow" })
        qml.click(childItem(page, row));
    EXPECT_TRUE(calls().isEmpty()) << "disabled rows ignore clicks";
    EXPECT_TRUE(childItem(page, "exportSidebarFlickable")->isEnabled()) << "only the rows are disabled";
    // Selection follows the host's activePageId: changing it there is enough to drop it, with no
    // click on the page.
    pages->setProperty("activePageId", u""_s);
    EXPECT_FALSE(video->property("selected").toBool());
}

// Checks the heading, the visible rows and the space they take for each mode. The mode is compared
// exactly: "Network" with a capital N falls back to the heading "Tools" but shows no rows at all.
TEST_F(SidebarPagesTest, UtilityPageModes)
{
    // Nine labels: seven tools and the two captions above their groups, which shownRows() collects
    // as well.
    const QStringList tools = { u"Audio Processing"_s, u"Prepend Blank"_s, u"Volume Balance"_s,
        u"Sample Rate Conversion"_s, u"Video Processing"_s, u"Add Intro Black Screen"_s,
        u"Auto-align Video to Track Audio"_s, u"Compress Current Video"_s, u"Batch Compress Videos"_s };
    const struct {
        const char* mode;
        bool upload;
        const char* heading;
        QStringList rows;
    } cases[] = {
        { "network", false, "Network", { u"Chart download"_s } },
        { "network", true, "Network", { u"Chart download"_s, u"Chart upload"_s } },
        { "tools", true, "Tools", tools },
        { "Network", true, "Tools", {} },
        { "", false, "Tools", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.upload ? " with upload" : ""));
        QQuickItem* page = create(QByteArray("UtilitySidebarPage { id: page; anchors.fill: parent; pages: pages; mode: \"")
            + c.mode + "\"; property var tools: []\n"
                       "  onToolRequested: function(toolId) { tools = tools.concat([toolId]) } }");
        ASSERT_TRUE(page);
        // Set on the host after the page exists, so the upload row has to appear or vanish through
        // its binding.
        pages->setProperty("netUploadEnabled", c.upload);
        qml.settle();
        EXPECT_EQ(heading(page), QString::fromLatin1(c.heading));
        EXPECT_EQ(shownRows(page), c.rows);
        // Rows that are not shown take no space.
        QQuickItem* list = childItem(page, "utilitySidebarList");
        // With upload the list is two rows of 30 and a gap of 2, so 62 high. Without it the height
        // is 30, so the gap must go along with the hidden row. The std::string is needed because
        // comparing two char pointers would compare addresses.
        if (c.mode == std::string("network"))
            EXPECT_DOUBLE_EQ(list->implicitHeight(), c.upload ? 30 + 2 + 30 : 30);
        else if (c.mode == std::string("tools"))
            EXPECT_DOUBLE_EQ(childItem(page, "toolsColumn")->y(), 0);
        else
            EXPECT_DOUBLE_EQ(list->implicitHeight(), 0);
        delete holder;
    }
}

TEST_F(SidebarPagesTest, ToolRowsEmitTheirIdsOnceAndNetworkRowsOpenTheirPagesWithoutAChart)
{
    QQuickItem* page = create("UtilitySidebarPage { id: page; anchors.fill: parent; pages: pages; mode: \"tools\"\n"
                              "  property var tools: []\n"
                              "  onToolRequested: function(toolId) { tools = tools.concat([toolId]) } }");
    ASSERT_TRUE(page);
    const QStringList ids = { u"prependTrack"_s, u"balanceVolume"_s, u"convertTrack"_s, u"prependPv"_s,
        u"alignPvToAudio"_s, u"compressVideo"_s, u"batchCompress"_s };
    // The ids are clicked in the order they are shown. Each row is a plain action and must not
    // stay selected after its click.
    for (const QString& id : ids) {
        QQuickItem* row = childItem(page, QByteArray("toolRow_") + id.toLatin1());
        ASSERT_TRUE(row) << id.toStdString();
        EXPECT_DOUBLE_EQ(row->property("leftPadding").toDouble(), 20);
        qml.hover(row);
        qml.click(row);
        EXPECT_FALSE(row->property("selected").toBool());
    }
    // Comparing the whole list catches a missing id, a wrong order and an id emitted twice.
    EXPECT_EQ(page->property("tools").toStringList(), ids);
    QQuickItem* second = childItem(page, "toolCaptionVideo");
    // The second caption has 8 of padding above its 30, which separates the groups: 38 in total.
    // The first caption stands at the top and has no such extra.
    EXPECT_DOUBLE_EQ(second->height(), 38);
    EXPECT_DOUBLE_EQ(second->property("topPadding").toDouble(), 8);
    EXPECT_DOUBLE_EQ(childItem(page, "toolCaptionAudio")->height(), 30);
    EXPECT_TRUE(calls().isEmpty()) << "tool rows never touch the page host";

    page->setProperty("documentAvailable", false);
    qml.settle();
    for (const QString& id : ids)
        qml.click(childItem(page, QByteArray("toolRow_") + id.toLatin1()));
    // Seven more clicks were made, yet the list still holds the seven ids from before. The
    // captions are no actions, so they keep their secondary colour instead of the disabled one.
    EXPECT_EQ(page->property("tools").toStringList().size(), 7) << "disabled without a chart";
    EXPECT_EQ(toColor(childItem(page, "toolCaptionAudio")->property("color")),
        toColor(qml.evaluate("Theme.colors.text.secondary")));
    delete holder;

    page = create("UtilitySidebarPage { id: page; anchors.fill: parent; pages: pages; mode: \"network\";\n"
                  "  documentAvailable: false }");
    ASSERT_TRUE(page);
    pages->setProperty("netUploadEnabled", true);
    qml.settle();
    // Both rows work although documentAvailable is false. The new create() brought a new host, so
    // its call list starts empty.
    qml.click(childItem(page, "netDownloadRow"));
    qml.click(childItem(page, "netUploadRow"));
    EXPECT_EQ(calls(), (QStringList { u"openNetPage net-download"_s, u"openNetPage net-upload"_s }));
    // The click alone does not select the row. Selection comes from activePageId, which the next
    // step sets to the upload page.
    EXPECT_FALSE(childItem(page, "netDownloadRow")->property("selected").toBool());
    pages->setProperty("activePageId", u"net-upload"_s);
    EXPECT_TRUE(childItem(page, "netUploadRow")->property("selected").toBool());
    EXPECT_FALSE(childItem(page, "netDownloadRow")->property("selected").toBool());
}

// In a sidebar too narrow for a tool's name the row takes a second line for
// it instead of cutting it, and the rows below move down.
TEST_F(SidebarPagesTest, ANarrowToolsPageShowsEveryToolNameWhole)
{
    QQuickItem* page = create("UtilitySidebarPage { id: page; anchors.fill: parent; pages: pages; mode: \"tools\" }");
    ASSERT_TRUE(page);
    // Narrowed after creation, so the rows have to wrap and move again in response to a change of
    // width.
    holder->setWidth(200);
    qml.settle();
    const QStringList ids = { u"prependTrack"_s, u"balanceVolume"_s, u"convertTrack"_s, u"prependPv"_s,
        u"alignPvToAudio"_s, u"compressVideo"_s, u"batchCompress"_s };
    qreal tallest = 0;
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        QQuickItem* row = childItem(page, QByteArray("toolRow_") + id.toLatin1());
        QQuickItem* label = childItem(row, "navRowLabel");
        ASSERT_TRUE(label);
        // A label must not be cut, must fit its own width within half a pixel, and must fit the
        // height of its row, which never drops below 30.
        EXPECT_FALSE(label->property("truncated").toBool()) << label->property("text").toString().toStdString();
        EXPECT_LE(label->property("contentWidth").toReal(), label->width() + 0.5);
        EXPECT_LE(label->property("contentHeight").toReal(), row->height());
        EXPECT_GE(row->height(), 30);
        tallest = std::max(tallest, row->height());
    }
    // Makes sure the width really forces a second line. If every name fitted on one line, the
    // checks in the loop would say nothing about wrapping.
    EXPECT_GT(tallest, 30) << "the longest name takes two lines at this width";
    // The align row has the longest name and the compress row comes directly below it, so its top
    // edge must lie at or under the align row's bottom edge.
    const QQuickItem* align = childItem(page, "toolRow_alignPvToAudio");
    const QQuickItem* next = childItem(page, "toolRow_compressVideo");
    EXPECT_GE(next->mapToScene({}).y(), align->mapToScene({}).y() + align->height()) << "rows do not overlap";
    delete holder;
}

TEST_F(SidebarPagesTest, SidebarShowsThePageOfTheActiveViewAndPassesToolIdsOn)
{
    openChart();
    // The width of 288 is the activity bar's 48 plus the 240 of the page beside it; the checks
    // below rely on both numbers.
    QQuickItem* sidebar = create("Sidebar { id: page; width: 288; height: 680; expandedContentWidth: 240\n"
                                 "  viewState: state; documentSession: testDocument\n"
                                 "  preferences: QtObject { property bool efficientSidebarEnabled: false\n"
                                 "    property bool sidebarVisible: true }\n"
                                 "  commands: testCommands; pages: pages\n"
                                 "  property var tools: []\n"
                                 "  onMediaToolRequested: function(toolId) { tools = tools.concat([toolId]) } }");
    ASSERT_TRUE(sidebar);
    QQuickItem* bar = childItem(sidebar, "sidebarActivityBar");
    EXPECT_EQ(sidebar->property("navigationItem").value<QQuickItem*>(), bar);
    EXPECT_DOUBLE_EQ(bar->x(), 0);
    EXPECT_DOUBLE_EQ(bar->height(), 680);
    EXPECT_DOUBLE_EQ(sidebar->property("activityBarWidth").toDouble(), 48);
    EXPECT_EQ(sidebar->property("chartSidebarItem").value<QQuickItem*>(),
        childItem(childItem(sidebar, "chartSidebar"), "chartSidebarList"));

    // Pairs each button with the view it activates and the item that then shows. The chart comes
    // last, so its click has to switch back from another view.
    const struct {
        const char* button;
        const char* view;
        const char* page;
    } views[] = { { "didadeActivityButton", "network", "networkSidebar" },
        { "toolsActivityButton", "tools", "toolsSidebar" }, { "exportActivityButton", "export", "exportSidebar" },
        { "chartLibraryActivityButton", "library", "sidebarLibraryHost" },
        { "chartActivityButton", "chart", "chartSidebar" } };
    const char* const pageNames[] = { "chartSidebar", "exportSidebar", "networkSidebar", "toolsSidebar" };
    for (const auto& v : views) {
        SCOPED_TRACE(v.view);
        qml.click(childItem(sidebar, v.button));
        EXPECT_EQ(state->property("activeSidebarView").toString(), QString::fromLatin1(v.view));
        // Exactly the page of the active view may be visible. The library host is not in
        // pageNames, so for that view all four pages must be hidden.
        for (const char* name : pageNames)
            EXPECT_EQ(childItem(sidebar, name)->isVisible(), QByteArray(name) == v.page) << name;
        QQuickItem* shown = childItem(sidebar, v.page);
        EXPECT_DOUBLE_EQ(shown->mapToItem(sidebar, QPointF()).x(), 48) << "beside the bar";
        EXPECT_DOUBLE_EQ(shown->width(), 240);
        if (QByteArray(v.page) != "sidebarLibraryHost") {
            EXPECT_EQ(sidebar->property("cornerSourceItem").value<QQuickItem*>(),
                shown->property("cornerSourceItem").value<QQuickItem*>());
        }
    }

    // The bar's ids lose their prefix; the tools page's pass as they are; nothing without a chart.
    QQuickItem* toolsPage = childItem(sidebar, "toolsSidebar");
    // Three requests lead to two ids: "media.compressVideo" arrives as "compressVideo", the same
    // id without the prefix is dropped when it comes from the bar, and "batchCompress" from the
    // tools page passes unchanged.
    QMetaObject::invokeMethod(bar, "toolRequested", Q_ARG(QString, u"media.compressVideo"_s));
    QMetaObject::invokeMethod(bar, "toolRequested", Q_ARG(QString, u"compressVideo"_s));
    QMetaObject::invokeMethod(toolsPage, "toolRequested", Q_ARG(QString, u"batchCompress"_s));
    EXPECT_EQ(sidebar->property("tools").toStringList(), (QStringList { u"compressVideo"_s, u"batchCompress"_s }));
    document.model->closeDocument();
    qml.settle();
    // The id is well formed and would pass with a chart open, so the unchanged count of 2 is due
    // to the closed document alone.
    QMetaObject::invokeMethod(bar, "toolRequested", Q_ARG(QString, u"media.prependTrack"_s));
    EXPECT_EQ(sidebar->property("tools").toStringList().size(), 2);
    EXPECT_FALSE(childItem(sidebar, "exportActivityButton")->isEnabled());
}
