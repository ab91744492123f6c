/*
 * Builds the classic sidebar column from a QML snippet and drives it through clicks, invoked
 * methods and property changes. The fixture writes a chart file but leaves opening it to the
 * tests, which can therefore see the column with and without a document. Results are read back
 * from three places: the view state for editor and view, the page host's call list for navigation,
 * and the column's own properties and counters. The call list accumulates, so a test clears it
 * before a step whose calls it compares exactly.
 */
#include "QmlHarness.h"
#include "sidebar/RecordingPageHost.h"

#include "ChartSession.h"

#include <QQmlContext>
#include <QQuickWindow>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Difficulties 2 and 4 with levels 4 and 9 are what the first test expects to see as the rows
// "Basic 4" and "Expert 9".
const QString chart = u"&title=Song\n&lv_2=4\n&inote_2=1,\nE\n&lv_4=9\n&inote_4=2,\nE\n"_s;

// The classic column over the real document model and command service, a
// real view state and a page host that records its calls.
class EfficientSidebarTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(320, 700);
        // The file is only written here. Opening it is a separate step, so a test decides whether
        // the column is created before or after the document is there.
        path = document.writeChart(u"song/maidata.txt"_s, chart);
    }

    // The text in extra is spliced into the body of the EfficientSidebar object, so it must be
    // valid QML member declarations. The height is that of the surrounding Item, which the column
    // fills.
    void create(int height = 680, const QByteArray& extra = {})
    {
        // The aliases make the inner ids readable from C++ as properties of the root item. The two
        // signal handlers turn toolsRequested and settingsRequested into counters, which start at
        // 0 with each created column.
        holder = qml.create("Item { width: 300; height: " + QByteArray::number(height)
            + "\n  property alias state: state\n  property alias pages: pages\n  property alias column: column\n"
              "  ViewState { id: state }\n"
            + QByteArray(vorlane::test::kRecordingPageHost)
            + "EfficientSidebar { id: column; anchors.fill: parent; viewState: state; documentSession: testDocument\n"
              "  commands: testCommands; pages: pages; nativeMaterialActive: false\n"
              "  property int toolsAsked: 0; property int settingsAsked: 0\n"
              "  onToolsRequested: toolsAsked += 1; onSettingsRequested: settingsAsked += 1\n"
            + extra + " } }");
        ASSERT_TRUE(holder);
        state = holder->property("state").value<QObject*>();
        pages = holder->property("pages").value<QObject*>();
        column = holder->property("column").value<QQuickItem*>();
        qml.settle(20);
    }

    QQuickItem* row(const char* name) { return childItem(column, name); }
    QStringList calls() const { return pages->property("calls").toStringList(); }
    void clearCalls() { pages->setProperty("calls", QVariantList()); }
    QString activeKey() const { return state->property("activeEditorKey").toString(); }
    // Rows a user sees in the column, top to bottom, with whether each is enabled.
    QStringList shownRows()
    {
        QList<QQuickItem*> found;
        // The walk stops at a hidden item and so skips its whole subtree. It goes on below a
        // delegate it has found, and it is a std::function because the lambda has to call itself.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            // The check goes by class name, so the private Qt Quick Controls header is not needed.
            if (item->inherits("QQuickItemDelegate"))
                found.append(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(column);
        // Child order need not be the order on screen, so the rows are sorted by their y in the
        // scene, which is comparable across different parents.
        std::sort(found.begin(), found.end(),
            [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        QStringList rows;
        // A disabled row gets the suffix " (off)", so one string comparison covers text, order and
        // enabling. isEnabled is also false when a parent item is disabled.
        for (QQuickItem* item : found)
            rows << item->property("text").toString() + (item->isEnabled() ? QString() : u" (off)"_s);
        return rows;
    }

    // The session must stay declared before the reference below, which binds to its member during
    // construction.
    vorlane::test::ChartSession session { qml.engine() };
    vorlane::test::DocumentModelHarness& document = session.document;
    QString path;
    // A test that creates the column more than once deletes this item between rounds. The three
    // pointers below refer to objects inside it and are valid only as long as it lives.
    QQuickItem* holder = nullptr;
    QObject* state = nullptr;
    QObject* pages = nullptr;
    QQuickItem* column = nullptr;
};

} // namespace

TEST_F(EfficientSidebarTest, RowsAndTheirEnablingWithAndWithoutAChart)
{
    create();
    EXPECT_EQ(shownRows(),
        (QStringList { u"Metadata (off)"_s, u"Latency calibration (off)"_s, u"+ Add Diff. (off)"_s,
            u"Export Video (off)"_s, u"Export Cover (off)"_s, u"Pack as ZIP (off)"_s, u"Tools"_s,
            u"Chart download"_s, u"Preferences"_s }))
        << "no upload row while upload is off";
    // The rows: 36 high, text one pixel larger in the primary colour while idle.
    QQuickItem* download = row("efficientNetDownloadRow");
    EXPECT_DOUBLE_EQ(download->height(), 36);
    EXPECT_DOUBLE_EQ(download->property("textPixelSize").toDouble(),
        qml.evaluate("Theme.uiFontSize").toDouble() + 1);
    EXPECT_EQ(toColor(download->property("contentColor")), toColor(qml.evaluate("Theme.colors.text.primary")));
    // The hidden upload row takes no space: download sits right above the column's end.
    QQuickItem* contents = row("efficientSidebarContents");
    EXPECT_DOUBLE_EQ(download->y() + download->height(), contents->implicitHeight());

    // The column already exists when both inputs change, so the longer list proves that the rows
    // follow upload and document changes live.
    pages->setProperty("netUploadEnabled", true);
    ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path)));
    qml.settle(20);
    EXPECT_EQ(shownRows(),
        (QStringList { u"Metadata"_s, u"Latency calibration"_s, u"+ Add Diff."_s, u"Basic 4"_s, u"Expert 9"_s,
            u"Export Video"_s, u"Export Cover"_s, u"Pack as ZIP"_s, u"Tools"_s, u"Chart download"_s,
            u"Chart upload"_s, u"Preferences"_s }));

    // Each row makes its one call.
    const struct {
        // Tools and Preferences expect no host call because they emit signals, which the counters
        // check after the loop. Export Video and Metadata are missing here since they depend on
        // the overlay and have their own test.
        const char* row;
        QStringList calls;
    } clicks[] = {
        { "efficientLatencyRow", { u"openLatencyPage"_s } },
        { "efficientExportCoverRow", { u"openCoverExport"_s } },
        { "efficientPackAsZipRow", { u"packAsZip"_s } },
        { "efficientNetDownloadRow", { u"openNetPage net-download"_s } },
        { "efficientNetUploadRow", { u"openNetPage net-upload"_s } },
        { "efficientToolsRow", {} },
        { "efficientSettingsRow", {} },
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.row);
        // Without this the list would still hold the calls of the rows clicked before.
        clearCalls();
        qml.click(row(c.row));
        EXPECT_EQ(calls(), c.calls);
    }
    EXPECT_EQ(column->property("toolsAsked").toInt(), 1);
    EXPECT_EQ(column->property("settingsAsked").toInt(), 1);
}

