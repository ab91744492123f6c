/*
 * Loads an editor pane in a QML window and checks how its source page reacts to selection, focus,
 * pointer, playback following and interface scale. The common path is createPage, which opens
 * difficulty 4 and fills the pane, page and area pointers; a test then changes an input, lets the
 * event loop settle and reads the resulting properties or colours. Input enters through the
 * document model, the preferences object, the view state, the sync controller or simulated mouse
 * and keys. The test of the window's in-use flag skips createPage and builds a window of its own.
 * Results that arrive late are polled with a time limit instead of being read at once.
 */
#include "EditorPaneFixture.h"

#include "app/ui/drop/ChartDropBridge.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <Scintilla.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;

namespace {

// The source editor page inside a pane smaller than the window, so that the
// pointer can leave it; the preferences are a plain object the test drives.
class SourceEditorPageTest : public vorlane::test::EditorPaneFixture {
protected:
    // The context property is set before any pane exists, because createPage and the framed window
    // refer to it by the name testPreferences in their QML text. Tests later change single
    // properties on this object and the bindings follow.
    void SetUp() override
    {
        EditorPaneFixture::SetUp();
        preferences = qml.createObject("QtObject { property bool editorOverviewRulerEnabled: true\n"
                                       "  property bool editorSelectionBeatDisplay: true\n"
                                       "  property int editorBlockSpacing: 0; property bool editorAutoWrap: true\n"
                                       "  property bool editorScrollPastEnd: true }");
        qml.engine().rootContext()->setContextProperty(u"testPreferences"_s, preferences);
    }

    // The view state is QML source text: "null" gives a pane without one, while "ViewState {}" is
    // needed by tests that open, close or switch editors. The pane is checked before difficulty 4
    // is opened. The three pointers may be used only after this has returned true, so callers wrap
    // it in ASSERT_TRUE.
    bool createPage(const QByteArray& viewState = "null")
    {
        pane = createPane(viewState, "testPreferences", "width: 560; height: 400");
        if (!pane || !open(4))
            return false;
        page = childItem(pane, "sourceEditor");
        area = sourceArea(pane);
        return page && area;
    }

    // Replaces the text through the model, not the editor, so the final check also proves that the
    // change reached the editor. A failed ASSERT leaves only this helper; the calling test runs
    // on.
    void setText(const QString& text)
    {
        document.model->setChartText(text);
        qml.settle();
        ASSERT_EQ(area->text(), text);
    }

    // Functions written in QML return their value as a QVariant, hence the result type. If the
    // call fails, the result stays invalid and becomes an empty string, which no expected
    // description equals.
    QString call(const char* function)
    {
        QVariant result;
        QMetaObject::invokeMethod(page, function, Q_RETURN_ARG(QVariant, result));
        return result.toString();
    }

    QObject* preferences = nullptr;
    QQuickItem* pane = nullptr;
    QQuickItem* page = nullptr;
    vorlane::ui::ScintillaEditorBridge* area = nullptr;
};

} // namespace

// In the first text the commas stand at 5, 7 and 9 under {16} and at 14 and 16 under {8}. The
// range 0 to 17 therefore holds 3/16 + 2/8, five beats, and 4 to 10 holds 3/16. In the other text
// a range from 5 starts inside the token 11, so its three commas are reported as approximate. A
// range without a comma, an empty range and a preference turned off each give empty texts.
TEST_F(SourceEditorPageTest, SelectionBeatTextsCountTheCommasByDivisionAndMarkAPartialToken)
{
    ASSERT_TRUE(createPage());
    struct Case {
        const char* text;
        int start;
        int end;
        bool preference;
        const char* status;
        const char* tooltip;
    };
    const Case cases[] = {
        { "{16}1,2,3,{8}4,5,\nE", 0, 17, true, "Selection beats: 5 (3/16 + 2/8)", "3/16 + 2/8" },
        { "{16}1,2,3,{8}4,5,\nE", 4, 10, true, "Selection beats: 3/16", "3/16" },
        { "{16}11,22,33,\nE", 5, 13, true, "Selection beats: ~ 3/16",
            "Partial token; subdivision is approximate: 3/16" },
        { "{16}1,2,3,{8}4,5,\nE", 0, 4, true, "", "" },
        { "{16}1,2,3,{8}4,5,\nE", 6, 6, true, "", "" },
        { "{16}1,2,3,{8}4,5,\nE", 0, 17, false, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(u"%1 [%2, %3)"_s).arg(QString::fromUtf8(c.text)).arg(c.start).arg(c.end).toStdString());
        preferences->setProperty("editorSelectionBeatDisplay", c.preference);
        // Cases that share a text with the one before keep it, so between them only the selection
        // or the preference changes.
        if (area->text() != QString::fromUtf8(c.text))
            setText(QString::fromUtf8(c.text));
        area->select(c.start, c.end);
        qml.settle();
        EXPECT_EQ(page->property("selectionBeatStatusText").toString(), QString::fromUtf8(c.status));
        EXPECT_EQ(page->property("selectionBeatTooltipText").toString(), QString::fromUtf8(c.tooltip));
        // The pane passes the page's status text on unchanged.
        EXPECT_EQ(pane->property("selectionBeatStatusText").toString(), QString::fromUtf8(c.status));
    }
}

