#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include "ui/document/DocumentModelHarness.h"

#include <QPointer>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// Difficulty 4 has its own des_4 line and difficulty 5 has none, so only the first gets a designer
// line in its expected tooltip; the chart-wide des value is expected in neither. There are no
// entries for 6, which lets a test open a tab for a difficulty the chart lacks.
const QString chart = u"&title=Song\n&artist=Band\n&first=0.5\n&des=Me\n&lv_4=10\n&des_4=Ann\n"
                      "&inote_4=(120){4}1,2,3,4,\nE\n&lv_5=12\n&inote_5=(150){8}5,6,\nE\n"_s;

// The strip over the real view state and document model; the page host is a
// stand-in that records what the strip asks of it.
class EditorTabBarTest : public QmlTest {
protected:
    // The context properties must be set before a strip is created, because its bindings look up
    // testViewState, testDocument and testPages by name. A failed assertion in here makes
    // GoogleTest skip the test body, so no test runs without an open chart. Selecting difficulty 4
    // last makes it the target of the later setChartText calls.
    void SetUp() override
    {
        qml.window().resize(1700, 400);
        qml.engine().rootContext()->setContextProperty(u"testDocument"_s, document.model.get());
        viewState = qml.createObject("ViewState { netUploadEnabled: true }");
        // The two page openers answer true but activate nothing, so a test can tell a request from
        // its effect. Only the metadata call can be refused, by setting metadataAllowed to false,
        // and it is recorded before it answers, so refused calls show up in the list too.
        pages = qml.createObject("QtObject { property string activePageId: \"\"\n"
                                 "  property bool metadataAllowed: true; property var calls: []\n"
                                 "  function record(call) { calls = calls.concat([call]) }\n"
                                 "  function openNetPage(key) { record(\"net \" + key); return true }\n"
                                 "  function openLatencyPage() { record(\"latency\"); return true }\n"
                                 "  function activateMetadataPage() { record(\"metadata\"); return metadataAllowed } }");
        qml.engine().rootContext()->setContextProperty(u"testViewState"_s, viewState);
        qml.engine().rootContext()->setContextProperty(u"testPages"_s, pages);
        ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(document.writeChart(u"p/maidata.txt"_s, chart))));
        document.model->selectDifficulty(4);
    }

    // Opens the editors in order without page host round trips and makes
    // `active` the active one (none when empty).
    void openEditors(const QStringList& keys, const QString& active)
    {
        // Untyped parameters of a QML function are exposed as QVariant, so each argument is
        // wrapped as one; with another type the method would not be found. The result of the call
        // is not checked, and a failed one would show only as a tab that is missing later.
        for (const QString& key : keys)
            QMetaObject::invokeMethod(viewState, "openEditor", Q_ARG(QVariant, key), Q_ARG(QVariant, false));
        // The active editor is set after the loop, so the result does not depend on which editor
        // the opening calls leave active. An empty key cannot name an editor to activate, so the
        // property is cleared directly.
        if (active.isEmpty())
            viewState->setProperty("activeEditorKey", QString());
        else
            QMetaObject::invokeMethod(viewState, "activateEditor", Q_ARG(QVariant, active), Q_ARG(QVariant, false));
        qml.settle();
    }

    // Builds the strip over the editors that are open by now and stores it in the field the other
    // helpers read. It waits for animationsReady, so that later changes animate and are not taken
    // for start-up state. The function returns a value and so cannot use ASSERT macros; callers
    // assert the returned pointer instead.
    QQuickItem* createStrip(double width = 600)
    {
        strip = qml.create("EditorTabBar { width: " + QByteArray::number(width)
            + "; viewState: testViewState\n"
              "  documentSession: testDocument; commands: null; pages: testPages }");
        if (strip) {
            EXPECT_TRUE(qml.waitUntil([&] { return strip->property("animationsReady").toBool(); }, 5000));
        }
        return strip;
    }

    // The delegate of `key` (a live or closing row), null when there is none.
    QQuickItem* tab(const QString& key) const
    {
        // The row is searched afresh on each call, because delegates come and go with the open
        // editors. A test that keeps the result across a close needs a QPointer, since the
        // delegate is deleted once its closing animation is over.
        QQuickItem* row = childItem(strip, "tabRow");
        if (!row)
            return nullptr;
        const auto children = row->childItems();
        // Children without a tabKey property read as an empty string and are passed over, as long
        // as the key asked for is not empty.
        for (QQuickItem* child : children) {
            if (child->property("tabKey").toString() == key)
                return child;
        }
        return nullptr;
    }

    QStringList openTabs() const { return viewState->property("openEditorTabs").toStringList(); }
    QString activeKey() const { return viewState->property("activeEditorKey").toString(); }
    // Reads by property name do not fail on an unknown name: they give an empty list here and 0 in
    // the next helper. An expectation of 0 therefore also passes for a misspelt name.
    QVariantList list(const char* name) const { return strip->property(name).toList(); }
    double number(const char* name) const { return strip->property(name).toDouble(); }
    QStringList pageCalls() const { return pages->property("calls").toStringList(); }

    // A tab at rest: no animation between it and its slot.
    bool settled(const QString& key) const
    {
        // Compares the delegate with the slot and width the strip computed for its index in the
        // open tabs. A closing row is no longer in that list, so its index is -1 and it never
        // counts as settled.
        QQuickItem* item = tab(key);
        const int index = int(openTabs().indexOf(key));
        if (!item || index < 0)
            return false;
        // The comparisons are exact on purpose: an animation ends on its target value, so anything
        // short of equality means the tab is still moving.
        return item->property("enterProgress").toDouble() == 1
            && item->x() == list("tabSlotPositions").at(index).toDouble()
            && item->width() == list("tabWidths").at(index).toDouble() && item->y() == 0;
    }

    // Every open tab at rest: a click lands where it was aimed.
    bool allSettled() const
    {
        // The list is copied first because openTabs() returns a new one on each call, and both
        // iterators must belong to the same list. With no open tabs the result is true, and rows
        // that are still closing are not considered.
        const QStringList keys = openTabs();
        return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return settled(key); });
    }

    // A press, moves of `steps` × `stepX` and (unless held) a release, through the window.
    void drag(QQuickItem* item, QPointF local, double stepX, int steps, bool release = true, double stepY = 0)
    {
        // The start point is mapped to the window once and then moved in window coordinates.
        // Mapping it again on each step would add the tab's own movement, since a dragged tab
        // travels with the pointer.
        QPointF point = item->mapToScene(local);
        QTest::mouseMove(&qml.window(), point.toPoint());
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
        // The position is kept unrounded and only what is sent is rounded, so rounding errors do
        // not add up: from a whole start, steps of 7.4 arrive at offsets 7, 15 and 22.
        for (int i = 0; i < steps; ++i) {
            point += QPointF(stepX, stepY);
            QTest::mouseMove(&qml.window(), point.toPoint(), 5);
        }
        qml.settle();
        // With release false the left button stays down so that the state during the drag can be
        // checked, and the caller has to send the release itself.
        if (release) {
            QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
            qml.settle();
        }
    }

    // Answers the newest recorded question by its id and lets the reply take effect. An answered
    // question stays in the list, so callers count questions as a running total. The assertion
    // leaves only this helper, not the calling test.
    void answerChoice(const QString& choice)
    {
        ASSERT_FALSE(document.choices.isEmpty());
        document.requests.submitChoiceResult(document.choices.last().id, choice);
        qml.settle();
    }

    vorlane::test::DocumentModelHarness document { false };
    // These pointers are borrowed and never deleted here. The strip stays null until createStrip
    // or a test assigns it, and the property readers use it without a check, so they may be called
    // only after that.
    QObject* viewState = nullptr;
    QObject* pages = nullptr;
    QQuickItem* strip = nullptr;
};

