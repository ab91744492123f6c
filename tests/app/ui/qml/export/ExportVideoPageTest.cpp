// The video export page in the real module over a stand-in export session and
// a recording preview: the tabs, Start/Cancel, the Output tab's rows and the
// range fields.
#include "EnglishTexts.h"
#include "app/ui/export/ExportSession.h"
#include "QmlHarness.h"
#include "export/FakeExportSession.h"
#include "support/PlacedItems.h"

#include <QMetaMethod>
#include <QTest>

#include <functional>

using vorlane::test::childItem;
using vorlane::test::QmlHarness;

using namespace Qt::StringLiterals;

namespace {

// Builds the QML scene as text. The two shared snippets supply the items with ids session and
// preview, which the root's aliases expose so that C++ can read them with property(). pageExtra
// lands inside the ExportVideoPage braces, after its own properties. The last test edits this text
// by exact match, so a change of wording or spacing here must be repeated there.
QByteArray pageScene(const char* pageExtra = "")
{
    return QByteArray("Item {\n    width: 760; height: 1000\n    property alias page: page\n"
                      "    property alias session: session\n    property alias preview: preview\n"
                      "    property alias host: host\n")
        + vorlane::test::kFakeExportSession + vorlane::test::kRecordingPreview
        + "    QtObject { id: host; property var exportSession: session }\n"
          "    ExportVideoPage {\n        id: page\n        anchors.fill: parent\n        pages: host\n"
          "        previewSession: preview\n        previewSettings: null\n"
        + pageExtra + "    }\n}\n";
}

class ExportVideoPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests compare visible strings such as "Start Export", so the English texts go in
        // before the scene is created.
        vorlane::test::installEnglishTexts();
        root = qml.create(pageScene());
        // A fatal failure here makes gtest skip the test body, so tests can use root without a
        // check; TearDown still runs.
        ASSERT_NE(root, nullptr);
        page = root->property("page").value<QQuickItem*>();
        session = root->property("session").value<QObject*>();
        preview = root->property("preview").value<QObject*>();
        qml.settle();
    }
    void TearDown() override
    {
        // A QML warning, such as a binding that reads a property of null, fails the test even when
        // its own expectations hold.
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
    }

    // Looks the item up anew on each call, which matters for items such as the appearance form
    // that come and go with the selected tab. Returns null when there is no such item.
    QQuickItem* item(const char* name) const { return childItem(page, name); }
    // isVisible() also takes the parents into account, so a row inside a hidden section counts as
    // hidden. A missing item counts as not shown too.
    bool shown(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Like isVisible(), isEnabled() is the effective state: a control inside a disabled parent
    // reports false. A missing item also gives false.
    bool isEnabled(const char* name) const
    {
        QQuickItem* found = item(name);
        return found && found->isEnabled();
    }
    QString text(const char* name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    int calls(const char* name) const
    {
        QVariant n;
        QMetaObject::invokeMethod(session, "count", Q_RETURN_ARG(QVariant, n), Q_ARG(QVariant, QString::fromLatin1(name)));
        return n.toInt();
    }
    // Reads the ids from the page's own tab model, in display order, rather than from the buttons
    // made for them.
    QStringList tabIds() const
    {
        QStringList ids;
        for (const QVariant& tab : page->property("settingsTabs").toList())
            ids << tab.toMap().value(QStringLiteral("id")).toString();
        return ids;
    }
    int selectedTabIndex() const { return item("exportSettingsTabs")->property("currentIndex").toInt(); }
    // Replaces a field's whole text the way a user would. With commit false no Return is sent, so
    // the field keeps the focus and its text stays a draft. The ASSERT leaves only this helper;
    // the calling test goes on.
    void type(const char* field, const QString& typed, bool commit = true)
    {
        QQuickItem* f = item(field);
        ASSERT_NE(f, nullptr) << field;
        qml.click(f);
        // Selects the old text so that the typed keys replace it instead of being added to it.
        qml.key(Qt::Key_A, Qt::ControlModifier);
        // Key clicks carry Latin-1 only; other text is put in as an input method would.
        bool latin1 = true;
        // The limit is 0x80, so one character outside ASCII sends the whole string through
        // setProperty, which needs no selection because it replaces the text.
        for (QChar c : typed)
            latin1 = latin1 && c.unicode() < 0x80;
        if (latin1)
            qml.typeText(typed);
        else
            f->setProperty("text", typed);
        if (commit)
            qml.key(Qt::Key_Return);
        qml.settle();
    }

    // The window has the size of the scene in pageScene(). Tests of narrow layouts shrink the root
    // item and leave the window as it is.
    QmlHarness qml { QSize(760, 1000) };
    QQuickItem* root = nullptr;
    QQuickItem* page = nullptr;
    QObject* session = nullptr;
    QObject* preview = nullptr;
};

// Five tabs in export mode; batch mode puts "Batch" in front and selects it,
// and leaving it from there lands on Output but keeps any other tab.
TEST_F(ExportVideoPageTest, TabsFollowTheBatchSwitchAndTheSession)
{
    EXPECT_EQ(tabIds(), QStringList({ u"output"_s, u"video"_s, u"gameplay"_s, u"skin"_s, u"intro"_s }));
    EXPECT_EQ(selectedTabIndex(), 0);
    EXPECT_EQ(page->property("cornerSourceItem").value<QQuickItem*>(), item("exportVideoHeader"));

    QQuickItem* batch = item("batchExportButton");
    qml.click(batch);
    EXPECT_EQ(session->property("activeTab").toString(), u"batch"_s);
    EXPECT_EQ(tabIds().first(), u"batch"_s);
    EXPECT_EQ(tabIds().size(), 6);
    // The index stays 0 although the list has changed: it meant Output before the click and means
    // Batch now, because Batch is put in front.
    EXPECT_EQ(selectedTabIndex(), 0);
    EXPECT_TRUE(batch->property("checked").toBool());
    qml.click(batch);
    EXPECT_EQ(session->property("activeTab").toString(), u"export"_s);
    // The Batch tab goes away together with batch mode, so the selection has to move to a tab that
    // still exists.
    EXPECT_EQ(session->property("settingsTab").toString(), u"output"_s) << "leaving batch from the Batch tab";
    EXPECT_FALSE(batch->property("checked").toBool());

    qml.click(item("exportSettingsTab_skin"));
    EXPECT_EQ(session->property("settingsTab").toString(), u"skin"_s);
    qml.click(batch);
    // Chosen while the Batch tab is in front, where intro is the sixth tab, index 5.
    qml.click(item("exportSettingsTab_intro"));
    qml.click(batch);
    qml.settle();
    EXPECT_EQ(session->property("settingsTab").toString(), u"intro"_s) << "leaving batch from another tab keeps it";
    // Without Batch the order is output 0, video 1, gameplay 2, skin 3, intro 4. The id stays the
    // same while the index drops by one, so the bar has to work out the index again from the id.
    EXPECT_EQ(selectedTabIndex(), 4);

    // The switch shows the session after a click, whatever the click toggled.
    session->setProperty("activeTab", u"batch"_s);
    // Changing the session directly after the clicks shows that the button's checked state still
    // follows the session and was not cut loose by a click.
    qml.settle();
    EXPECT_TRUE(batch->property("checked").toBool());
    session->setProperty("activeTab", u"export"_s);
    qml.settle();
    EXPECT_FALSE(batch->property("checked").toBool());

    // An unknown tab id shows the visual appearance page with no tab selected.
    session->setProperty("settingsTab", u"zzz"_s);
    qml.settle();
    // Body page 2 is the appearance page that video, gameplay and skin share; the inner index 0
    // checked below is its video page.
    EXPECT_EQ(item("settingsBody")->property("currentIndex").toInt(), 2);
    EXPECT_EQ(selectedTabIndex(), -1);
    QQuickItem* appearance = item("exportAppearancePages");
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->property("currentIndex").toInt(), 0);
}