TEST_F(SourceEditorPageTest, NormalisationRangeNamesTheLinesUpToTheOneBeforeTheSelectionsEnd)
{
    ASSERT_TRUE(createPage());
    setText(u"1,\n2,\n3,4,\n5,\n6,\nE"_s);
    // An empty selection means the whole chart, wherever the caret is.
    area->select(8, 8);
    EXPECT_EQ(call("selectionDescription"), u"Range: entire chart source"_s);
    area->select(8, 14); // from the middle of line 3 to the start of line 5
    EXPECT_EQ(call("selectionDescription"), u"Range: selected text within lines 3–4"_s);
    area->select(0, 15);
    EXPECT_EQ(call("selectionDescription"), u"Range: selected text within lines 1–5"_s);
}

TEST_F(SourceEditorPageTest, AReadOnlyTextOffersOnlyCopyAndAClosedTabDropsItsKeptText)
{
    ASSERT_TRUE(createPage("ViewState {}"));
    area->select(8, 12);
    qml.settle();
    // Collects the names in the fixed order of the list, so that the whole result can be compared
    // with an exact list.
    const auto flags = [&] {
        QStringList on;
        for (const char* name : { "canCut", "canCopy", "canPaste", "canTransform", "canNormalize" }) {
            if (page->property(name).toBool())
                on.append(QString::fromLatin1(name));
        }
        return on;
    };
    EXPECT_TRUE(flags().contains(u"canCut"_s));
    EXPECT_TRUE(flags().contains(u"canTransform"_s));
    EXPECT_TRUE(flags().contains(u"canNormalize"_s));
    // The selection from 8 to 12 stays as it was, so the loss of every flag but canCopy comes from
    // the read-only state alone.
    area->setProperty("readonly", true);
    qml.settle();
    EXPECT_EQ(flags(), QStringList { u"canCopy"_s });
    area->setProperty("readonly", false);
    // Editable again but with nothing selected: copying and cutting both need a selection.
    area->select(8, 8);
    qml.settle();
    EXPECT_FALSE(page->property("canCopy").toBool());
    EXPECT_FALSE(page->property("canCut").toBool());

    // The kept text of a difficulty that is not on show goes with its tab.
    QObject* viewState = pane->property("viewState").value<QObject*>();
    // Each switch takes two steps, the tab in the view state and the difficulty in the model.
    // Going to 5 and back to 4 leaves one kept text for each, which makes the scope count 2 before
    // the tab is closed.
    QMetaObject::invokeMethod(viewState, "openDifficultyEditor", Q_ARG(QVariant, 5));
    document.model->selectDifficulty(5);
    qml.settle();
    QMetaObject::invokeMethod(viewState, "openDifficultyEditor", Q_ARG(QVariant, 4));
    document.model->selectDifficulty(4);
    qml.settle();
    ASSERT_EQ(area->documentAdapter().scopeCount(), 2);
    QMetaObject::invokeMethod(viewState, "closeEditor", Q_ARG(QVariant, u"difficulty:5"_s));
    qml.settle();
    EXPECT_EQ(area->documentAdapter().scopeCount(), 1);
    // Closing the hidden tab must not disturb the text of difficulty 4, which is on show.
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,\nE"_s);
}