const QString metadataKey = u"metadata"_s;
const QString latencyKey = u"latency"_s;
const QString downloadKey = u"net-download"_s;
const QString uploadKey = u"net-upload"_s;
// The number after the colon is the difficulty number used in the chart text, so this key goes
// with lv_4 and inote_4.
const QString expertKey = u"difficulty:4"_s;
const QString masterKey = u"difficulty:5"_s;

} // namespace

// The active tab is placed first, so it has no left neighbour whose separator would be affected as
// well. That leaves exactly two tabs without a separator: the active first one and the last one.
TEST_F(EditorTabBarTest, TabsShowTitlesSwatchesIconsAndTooltipsOfTheirEditors)
{
    openEditors({ expertKey, masterKey, u"difficulty:6"_s, metadataKey, latencyKey, downloadKey, uploadKey },
        expertKey);
    ASSERT_TRUE(createStrip(1600));
    // Both difficulty tooltips begin with the path of the open file, so it is read from the model
    // rather than spelled out, as the harness decides where the chart is written.
    const QString file = document.model->currentFilePath();
    struct Case {
        QString key;
        QString title;
        // 0 marks a tab that belongs to no difficulty, and the loop expects its swatch to be
        // hidden.
        int difficulty;
        QString icon; // file name of the outline icon, empty for none
        QString tooltip;
    };
    const Case cases[] = {
        { expertKey, u"Expert 10"_s, 4, {}, file + u"\nExpert 10\nChart Designer: Ann"_s },
        { masterKey, u"Master 12"_s, 5, {}, file + u"\nMaster 12"_s },
        { u"difficulty:6"_s, u"Difficulty"_s, 6, {}, {} }, // not in the chart
        { metadataKey, u"Metadata"_s, 0, u"metadata"_s, {} },
        { latencyKey, u"Latency calibration"_s, 0, u"metronome"_s, {} },
        { downloadKey, u"Chart download"_s, 0, u"download"_s, {} },
        { uploadKey, u"Chart upload"_s, 0, u"upload"_s, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        QQuickItem* item = tab(c.key);
        // Stops the test here when the delegate is missing, because the lines below use the
        // pointer without a check.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->property("text").toString(), c.title);
        EXPECT_EQ(childItem(item, "tabLabel")->property("text").toString(), c.title);
        EXPECT_EQ(item->property("difficultyId").toInt(), c.difficulty);
        EXPECT_EQ(childItem(item, "tabSwatch")->isVisible(), c.difficulty > 0);
        const QString icon = item->property("iconSource").toUrl().toString();
        const QString filled = item->property("filledIconSource").toUrl().toString();
        if (c.icon.isEmpty()) {
            EXPECT_TRUE(icon.isEmpty());
        } else {
            EXPECT_TRUE(icon.endsWith(u"/icons/"_s + c.icon + u".svg"_s)) << icon.toStdString();
            EXPECT_TRUE(filled.endsWith(u"/icons/"_s + c.icon + u"-fill.svg"_s)) << filled.toStdString();
            EXPECT_TRUE(childItem(item, "tabIcon")->isVisible());
        }
        EXPECT_EQ(item->property("tooltip").toString(), c.tooltip);
        EXPECT_TRUE(item->property("closable").toBool());
        EXPECT_EQ(item->property("active").toBool(), c.key == expertKey);
        // A separator only between two inactive tabs: not on the active one, not on the last.
        EXPECT_EQ(item->property("showSeparator").toBool(), c.key != expertKey && c.key != uploadKey);
    }
}

// The active tab keeps its preferred width and the others share what is left, shrinking towards a
// floor of 80 px before the strip overflows. The test measures the preferred widths first and
// derives each strip width from them, so it does not depend on the font.
TEST_F(EditorTabBarTest, WidthsFollowTheTitlesShrinkToTheFloorOverflowAndWidenWhenDirty)
{
    openEditors({ expertKey, metadataKey, latencyKey }, expertKey);
    ASSERT_TRUE(createStrip(1200));
    QQuickItem* overflow = childItem(strip, "tabOverflowButton");
    QQuickItem* viewport = childItem(strip, "tabViewport");
    ASSERT_TRUE(overflow && viewport);
    const QVariantList preferred = list("preferredTabWidths");
    ASSERT_EQ(preferred.size(), 3);
    const double active = preferred.at(0).toDouble();
    const double others = preferred.at(1).toDouble() + preferred.at(2).toDouble();
    // Two inactive tabs at the 80 px floor take 160 px. If their titles needed no more than that
    // there would be nothing to shrink, and the cases below would no longer be in falling order.
    ASSERT_GT(others, 160);

    struct Case {
        const char* name;
        double width;
        bool overflow;
    };
    // With an active tab of 100 and others of 240 in total, the strip widths are 380, 340, 300,
    // 260, 259 and 80. Overflow begins between 260, where 100 + 160 just fits, and 259.
    const Case cases[] = {
        { "every title whole", active + others + 40, false },
        { "exactly the preferred widths", active + others, false },
        { "shrinking", active + 160 + (others - 160) / 2, false },
        { "at the floor", active + 160, false },
        { "one pixel short: overflow", active + 159, true },
        { "the active tab alone is wider", active - 20, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strip->setWidth(c.width);
        // The width change may animate the tabs, and the viewport and button are compared with
        // final values, so the checks start once all three tabs are at rest.
        ASSERT_TRUE(qml.waitUntil([&] { return settled(expertKey) && settled(metadataKey) && settled(latencyKey); },
            5000));
        const QVariantList widths = list("tabWidths");
        EXPECT_EQ(widths.at(0).toDouble(), active) << "the active tab keeps its whole title";
        // The scale is taken from the strip, and the loop checks that both inactive widths follow
        // it. At a scale of 0.5 a preferred width of 120 becomes 80 + 40 * 0.5 = 100; at 0 each
        // tab sits on the floor, and at 1 it has its whole title.
        const double scale = number("inactiveTabScale");
        for (int i = 1; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(widths.at(i).toDouble(), 80 + (preferred.at(i).toDouble() - 80) * scale);
            EXPECT_GE(widths.at(i).toDouble(), 80);
        }
        EXPECT_EQ(strip->property("tabsOverflow").toBool(), c.overflow);
        EXPECT_DOUBLE_EQ(number("activePreferredWidth"), active);
        EXPECT_DOUBLE_EQ(number("preferredTabsWidth"), active + others);
        // The overflow button takes 30 px, and only when it is shown, so a strip of 259 leaves 229
        // for tabs. The lower bound of 0 covers a strip narrower than the button.
        EXPECT_DOUBLE_EQ(number("availableTabWidth"), std::max(0.0, c.overflow ? c.width - 30 : c.width));
        EXPECT_EQ(overflow->isVisible(), c.overflow);
        EXPECT_EQ(viewport->width(), c.overflow ? c.width - 30 : c.width) << "the viewport ends at the button";
        // When the strip overflows, the tabs may be wider than it, as the content then scrolls, so
        // the total is compared only in the other cases.
        if (!c.overflow) {
            EXPECT_LE(number("totalTabsWidth"), c.width);
        }
    }

    // An edit puts "*" before the difficulty's title, and its tab widens by its advance.
    strip->setWidth(1200);
    qml.settle();
    document.model->setChartText(u"(120){4}1,2,3,4,5,\nE"_s);
    qml.settle();
    EXPECT_EQ(tab(expertKey)->property("text").toString(), u"*Expert 10"_s);
    EXPECT_GT(list("preferredTabWidths").at(0).toDouble(), active);
    // Both conditions are needed: the width passes the old value while the tab is still growing,
    // and settled shows that it has reached the new one.
    EXPECT_TRUE(qml.waitUntil([&] { return settled(expertKey) && tab(expertKey)->width() > active; }, 5000));
}

TEST_F(EditorTabBarTest, AClickActivatesAndPageTabsGoThroughThePageHost)
{
    openEditors({ expertKey, masterKey, metadataKey, latencyKey, downloadKey }, expertKey);
    ASSERT_TRUE(createStrip(1200));

    qml.click(tab(masterKey));
    EXPECT_EQ(activeKey(), masterKey);
    EXPECT_TRUE(pageCalls().isEmpty());

    // The latency and chart-sharing tabs ask the page host; it answers by
    // activating their editors later, so nothing changes here.
    ASSERT_TRUE(qml.waitUntil([&] { return allSettled(); }, 5000));
    qml.click(tab(latencyKey));
    qml.click(tab(downloadKey));
    EXPECT_EQ(pageCalls(), (QStringList { u"latency"_s, u"net net-download"_s }));
    EXPECT_EQ(activeKey(), masterKey);

    // The metadata tab leaves the latency page only if the page host lets it.
    pages->setProperty("activePageId", u"latency"_s);
    pages->setProperty("metadataAllowed", false);
    qml.click(tab(metadataKey));
    EXPECT_EQ(activeKey(), masterKey);
    pages->setProperty("metadataAllowed", true);
    qml.click(tab(metadataKey));
    EXPECT_EQ(activeKey(), metadataKey);
    // The first two entries come from the latency and download clicks, so they are skipped. Both
    // metadata clicks are recorded, the refused one included.
    EXPECT_EQ(pageCalls().mid(2), (QStringList { u"metadata"_s, u"metadata"_s }));
    EXPECT_TRUE(tab(metadataKey)->property("active").toBool());
    EXPECT_TRUE(tab(metadataKey)->property("filledIconSource").toUrl().toString().endsWith(u"metadata-fill.svg"_s));

    // The overflow menu lists every editor in tab order, the active one checked,
    // and a chosen row activates like a click on its tab.
    document.model->setChartText(u"(120){4}1,\nE"_s); // the current difficulty 4 becomes dirty
    // Five tabs cannot fit in 300 px, because the four inactive ones alone need at least 4 * 80 =
    // 320, so the overflow button appears whatever the titles measure.
    strip->setWidth(300);
    qml.settle();
    QQuickItem* overflow = childItem(strip, "tabOverflowButton");
    ASSERT_TRUE(overflow && overflow->isVisible());
    qml.click(overflow);
    QObject* menu = strip->findChild<QObject*>(u"tabOverflowMenu"_s);
    ASSERT_TRUE(menu);
    // Waits for the menu to be fully open, so that its rows exist and are in place before they are
    // read and clicked.
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }, 3000));
    QStringList texts;
    QList<bool> checks;
    for (int i = 0; i < menu->property("count").toInt(); ++i) {
        // Starts as null so that a call that fails or finds no row is caught by the assertion
        // below instead of leaving a stray pointer.
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
        ASSERT_TRUE(row);
        texts.append(row->property("text").toString());
        checks.append(row->property("checked").toBool());
    }
    // Rows count from 0, so 1 is the second tab, Master.
    QQuickItem* masterRow = vorlane::test::menuEntry(menu, 1);
    ASSERT_TRUE(masterRow);
    EXPECT_EQ(texts,
        (QStringList { u"*Expert 10"_s, u"Master 12"_s, u"Metadata"_s, u"Latency calibration"_s,
            u"Chart download"_s }));
    // The third entry is the metadata editor, activated by the click before the menu was opened.
    EXPECT_EQ(checks, (QList<bool> { false, false, true, false, false }));
    qml.click(masterRow);
    EXPECT_EQ(activeKey(), masterKey);
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }, 3000));
    // The row pointer from the first opening is used again, so this part relies on the menu
    // keeping its rows while it is closed.
    qml.click(overflow);
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }, 3000));
    EXPECT_TRUE(masterRow->property("checked").toBool()) << "the mark follows the active editor";
    QMetaObject::invokeMethod(menu, "close");
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }, 3000));
}