TEST_F(EfficientSidebarTest, WhileTheExportPageIsShownOnlyExportVideoIsHighlighted)
{
    ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path)));
    create();
    QMetaObject::invokeMethod(state, "openLatencyEditor");
    EXPECT_TRUE(row("efficientLatencyRow")->property("selected").toBool());

    // Export Video records the editor in front before it opens the page.
    qml.click(row("efficientExportVideoRow"));
    // The order matters: the key "latency" is recorded first. The host's openVideoExportPage then
    // sets activePageId to "export", which turns overlayActive on and moves the highlight.
    EXPECT_EQ(calls(), (QStringList { u"rememberEditorReturnTarget latency"_s, u"openVideoExportPage"_s }));
    EXPECT_TRUE(row("efficientExportVideoRow")->property("selected").toBool());
    EXPECT_FALSE(row("efficientLatencyRow")->property("selected").toBool()) << "hidden behind the overlay";
    // The active editor changes underneath the export page. The row is looked up inside group 4
    // because its own object name carries no difficulty number.
    QMetaObject::invokeMethod(state, "openDifficultyEditor", Q_ARG(QVariant, 4));
    QQuickItem* expert = childItem(childItem(row("efficientDifficultyList"), "difficultyGroup_4"), "difficultyRow");
    EXPECT_FALSE(expert->property("selected").toBool()) << "the list marks no difficulty";

    // Metadata asks to leave the page and opens its editor in the same click.
    pages->setProperty("leaveAnswer", u"refuse"_s);
    clearCalls();
    qml.click(row("metadataRow"));
    // The host records the request and returns false, leaving activePageId at "export". The editor
    // still becomes metadata, so opening it does not depend on the answer.
    EXPECT_EQ(calls(), QStringList { u"leaveOverlayPage"_s });
    EXPECT_EQ(activeKey(), u"metadata"_s);
    EXPECT_FALSE(row("metadataRow")->property("selected").toBool()) << "the export page still stands";
    EXPECT_EQ(state->property("activeSidebarView").toString(), u"chart"_s) << "the view is not touched";

    // Clearing the page id ends the overlay without a click, so the highlight has to come back
    // through bindings alone.
    pages->setProperty("activePageId", QString());
    EXPECT_TRUE(row("metadataRow")->property("selected").toBool());
    clearCalls();
    qml.click(row("metadataRow"));
    // The host records leaveOverlayPage before it looks at overlayActive, so an empty list means
    // the column did not even ask.
    EXPECT_TRUE(calls().isEmpty()) << "no overlay, no leave";
}