// The expected sizes follow from rounding each lane up to whole device pixels and then taking
// three of them. At 110 percent a lane of 4 becomes 4.4, so 5 pixels, and the rail is 15 wide, not
// the 13 that rounding 13.2 would give. The current mark goes the same way from 2: 2.2 becomes 3,
// and 3.5 at 175 percent becomes 4.
TEST_F(SourceEditorPageTest, TheRailIsWholeDevicePixelsInThreeEqualLanesAtEveryZoom)
{
    ASSERT_TRUE(createPage());
    pane->setX(0.3); // the page starts between two pixels
    QObject* themePreferences
        = qml.createObject("QtObject { property bool darkTheme: true; property string activeThemeToken: \"dark\"\n"
                           "  property int fontSize: 13; property int uiScalePercent: 100 }");
    qml.theme()->setProperty("preferences", QVariant::fromValue(themePreferences));
    struct Case {
        int percent;
        int railPixels;
        int lanePixels;
        int currentMarkPixels;
    };
    const Case cases[] = {
        { 100, 12, 4, 2 },
        { 110, 15, 5, 3 },
        { 125, 15, 5, 3 },
        { 150, 18, 6, 3 },
        { 175, 21, 7, 4 },
        { 200, 24, 8, 4 },
    };
    QQuickItem* bar = childItem(pane, "sourceVerticalScrollBar");
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        themePreferences->setProperty("uiScalePercent", c.percent);
        qml.settle();
        const double ratio = page->property("editorRailDevicePixelRatio").toDouble();
        // The pixel columns of the table hold only at this ratio, so a different one ends the test
        // here instead of failing every size below.
        ASSERT_DOUBLE_EQ(ratio, c.percent / 100.0) << "one device pixel per unzoomed pixel";
        EXPECT_EQ(page->property("editorRailPhysicalWidth").toInt(), c.railPixels);
        // Page sizes are in logical units, so they are multiplied by the ratio to get device
        // pixels. A value such as 15 / 1.1 has no exact binary form, hence the small tolerance.
        EXPECT_NEAR(page->property("editorRailWidth").toDouble() * ratio, c.railPixels, 1e-9);
        EXPECT_NEAR(page->property("editorRailLaneWidth").toDouble() * ratio, c.lanePixels, 1e-9);
        EXPECT_NEAR(page->property("editorRailCurrentMarkerHeight").toDouble() * ratio, c.currentMarkPixels, 1e-9);
        EXPECT_DOUBLE_EQ(bar->width(), page->property("editorRailWidth").toDouble());
        // The rail's right edge sits on a device pixel, half a pixel at most from the page's edge.
        const double margin = page->property("editorRailRightMargin").toDouble();
        // The margin moves the edge left when positive and right when negative, which is why its
        // absolute value is limited below. At a ratio of 1 an edge at 560.3 would need a margin of
        // 0.3 to land on 560; at a ratio of 2 the limit is 0.25 logical units.
        const double right = page->property("editorRailSceneX").toDouble() + page->width() - margin;
        EXPECT_NEAR(right * ratio, std::round(right * ratio), 1e-6);
        EXPECT_LE(std::abs(margin), 0.5 / ratio + 1e-9);
    }
    // Takes the test's object off the theme, which would otherwise keep the 200 percent scale of
    // the last case.
    qml.theme()->setProperty("preferences", QVariant());
}