// Made between frames with its editors already open, as the workbench makes
// it, the strip's overflow menu lists them in the tabs' order.
TEST_F(EditorTabBarTest, TheOverflowMenuMadeBetweenFramesListsTheTabsInOrder)
{
    openEditors({ u"difficulty:4"_s, u"difficulty:5"_s, u"metadata"_s, u"latency"_s, u"net-download"_s },
        u"metadata"_s);
    // Has to be set before the Loader is created, since it affects how the asynchronous item is
    // built.
    qml.incubateBetweenFrames();
    QQuickItem* holder = qml.create("Item { width: 300; height: 60; property alias loader: loader\n"
                                    "  Loader { id: loader; width: 300; asynchronous: true\n"
                                    "    sourceComponent: EditorTabBar { width: 300; viewState: testViewState\n"
                                    "      documentSession: testDocument; commands: null; pages: testPages } } }");
    ASSERT_TRUE(holder);
    QObject* loader = holder->property("loader").value<QObject*>();
    // An asynchronous Loader has no item at first, so the strip can be picked up only after this
    // wait.
    ASSERT_TRUE(qml.waitUntil([&] { return loader->property("item").value<QQuickItem*>() != nullptr; }, 5000));
    // Stored in the fixture's field because createStrip is not used here, which is also why the
    // wait for animationsReady is repeated.
    strip = loader->property("item").value<QQuickItem*>();
    ASSERT_TRUE(qml.waitUntil([&] { return strip->property("animationsReady").toBool(); }, 5000));
    QQuickItem* overflow = childItem(strip, "tabOverflowButton");
    ASSERT_TRUE(overflow && overflow->isVisible());
    qml.click(overflow);
    QObject* menu = strip->findChild<QObject*>(u"tabOverflowMenu"_s);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }, 3000));
    QStringList titles;
    // The expected rows are built from the strip's own titles in the order of the view state's
    // tabs, so the comparison is about order and completeness and not about wording.
    for (const QString& key : openTabs()) {
        QVariant title;
        QMetaObject::invokeMethod(strip, "shownTitle", Q_RETURN_ARG(QVariant, title), Q_ARG(QVariant, key));
        titles.append(title.toString());
    }
    // Without this count, an empty tab list and an empty menu would compare as equal.
    ASSERT_EQ(titles.size(), 5);
    EXPECT_EQ(vorlane::test::menuRows(menu), titles);
    QMetaObject::invokeMethod(menu, "close");
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }, 3000));
}