// A page too narrow for every tab in one row shows them all whole on two rows,
// also when it narrows after it was shown (the preview pane opening beside
// it), and the settings below move down instead of being covered.
TEST_F(ExportVideoPageTest, EveryTabStaysWholeInANarrowPage)
{
    QQuickItem* bar = item("exportSettingsTabs");
    ASSERT_NE(bar, nullptr);
    const QList<QByteArray> names = { "output", "video", "gameplay", "skin", "intro" };
    // Measured at the full width before anything shrinks, as the height of a bar with a single
    // row.
    const qreal oneRow = item("exportSettingsTab_output")->height();
    // The same scene is narrowed twice, so the bar has to lay itself out again after it was first
    // shown, and the second round starts from the wrapped layout of the first.
    for (const int width : { 420, 300 }) {
        SCOPED_TRACE(width);
        root->setWidth(width);
        qml.settle();
        qreal tabs = 0;
        QList<QRectF> boxes;
        for (const QByteArray& name : names) {
            QQuickItem* button = item("exportSettingsTab_" + name);
            ASSERT_NE(button, nullptr) << name.constData();
            // Mapped into the bar's coordinates, so the edges can be compared with the bar's own
            // width and height, whatever items lie between the two.
            const QRectF box = button->mapRectToItem(bar, QRectF(0, 0, button->width(), button->height()));
            // The half pixel here and below allows for fractional positions from the layout.
            EXPECT_GE(box.left(), -0.5) << name.constData();
            EXPECT_LE(box.right(), bar->width() + 0.5) << name.constData();
            EXPECT_LE(box.bottom(), bar->height() + 0.5) << name.constData();
            // Each box is compared with those before it, which covers each pair of tabs once.
            for (const QRectF& other : boxes)
                EXPECT_FALSE(box.intersects(other)) << name.constData();
            boxes << box;
            tabs += button->width();
        }
        // Guards the test itself: if shorter texts or a smaller font let the tabs fit one row, the
        // checks above would pass without any wrapping.
        ASSERT_GT(tabs, bar->width()) << "the tabs must not fit one row for this case";
        EXPECT_GT(bar->height(), oneRow);
        QQuickItem* selector = item("exportDifficultySelector");
        // The selector's top is mapped into the bar, so a value of at least the bar's height means
        // that it starts below the last row of tabs.
        EXPECT_GE(selector->mapToItem(bar, QPointF()).y(), bar->height() - 0.5) << "the row below moves down";
        // Selecting tabs in the wrapped bar checks that buttons in either row still follow the
        // session's tab id.
        for (const char* tab : { "intro", "output", "skin" }) {
            session->setProperty("settingsTab", QString::fromLatin1(tab));
            qml.settle();
            EXPECT_TRUE(item(QByteArray("exportSettingsTab_") + tab)->property("checked").toBool()) << tab;
        }
    }
}