TEST_F(SourceEditorPageTest, ScrollBarsShowWhileHeldFadeAfterwardsAndAPressPausesFollowing)
{
    ASSERT_TRUE(createPage());
    const QString lines = u"1,\n"_s.repeated(200);
    setText(lines + u"E"_s);
    QQuickItem* vertical = childItem(pane, "sourceVerticalScrollBar");
    QQuickItem* horizontal = childItem(pane, "sourceHorizontalScrollBar");
    ASSERT_TRUE(vertical && horizontal);
    // The text must be taller than the view, or there would be nothing for the vertical bar to
    // scroll.
    ASSERT_GT(area->property("vertical_scroll_max").toInt(), 0);

    // Wrapped lines leave no room for the horizontal bar, even a long one;
    // unwrapped, a line in view that is wider than the view shows it.
    setText(QString(400, u'1') + u",\n"_s + lines + u"E"_s);
    EXPECT_EQ(horizontal->height(), 0);
    // With the horizontal bar at height 0 the text area reaches the bottom of the page; once the
    // bar shows, the area ends at the bar's top edge instead.
    EXPECT_DOUBLE_EQ(area->y() + area->height(), page->height());
    preferences->setProperty("editorAutoWrap", false);
    ASSERT_TRUE(qml.waitUntil([&] { return horizontal->isVisible(); }, 3000)) << "a line wider than the view";
    EXPECT_GT(horizontal->height(), 0);
    EXPECT_DOUBLE_EQ(area->y() + area->height(), horizontal->y());
    preferences->setProperty("editorAutoWrap", true);
    qml.settle();

    area->forceActiveFocus();
    qml.settle();
    EXPECT_TRUE(vertical->property("active").toBool()) << "held while the editor has the focus";

    // Each press on the bar is one interaction with the view.
    QSignalSpy interactions(&sync, &vorlane::EditorSyncController::pointerInteractionStarted);
    // Four pixels above the bar's lower end. The first click brings the thumb to this point and
    // the second then meets the thumb, yet each must count once.
    const QPointF onTrack(vertical->width() / 2, vertical->height() - 4);
    qml.click(vertical, onTrack);
    qml.click(vertical, onTrack);
    ASSERT_TRUE(qml.waitUntil([&] { return interactions.count() >= 2; }, 2000));
    // Waiting for two signals would not notice a third, so the loop runs a little longer before
    // the exact count is taken.
    qml.settle(20);
    EXPECT_EQ(interactions.count(), 2);
    // The signal carries the id of the difficulty that createPage opened.
    EXPECT_EQ(interactions.at(0).at(0).toInt(), 4);

    // Leaving the bar for the text keeps it while the editor has the focus.
    qml.hover(vertical);
    qml.hover(area, QPointF(40, 40));
    EXPECT_TRUE(vertical->property("active").toBool()) << "still held by the focused editor";

    // Neither focused nor hovered: the thumb stays a while, then fades.
    childItem(pane, "levelField")->forceActiveFocus();
    // Focus and hover can each hold the bars, so both must go before the fade can begin.
    qml.leave();
    QElapsedTimer held;
    held.start();
    EXPECT_FALSE(page->property("scrollbarsHeld").toBool());
    // No longer held, but still active: the two properties differ during the delay before the
    // fade.
    EXPECT_TRUE(vertical->property("active").toBool());
    ASSERT_TRUE(qml.waitUntil([&] { return !vertical->property("active").toBool(); }, 10000));
    // The timer starts just after the hold ends, so it can only measure a little less than the
    // real delay. The long limit on the wait above allows for slow machines, while this line sets
    // the shortest time accepted.
    EXPECT_GE(held.elapsed(), 1100);
}

TEST_F(SourceEditorPageTest, LosingTheFocusOverTheCompletionPopupKeepsTheCompletion)
{
    ASSERT_TRUE(createPage());
    area->forceActiveFocus();
    // Offset 16 is the end of the first line of (120){4}1,2,3,4, just after its last comma.
    area->setCursorPosition(16);
    qml.typeText(u"1h"_s);
    // Ends any completion that the letters started, so that the one checked below belongs to the
    // bracket.
    qml.key(Qt::Key_Escape);
    qml.typeText(u"["_s);
    qml.settle(50);
    ASSERT_TRUE(controller.completionActive());
    QQuickItem* list = nullptr;
    // The search starts at the window's content item because the popup's list need not lie inside
    // the pane. The visibility check passes over lists of the same name that are not on show.
    for (QQuickItem* item : qml.window().contentItem()->findChildren<QQuickItem*>()) {
        if (item->objectName() == u"candidateList"_s && item->isVisible())
            list = item;
    }
    ASSERT_NE(list, nullptr);
    QQuickItem* other = childItem(pane, "levelField");

    // The pointer has to be over the list before the focus moves, since what counts is where it is
    // when the editor loses the focus.
    qml.hover(list);
    other->forceActiveFocus();
    qml.settle();
    EXPECT_TRUE(controller.completionActive()) << "the pointer is over the popup";

    qml.leave();
    // The other field already has the focus, so forcing it again would change nothing. Giving it
    // back to the editor first produces a second loss, this time with the pointer away from the
    // popup.
    area->forceActiveFocus();
    other->forceActiveFocus();
    qml.settle();
    EXPECT_FALSE(controller.completionActive());
}