// Walks through the close button, the middle click and a direct requestCloseTab call. Page tabs
// must go without a question, while a difficulty asks only if it has unsaved changes.
TEST_F(EditorTabBarTest, CloseButtonAndMiddleClickCloseWithTheUnsavedChangesQuestion)
{
    // Opened last, the metadata editor hands over to a difficulty when it
    // closes (a chart-sharing successor would wait for its page).
    openEditors({ latencyKey, downloadKey, expertKey, masterKey, metadataKey }, metadataKey);
    ASSERT_TRUE(createStrip(1200));

    // Page tabs close at once, the metadata one even with unsaved metadata.
    document.model->setProperty("metadataTitle", u"Another"_s);
    // Makes sure the edit really counts as unsaved; otherwise closing without a question would
    // prove nothing.
    ASSERT_TRUE(document.model->dirtyEditorKeys().contains(metadataKey));
    ASSERT_TRUE(qml.waitUntil([&] { return settled(metadataKey); }, 5000)) << "widened by its \"*\"";
    qml.click(childItem(tab(metadataKey), "tabCloseButton"));
    // The key leaves the open tabs at once, although the row may still be on screen closing, so no
    // wait is needed before this check.
    EXPECT_FALSE(openTabs().contains(metadataKey));
    // After a close the neighbours slide into the gap, so the next click has to wait until they
    // rest, or it could land on another tab.
    ASSERT_TRUE(qml.waitUntil([&] { return allSettled(); }, 5000));
    qml.click(tab(latencyKey), QPointF(20, 17), Qt::MiddleButton);
    EXPECT_FALSE(openTabs().contains(latencyKey));
    QMetaObject::invokeMethod(strip, "requestCloseTab", Q_ARG(QVariant, downloadKey));
    EXPECT_FALSE(openTabs().contains(downloadKey));
    EXPECT_TRUE(document.choices.isEmpty());

    // A metadata edit that cannot be finished keeps the tab.
    openEditors({ metadataKey }, metadataKey);
    // The text is not in the "&name=value" form, so the edit cannot be completed and the close is
    // refused. The same request goes through once the text is a proper field.
    document.model->setProperty("metadataExtraText", u"not a field"_s);
    QMetaObject::invokeMethod(strip, "requestCloseTab", Q_ARG(QVariant, metadataKey));
    EXPECT_TRUE(openTabs().contains(metadataKey));
    document.model->setProperty("metadataExtraText", u"&wholebpm=180"_s);
    QMetaObject::invokeMethod(strip, "requestCloseTab", Q_ARG(QVariant, metadataKey));
    EXPECT_FALSE(openTabs().contains(metadataKey));

    // An unchanged difficulty closes without a question.
    ASSERT_TRUE(qml.waitUntil([&] { return allSettled(); }, 5000));
    qml.click(tab(masterKey), QPointF(20, 17), Qt::MiddleButton);
    EXPECT_FALSE(openTabs().contains(masterKey));
    EXPECT_TRUE(document.choices.isEmpty());

    // An unsaved one asks: Cancel keeps it, Discard closes it.
    document.model->setChartText(u"(120){4}1,\nE"_s);
    QMetaObject::invokeMethod(viewState, "activateEditor", Q_ARG(QVariant, expertKey), Q_ARG(QVariant, false));
    ASSERT_TRUE(qml.waitUntil([&] { return allSettled(); }, 5000));
    qml.click(childItem(tab(expertKey), "tabCloseButton"));
    // The list keeps answered questions, so the first close attempt brings it to 1 and the second,
    // after Cancel, to 2.
    ASSERT_EQ(document.choices.size(), 1);
    EXPECT_TRUE(openTabs().contains(expertKey)) << "open while the question stands";
    answerChoice(u"cancel"_s);
    EXPECT_TRUE(openTabs().contains(expertKey));
    qml.click(childItem(tab(expertKey), "tabCloseButton"));
    ASSERT_EQ(document.choices.size(), 2);
    answerChoice(u"discard"_s);
    // The expert tab was the last one left, so discarding its changes empties the list.
    EXPECT_TRUE(openTabs().isEmpty());
}