TEST_F(EfficientSidebarTest, ShowToolsBringsTheToolsRowUpAsFarAsTheContentAllows)
{
    ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path)));
    struct Case {
        int height;
        bool upload;
        // Tells which limit applies when the content overflows: true expects the Tools row at the
        // viewport's top, false expects the end of the content. It is not read when everything
        // fits.
        bool rowAtTop;
    };
    // With the upload row below it a short viewport takes the Tools row to its top; without it the
    // view stops at the content's end; a viewport that holds everything stays at 0.
    for (const Case c : { Case { 150, true, true }, Case { 150, false, false }, Case { 900, true, false } }) {
        SCOPED_TRACE(c.height);
        create(c.height);
        pages->setProperty("netUploadEnabled", c.upload);
        qml.settle();
        QQuickItem* scroll = row("efficientSidebarScroll");
        QQuickItem* tools = row("efficientToolsRow");
        // The largest contentY the view can scroll to. It is zero or negative when the content is
        // no taller than the viewport.
        const double end = scroll->property("contentHeight").toDouble() - scroll->height();
        QMetaObject::invokeMethod(column, "showTools");
        const double y = scroll->property("contentY").toDouble();
        if (end <= 0) {
            EXPECT_DOUBLE_EQ(y, 0) << "content that fits stays";
        } else {
            EXPECT_DOUBLE_EQ(y, c.rowAtTop ? tools->y() : end);
        }
        // Pins which cases overflow, so a layout change cannot quietly move a case into the other
        // branch above.
        EXPECT_EQ(c.height == 900, end <= 0);
        EXPECT_EQ(column->property("toolsAsked").toInt(), 1);
        // Preferences stays pinned below the scrolling area.
        QQuickItem* settings = row("efficientSettingsRow");
        // The row ends 6 pixels above the column's bottom, for example at 144 in a column 150
        // high.
        EXPECT_DOUBLE_EQ(settings->y() + settings->height(), c.height - 6);
        EXPECT_DOUBLE_EQ(scroll->y() + scroll->height(), settings->y());
        // The next round creates another column in the same window, so this one has to go first.
        delete holder;
    }
}

TEST_F(EfficientSidebarTest, StateColoursByTheFirstRuleThatHolds)
{
    create();
    // Both helpers return hover, pressed and selected in this order, which lets whole sets be
    // compared at once.
    const auto colours = [&] {
        const QVariantMap map = column->property("navigationStateColors").toMap();
        return std::make_tuple(toColor(map.value(u"hover"_s)), toColor(map.value(u"pressed"_s)),
            toColor(map.value(u"selected"_s)));
    };
    const auto role = [&](const char* group) {
        const QByteArray base = "Theme.colors." + QByteArray(group) + ".";
        return std::make_tuple(toColor(qml.evaluate(base + "hover")), toColor(qml.evaluate(base + "pressed")),
            toColor(qml.evaluate(base + "selected")));
    };
    EXPECT_EQ(colours(), role("listState"));
    column->setProperty("compact", true);
    EXPECT_EQ(colours(), role("popupState"));
    // compact is still true here, so the changed colours show that the native material rule comes
    // before the compact one.
    column->setProperty("nativeMaterialActive", true);
    ASSERT_TRUE(qml.theme()->property("darkTheme").toBool());
    EXPECT_EQ(colours(), std::make_tuple(QColor::fromRgbF(1, 1, 1, 0.07f), QColor::fromRgbF(1, 1, 1, 0.11f),
                             QColor::fromRgbF(1, 1, 1, 0.13f)));
    // Replaces the theme's preferences with a light set. The overlays then turn from translucent
    // white to translucent black, and the selected alpha of 0.08 lies below the pressed one of
    // 0.09, unlike in the dark set.
    QObject* light = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: false\nproperty string activeThemeToken: \"light\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    qml.theme()->setProperty("preferences", QVariant::fromValue(light));
    qml.settle(20);
    EXPECT_EQ(colours(), std::make_tuple(QColor::fromRgbF(0, 0, 0, 0.05f), QColor::fromRgbF(0, 0, 0, 0.09f),
                             QColor::fromRgbF(0, 0, 0, 0.08f)));
    // The rows and the list take them.
    EXPECT_EQ(toColor(row("efficientToolsRow")->property("stateColors").toMap().value(u"hover"_s)),
        QColor::fromRgbF(0, 0, 0, 0.05f));
    EXPECT_EQ(toColor(row("efficientDifficultyList")->property("rowStateColors").toMap().value(u"hover"_s)),
        QColor::fromRgbF(0, 0, 0, 0.05f));
}