// The encoding choices show their whole texts: side by side while a third of
// the row holds the longest resolution, else the resolution gets a row of its
// own and the frame rate and audio share the next one. The note about
// numbered files shows under the file name only while there is one.
TEST_F(ExportVideoPageTest, EncodingChoicesAndTheFileNoteShowTheirWholeTexts)
{
    // Gives an item's rectangle in page coordinates, so that items with different parents can be
    // compared. The item must exist, as there is no null check.
    const auto box = [&](const char* name) {
        QQuickItem* found = item(name);
        return found->mapRectToItem(page, QRectF(0, 0, found->width(), found->height()));
    };
    const char* combos[] = { "exportResolutionCombo", "exportFpsCombo", "exportAudioBitrateCombo" };
    for (const int width : { 760, 420 }) {
        SCOPED_TRACE(width);
        root->setWidth(width);
        qml.settle();
        for (const char* name : combos) {
            // Text sets truncated when it had to elide, so false means that the whole choice can
            // be read.
            EXPECT_FALSE(childItem(item(name), "comboText")->property("truncated").toBool()) << name;
            for (const char* other : combos) {
                // Comparing the pointers is enough, since both names come from the same array.
                if (other != name) {
                    EXPECT_FALSE(box(name).intersects(box(other))) << name << " / " << other;
                }
            }
        }
        // Items in one row share the same top, so equal tops mean side by side. At 760 all three
        // are in one row; at 420 the resolution stands alone while the other two still share a
        // top.
        const bool oneRow = box("exportResolutionCombo").top() == box("exportFpsCombo").top();
        EXPECT_EQ(oneRow, width == 760);
        EXPECT_EQ(box("exportFpsCombo").top(), box("exportAudioBitrateCombo").top());
    }
    // The loop leaves the page at 420, so the note is checked in the narrow layout, where the
    // resolution row comes first below it.
    EXPECT_FALSE(shown("exportOutputFilesNote"));
    session->setProperty("outputFilesNote", u"A file of this name is already there, so the export writes out(1).mp4."_s);
    qml.settle();
    EXPECT_TRUE(shown("exportOutputFilesNote"));
    EXPECT_GE(box("exportOutputFilesNote").top(), box("exportOutputPathField").bottom());
    EXPECT_GE(box("exportResolutionCombo").top(), box("exportOutputFilesNote").bottom()) << "nothing covers it";
}

// A page as narrow as at a doubled interface scale keeps every control of
// the Output tab inside the tab: the range buttons go under their fields.
TEST_F(ExportVideoPageTest, NothingOnTheOutputTabReachesPastItsEdge)
{
    const char* controls[] = { "exportOutputModeCombo", "exportOutputPathField", "exportOutputBrowseButton",
        "exportResolutionCombo", "exportFpsCombo", "exportAudioBitrateCombo", "exportRangeSelector",
        "exportRangeStartField", "exportRangeStartCurrentButton", "exportRangeEndField", "exportRangeEndCurrentButton" };
    // Edges are measured against the tab and not the page, so a control that sticks out into the
    // page's margin still counts as outside.
    QQuickItem* tab = item("exportOutputSettingsPage");
    for (const int width : { 760, 275 }) {
        SCOPED_TRACE(width);
        root->setWidth(width);
        qml.settle();
        for (const char* name : controls) {
            QQuickItem* control = item(name);
            ASSERT_NE(control, nullptr) << name;
            const QRectF box = control->mapRectToItem(tab, QRectF(0, 0, control->width(), control->height()));
            EXPECT_GE(box.left(), -0.5) << name;
            EXPECT_LE(box.right(), tab->width() + 0.5) << name;
        }
        // Of the two widths only 275 is narrow enough to stack the range buttons.
        const bool stacked = width == 275;
        ASSERT_NE(item("exportRangeFields"), nullptr);
        EXPECT_EQ(item("exportRangeFields")->property("stacked").toBool(), stacked);
        // Only the top edges are compared, so a 1 by 1 rectangle at each item's origin is enough.
        const QRectF field = item("exportRangeStartField")->mapRectToItem(tab, QRectF(0, 0, 1, 1));
        const QRectF button = item("exportRangeStartCurrentButton")->mapRectToItem(tab, QRectF(0, 0, 1, 1));
        // One check serves both widths: at 275 the button's top must be lower than the field's, at
        // 760 it must not be.
        EXPECT_EQ(button.top() > field.top(), stacked) << "the button under its field only when narrow";
    }
}