// Follows single delegates through opening, closing, reviving and the special cases of the last
// and first tab. Many checks read values in mid-animation straight after the change, so adding
// waits between them would break them.
TEST_F(EditorTabBarTest, TabsGrowInCollapseOutAndAReopenedTabKeepsItsDelegate)
{
    openEditors({ expertKey, metadataKey }, expertKey);
    ASSERT_TRUE(createStrip(1200));
    EXPECT_EQ(tab(expertKey)->property("enterProgress").toDouble(), 1) << "start-up tabs show at once";
    EXPECT_TRUE(settled(expertKey));

    // A tab opened beside others grows from a quarter of its width, rising and fading in.
    openEditors({ latencyKey }, expertKey);
    QQuickItem* latency = tab(latencyKey);
    ASSERT_TRUE(latency);
    // The latency tab was opened third, so its final width is at index 2.
    const double target = list("tabWidths").at(2).toDouble();
    EXPECT_LT(latency->property("enterProgress").toDouble(), 1);
    EXPECT_LT(latency->width(), target);
    // With a target of 120 the tab starts at 30, so at this moment its width is somewhere from 30
    // up to, but not including, 120.
    EXPECT_GE(latency->width(), target * 0.25);
    EXPECT_GT(latency->y(), 0);
    EXPECT_LT(latency->opacity(), 1);
    EXPECT_TRUE(latency->clip());
    EXPECT_TRUE(qml.waitUntil([&] { return settled(latencyKey); }, 5000));
    EXPECT_EQ(latency->opacity(), 1);
    EXPECT_FALSE(latency->clip());

    // Closing one of several: it stays, closing, narrows, sinks and fades, then goes.
    QPointer<QQuickItem> metadata = tab(metadataKey);
    // Noted before the close, because the closing row has to keep the place and width it had at
    // that moment, whatever the remaining tabs do.
    const double metadataX = metadata->x();
    const double metadataWidth = metadata->width();
    QMetaObject::invokeMethod(strip, "requestCloseTab", Q_ARG(QVariant, metadataKey));
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(metadata->property("closing").toBool());
    EXPECT_EQ(metadata->property("closingX").toDouble(), metadataX);
    EXPECT_EQ(metadata->property("closingWidth").toDouble(), metadataWidth);
    EXPECT_TRUE(metadata->property("collapseWidthOnClose").toBool());
    EXPECT_FALSE(metadata->isEnabled()) << "a closing tab takes no input";
    // A negative z puts the row beneath its neighbours, which slide over it as they fill the gap.
    EXPECT_LT(metadata->z(), 0);
    // The delegate can be deleted while this waits, so the pointer is tested before its width is
    // read.
    ASSERT_TRUE(qml.waitUntil([&] { return !metadata || metadata->width() < metadataWidth; }, 5000));
    ASSERT_TRUE(qml.waitUntil([&] { return metadata.isNull(); }, 5000)) << "removed after its animation";
    EXPECT_TRUE(qml.waitUntil([&] { return settled(latencyKey); }, 5000)) << "the neighbour slid into the gap";
    // The tab now has index 1 and starts where the first one ends, with no gap: after a first tab
    // of 130 its x is 130.
    EXPECT_EQ(latency->x(), list("tabWidths").at(0).toDouble());

    // Reopened while it closes, the tab is revived with its delegate.
    QPointer<QQuickItem> closing = tab(latencyKey);
    QMetaObject::invokeMethod(strip, "requestCloseTab", Q_ARG(QVariant, latencyKey));
    ASSERT_TRUE(closing && closing->property("closing").toBool());
    openEditors({ latencyKey }, expertKey);
    EXPECT_EQ(tab(latencyKey), closing.data());
    EXPECT_FALSE(closing->property("closing").toBool());
    // A clean-up timer left running could still remove the row after the tab had been reopened.
    EXPECT_FALSE(closing->findChild<QObject*>(u"closeCleanupTimer"_s)->property("running").toBool())
        << "the clean-up was stopped";
    EXPECT_TRUE(qml.waitUntil([&] { return settled(latencyKey) && closing->opacity() == 1; }, 5000));

    // The last tab closing keeps its width and sinks 6 px.
    QMetaObject::invokeMethod(viewState, "closeEditor", Q_ARG(QVariant, latencyKey));
    // Held in a QPointer because the delegate is gone by the end of this part. The latency tab has
    // just left the open tabs, which makes this the only one open even if the other row is still
    // closing.
    QPointer<QQuickItem> last = tab(expertKey);
    const double lastWidth = last->width();
    QMetaObject::invokeMethod(viewState, "closeEditor", Q_ARG(QVariant, expertKey));
    ASSERT_TRUE(last && last->property("closing").toBool());
    EXPECT_FALSE(last->property("collapseWidthOnClose").toBool());
    // Reads the sinking past its halfway point of 3 px. The tab may already be deleted when the
    // wait returns, hence the second check of the pointer below.
    ASSERT_TRUE(qml.waitUntil([&] { return !last || last->y() > 3; }, 5000));
    if (last) {
        EXPECT_EQ(last->width(), lastWidth);
    }
    // The row has to be gone before the next part, which needs a truly empty strip.
    EXPECT_TRUE(qml.waitUntil([&] { return last.isNull(); }, 5000));

    // The first tab into an empty strip shows at its full width at once and rises.
    openEditors({ masterKey }, masterKey);
    QQuickItem* first = tab(masterKey);
    ASSERT_TRUE(first);
    EXPECT_LT(first->property("enterProgress").toDouble(), 1);
    // Compare with the tab added beside others above, which starts narrower than its slot; here
    // only the rise and the progress are animated.
    EXPECT_EQ(first->width(), list("tabWidths").at(0).toDouble());
    EXPECT_GT(first->y(), 0);
    EXPECT_TRUE(qml.waitUntil([&] { return settled(masterKey); }, 5000));
}