TEST_F(SourceEditorPageTest, AReadOnlyMenuOffersCopyAndExportsAndTheCaretMarkHidesWhileFollowing)
{
    ASSERT_TRUE(createPage());
    area->forceActiveFocus();
    area->select(8, 12);
    area->setProperty("readonly", true);
    qml.settle();
    // Offset 10 lies within the selection from 8 to 12, so the menu opens over selected text.
    const QRectF at = area->textPositionRectangle(10);
    QMetaObject::invokeMethod(
        page, "openContextMenuAt", Q_ARG(QVariant, at.center().x()), Q_ARG(QVariant, at.center().y()));
    qml.settle(50);
    QObject* menu = page->property("editorContextMenu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(vorlane::test::menuEntries(menu, true),
        (QStringList { u"Cut (off)"_s, u"Copy"_s, u"Paste (off)"_s, u"-"_s, u"Select All"_s, u"Find and replace"_s,
            u"-"_s, u"Export selection"_s, u"Export selected range as GIF"_s }));
    QQuickItem* caret = childItem(area, "caretPlaceholder");
    ASSERT_NE(caret, nullptr);
    EXPECT_FALSE(caret->isVisible()) << "a read-only text has no editing location to keep";
    QMetaObject::invokeMethod(menu, "close");
    // Gives the menu time to close, so that the next call opens it afresh for the editable text.
    qml.settle(200);

    // Editable again: the menu draws the caret while it holds the focus,
    // unless playback is being followed.
    area->setProperty("readonly", false);
    QMetaObject::invokeMethod(
        page, "openContextMenuAt", Q_ARG(QVariant, at.center().x()), Q_ARG(QVariant, at.center().y()));
    qml.settle(50);
    EXPECT_TRUE(caret->isVisible());
    // The menu stays open here, so following is the only thing that changes and must be what hides
    // the caret.
    sync.setFollowPlaybackActive(true);
    ASSERT_TRUE(qml.waitUntil([&] { return !caret->isVisible(); }, 2000));
    sync.setFollowPlaybackActive(false);
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(200);
}

// The window hears that the source editor is in use while the editor has the
// focus and while one of its menus is open; a press outside, handed to the
// window's drop bridge as in the program, ends it.
TEST_F(SourceEditorPageTest, TheWindowKnowsTheSourceEditorIsInUseThroughItsFocusAndMenus)
{
    // Nothing in the test writes sourceEditorFocused; the pane inside has to set it on its window.
    // The outside rectangle starts at 580, beyond the pane's width of 560, so a press on it cannot
    // reach the editor.
    auto* window = qobject_cast<QQuickWindow*>(qml.createObject(
        "Window { width: 700; height: 420; visible: true\n"
        "  property bool sourceEditorFocused: false; property bool sourceEditorOverlayHeld: false\n"
        "  EditorPane { objectName: \"framedPane\"; width: 560; height: 400\n"
        "    viewState: null; documentSession: testDocument; commands: null\n"
        "    editorController: testController; editorSync: testSync\n"
        "    analysisSession: null; preferences: testPreferences; latency: null\n"
        "    previewSession: null; pages: null; net: null; netUpload: null }\n"
        "  Rectangle { objectName: \"outside\"; x: 580; width: 100; height: 400 } }"));
    ASSERT_TRUE(window);
    std::unique_ptr<QQuickWindow> owned(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    // An item has active focus only in an active window, so the focus checks below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Declared after the owning pointer, so the bridge is destroyed before the window it works on.
    vorlane::ui::ChartDropBridge drops(window, {}, {}, {});
    ASSERT_TRUE(open(4));
    QQuickItem* framed = childItem(window->contentItem(), "framedPane");
    // This local hides the fixture's member of the same name, which is still null because
    // createPage was not called.
    QQuickItem* page = childItem(framed, "sourceEditor");
    auto* editor = qobject_cast<vorlane::ui::ScintillaEditorBridge*>(childItem(framed, "sourceArea"));
    ASSERT_TRUE(page && editor);
    const auto inUse = [&] { return window->property("sourceEditorFocused").toBool(); };
    EXPECT_FALSE(inUse());

    const QPointF text = editor->mapToScene(editor->textPositionRectangle(10).center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, text.toPoint());
    ASSERT_TRUE(qml.waitUntil([&] { return editor->hasActiveFocus(); }, 3000));
    EXPECT_TRUE(inUse()) << "the editor has the focus";

    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, text.toPoint());
    ASSERT_TRUE(qml.waitUntil([&] { return page->property("contextMenuOpen").toBool(); }, 3000));
    EXPECT_FALSE(editor->hasActiveFocus()) << "the menu holds the focus";
    EXPECT_TRUE(inUse()) << "a menu of the editor is open";

    QQuickItem* outside = childItem(window->contentItem(), "outside");
    // The point maps to x 630 in the scene, 580 plus 50. This one press has to close the menu and
    // end the use; the focus must not return to the editor when the menu closes.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, outside->mapToScene(QPointF(50, 200)).toPoint());
    EXPECT_TRUE(qml.waitUntil([&] { return !page->property("contextMenuOpen").toBool() && !inUse(); }, 3000));
    EXPECT_FALSE(editor->hasActiveFocus());
}