// The appearance form exists only while one of its three tabs is chosen.
TEST_F(ExportVideoPageTest, TheAppearanceFormLivesOnlyOnItsTabs)
{
    // The page opens on Output, so the form must not have been created yet.
    EXPECT_EQ(item("exportAppearancePages"), nullptr);
    const struct {
        const char* tab;
        int page;
    } cases[] = { { "video", 0 }, { "gameplay", 1 }, { "skin", 2 } };
    for (const auto& c : cases) {
        qml.click(item(QByteArray("exportSettingsTab_") + c.tab));
        QQuickItem* appearance = item("exportAppearancePages");
        ASSERT_NE(appearance, nullptr) << c.tab;
        // The body index is the same for the three tabs; the form's inner index is what tells them
        // apart.
        EXPECT_EQ(appearance->property("currentIndex").toInt(), c.page) << c.tab;
        EXPECT_EQ(item("settingsBody")->property("currentIndex").toInt(), 2);
    }
    qml.click(item("exportSettingsTab_intro"));
    EXPECT_EQ(item("settingsBody")->property("currentIndex").toInt(), 3);
    EXPECT_EQ(item("exportAppearancePages"), nullptr);
}

// One button both starts and cancels. An estimate of -1 blocks it for formats 0 and 2, which
// contain an MP4, but not for format 1 (WAV only) and not in batch mode. An unavailable reason
// blocks starting as well, while a running export turns the button into an enabled Cancel.
TEST_F(ExportVideoPageTest, StartFollowsTheEstimateTheFormatAndTheMode)
{
    QQuickItem* start = item("exportStartButton");
    EXPECT_EQ(start->property("text").toString(), u"Start Export"_s);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(start->property("emphasized").toBool());
    qml.click(start);
    EXPECT_EQ(calls("startExport"), 1);

    // This value stays for the rest of the test, so each later step shows whether the format, the
    // mode or a running export lifts the block.
    session->setProperty("estimatedSizeBytes", -1);
    qml.settle();
    EXPECT_FALSE(start->isEnabled()) << "an MP4 that cannot be planned";
    EXPECT_EQ(text("exportEstimateLine"), QString::fromUtf8("Estimated size: \u2014"));
    session->setProperty("outputModeIndex", 2);
    qml.settle();
    EXPECT_FALSE(start->isEnabled()) << "MP4 + WAV neither";
    session->setProperty("outputModeIndex", 1);
    qml.settle();
    EXPECT_TRUE(start->isEnabled()) << "WAV only";
    // Back to MP4, which was blocked a moment ago, so it is batch mode alone that enables the
    // button here.
    session->setProperty("outputModeIndex", 0);
    session->setProperty("activeTab", u"batch"_s);
    qml.settle();
    EXPECT_TRUE(start->isEnabled()) << "batch";
    session->setProperty("activeTab", u"export"_s);

    // No chart: the notice replaces the tabs; a running export can still be cancelled.
    session->setProperty("unavailableReason", u"No chart to export."_s);
    qml.settle();
    EXPECT_TRUE(shown("emptyNotice"));
    EXPECT_FALSE(shown("settingsBody"));
    EXPECT_EQ(text("emptyNotice"), u"No chart to export."_s);
    EXPECT_FALSE(start->isEnabled());
    // The difficulty selector must stay usable, so that the user can move to another difficulty
    // while the notice is up.
    EXPECT_TRUE(isEnabled("exportDifficultySelector"));
    // The estimate is still -1 and the reason is still set, so the running export has to override
    // both for the button to be enabled.
    session->setProperty("exportRunning", true);
    qml.settle();
    EXPECT_EQ(start->property("text").toString(), u"Cancel Export"_s);
    EXPECT_FALSE(start->property("emphasized").toBool());
    EXPECT_TRUE(start->isEnabled());
    qml.click(start);
    EXPECT_EQ(calls("cancelExport"), 1);
    // Still 1 from the first click: while an export runs, the click must cancel and not start
    // another.
    EXPECT_EQ(calls("startExport"), 1);
    const double inset = page->property("formInset").toDouble();
    // The notice stands in for the body, so both begin at the same inset and the left edge does
    // not jump when one replaces the other. The hidden body still has a valid x.
    EXPECT_EQ(item("emptyNotice")->x(), inset);
    EXPECT_EQ(item("settingsBody")->x(), inset);
}