// Separates two kinds of change to the open tabs: a new order of the same keys, which must keep
// the delegates, and a list of entirely different keys, which must replace them without animation.
TEST_F(EditorTabBarTest, ReorderingMovesTheRowsInPlaceAndAReplacedSetShowsAtOnce)
{
    openEditors({ expertKey, masterKey, metadataKey }, expertKey);
    ASSERT_TRUE(createStrip(1200));
    QPointer<QQuickItem> expert = tab(expertKey);
    QPointer<QQuickItem> metadata = tab(metadataKey);
    // Moves the last tab to index 0, giving the order metadata, expert, master.
    QMetaObject::invokeMethod(viewState, "moveEditorTab", Q_ARG(QVariant, metadataKey), Q_ARG(QVariant, 0));
    qml.settle();
    EXPECT_EQ(tab(metadataKey), metadata.data()) << "the delegates survive the move";
    EXPECT_EQ(tab(expertKey), expert.data());
    // Read while the tab is still on its way from the third place; at rest its x is 0, as checked
    // two lines below.
    EXPECT_GT(metadata->x(), 0) << "it slides to its new place";
    EXPECT_TRUE(qml.waitUntil([&] { return settled(metadataKey) && settled(expertKey); }, 5000));
    EXPECT_EQ(metadata->x(), 0);

    // A tab set with no key in common (another document's editors) is rebuilt,
    // without enter animations, and everything snaps.
    viewState->setProperty("openEditorTabs", QStringList { latencyKey, downloadKey });
    viewState->setProperty("activeEditorKey", latencyKey);
    // At this point the old delegate may be deleted already or still exist, but it must not have
    // become a closing row.
    EXPECT_TRUE(metadata.isNull() || metadata->property("closing").toBool() == false);
    qml.settle();
    EXPECT_TRUE(metadata.isNull()) << "closing rows go with the others";
    ASSERT_TRUE(tab(latencyKey) && tab(downloadKey));
    EXPECT_EQ(tab(downloadKey)->property("enterProgress").toDouble(), 1);
    // Checked after a single settle and without a wait, which is what shows that the new tabs were
    // placed and not animated.
    EXPECT_TRUE(settled(latencyKey) && settled(downloadKey));
    EXPECT_EQ(number("animatedActiveLeft"), number("targetActiveLeft"));
}

// During a resize each width change has to be laid out at once, or the tabs would trail behind the
// window's edge. Transitions switch off with the change and come back by themselves some time
// after the last one.
TEST_F(EditorTabBarTest, ALiveResizeSnapsTheLayoutAndAnimationsResumeAfterIt)
{
    openEditors({ expertKey, masterKey, metadataKey }, masterKey);
    ASSERT_TRUE(createStrip(1200));
    ASSERT_TRUE(strip->property("transitionsEnabled").toBool());
    for (int step = 0; step < 5; ++step) {
        // Runs through the widths 400, 390, 380, 370 and 360. The checks follow directly, without
        // a settle, so the layout must already be right when setWidth returns.
        strip->setWidth(400 - step * 10);
        EXPECT_FALSE(strip->property("transitionsEnabled").toBool());
        EXPECT_TRUE(settled(metadataKey) && settled(masterKey)) << "tabs jump to their slots";
        EXPECT_EQ(number("animatedActiveLeft"), number("targetActiveLeft"));
        EXPECT_EQ(number("animatedActiveRight"), number("targetActiveRight"));
    }
    EXPECT_TRUE(qml.waitUntil([&] { return strip->property("transitionsEnabled").toBool(); }, 5000));

    // After it, a change of the widths animates again.
    const double before = tab(metadataKey)->x();
    // At 360 px the inactive tabs are expected to be shrunk. Activating the first tab gives it its
    // whole title and takes that from the second, so the third tab's x changes and there is
    // something to animate.
    QMetaObject::invokeMethod(viewState, "activateEditor", Q_ARG(QVariant, expertKey), Q_ARG(QVariant, false));
    qml.settle();
    EXPECT_NE(number("animatedActiveLeft"), number("targetActiveLeft")) << "the arch slides";
    EXPECT_TRUE(qml.waitUntil([&] { return number("animatedActiveLeft") == number("targetActiveLeft"); }, 5000));
    EXPECT_TRUE(qml.waitUntil([&] { return settled(metadataKey); }, 5000));
    EXPECT_NE(tab(metadataKey)->x(), before);
}

// Follows the arch around the active tab through its three movements: rising in place when no tab
// was active, sliding from one tab to another, and sinking in place when no tab is left. Its
// bounds and its presence are separate values, so each can be at rest while the other moves.
TEST_F(EditorTabBarTest, TheArchSnapsToAFirstActiveTabSlidesBetweenTabsAndSinksInPlace)
{
    openEditors({ expertKey, masterKey, metadataKey }, QString());
    ASSERT_TRUE(createStrip(1200));
    EXPECT_EQ(number("activeContourPresence"), 0);
    EXPECT_FALSE(strip->property("hasVisibleContour").toBool());

    // A tab becoming active after none was: the bounds are there at once, the arch rises.
    QMetaObject::invokeMethod(viewState, "activateEditor", Q_ARG(QVariant, masterKey), Q_ARG(QVariant, false));
    qml.settle();
    QQuickItem* master = tab(masterKey);
    // The bounds must match the tab after one settle while the presence below is still under 1:
    // the arch rises in its place and does not slide in from the left end.
    EXPECT_EQ(number("animatedActiveLeft"), master->x());
    EXPECT_EQ(number("animatedActiveRight"), master->x() + master->width());
    EXPECT_LT(number("activeContourPresence"), 1);
    ASSERT_TRUE(qml.waitUntil([&] { return number("activeContourPresence") == 1; }, 5000));
    EXPECT_TRUE(strip->property("hasVisibleContour").toBool());
    EXPECT_DOUBLE_EQ(number("contourTopY"), -0.5);
    EXPECT_DOUBLE_EQ(number("separatorY"), 33.5);
    EXPECT_DOUBLE_EQ(number("contourAvailHeight"), 34);
    EXPECT_DOUBLE_EQ(number("rightEdge"), master->x() + master->width());
    // The fill has to begin with the same path as the outline, or their edges would not coincide.
    EXPECT_TRUE(strip->property("activeFillPath").toString().startsWith(strip->property("tabContour").toString()));

    // The first tab touches the strip's left end: no left foot.
    QMetaObject::invokeMethod(viewState, "activateEditor", Q_ARG(QVariant, expertKey), Q_ARG(QVariant, false));
    qml.settle();
    EXPECT_GT(number("animatedActiveLeft"), 0) << "it slides";
    // The left bound and the left curve are both animated, so the wait requires both to have
    // arrived.
    ASSERT_TRUE(qml.waitUntil(
        [&] { return number("animatedActiveLeft") == 0 && number("animatedLeftCurve") == 0; }, 5000));
    EXPECT_TRUE(strip->property("effectiveAtLeftEdge").toBool());
    // At the strip's left end the outline runs 1 px past the edge and its left curve is 0, while
    // the right side keeps its curve of 8.
    EXPECT_DOUBLE_EQ(number("leftEdge"), -1);
    EXPECT_DOUBLE_EQ(number("leftCurve"), 0);
    EXPECT_DOUBLE_EQ(number("rightCurve"), 8);

    // The last tabs closing: the arch stays in place and sinks.
    const double right = number("animatedActiveRight");
    // The list is emptied before the active key, as when the last tab closes, and neither change
    // may move the arch.
    viewState->setProperty("openEditorTabs", QStringList {});
    viewState->setProperty("activeEditorKey", QString());
    qml.settle();
    EXPECT_EQ(number("animatedActiveLeft"), 0);
    EXPECT_EQ(number("animatedActiveRight"), right);
    EXPECT_EQ(childItem(strip, "tabRow")->width(), right) << "the row keeps the arch's room";
    ASSERT_TRUE(qml.waitUntil([&] { return number("activeContourPresence") == 0; }, 5000));
    EXPECT_EQ(number("animatedActiveRight"), right);
    EXPECT_FALSE(strip->property("hasVisibleContour").toBool());
    // The fill path is emptied only together with the presence; while the arch sinks there is
    // still something to draw.
    EXPECT_TRUE(strip->property("activeFillPath").toString().isEmpty());
}