// Taking another view closes the page's context menu and its bookmark menu.
TEST_F(SourceEditorPageTest, AnotherViewClosesThePagesMenus)
{
    ASSERT_TRUE(createPage("ViewState {}"));
    QObject* viewState = pane->property("viewState").value<QObject*>();
    // Each row holds a way to open one menu and the page property that tells whether it is open,
    // so both menus go through the same steps.
    const struct {
        const char* name;
        std::function<void()> open;
        const char* shown;
    } menus[] = {
        { "context menu",
            [&] { QMetaObject::invokeMethod(page, "openContextMenuAt", Q_ARG(QVariant, 30.0), Q_ARG(QVariant, 8.0)); },
            "contextMenuOpen" },
        { "bookmark menu",
            [&] {
                // Invoked by name with its arguments, so the test needs no pointer position over a
                // bookmark.
                QMetaObject::invokeMethod(
                    area, "bookmarkMenuRequested", Q_ARG(int, 1), Q_ARG(double, 4), Q_ARG(double, 10));
            },
            "bookmarkMenuOpen" },
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.name);
        // The previous round ended on the metadata view, so the source page has to be brought back
        // before a menu can open on it.
        QMetaObject::invokeMethod(viewState, "openDifficultyEditor", Q_ARG(QVariant, 4));
        qml.settle();
        ASSERT_TRUE(page->property("navigationVisible").toBool());
        area->forceActiveFocus();
        m.open();
        ASSERT_TRUE(qml.waitUntil([&] { return page->property(m.shown).toBool(); }, 3000)) << "opened";
        // Only the view changes here; no key or click reaches the menu, so its closing must come
        // from the page being hidden.
        viewState->setProperty("activeEditorKey", u"metadata"_s);
        qml.settle();
        EXPECT_FALSE(page->property("navigationVisible").toBool());
        EXPECT_TRUE(qml.waitUntil([&] { return !page->property(m.shown).toBool(); }, 3000)) << "closed";
    }
}