// Without a session everything shows its default and nothing can start.
TEST(ExportVideoPageNoSession, ShowsDefaultsAndOffersNothing)
{
    vorlane::test::installEnglishTexts();
    QmlHarness qml;
    // This test does not use the fixture, so the scene contains only the page, with null for the
    // pages, the preview session and the settings. It also has to check the warnings itself at the
    // end.
    QQuickItem* root = qml.create("Item { width: 640; height: 480\n"
                                  "    ExportVideoPage { objectName: \"page\"; anchors.fill: parent; pages: null;"
                                  " previewSession: null; previewSettings: null } }");
    ASSERT_NE(root, nullptr);
    qml.settle();
    QQuickItem* page = childItem(root, "page");
    EXPECT_FALSE(childItem(page, "exportStartButton")->isEnabled());
    EXPECT_FALSE(childItem(page, "batchExportButton")->isEnabled());
    EXPECT_EQ(childItem(page, "exportSettingsTabs")->property("currentIndex").toInt(), 0);
    // The notice takes the place of the tabs, but without a session there is no reason to show, so
    // its text is empty.
    EXPECT_TRUE(childItem(page, "emptyNotice")->isVisible());
    EXPECT_TRUE(childItem(page, "emptyNotice")->property("text").toString().isEmpty());
    EXPECT_EQ(childItem(page, "exportRangeStartField")->property("text").toString(), u"0"_s);
    // Clicking the disabled button must neither act nor touch the missing session, which would
    // show up as a warning below.
    qml.click(childItem(page, "exportStartButton"));
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
}

// Typed times go through the session and the field shows what it returned.
TEST_F(ExportVideoPageTest, RangeFieldsShowWhatTheSessionKept)
{
    // The cases run in order, each on the range the last one left. "1:30" is 90 seconds and
    // "1:30:500" adds 500 milliseconds. "1:75" is refused and 90.5 stays. The range keeps at least
    // 5 seconds and ends by 180: a start of 179 becomes 175, an end of 500 becomes 180, and an end
    // of 2 with start 0 becomes 5. One literal is split because a hex escape would otherwise
    // swallow the digits after it.
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
        double start, end;
    } cases[] = {
        { "exportRangeStartField", "1:30", "90.000", 90, 180 },
        { "exportRangeStartField", "1:30:500", "90.500", 90.5, 180 },
        { "exportRangeStartField", "1:75", "90.500", 90.5, 180 },
        { "exportRangeStartField", "1\xEF\xBC\x9A" "30", "90.000", 90, 180 },
        { "exportRangeStartField", "179", "175.000", 175, 180 },
        { "exportRangeEndField", "500", "180.000", 175, 180 },
        { "exportRangeStartField", "0", "0.000", 0, 180 },
        { "exportRangeEndField", "2", "5.000", 0, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
        type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(text(c.field), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(session->property("exportStartSeconds").toDouble(), c.start);
        EXPECT_DOUBLE_EQ(session->property("exportEndSeconds").toDouble(), c.end);
    }
    // A committed start brings the preview to it, without a scrub.
    type("exportRangeEndField", u"180"_s);
    type("exportRangeStartField", u"12"_s);
    EXPECT_DOUBLE_EQ(preview->property("positionSeconds").toDouble(), 12);
    EXPECT_EQ(preview->property("begins").toInt(), 0);

    // "Set to current value" takes the preview position the session asks for.
    qml.click(item("exportRangeEndCurrentButton"));
    EXPECT_DOUBLE_EQ(session->property("exportEndSeconds").toDouble(), 42.5);
    EXPECT_EQ(text("exportRangeEndField"), u"42.500"_s) << "rewritten on rangeChanged";
    qml.click(item("exportRangeStartCurrentButton"));
    EXPECT_DOUBLE_EQ(session->property("exportStartSeconds").toDouble(), 37.5);
    EXPECT_EQ(text("exportRangeStartField"), u"37.500"_s);
    session->setProperty("rangePreviewAvailable", false);
    qml.settle();
    EXPECT_FALSE(isEnabled("exportRangeStartCurrentButton"));
    EXPECT_FALSE(isEnabled("exportRangeEndCurrentButton"));
}

// A drag on the lane while the start field has focus leaves the typed text
// alone; the end field follows.
TEST_F(ExportVideoPageTest, TheFocusedStartFieldKeepsItsText)
{
    // Typed without Return, so 33 is a draft that a careless refresh from the session would
    // overwrite.
    type("exportRangeStartField", u"33"_s, false);
    QQuickItem* lane = item("exportRangeLane");
    ASSERT_NE(lane, nullptr);
    QQuickItem* field = item("exportRangeStartField");
    EXPECT_TRUE(field->hasActiveFocus());
    // Ten pixels in from the right edge, where the drag takes hold of the range's end, since the
    // range still reaches to 180.
    const double endX = lane->width() - 10;
    // Turns a lane x into the window position that QTest needs, at a fixed height of 8 within the
    // lane.
    auto at = [lane](double x) { return lane->mapToScene(QPointF(x, 8)).toPoint(); };
    // Press, move and release are sent separately because the harness's click would not make a
    // drag. The move goes 60 pixels to the left, which makes the end earlier.
    QTest::mousePress(&qml.window(), Qt::LeftButton, {}, at(endX));
    QTest::mouseMove(&qml.window(), at(endX - 60));
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, at(endX - 60));
    qml.settle();
    EXPECT_LT(session->property("exportEndSeconds").toDouble(), 180);
    EXPECT_EQ(field->property("text").toString(), u"33"_s);
    // The exact end depends on the lane's width in pixels, so the expected text is made from the
    // session's value, with the three decimals the field uses.
    EXPECT_EQ(text("exportRangeEndField"),
              QString::number(session->property("exportEndSeconds").toDouble(), 'f', 3));
}