// Four inactive tabs need at least 4 * 80 = 320 px, so a strip of 260 overflows with any font.
TEST_F(EditorTabBarTest, RevealScrollsTheActiveTabIntoViewAnimatedOrAtOnceWhenHidden)
{
    openEditors({ expertKey, masterKey, metadataKey, latencyKey, downloadKey }, expertKey);
    ASSERT_TRUE(createStrip(260));
    ASSERT_TRUE(strip->property("tabsOverflow").toBool());
    auto* viewport = childItem(strip, "tabViewport");
    const auto contentX = [&] { return viewport->property("contentX").toDouble(); };
    EXPECT_EQ(contentX(), 0);

    QMetaObject::invokeMethod(viewState, "activateEditor", Q_ARG(QVariant, downloadKey), Q_ARG(QVariant, false));
    qml.settle();
    // The last tab is activated, so the view has to go as far as the content allows: the total
    // width of the tabs less the viewport's.
    const double end = number("totalTabsWidth") - viewport->width();
    ASSERT_GT(end, 0);
    EXPECT_LT(contentX(), end) << "it scrolls over time";
    ASSERT_TRUE(qml.waitUntil([&] { return contentX() == end; }, 5000));

    // An already visible tab does not scroll.
    QMetaObject::invokeMethod(strip, "revealActiveTab");
    // Checks the animation itself as well as the position, since a scroll to the place already
    // shown would not be visible in contentX.
    EXPECT_FALSE(strip->findChild<QObject*>(u"scrollRevealAnim"_s)->property("running").toBool());
    EXPECT_EQ(contentX(), end);

    // Hidden, the strip scrolls at once.
    strip->setVisible(false);
    QMetaObject::invokeMethod(viewState, "activateEditor", Q_ARG(QVariant, expertKey), Q_ARG(QVariant, false));
    qml.settle();
    // After one settle and no wait the view is back at the first tab, so the jump was not
    // animated.
    EXPECT_EQ(contentX(), 0);
    EXPECT_EQ(number("activeTabLeft"), number("animatedActiveLeft")) << "the arch follows the scroll at once";
}

// Takes one tab through a whole drag, held and then dropped, and repeats it for the active tab.
// The view state may change only on the drop, which the signal count tells apart from the visual
// shifting of the neighbours.
TEST_F(EditorTabBarTest, DraggingReordersOnceAndTheReleaseDoesNotActivate)
{
    openEditors({ expertKey, masterKey, metadataKey }, masterKey);
    ASSERT_TRUE(createStrip(1200));
    // The string form of the signal is needed because the view state is a QML type with no C++
    // class to name here. The spy is created after the editors are opened, so it starts at 0.
    QSignalSpy moves(viewState, SIGNAL(openEditorTabsChanged()));
    QQuickItem* expert = tab(expertKey);
    QQuickItem* indicator = childItem(strip, "dropSlotIndicator");
    // Measured before the drag starts, as the expected slot, indicator and drop positions are
    // derived from it.
    const double masterWidth = tab(masterKey)->width();
    const double metadataWidth = tab(metadataKey)->width();

    // Held past the second tab's midpoint: the slot opens behind it.
    const double step = 5;
    // With a second tab of 120 the distance is (60 + 6) / 5 = 13.2, rounded up to 14 steps or 70
    // px. The dragged tab's right edge is then 10 px past the middle of its neighbour, enough for
    // target index 1.
    const int steps = int(std::ceil((masterWidth / 2 + 6) / step));
    drag(expert, QPointF(20, 17), step, steps, false);
    ASSERT_TRUE(strip->property("isDragging").toBool());
    EXPECT_EQ(strip->property("draggingEditorKey").toString(), expertKey);
    EXPECT_EQ(strip->property("dragTargetIndex").toInt(), 1);
    EXPECT_TRUE(expert->property("dragging").toBool());
    EXPECT_EQ(expert->z(), 10);
    // The pointer positions sent to the window are whole pixels, so the tab may be off by a
    // rounding, which the tolerance of 1 px allows for.
    EXPECT_NEAR(expert->x(), steps * step, 1.0) << "the grabbed point stays under the pointer";
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(childItem(strip, "tabViewport")->property("interactive").toBool(), false);
    // Master takes the front place, so the free slot begins at its width, and the indicator stands
    // 2 px inside it.
    ASSERT_TRUE(qml.waitUntil([&] { return tab(masterKey)->x() == 0 && indicator->x() == masterWidth + 2; }, 5000))
        << "the neighbour moves aside and the indicator marks the slot";
    EXPECT_EQ(moves.count(), 0) << "the open editors stay untouched while dragging";

    // Vertical movement is ignored and does not end the drag.
    QPointF point = expert->mapToScene(QPointF(20, 17));
    QTest::mouseMove(&qml.window(), (point + QPointF(0, 60)).toPoint());
    qml.settle();
    EXPECT_TRUE(strip->property("isDragging").toBool());
    EXPECT_EQ(expert->y(), 0);

    // The release comes 60 px lower than the tab and still has to count as a drop in the chosen
    // slot.
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, (point + QPointF(0, 60)).toPoint());
    qml.settle();
    EXPECT_FALSE(strip->property("isDragging").toBool());
    EXPECT_EQ(moves.count(), 1) << "one move on the drop";
    EXPECT_EQ(openTabs(), (QStringList { masterKey, expertKey, metadataKey }));
    EXPECT_EQ(activeKey(), masterKey) << "the release did not activate the dropped tab";
    EXPECT_TRUE(strip->property("suppressClickKey").toString().isEmpty()) << "cleared once back in the event loop";
    EXPECT_TRUE(qml.waitUntil([&] { return settled(expertKey); }, 5000)) << "the dropped tab glides to its slot";
    // Master is now first, so the dropped tab starts where it ends.
    EXPECT_EQ(expert->x(), masterWidth);

    // A later click activates it as usual.
    qml.click(expert);
    EXPECT_EQ(activeKey(), expertKey);

    // Dropped where it started: a move to its own index, which changes nothing.
    moves.clear();
    // Only 3 * 5 = 15 px to the right, and the tab is already the last one, so no other slot can
    // be reached.
    drag(tab(metadataKey), QPointF(30, 17), step, 3);
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(openTabs(), (QStringList { masterKey, expertKey, metadataKey }));

    // Dragging the active tab to the front: the arch follows it directly.
    drag(expert, QPointF(20, 17), -step, int(std::ceil((masterWidth / 2 + 6) / step)), false);
    ASSERT_TRUE(strip->property("draggingActiveTab").toBool());
    // The arch must equal the dragged position exactly and at once; an animated bound would lag
    // behind the tab under the pointer.
    EXPECT_EQ(number("animatedActiveLeft"), number("dragCurrentX"));
    EXPECT_EQ(number("retainedActiveLeft"), number("dragCurrentX"));
    EXPECT_EQ(strip->property("dragTargetIndex").toInt(), 0);
    // Mapped again because the tab has moved; since the grabbed point stays under the pointer,
    // this is where the pointer is now.
    point = expert->mapToScene(QPointF(20, 17));
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
    qml.settle();
    EXPECT_EQ(openTabs(), (QStringList { expertKey, masterKey, metadataKey }));
    EXPECT_TRUE(qml.waitUntil([&] { return settled(expertKey) && number("animatedActiveLeft") == 0; }, 5000));
    Q_UNUSED(metadataWidth);
}