// Dragging the vertical thumb, or pressing the track, scrolls the text as the
// bar's position goes: in whole display lines of the scroll extent.
TEST_F(SourceEditorPageTest, DraggingTheThumbOrPressingTheTrackScrollsTheText)
{
    ASSERT_TRUE(createPage());
    const QString lines = u"1,\n"_s.repeated(200);
    setText(lines + u"E"_s);
    QQuickItem* bar = childItem(pane, "sourceVerticalScrollBar");
    ASSERT_TRUE(bar && bar->isEnabled());
    // The bar's position and size are fractions of this line count. With a bar 400 high and 220
    // lines, for example, a drag of 60 pixels is 60 / 400 * 220 = 33 lines.
    const double n = page->property("editorRailDisplayLineCount").toDouble();
    const double size = bar->property("size").toDouble();
    const double height = bar->height();
    const auto first = [&] { return int(area->send(SCI_GETFIRSTVISIBLELINE)); };

    // A drag of the thumb by 60 pixels, in steps.
    auto* thumb = qvariant_cast<QQuickItem*>(bar->property("contentItem"));
    ASSERT_TRUE(thumb);
    const QPointF grab = thumb->mapToItem(bar, QPointF(thumb->width() / 2, thumb->height() / 2));
    // Pressing the middle of the thumb leaves it where it is, so the whole scroll comes from the
    // six moves of 10 pixels.
    qml.press(bar, grab);
    for (int step = 1; step <= 6; ++step)
        qml.hover(bar, grab + QPointF(0, 10 * step));
    EXPECT_NEAR(first(), 60.0 / height * n, 1.0) << "the text follows while the thumb is held";
    // The first line is exactly the position rounded to a whole line, whereas the check by pixels
    // above allows one line for that rounding.
    EXPECT_EQ(first(), std::lround(bar->property("position").toDouble() * n));
    qml.release(bar, grab + QPointF(0, 60));
    const int dragged = first();
    EXPECT_GT(dragged, 0);

    // A press on the track below the thumb centres the thumb there.
    const double at = height - 20;
    qml.press(bar, QPointF(bar->width() / 2, at));
    // Half the thumb's size is taken from the pressed point to get the thumb's top, which is then
    // kept between 0 and 1 - size. With a height of 400 and a size of 0.2, a press at 380 gives
    // 0.95 - 0.1 = 0.85, which is cut to 0.8, the end of the track.
    const double expected = std::clamp(at / height - size / 2, 0.0, 1.0 - size) * n;
    EXPECT_NEAR(first(), expected, 1.0);
    EXPECT_GT(first(), dragged);
    qml.release(bar, QPointF(bar->width() / 2, at));
}

// The rail's current mark shows the caret's line in the editor's text colour
// at 0.55 while the editor is in use, and the followed line in the follow
// colour while the editor is not focused and playback is followed.
TEST_F(SourceEditorPageTest, TheCurrentMarkTakesTheFollowColourOnlyWhileFollowingUnfocused)
{
    ASSERT_TRUE(createPage());
    const QString lines = u"1,\n"_s.repeated(60);
    setText(lines + u"E"_s);
    QQuickItem* mark = childItem(pane, "overviewCurrentMark");
    ASSERT_TRUE(mark);
    const QColor textColour = vorlane::test::toColor(qml.evaluate("Theme.contentOverlayColor(Theme.colors.text.editor, 0.55)"));
    const QColor followColour = vorlane::test::toColor(qml.evaluate("Theme.colors.state.followHighlight"));
    // If the two colours were equal, the checks below could not tell following from plain editing.
    ASSERT_NE(textColour, followColour);
    area->forceActiveFocus();
    // Every line but the last is three characters long, so offset 3 is the start of the line with
    // index 1, counted from zero.
    area->setCursorPosition(3);
    qml.settle(50);
    ASSERT_TRUE(mark->isVisible());
    EXPECT_EQ(vorlane::test::toColor(mark->property("color")), textColour) << "focused, no follow";
    EXPECT_EQ(area->overviewCurrentDisplayLine(), 1) << "the caret's line";

    vorlane::EditorFollowState state;
    state.difficultyId = 4;
    // Ties the offsets to the text just set. Offset 60 is 60 / 3 = 20 lines down, and 60 to 62
    // covers the digit and comma there.
    state.revision = document.model->documentRevision();
    state.start = 60;
    state.end = 62;
    state.caret = 62;
    state.active = true;
    sync.setFollowState(state);
    qml.settle(50);
    EXPECT_EQ(vorlane::test::toColor(mark->property("color")), textColour) << "followed, but focused";

    // The follow state is not sent again: moving the focus away is enough to switch the mark's
    // line and colour.
    childItem(pane, "levelField")->forceActiveFocus();
    ASSERT_TRUE(qml.waitUntil([&] { return area->overviewFollowing(); }, 3000));
    EXPECT_EQ(vorlane::test::toColor(mark->property("color")), followColour) << "followed and not focused";
    EXPECT_EQ(area->overviewCurrentDisplayLine(), 20) << "the followed line";

    // The offsets stay set, so the return to the text colour comes from the active flag alone,
    // with the editor still unfocused.
    state.active = false;
    sync.setFollowState(state);
    ASSERT_TRUE(qml.waitUntil([&] { return !area->overviewFollowing(); }, 3000));
    EXPECT_EQ(vorlane::test::toColor(mark->property("color")), textColour) << "no longer followed";
}