// Walks the Output tab through its states on one page: entries and labels, the row each strategy
// shows, what WAV only disables, what batch mode hides, and when edits reach the session. Later
// steps build on the state set by earlier ones.
TEST_F(ExportVideoPageTest, OutputRowsFollowTheFormatAndTheMode)
{
    // A frame rate outside the list selects the second entry but shows its own value.
    session->setProperty("fps", 50);
    qml.settle();
    // Entry 1 is 60 FPS in this list, so the label has to come from the session's 50 and not from
    // the selected entry.
    EXPECT_EQ(item("exportFpsCombo")->property("currentIndex").toInt(), 1);
    EXPECT_EQ(item("exportFpsCombo")->property("displayText").toString(), u"50 FPS"_s);
    EXPECT_EQ(item("exportAudioBitrateCombo")->property("displayText").toString(), u"192 kbps"_s);
    EXPECT_EQ(item("exportAudioBitrateCombo")->property("currentIndex").toInt(), 2);
    EXPECT_EQ(text("exportEstimateLine"), u"Estimated size: 12.3 MB"_s);

    // The strategy picks exactly one of its rows.
    const struct {
        int mode;
        const char* row;
    } strategies[] = { { 0, "exportQualityRow" }, { 1, "exportSizeLimitRow" }, { 2, "exportVideoBitrateRow" } };
    for (const auto& s : strategies) {
        session->setProperty("rateModeIndex", s.mode);
        qml.settle();
        for (const auto& other : strategies)
            EXPECT_EQ(shown(other.row), other.mode == s.mode) << s.row << " / " << other.row;
    }
    // The size limit writes whole megabytes.
    session->setProperty("rateModeIndex", 1);
    qml.settle();
    QQuickItem* sizeRow = item("exportSizeLimitRow");
    // Invokes the row's moved directly with a fraction, which a drag could not hit reliably: 123.6
    // must be stored as 124.
    QMetaObject::invokeMethod(sizeRow, "moved", Q_ARG(double, 123.6));
    EXPECT_EQ(session->property("sizeLimitMb").toInt(), 124);

    // Format 1 is WAV only: the video and encoding rows are disabled, while the format, path,
    // range and clock count stay usable.
    session->setProperty("outputModeIndex", 1);
    qml.settle();
    for (const char* name : { "exportResolutionCombo", "exportFpsCombo", "exportAudioBitrateCombo",
                              "exportRateModeCombo", "exportSizeLimitRow" })
        EXPECT_FALSE(isEnabled(name)) << name;
    for (const char* name : { "exportOutputModeCombo", "exportOutputPathField", "exportRangeStartField",
                              "exportClockCountSwitch" })
        EXPECT_TRUE(isEnabled(name)) << name;
    EXPECT_FALSE(shown("exportEstimateLine"));

    session->setProperty("outputModeIndex", 0);
    session->setProperty("activeTab", u"batch"_s);
    session->setProperty("settingsTab", u"output"_s);
    qml.settle();
    // In batch mode the file name, estimate and range are hidden, but the encoding choices stay.
    EXPECT_FALSE(shown("exportFileNameRow"));
    EXPECT_FALSE(shown("exportEstimateLine"));
    EXPECT_FALSE(shown("exportRangeSection"));
    EXPECT_TRUE(shown("exportEncodingRow"));

    // Switches write their property and keep showing the session.
    session->setProperty("activeTab", u"export"_s);
    qml.settle();
    QQuickItem* clock = item("exportClockCountSwitch");
    qml.click(clock);
    EXPECT_TRUE(session->property("clockCountEnabled").toBool());
    // Changed behind the switch's back after the click, so the switch must go back to unchecked
    // and not keep the state the click gave it.
    session->setProperty("clockCountEnabled", false);
    qml.settle();
    EXPECT_FALSE(clock->property("checked").toBool());

    // A file name handed over as it is typed, for the note, and written on commit.
    type("exportOutputPathField", u"/charts/song/video"_s, false);
    EXPECT_EQ(session->property("outputPath").toString(), u"/charts/song/out.mp4"_s) << "not before Enter";
    // Each draft is recorded apart from outputPath. Only the last one is compared, so the number
    // of drafts sent while typing does not matter.
    const QStringList drafts = session->property("outputPathDrafts").toStringList();
    ASSERT_FALSE(drafts.isEmpty());
    EXPECT_EQ(drafts.last(), u"/charts/song/video"_s);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(session->property("outputPath").toString(), u"/charts/song/video"_s);
}