// Covers the cases in which a press and a move must not reorder anything: a lone tab, a press on
// the close button, and an editor that disappears in the middle of a drag.
TEST_F(EditorTabBarTest, NoDragWithOneTabFromTheCloseButtonOrAfterTheTabClosed)
{
    openEditors({ expertKey }, expertKey);
    ASSERT_TRUE(createStrip(1200));
    drag(tab(expertKey), QPointF(20, 17), 10, 5);
    EXPECT_FALSE(strip->property("isDragging").toBool());
    EXPECT_EQ(tab(expertKey)->x(), 0);

    openEditors({ masterKey, metadataKey }, expertKey);
    // The two new tabs have to reach their places first, as the next presses are aimed at their
    // present positions.
    ASSERT_TRUE(qml.waitUntil([&] { return settled(metadataKey); }, 5000));
    QQuickItem* closeButton = childItem(tab(expertKey), "tabCloseButton");
    drag(closeButton, QPointF(12, 12), 10, 8, false);
    EXPECT_FALSE(strip->property("isDragging").toBool()) << "the close button's press does not drag";
    QTest::mouseRelease(&qml.window(), Qt::LeftButton);
    qml.settle();
    // Shows that the press on the close button and the 80 px movement neither moved the tab nor
    // closed it.
    EXPECT_EQ(openTabs().first(), expertKey);

    // The dragged editor closed from elsewhere cancels the drag without a move.
    QSignalSpy moves(viewState, SIGNAL(openEditorTabsChanged()));
    drag(tab(metadataKey), QPointF(30, 17), -10, 6, false);
    ASSERT_TRUE(strip->property("isDragging").toBool());
    // The view state closes the editor while the button is still down, so the strip has to drop
    // its drag state on its own, before any release arrives.
    QMetaObject::invokeMethod(viewState, "closeEditor", Q_ARG(QVariant, metadataKey));
    qml.settle();
    EXPECT_FALSE(strip->property("isDragging").toBool());
    EXPECT_EQ(strip->property("draggingEditorKey").toString(), QString());
    // The late release finds no drag in progress and must not add a move: the spy below stays at
    // 1, from the close alone.
    QTest::mouseRelease(&qml.window(), Qt::LeftButton);
    qml.settle();
    EXPECT_EQ(moves.count(), 1) << "only the close";
    EXPECT_EQ(openTabs(), (QStringList { expertKey, masterKey }));
}

// Holds a dragged tab still near the right end, so whatever happens after the last mouse move
// comes from the strip's own scrolling. As in the other narrow strips, four inactive tabs of at
// least 80 px make 300 overflow.
TEST_F(EditorTabBarTest, ADragNearAnEdgeScrollsTheOverflowingStrip)
{
    openEditors({ expertKey, masterKey, metadataKey, latencyKey, downloadKey }, expertKey);
    ASSERT_TRUE(createStrip(300));
    ASSERT_TRUE(strip->property("tabsOverflow").toBool());
    auto* viewport = childItem(strip, "tabViewport");
    const auto contentX = [&] { return viewport->property("contentX").toDouble(); };
    ASSERT_EQ(contentX(), 0);

    // Held still 10 px inside the right end: the view scrolls to its end and
    // the dragged tab moves with the content, the target with it.
    QQuickItem* master = tab(masterKey);
    const QPointF start = master->mapToScene(QPointF(20, 17));
    const double right = viewport->mapToScene(QPointF(viewport->width() - 10, 0)).x();
    // The distance is divided into steps of at most 10 px that end exactly on the target: 95 px
    // become 10 steps of 9.5.
    const int steps = int(std::ceil((right - start.x()) / 10));
    drag(master, QPointF(20, 17), (right - start.x()) / steps, steps, false);
    ASSERT_TRUE(strip->property("isDragging").toBool());
    EXPECT_NEAR(number("dragPointerViewportX"), viewport->width() - 10, 1);
    // The furthest the view can scroll, taken from the viewport's own content width.
    const double end = viewport->property("contentWidth").toDouble() - viewport->width();
    ASSERT_TRUE(qml.waitUntil([&] { return contentX() == end; }, 5000));
    // Index 4 is the last of the five places, reached although the pointer has not moved, because
    // the content passed beneath it.
    EXPECT_EQ(strip->property("dragTargetIndex").toInt(), 4);
    // The dragged tab stops with its right edge at the end of the tabs, so its x is the total
    // width less its own.
    EXPECT_NEAR(number("dragCurrentX"), number("totalTabsWidth") - number("dragWidth"), 1);
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(int(right), int(start.y())));
    qml.settle();
    EXPECT_EQ(openTabs().last(), masterKey);
}