// Each row of the Output tab hands what the user picks to the session: the
// picked option's value (a frame rate, not its index), the moved slider's
// value, the switch's state, and Browse asks the session for the file.
TEST_F(ExportVideoPageTest, EveryOutputRowHandsThePickToTheSession)
{
    // Opens the box and clicks its entry at `index`, as a user picks.
    const auto pick = [&](const char* name, int index) {
        QQuickItem* combo = item(name);
        ASSERT_NE(combo, nullptr) << name;
        qml.click(combo);
        QObject* popup = combo->property("popup").value<QObject*>();
        QQuickItem* entry = vorlane::test::comboEntry(combo, index);
        ASSERT_NE(entry, nullptr) << name << " " << index;
        qml.click(entry);
        // The popup has to be gone before the next row is clicked, or it could catch that click.
        ASSERT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); })) << name;
    };
    // Starting from 30 makes the pick of 60 a real change, and 60 cannot be mistaken for the
    // entry's index 1.
    session->setProperty("fps", 30);
    qml.settle();
    // One user action and the session property it must change. The rows run in order: format 2
    // keeps the encoding rows enabled, quality is picked before the strategy changes, and the
    // strategy is set to 2 before the bitrate slider, whose row shows only then.
    struct Row {
        const char* what;
        std::function<void()> act;
        const char* property;
        QVariant value;
    };
    // clang-format off
    const Row rows[] = {
        { "format", [&] { pick("exportOutputModeCombo", 2); }, "outputModeIndex", 2 },
        { "resolution", [&] { pick("exportResolutionCombo", 1); }, "resolutionIndex", 1 },
        { "frame rate", [&] { pick("exportFpsCombo", 1); }, "fps", 60 },
        { "audio quality", [&] { pick("exportAudioBitrateCombo", 4); }, "audioBitrateKbps", 320 },
        { "quality", [&] { pick("exportQualityCombo", 0); }, "qualityLevelIndex", 0 },
        { "strategy", [&] { pick("exportRateModeCombo", 2); }, "rateModeIndex", 2 },
        { "video bitrate", [&] {
              QQuickItem* slider = item("exportVideoBitrateRow")->property("slider").value<QQuickItem*>();
              // The slider needs the focus to get the key. One press of Right gives an exact step,
              // unlike a drag, whose result depends on pixels.
              slider->forceActiveFocus();
              qml.key(Qt::Key_Right);
          }, "videoBitrateMbps", 8.1 },
        { "object stats", [&] { qml.click(item("exportShowObjectStatsSwitch")); }, "showObjectStatsHud", true },
        { "chart information", [&] { qml.click(item("exportShowChartInfoSwitch")); }, "showChartInfoHud", true },
    };
    // clang-format on
    for (const Row& row : rows) {
        row.act();
        EXPECT_EQ(session->property(row.property), row.value) << row.what;
    }
    // None of the picks above may have asked for a file; only the Browse click below does.
    EXPECT_EQ(calls("browseOutputPath"), 0);
    qml.click(item("exportOutputBrowseButton"));
    EXPECT_EQ(calls("browseOutputPath"), 1);
}

// The page's tests run over the stand-in; what the page reads, writes, calls and
// listens to there must be what the real session offers, or the page would pass
// its tests and fail in the program.
TEST_F(ExportVideoPageTest, TheStandInOffersOnlyWhatTheRealSessionHas)
{
    // The static meta-object is enough to look up names, so no real session has to be created.
    const QMetaObject& real = vorlane::ui::ExportSession::staticMetaObject;
    // The stand-in's own bookkeeping, which no page uses.
    const QSet<QByteArray> bookkeeping { "calls", "note", "count", "parseTime", "outputPathDrafts", "draggingWrites",
        "pendingDirectories", "droppedUrls", "previewPosition" };
    // The rows the page writes back to (the Output tab, the intro and batch tabs).
    const QSet<QByteArray> written { "activeTab", "settingsTab", "outputModeIndex", "resolutionIndex", "fps",
        "audioBitrateKbps", "qualityLevelIndex", "rateModeIndex", "videoBitrateMbps", "sizeLimitMb",
        "showObjectStatsHud", "showChartInfoHud", "introEnabled", "introPvPreview", "introSoundIndex",
        "introBackgroundModeIndex", "introModeIndex", "introPvBrightness", "introBlurBackground", "introCardShadow",
        "introLevelTextRender", "introPvStartSeconds", "introPvSegmentDragging", "introAuditionLoop",
        "batchOutputDirectory" };
    const QMetaObject* fake = session->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < fake->propertyCount(); ++i) {
        const QByteArray name = fake->property(i).name();
        if (bookkeeping.contains(name))
            continue;
        const int index = real.indexOfProperty(name.constData());
        EXPECT_GE(index, 0) << "property " << name.constData();
        // The index is checked again because EXPECT_GE does not stop the test and a missing
        // property has no writability to ask about.
        if (index >= 0 && written.contains(name)) {
            EXPECT_TRUE(real.property(index).isWritable()) << "written property " << name.constData();
        }
    }
    for (const QByteArray& name : written)
        EXPECT_GE(fake->indexOfProperty(name.constData()), 0) << "the stand-in lacks " << name.constData();
    // Matches by name, number of arguments and kind. Argument types are not compared, since
    // functions written in QML take QVariant. Methods and slots must also be public.
    const auto realMethod = [&](const QByteArray& name, int arguments, QMetaMethod::MethodType type) {
        for (int i = 0; i < real.methodCount(); ++i) {
            const QMetaMethod m = real.method(i);
            if (m.name() == name && m.parameterCount() == arguments && m.methodType() == type
                && (type == QMetaMethod::Signal || m.access() == QMetaMethod::Public))
                return true;
        }
        return false;
    };
    for (int i = QObject::staticMetaObject.methodCount(); i < fake->methodCount(); ++i) {
        const QMetaMethod m = fake->method(i);
        const QByteArray name = m.name();
        // QML adds a change signal to each declared property, and those are skipped. "Changed" has
        // 7 letters, so fpsChanged is cut to fps, which is a property. A signal whose shortened
        // name is no property is checked like the others.
        const bool notifier = name.endsWith("Changed") && m.methodType() == QMetaMethod::Signal
            && fake->indexOfProperty(name.chopped(7).constData()) >= 0;
        if (bookkeeping.contains(name) || notifier)
            continue;
        const bool signal = m.methodType() == QMetaMethod::Signal;
        EXPECT_TRUE(realMethod(name, m.parameterCount(), signal ? QMetaMethod::Signal : QMetaMethod::Method)
            || (!signal && realMethod(name, m.parameterCount(), QMetaMethod::Slot)))
            << (signal ? "signal " : "invokable ") << name.constData() << "/" << m.parameterCount();
    }
}

} // namespace

// Made between frames, the tab bar's buttons come last first; the page still
// selects the session's tab once its host hands the tabs over.
TEST(ExportVideoPageMadeBetweenFrames, SelectsTheSessionsTab)
{
    vorlane::test::installEnglishTexts();
    QmlHarness qml;
    // With the window's controller set, the asynchronous Loader below builds the page piece by
    // piece between frames. It has to be set before the scene is created.
    qml.engine().setIncubationController(qml.window().incubationController());
    QByteArray scene = pageScene();
    // An id inside a Loader's component cannot be reached from outside, so the page alias gives
    // way to one for the loader. A replace that finds no match changes nothing and reports
    // nothing, so these strings must match pageScene() exactly.
    scene.replace("    property alias page: page\n", "    property alias loader: loader\n");
    // The page starts with settingsTabsReady false and gets true only in onLoaded, once it is
    // fully built, as a host would do it.
    scene.replace("    ExportVideoPage {\n        id: page\n",
        "    Loader { id: loader; anchors.fill: parent; asynchronous: true\n"
        "    onLoaded: item.settingsTabsReady = true\n"
        "    sourceComponent: ExportVideoPage {\n        settingsTabsReady: false\n");
    // Closes the page one brace early, so the brace that used to close it now closes the Loader.
    scene.replace("previewSettings: null\n", "previewSettings: null\n}\n");
    QQuickItem* root = qml.create(scene);
    ASSERT_NE(root, nullptr);
    QObject* loader = root->property("loader").value<QObject*>();
    // Status 1 is Loader.Ready. The page is built over several frames, so the test waits up to 5
    // seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->property("status").toInt() == 1; }, 5000));
    qml.settle(100);
    QQuickItem* page = loader->property("item").value<QQuickItem*>();
    QQuickItem* tabs = childItem(page, "exportSettingsTabs");
    EXPECT_EQ(tabs->property("currentIndex").toInt(), 0);
    // Both buttons are checked as well as the index, since a button made earlier could have stayed
    // checked while the index was right.
    EXPECT_TRUE(childItem(tabs, "exportSettingsTab_output")->property("checked").toBool());
    EXPECT_FALSE(childItem(tabs, "exportSettingsTab_video")->property("checked").toBool());
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(QLatin1Char('\n')).toStdString();
}
