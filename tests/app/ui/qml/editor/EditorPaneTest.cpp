/*
 * Drives the real editor pane with synthetic mouse and keyboard input and checks the outcome in
 * the document model, the Scintilla text and the geometry of items and menus. The tests create the
 * pane and then open a chart, so the bindings have to react to a document that arrives later. Menu
 * choices, activations and animations finish after control returns to the event loop, hence the
 * settling and waiting between an action and its check. Positions in the text count from 0 while
 * lines and columns count from 1: in "(120){4}1,2,3,4," the first note is at position 8, column 9,
 * and position 16 is the end of the line.
 */
#include "EditorPaneFixture.h"
#include "support/PlacedItems.h"

#include <QKeySequence>
#include <QSignalSpy>
#include <Scintilla.h>

#include <algorithm>
#include <functional>
#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;

namespace {

const QString& chart = vorlane::test::editorPaneChart;

class EditorPaneTest : public vorlane::test::EditorPaneFixture { };

// The text field of a header field.
QQuickItem* fieldEditor(QQuickItem* pane, const char* field)
{
    QQuickItem* group = childItem(pane, field);
    if (!group)
        return nullptr;
    // Recognises the input among the group's direct children by a property it has: reading an
    // unknown property gives an invalid QVariant, so isValid() asks whether the property exists,
    // whatever its value. A group without such a child gives null, as does a missing group.
    for (QQuickItem* child : group->childItems()) {
        if (child->property("editorWidth").isValid())
            return child;
    }
    return nullptr;
}

} // namespace

TEST_F(EditorPaneTest, ShowsTheDifficultyWithItsHeaderAndColouredSource)
{
    QQuickItem* pane = createPane();
    ASSERT_NE(pane, nullptr);
    // Checked before the chart is opened, so that the later true value is known to come from
    // opening it.
    EXPECT_FALSE(pane->property("sourceVisible").toBool());
    ASSERT_TRUE(open(4));
    EXPECT_TRUE(pane->property("sourceVisible").toBool());
    auto* area = sourceArea(pane);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisible());
    // The editor holds the bare note text; the "&inote_4=" key and the line break that ends the
    // field belong to the file and are not shown.
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,\nE"_s);
    EXPECT_EQ(area->send(SCI_GETSTYLEAT, 0), 1) << "the BPM mark is coloured as a keyword";
    EXPECT_EQ(pane->property("inputContext").value<QObject*>()->property("typingTarget").value<QObject*>(), area);

    // Switching to the second difficulty replaces the whole text, which shows that the area
    // follows the model and does not keep what it loaded first.
    document.model->selectDifficulty(5);
    qml.settle();
    EXPECT_EQ(area->text(), u"(150){8}5,6,\nE"_s);
}

TEST_F(EditorPaneTest, HeaderFieldsCommitLevelAndDesignerPerKeystrokeAndOffsetOnFinish)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    QQuickItem* level = fieldEditor(pane, "levelField");
    QQuickItem* offset = fieldEditor(pane, "offsetField");
    QQuickItem* designer = fieldEditor(pane, "designerField");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(offset, nullptr);
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(level->property("text").toString(), u"10"_s);
    EXPECT_EQ(offset->property("text").toString(), u"0.5"_s);
    EXPECT_EQ(designer->property("text").toString(), u"Ann"_s);

    // End puts the cursor behind the existing text wherever the click landed, so "+" turns "10"
    // into "10+". No Return follows: the model has to have the new level already.
    qml.click(level);
    qml.key(Qt::Key_End);
    qml.typeText(u"+"_s);
    EXPECT_EQ(document.model->currentDifficultyLevel(), u"10+"_s);

    qml.click(designer);
    qml.key(Qt::Key_End);
    qml.typeText(u"a"_s);
    EXPECT_EQ(document.model->currentDifficultyDesigner(), u"Anna"_s);
    // The level is read again because the click into the designer field took the focus away from
    // it; leaving a field must not undo what it committed.
    EXPECT_EQ(document.model->currentDifficultyLevel(), u"10+"_s);
    EXPECT_EQ(document.model->metadataDesigner(), u"Me"_s) << "the chart's designer is not the difficulty's";

    qml.click(offset);
    qml.key(Qt::Key_End);
    // Typing "25" behind "0.5" makes the field read "0.525", while the model keeps "0.5" until
    // Return ends the edit.
    qml.typeText(u"25"_s);
    EXPECT_EQ(document.model->currentDifficultyOffset(), u"0.5"_s) << "the offset waits for the end of the edit";
    qml.key(Qt::Key_Return);
    EXPECT_EQ(document.model->currentDifficultyOffset(), u"0.525"_s);
}

// The longest levels of the community charts show whole in the level field,
// as read from the chart and as typed with the cursor after the last
// character: the first character stays where that of a one-digit level is.
TEST_F(EditorPaneTest, TheLevelFieldShowsTheLongestCommunityLevelsWhole)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    QQuickItem* level = fieldEditor(pane, "levelField");
    ASSERT_NE(level, nullptr);
    // Gives the left edge of the first character in the field's own coordinates. A text input that
    // scrolls to keep its cursor visible shifts this edge to the left, so an unchanged value means
    // that the start of the text is still in view.
    const auto firstCharacterX = [&] {
        QRectF rect;
        QMetaObject::invokeMethod(level, "positionToRectangle", Q_RETURN_ARG(QRectF, rect), Q_ARG(int, 0));
        return rect.x();
    };
    // A single digit fits without scrolling, so its position serves as the reference for the
    // longer levels.
    document.model->setCurrentDifficultyLevel(u"1"_s);
    qml.settle();
    const double unscrolled = firstCharacterX();

    for (const QString& text : { u"13+?"_s, u"14+"_s }) {
        SCOPED_TRACE(text.toStdString());
        document.model->setCurrentDifficultyLevel(text);
        qml.settle();
        ASSERT_EQ(level->property("text").toString(), text);
        EXPECT_DOUBLE_EQ(firstCharacterX(), unscrolled) << "from the chart";

        // Select all and Backspace empty the field first, so the level is built up character by
        // character with the cursor behind the last one, which is where a field that is too narrow
        // would have to scroll.
        qml.click(level);
        qml.key(Qt::Key_A, Qt::ControlModifier);
        qml.key(Qt::Key_Backspace);
        qml.typeText(text);
        ASSERT_EQ(document.model->currentDifficultyLevel(), text);
        // Confirms that the cursor really is at the end; with the cursor further left the field
        // could show the first character without being wide enough for the rest.
        ASSERT_EQ(level->property("cursorPosition").toInt(), text.size());
        EXPECT_DOUBLE_EQ(firstCharacterX(), unscrolled) << "typed";
    }
}

TEST_F(EditorPaneTest, EditRoutingIsOffWhileAnotherEditorIsActive)
{
    QQuickItem* pane = createPane("QtObject { property string activeEditorKey: \"metadata\"\n"
                                  "  property bool difficultyEditorActive: false; property bool hasActiveEditor: true\n"
                                  "  property bool netEditorActive: false; property var openEditorTabs: []\n"
                                  "  property int editorCursorLine: 1; property int editorCursorColumn: 1 }");
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    // With the whole text selected, the flags below cannot be false merely for want of a
    // selection. What switches them off is that the metadata editor is the active one.
    area->selectAll();
    EXPECT_FALSE(pane->property("sourceVisible").toBool());
    EXPECT_FALSE(pane->property("canCopy").toBool());
    EXPECT_FALSE(pane->property("canTransform").toBool());
    // Calls the pane's function directly, past menus and shortcuts, so the refusal has to come
    // from the function itself. It returns false and leaves the chart text as it was.
    QVariant result;
    QMetaObject::invokeMethod(
        pane, "applyChartTransform", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, u"transform.mirror_lr"_s));
    EXPECT_FALSE(result.toBool());
    EXPECT_EQ(document.model->chartText(), u"(120){4}1,2,3,4,\nE"_s);
    QVariant description;
    QMetaObject::invokeMethod(pane, "normalizationSelectionDescription", Q_RETURN_ARG(QVariant, description));
    EXPECT_TRUE(description.toString().isEmpty());
}

TEST_F(EditorPaneTest, TypedNoteLineIsColouredAndSaved)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    area->setCursorPosition(16);
    qml.typeText(u"1h"_s);
    qml.typeText(u"["_s);
    qml.typeText(u"4"_s);
    // The completion is open at this point, so Return accepts its candidate and breaks no line:
    // "1h[4" becomes "1h[4:1]".
    qml.key(Qt::Key_Return);
    qml.typeText(u",5,"_s);
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,1h[4:1],5,\nE"_s);
    EXPECT_EQ(document.model->chartText(), area->text());
    // The insertion starts at 16, so "1" is at 16, "h" at 17 and "[" at 18. The two style numbers
    // differ, which shows that the duration is coloured apart from its note.
    EXPECT_EQ(area->send(SCI_GETSTYLEAT, 18), 2) << "the duration is coloured";
    EXPECT_EQ(area->send(SCI_GETSTYLEAT, 16), 5) << "the note is coloured";
    ASSERT_TRUE(document.model->saveToPath(document.path(u"p/maidata.txt"_s)));
    // On saving, the text gets its "&inote_4=" key back and ends with a line break before the next
    // field.
    EXPECT_TRUE(document.fileText(u"p/maidata.txt"_s).contains(u"&inote_4=(120){4}1,2,3,4,1h[4:1],5,\nE\n"_s));
}

namespace {

// Searches the tree of QObject children, since a Qt Quick popup is not a visual item and a walk
// over child items would miss it. The first object with the name wins, and null means that there
// is none.
QObject* namedObject(QQuickWindow& window, const char* name)
{
    for (QObject* object : window.findChildren<QObject*>()) {
        if (object->objectName() == QLatin1String(name))
            return object;
    }
    return nullptr;
}

using vorlane::test::menuEntries;

} // namespace

namespace {

// Types a hold after "(120){4}1,2,3,4," and opens its duration: the completion
// offers the duration candidates.
void openDurationCompletion(vorlane::test::QmlHarness& qml, vorlane::ui::ScintillaEditorBridge* area)
{
    area->forceActiveFocus();
    area->setCursorPosition(16);
    qml.typeText(u"1h"_s);
    // Escape ends whatever completion the note itself may have opened, so what is offered
    // afterwards depends on "[" alone. It leaves the typed characters in place.
    qml.key(Qt::Key_Escape);
    qml.typeText(u"["_s);
    qml.settle(50);
}

} // namespace

TEST_F(EditorPaneTest, CompletionPopupShowsUnderTheCaretFiltersAndAccepts)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    openDurationCompletion(qml, area);
    // The popup is recognised by having a candidateRowHeight property, whatever its value is.
    QObject* popup = nullptr;
    for (QObject* object : qml.window().findChildren<QObject*>()) {
        if (object->property("candidateRowHeight").isValid())
            popup = object;
    }
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->property("visible").toBool());
    EXPECT_TRUE(popup->property("customizable").toBool()) << "durations offer their settings";
    EXPECT_EQ(controller.completionCandidates().size(), 4);
    const double rowHeight = popup->property("candidateRowHeight").toDouble();
    // Four candidates stay below the popup's limit of six rows, so the height counts them all:
    // four rows plus 14 px.
    EXPECT_DOUBLE_EQ(popup->property("height").toDouble(), rowHeight * 4 + 14);
    const QRectF caret = area->cursorRectangle();
    // The caret rectangle is in the area's coordinates and the popup's y in those of the window,
    // hence the mapping. One pixel is allowed for rounding.
    const QPointF below = area->mapToScene(QPointF(caret.x(), caret.bottom()));
    EXPECT_NEAR(popup->property("y").toDouble(), below.y(), 1.0) << "hangs below the caret's line";
    EXPECT_TRUE(area->hasActiveFocus()) << "the popup never takes the focus";

    // The typed digits filter the list to the one candidate that begins with them. Return then
    // adds only the rest, so "16" becomes "16:3]" and is not doubled.
    qml.typeText(u"16"_s);
    EXPECT_EQ(controller.completionCandidates(), QStringList { u"16:3]"_s });
    qml.key(Qt::Key_Return);
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,1h[16:3]\nE"_s);
    EXPECT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }));
}

// A click on a candidate inserts what Return gives for that row and leaves
// the keyboard with the editor.
TEST_F(EditorPaneTest, AClickedCandidateIsInsertedAsReturnWouldAndTheEditorKeepsTheFocus)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    // This text is the state that both halves start from. The first half records what Return
    // inserts for the second row, and the second half has to produce the same by a click.
    const QString before = area->text();
    openDurationCompletion(qml, area);
    ASSERT_GE(controller.completionCandidates().size(), 2);
    qml.key(Qt::Key_Down);
    ASSERT_EQ(controller.completionIndex(), 1);
    qml.key(Qt::Key_Return);
    const QString byReturn = area->text();
    ASSERT_NE(byReturn, before);
    // Typing and accepting may take several undo steps, so the loop goes on until the text
    // matches. The canUndo check ends it if the history runs out first, and the assertion below
    // then reports it.
    while (area->text() != before && area->property("canUndo").toBool())
        area->undo();
    ASSERT_EQ(area->text(), before);
    qml.settle(200);

    openDurationCompletion(qml, area);
    ASSERT_GE(controller.completionCandidates().size(), 2) << area->text().toStdString();
    // The list is searched from the window because the popup is shown in the window's overlay,
    // outside the pane's own items.
    QQuickItem* list = childItem(&qml.window(), "candidateList");
    ASSERT_NE(list, nullptr);
    QQuickItem* second = nullptr;
    // The rows of a ListView are children of its contentItem, which can hold other items too and
    // in an order that need not follow the model. Both the name and the index are therefore
    // checked.
    for (QQuickItem* row : list->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (row->objectName() == u"candidateRow"_s && row->property("index").toInt() == 1)
            second = row;
    }
    ASSERT_NE(second, nullptr);
    qml.click(second);
    qml.settle(50);
    EXPECT_EQ(area->text(), byReturn);
    EXPECT_TRUE(area->hasActiveFocus());
}

TEST_F(EditorPaneTest, FindBarReplacesAllInOneUndoStep)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    qml.key(Qt::Key_F, Qt::ControlModifier);
    qml.settle(20);
    QObject* bar = nullptr;
    // Two properties together identify the bar, since a single one such as caseSensitive could
    // also belong to another object.
    for (QObject* object : qml.window().findChildren<QObject*>()) {
        if (object->property("caseSensitive").isValid() && object->property("replacement").isValid())
            bar = object;
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->property("open").toBool());
    QQuickItem* query = childItem(pane, "queryField");
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->hasActiveFocus()) << "the bar opens with the focus in Find";
    EXPECT_GT(area->y(), 0.0) << "the text moves down under the bar";

    // The query and replacement are set as properties and the replacement is started by its
    // function, so this part does not depend on the layout of the bar or its buttons.
    bar->setProperty("query", u","_s);
    bar->setProperty("replacement", u"/"_s);
    QMetaObject::invokeMethod(bar, "replaceEverything");
    EXPECT_EQ(area->text(), u"(120){4}1/2/3/4/\nE"_s);
    EXPECT_EQ(document.model->chartText(), area->text());
    // The sample has four commas, so four replacements were made. A single undo has to bring all
    // of them back, which it can do only if they were grouped into one action.
    area->undo();
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,\nE"_s) << "one undo restores every replacement";

    // Clicking the query first makes sure that Escape is typed into the bar. Closing it has to
    // hand the focus back to the text.
    qml.click(query);
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(bar->property("open").toBool());
    EXPECT_TRUE(area->hasActiveFocus());
}

TEST_F(EditorPaneTest, ContextMenuEntriesFollowTheFlagsAndAMirrorIsOneUndoStep)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    qml.settle(20);
    QObject* menu = namedObject(qml.window(), "editorContextMenu");
    ASSERT_NE(menu, nullptr);

    // Nothing selected, a difficulty open: the menu ends with "Format Chart".
    area->setCursorPosition(3);
    // The click goes to the centre of a character's rectangle, not to a fixed point, so the test
    // holds for any font size or margin width.
    const QRectF at = area->textPositionRectangle(3);
    qml.click(area, at.center(), Qt::RightButton);
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("visible").toBool(); }));
    EXPECT_EQ(menuEntries(menu),
        (QStringList { u"Cut"_s, u"Copy"_s, u"Paste"_s, u"-"_s, u"Select All"_s, u"Find and replace"_s, u"-"_s,
            u"Format Chart"_s }));
    // The entry objects themselves are kept for comparison. Equal lists after the second opening
    // mean that the menu reused its entries and did not build new ones with the same texts.
    const QVariantList before = menu->property("entryObjects").toList();
    QMetaObject::invokeMethod(menu, "close");
    // Gives the closing menu time to go away, so that the next right click reaches the text and
    // not the menu that is still closing.
    qml.settle(200);
    qml.click(area, at.center(), Qt::RightButton);
    qml.settle(50);
    EXPECT_EQ(menu->property("entryObjects").toList(), before) << "the same flags keep the same entries";
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(200);

    // With a selection: exports, the transforms and More...
    area->select(8, 15);
    // The selection from 8 to 15 covers "1,2,3,4" without the last comma, and position 10 is the
    // "2" inside it. A right click there must not collapse the selection, or the operations would
    // have nothing to work on.
    qml.click(area, area->textPositionRectangle(10).center(), Qt::RightButton);
    qml.settle(50);
    const QStringList entries = menuEntries(menu);
    EXPECT_TRUE(entries.contains(u"Export selection"_s));
    EXPECT_TRUE(entries.contains(u"Mirror Left/Right"_s));
    EXPECT_EQ(entries.last(), u"More..."_s);
    EXPECT_EQ(area->selectionStart(), 8) << "a right click on the selection keeps it";

    // The trigger only notes the operation; it runs once the menu has closed, which is why the
    // text is read after the long settle.
    QMetaObject::invokeMethod(menu, "triggerOperation", Q_ARG(QVariant, u"transform.mirror_lr"_s));
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(300);
    // Mirroring left to right turns a button n into 9 - n, so 1,2,3,4 becomes 8,7,6,5. The comma
    // behind the selection stays as it is.
    EXPECT_EQ(area->text(), u"(120){4}8,7,6,5,\nE"_s) << "mirror left/right after the menu closed";
    area->undo();
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,\nE"_s);
}

TEST_F(EditorPaneTest, ContextMenuOperationIsDroppedWhenTheChartChangedMeanwhile)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    area->select(8, 15);
    qml.click(area, area->textPositionRectangle(10).center(), Qt::RightButton);
    qml.settle(50);
    QObject* menu = namedObject(qml.window(), "editorContextMenu");
    ASSERT_TRUE(menu->property("visible").toBool());
    // The operation is bound to the chart as it is at this moment. The next statement changes the
    // text before the event loop runs, so by the time the menu has closed the revision no longer
    // matches and the cut has to be dropped.
    QMetaObject::invokeMethod(menu, "triggerOperation", Q_ARG(QVariant, u"cut"_s));
    document.model->setChartText(u"(120){4}1,2,3,4,5,\nE"_s); // the revision moves on
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,5,\nE"_s) << "the cut did not run";
}

TEST_F(EditorPaneTest, MarginMenuCreatesRenamesAndDeletesBookmarks)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    qml.settle(20);
    QObject* menu = namedObject(qml.window(), "bookmarkMenu");
    ASSERT_NE(menu, nullptr);
    const QRectF line1 = area->lineRectangle(1);
    // An x of 4 px falls into the margin left of the text, where a right click opens the bookmark
    // menu and not the one of the text.
    qml.click(area, QPointF(4, line1.center().y()), Qt::RightButton);
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("visible").toBool(); }));
    EXPECT_FALSE(menu->property("hasBookmark").toBool());
    // The texts are listed whether or not an entry is enabled, so "Rename Bookmark" shows up
    // although the line has no bookmark yet.
    EXPECT_EQ(menuEntries(menu), (QStringList { u"Jump to this line"_s, u"Create bookmark"_s, u"Rename Bookmark"_s }));
    const QPointF topLeft = area->mapToScene(QPointF(16, line1.y()));
    EXPECT_NEAR(menu->property("x").toDouble(), topLeft.x(), 1.0);

    // Setting the pending operation and closing the menu does what a chosen entry does: the
    // operation is carried out after the close.
    menu->setProperty("pendingOperation", u"create"_s);
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(300);
    // A bookmark is part of the chart text, a " || [title]" suffix on its line, so creating one is
    // an ordinary edit with a default title.
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4, || [Bookmarks]\nE"_s);
    ASSERT_EQ(area->bookmarks().size(), 1);
    EXPECT_EQ(area->send(SCI_MARKERGET, 0) & 2, 2) << "the margin bar shows it";

    // The page around the text area owns the rename function. It is called directly here, while
    // another test reaches it through the menu entry.
    QObject* page = childItem(pane, "sourceArea")->parentItem();
    QMetaObject::invokeMethod(page, "promptRenameBookmark", Q_ARG(QVariant, 1));
    qml.settle(50);
    QObject* dialog = namedObject(qml.window(), "bookmarkTitleDialog");
    ASSERT_TRUE(dialog->property("visible").toBool());
    QObject* field = namedObject(qml.window(), "bookmarkTitleField");
    field->setProperty("text", u"Intro"_s);
    QMetaObject::invokeMethod(dialog, "accept");
    qml.settle(400);
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4, || [Intro]\nE"_s);

    qml.click(area, QPointF(4, line1.center().y()), Qt::RightButton);
    qml.settle(50);
    EXPECT_TRUE(menu->property("hasBookmark").toBool());
    menu->setProperty("pendingOperation", u"delete"_s);
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(300);
    // Deleting takes away the whole suffix, separator included, so the text is exactly the one the
    // test began with.
    EXPECT_EQ(area->text(), u"(120){4}1,2,3,4,\nE"_s);
    EXPECT_TRUE(area->bookmarks().isEmpty());
}

// A margin request opens the menu only when, at its deferred opening, the page
// still shows the document the request was made on.
TEST_F(EditorPaneTest, MarginMenuOpensOnlyForTheDocumentItWasAskedOn)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    qml.settle(20);
    QObject* menu = namedObject(qml.window(), "bookmarkMenu");
    ASSERT_NE(menu, nullptr);
    enum Meanwhile { nothing, hidden, edited };
    // The unchanged case comes first and proves that the request does open the menu. The edited
    // case comes last, since its new text stays in the document.
    for (const Meanwhile meanwhile : { nothing, hidden, edited }) {
        SCOPED_TRACE(meanwhile);
        // The editing item's request, then what happens before control returns to the loop.
        QMetaObject::invokeMethod(area, "bookmarkMenuRequested", Q_ARG(int, 1), Q_ARG(double, 4), Q_ARG(double, 10));
        if (meanwhile == hidden)
            pane->setVisible(false);
        if (meanwhile == edited)
            document.model->setChartText(u"(120){4}1,2,3,4,5,\nE"_s);
        // Only now does the event loop run, so the deferred opening finds the pane hidden or the
        // text already changed.
        qml.settle(50);
        EXPECT_EQ(menu->property("visible").toBool(), meanwhile == nothing);
        // Restores what the next round relies on: a closed menu and a visible pane. After the
        // unchanged case the menu is really open, so it needs the time to close.
        QMetaObject::invokeMethod(menu, "close");
        pane->setVisible(true);
        qml.settle(300);
    }
}

// The menu entry chosen runs once the menu has closed, and only on the
// document it was chosen for; jump and rename go through their page functions.
TEST_F(EditorPaneTest, MarginMenuEntriesJumpRenameAndDropAChoiceMadeForAChangedDocument)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    QString text = u"(120){4}1,2,3,4, || [Intro]\n"_s;
    // The sixty extra lines make the text taller than the view, so there is a line near the bottom
    // edge and a jump has something to scroll.
    for (int i = 0; i < 60; ++i)
        text += u"1,\n"_s;
    document.model->setChartText(text + u"E"_s);
    qml.settle(20);
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    qml.settle(20);
    QObject* menu = namedObject(qml.window(), "bookmarkMenu");
    ASSERT_NE(menu, nullptr);
    const auto openAt = [&](int line) {
        qml.click(area, QPointF(4, area->lineRectangle(line).center().y()), Qt::RightButton);
        qml.settle(50);
        return menu->property("visible").toBool();
    };
    // A failed assertion inside this lambda leaves only the lambda. The test itself goes on, and a
    // missing entry then shows up in the checks that follow the call too.
    const auto choose = [&](const char* entry) {
        QQuickItem* item = childItem(&qml.window(), entry);
        ASSERT_NE(item, nullptr) << entry;
        qml.click(item);
    };

    // Near the overlay's bottom edge, without room below the line's top, the
    // menu opens upward: its bottom edge on the line's top.
    const int overlayHeight = qml.window().height();
    // Looks one line ahead and stops when the next line would end within 2 px of the window's
    // bottom or beyond it. So low is the last line that is still wholly in view, and a click on
    // its margin can hit it.
    int low = 1;
    while (area->mapToScene(area->lineRectangle(low + 1).bottomLeft()).y() < overlayHeight - 2)
        ++low;
    ASSERT_TRUE(openAt(low));
    const double menuHeight = menu->property("height").toDouble();
    const double lineTop = area->mapToScene(area->lineRectangle(low).topLeft()).y();
    // Makes sure that the case is the intended one: opened downward, the menu would reach into the
    // 7 px kept free at the window's edge.
    ASSERT_GT(lineTop + menuHeight, overlayHeight - 7);
    EXPECT_DOUBLE_EQ(menu->property("y").toDouble(), lineTop - menuHeight);

    // Jump: the caret at the line's start, the line in the middle of the view.
    area->setCursorPosition(0);
    choose("bookmarkJump");
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(area->cursorLine(), low);
    EXPECT_EQ(area->cursorColumn(), 1);
    const int onScreen = int(area->send(SCI_LINESONSCREEN));
    // The first visible line counts from 0 and low from 1. With low = 25 and 30 lines on screen
    // the top line would be 24 - 15 = 9. One line of tolerance covers the rounding of the half.
    EXPECT_NEAR(area->firstVisibleLine(), low - 1 - onScreen / 2, 1);
    EXPECT_TRUE(area->hasActiveFocus());

    // Its top at the line's top, 16 px right of the item's left edge.
    area->setFirstVisibleLine(0);
    qml.settle(20);
    ASSERT_TRUE(openAt(1));
    const QPointF topLeft = area->mapToScene(QPointF(16, area->lineRectangle(1).y()));
    EXPECT_DOUBLE_EQ(menu->property("x").toDouble(), topLeft.x());
    EXPECT_DOUBLE_EQ(menu->property("y").toDouble(), topLeft.y());

    // Rename: the dialog opens with the bookmark's title.
    choose("bookmarkRename");
    QObject* dialog = nullptr;
    // The dialog appears only after the menu has closed, so it is looked up again in every round
    // of the wait. Waiting for "opened" and not for "visible" also lets its opening animation
    // finish.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = namedObject(qml.window(), "bookmarkTitleDialog");
            return dialog && dialog->property("opened").toBool();
        },
        3000));
    QObject* field = namedObject(qml.window(), "bookmarkTitleField");
    EXPECT_EQ(field->property("text").toString(), u"Intro"_s);
    field->setProperty("text", u"Verse"_s);
    QMetaObject::invokeMethod(dialog, "accept");
    qml.settle(300);
    EXPECT_TRUE(area->text().startsWith(u"(120){4}1,2,3,4, || [Verse]\n"_s));

    // A choice made while the document changes under the closing menu is dropped.
    ASSERT_TRUE(openAt(2));
    EXPECT_FALSE(menu->property("hasBookmark").toBool());
    choose("bookmarkCreateOrDelete");
    document.model->setChartText(u"1,\n2,\nE"_s);
    EXPECT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(area->text(), u"1,\n2,\nE"_s) << "no bookmark was created";
    // Warnings are checked at the end, so a binding error in any of the menus or the dialog above
    // fails the test as well.
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
}

TEST_F(EditorPaneTest, OverviewRulerMarksBookmarksInTheirLaneAndTheCaretLine)
{
    QQuickItem* pane = createPane();
    pane->setProperty("preferences",
        QVariant::fromValue(
            qml.createObject("QtObject { property bool editorOverviewRulerEnabled: true\n"
                             "  property bool editorSelectionBeatDisplay: true\n"
                             "  property int editorBlockSpacing: 0; property bool editorAutoWrap: true\n"
                             "  property bool editorScrollPastEnd: true }")));
    ASSERT_TRUE(open(4));
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    area->setCursorPosition(16);
    qml.key(Qt::Key_Return);
    qml.typeText(u"5,6, || [Drop]"_s);
    qml.settle(50);
    QQuickItem* rail = childItem(pane, "verticalRailBackground");
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(rail->isVisible());
    const QQuickItem* page = area->parentItem();
    // The rail is divided into three lanes, so a width of 12 gives lanes of 4 and the middle one
    // starts at x = 4.
    const double lane = page->property("editorRailLaneWidth").toDouble();
    EXPECT_DOUBLE_EQ(page->property("editorRailWidth").toDouble(), 12.0) << "ratio 1: 12 px, lanes of 4";
    EXPECT_DOUBLE_EQ(lane, 4.0);

    QQuickItem* mark = childItem(rail, "overviewMark");
    ASSERT_NE(mark, nullptr) << "the bookmark on line 2 has its mark";
    EXPECT_DOUBLE_EQ(mark->x(), lane) << "bookmarks take the middle lane";
    EXPECT_GE(mark->height(), 2.0);
    const double n = page->property("editorRailDisplayLineCount").toDouble();
    EXPECT_NEAR(mark->y(), rail->height() * 1 / n, 1.0) << "display line 1 of the scroll extent";

    QQuickItem* current = childItem(rail, "overviewCurrentMark");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isVisible());
    EXPECT_DOUBLE_EQ(current->width(), 12.0) << "the current mark spans the three lanes";
    EXPECT_DOUBLE_EQ(current->height(), 2.0);

    // Bookmarks on the next two lines touch the first on the rail: one
    // rectangle covers the rows of all three.
    const auto marks = [&] {
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending { rail };
        while (!pending.isEmpty()) {
            QQuickItem* item = pending.takeLast();
            if (item->objectName() == u"overviewMark"_s)
                found.append(item);
            pending.append(item->childItems());
        }
        return found;
    };
    // The position is copied now, as the edits that follow can replace the mark item.
    const double top = mark->y();
    const double lineRows = rail->height() / n;
    qml.key(Qt::Key_End);
    qml.key(Qt::Key_Return);
    qml.typeText(u"7, || [Two]"_s);
    qml.key(Qt::Key_Return);
    qml.typeText(u"8, || [Three]"_s);
    qml.settle(50);
    const double lines = page->property("editorRailDisplayLineCount").toDouble();
    ASSERT_EQ(marks().size(), 1) << "three bookmark lines in a row";
    const QQuickItem* merged = marks().first();
    EXPECT_NEAR(merged->y(), rail->height() * 1 / lines, 1.0);
    EXPECT_NEAR(merged->height(), rail->height() * 3 / lines, 1.0);
    EXPECT_LE(merged->y(), top + lineRows);

    // A hidden ruler makes no marks at all.
    pane->property("preferences").value<QObject*>()->setProperty("editorOverviewRulerEnabled", false);
    qml.settle(50);
    EXPECT_FALSE(rail->isVisible());
    EXPECT_TRUE(marks().isEmpty());
}

TEST_F(EditorPaneTest, AnActivatedFindingIsSelectedCentredAndSeeksThePreview)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    // The findings have to belong to the current revision before one is activated, since a change
    // of revision would turn the activation into a cancelled one.
    ASSERT_TRUE(validationSettled());
    auto* area = sourceArea(pane);
    QObject* analysis = recordingAnalysis();
    ASSERT_NE(analysis, nullptr);
    // The spy is set up before the activation, so that a seek published straight away is counted
    // too.
    QSignalSpy seeks(&sync, &vorlane::EditorSyncController::previewSeekPublished);
    const qulonglong revision = document.model->documentRevision();

    // Line 1, columns 9 to 11 of "(120){4}1,2,3,4,": "1,2".
    QMetaObject::invokeMethod(pane, "revealAnalysisRow", Q_ARG(QVariant, 4), Q_ARG(QVariant, double(revision)),
        Q_ARG(QVariant, 1), Q_ARG(QVariant, 9), Q_ARG(QVariant, 11), Q_ARG(QVariant, 1.5),
        Q_ARG(QVariant, QVariant::fromValue(analysis)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seeks.count() > 0; }, 2000));
    // A column is one more than its position, and the end column is included: columns 9 to 11 give
    // the positions from 8 up to, but not including, 11.
    EXPECT_EQ(area->selectionStart(), 8);
    EXPECT_EQ(area->selectionEnd(), 11);
    // The caret is at the beginning of the selection, at column 9, and not behind its last
    // character as after an ordinary selection.
    EXPECT_EQ(area->cursorLine(), 1) << "the caret stands at the finding";
    EXPECT_EQ(area->cursorColumn(), 9);
    EXPECT_TRUE(area->hasActiveFocus());
    // The second and third arguments of the seek are the line and the column of the finding, so
    // the preview goes to where the caret is.
    EXPECT_EQ(seeks.at(0).at(1).toInt(), 1);
    EXPECT_EQ(seeks.at(0).at(2).toInt(), 9);
    EXPECT_EQ(analysis->property("completed").toList().size(), 1);
    // Zero means that no activation is pending any more. The sequence has to be cleared once the
    // model was told that the row is done.
    EXPECT_EQ(pane->property("pendingActivationSequence").toDouble(), 0.0);

    // A finding of an older revision only cancels.
    QMetaObject::invokeMethod(pane, "revealAnalysisRow", Q_ARG(QVariant, 4), Q_ARG(QVariant, double(revision - 1)),
        Q_ARG(QVariant, 1), Q_ARG(QVariant, 1), Q_ARG(QVariant, 1), Q_ARG(QVariant, -1.0),
        Q_ARG(QVariant, QVariant::fromValue(analysis)));
    qml.settle(50);
    // The revision is one behind, so the row is reported back as cancelled and the request never
    // reaches the editor.
    EXPECT_EQ(analysis->property("cancelled").toList().size(), 1);
    EXPECT_EQ(area->selectionStart(), 8) << "the editor keeps its selection";

    // An end column before the column selects one character.
    QMetaObject::invokeMethod(pane, "revealAnalysisRow", Q_ARG(QVariant, 4), Q_ARG(QVariant, double(revision)),
        Q_ARG(QVariant, 1), Q_ARG(QVariant, 13), Q_ARG(QVariant, 2), Q_ARG(QVariant, -1.0),
        Q_ARG(QVariant, QVariant::fromValue(analysis)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysis->property("completed").toList().size() == 2; }, 2000));
    // Column 13 is the "3" at position 12. An end column of 2 would give a backward range, so the
    // selection is widened to that one character, 12 to 13.
    EXPECT_EQ(area->selectionStart(), 12);
    EXPECT_EQ(area->selectionEnd(), 13);
    EXPECT_EQ(area->cursorColumn(), 13);
}

TEST_F(EditorPaneTest, ATypedEditMarksItsTabAndClosingItWithDiscardRevertsTheDifficulty)
{
    QQuickItem* pane = createPane("ViewState {}");
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(open(4));
    QObject* viewState = pane->property("viewState").value<QObject*>();
    // The metadata editor is opened first, so the pane still has a tab once the difficulty is
    // closed, and the list of open tabs can be compared with exactly that one.
    QMetaObject::invokeMethod(viewState, "openEditor", Q_ARG(QVariant, u"metadata"_s), Q_ARG(QVariant, false));
    QMetaObject::invokeMethod(viewState, "openDifficultyEditor", Q_ARG(QVariant, 4));
    qml.settle();
    QQuickItem* strip = childItem(pane, "workspaceTabBar");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(qml.waitUntil([&] { return strip->height() == 34; }, 5000)) << "the strip slides in";
    const auto tabText = [&](const QString& key) {
        // A tab that is being removed can stay in the row while it animates away, so tabs marked
        // as closing do not count as open.
        for (QQuickItem* tab : childItem(strip, "tabRow")->childItems()) {
            if (tab->property("tabKey").toString() == key && !tab->property("closing").toBool())
                return tab->property("text").toString();
        }
        return u"(none)"_s;
    };
    EXPECT_EQ(tabText(u"difficulty:4"_s), u"Expert 10"_s);

    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    area->setCursorPosition(16);
    qml.typeText(u"5,"_s);
    ASSERT_EQ(document.model->chartText(), u"(120){4}1,2,3,4,5,\nE"_s);
    // The asterisk marks unsaved changes. The rest of the text is the difficulty's name followed
    // by its level.
    EXPECT_EQ(tabText(u"difficulty:4"_s), u"*Expert 10"_s);

    // The keyboard close takes the close button's way: the question first.
    QMetaObject::invokeMethod(pane, "requestCloseActiveEditor");
    qml.settle();
    // The harness only collects the question and answers nothing by itself, so the state in
    // between can be examined before the test submits an answer.
    ASSERT_EQ(document.choices.size(), 1);
    EXPECT_EQ(tabText(u"difficulty:4"_s), u"*Expert 10"_s) << "open while the question stands";
    // The answer is matched to its question by id. Only with this answer may the tab close and the
    // typed "5," be thrown away.
    document.requests.submitChoiceResult(document.choices.last().id, u"discard"_s);
    qml.settle();
    EXPECT_EQ(tabText(u"difficulty:4"_s), u"(none)"_s);
    EXPECT_EQ(viewState->property("openEditorTabs").toStringList(), QStringList { u"metadata"_s });
    EXPECT_EQ(document.model->chartText(), u"(120){4}1,2,3,4,\nE"_s) << "the difficulty is reverted";
    EXPECT_FALSE(document.model->dirtyEditorKeys().contains(u"difficulty:4"_s));
}

TEST_F(EditorPaneTest, HeaderTakesTheWiderLayoutAtEachThresholdAndKeepsTheButtonRightAligned)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    QQuickItem* header = childItem(pane, "difficultyHeader");
    QQuickItem* content = childItem(pane, "headerContent");
    QQuickItem* level = childItem(pane, "levelField");
    QQuickItem* offset = childItem(pane, "offsetField");
    QQuickItem* designer = childItem(pane, "designerField");
    QQuickItem* button = childItem(pane, "normalizeChartButton");
    ASSERT_TRUE(header && content && level && offset && designer && button);
    // The thresholds are taken from the layout itself, since they depend on the widths of the
    // texts and so on the font. The cases then probe each limit exactly and one pixel below it.
    const double wide = content->property("wideWidth").toDouble();
    const double twoRows = content->property("twoRowWidth").toDouble();
    const double buttonWidth = button->implicitWidth();
    ASSERT_GT(wide, twoRows);
    const double levelWidth = level->implicitWidth();
    const double offsetWidth = offset->implicitWidth();
    // The stacking check further down needs a width between the two, which exists only if the
    // offset field is the wider one.
    ASSERT_LT(levelWidth, offsetWidth);

    enum Layout { OneRow, TwoRows, Column };
    struct Case {
        const char* name;
        double width; // of the header's content: the pane less 8 on each side
        Layout layout;
        double height;
    };
    // The rows are 38 px apart and the last one adds 40, so the heights are 40, 38 + 40 = 78 and
    // 76 + 40 = 116.
    const Case cases[] = {
        { "exactly the one-row width", wide, OneRow, 40 },
        { "wider", wide + 200, OneRow, 40 },
        { "just below one row", wide - 1, TwoRows, 78 },
        { "exactly the two-row width", twoRows, TwoRows, 78 },
        { "just below two rows", twoRows - 1, Column, 116 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content is 8 px narrower than the pane on either side, so 16 is added to give the
        // content exactly the width of the case.
        pane->setWidth(c.width + 16);
        qml.settle();
        ASSERT_EQ(content->width(), c.width);
        EXPECT_EQ(header->height(), c.height);
        EXPECT_EQ(level->position(), QPointF(0, 0));
        // In one row the designer follows the level, a gap of 8, the offset and another gap of 8.
        // In the other layouts it begins a row of its own.
        const double designerX = c.layout == OneRow ? levelWidth + offsetWidth + 16 : 0;
        switch (c.layout) {
        case OneRow:
            EXPECT_EQ(offset->position(), QPointF(levelWidth + 8, 0));
            EXPECT_EQ(designer->position(), QPointF(designerX, 0));
            break;
        case TwoRows:
            EXPECT_EQ(offset->position(), QPointF(levelWidth + 8, 0));
            EXPECT_EQ(designer->position(), QPointF(0, 38));
            break;
        case Column:
            EXPECT_EQ(offset->position(), QPointF(0, 38));
            EXPECT_EQ(designer->position(), QPointF(0, 76));
            break;
        }
        // The designer takes two thirds of the rest of its row, rounded down, but has to leave
        // room for the button and a gap of 8. With 300 px left, a button of 80 allows 212, so it
        // gets 200; a button of 120 allows only 172, and that is what it gets.
        EXPECT_EQ(designer->width(), std::max(0.0, std::min(std::floor((c.width - designerX) * 2 / 3),
                                                   c.width - designerX - buttonWidth - 8)));
        EXPECT_EQ(button->x() + button->width(), c.width) << "right-aligned";
        EXPECT_GE(button->y(), designer->y()) << "on the designer's row";
        EXPECT_FALSE(level->property("stacked").toBool());
        EXPECT_FALSE(offset->property("stacked").toBool());
    }

    // A column narrower than the offset field but not the level field: only the offset stacks.
    pane->setWidth((levelWidth + offsetWidth) / 2 + 16);
    // The mean of the two widths lies between them: with 100 and 140 it would be 120, enough for
    // the level field and too little for the offset field.
    qml.settle();
    EXPECT_FALSE(level->property("stacked").toBool());
    EXPECT_EQ(level->width(), levelWidth);
    EXPECT_TRUE(offset->property("stacked").toBool());
    EXPECT_EQ(offset->width(), content->width());
    EXPECT_EQ(offset->height(), offset->implicitHeight());
    EXPECT_GT(offset->height(), 30) << "caption above the field";

    // Narrower than the button and a gap: no room left for the designer.
    pane->setWidth(buttonWidth + 4 + 16);
    // The content is 4 px wider than the button, so the room for the designer comes to 4 - 8 = -4
    // and has to be cut off at zero and not become a negative width.
    qml.settle();
    EXPECT_EQ(designer->width(), 0);
    EXPECT_EQ(button->x() + button->width(), content->width());
}

// The header's normalize button asks the page host for the whole-chart
// normalisation, and only while the difficulty editor shows an editable text
// of a current difficulty.
TEST_F(EditorPaneTest, TheNormalizeButtonAsksThePageHostWhileTheTextOfADifficultyIsEditable)
{
    QQuickItem* pane = createPane("QtObject { property string activeEditorKey: \"difficulty:4\"\n"
                                  "  property bool difficultyEditorActive: true\n"
                                  "  property bool metadataEditorActive: false; property bool hasActiveEditor: true\n"
                                  "  property bool netEditorActive: false; property var openEditorTabs: []\n"
                                  "  property int editorCursorLine: 1; property int editorCursorColumn: 1 }",
        "null", "width: 620; height: 460");
    ASSERT_NE(pane, nullptr);
    // Counts the requests and does nothing else, so the test sees whether the button asks its host
    // without a normalisation changing the chart.
    QObject* pages = qml.createObject("QtObject { property int asked: 0\n"
                                      "  function openNormalizeWholeChart() { asked += 1 } }");
    pane->setProperty("pages", QVariant::fromValue(pages));
    QQuickItem* button = childItem(pane, "normalizeChartButton");
    ASSERT_NE(button, nullptr);
    QObject* viewState = pane->property("viewState").value<QObject*>();
    const auto asked = [&] { return pages->property("asked").toInt(); };

    EXPECT_FALSE(button->isEnabled()) << "no chart, so no current difficulty";
    ASSERT_TRUE(open(4));
    EXPECT_TRUE(button->isEnabled());
    qml.click(button);
    EXPECT_EQ(asked(), 1);

    auto* area = sourceArea(pane);
    area->setProperty("readonly", true);
    qml.settle();
    EXPECT_FALSE(button->isEnabled()) << "a read-only text";
    // The click on the disabled button shows that the disabled state also blocks the request and
    // is not just a matter of looks.
    qml.click(button);
    EXPECT_EQ(asked(), 1);
    // Each condition is restored before the next one is broken, so that every disabled state has a
    // single cause.
    area->setProperty("readonly", false);
    qml.settle();
    EXPECT_TRUE(button->isEnabled());

    viewState->setProperty("difficultyEditorActive", false);
    qml.settle();
    EXPECT_FALSE(button->isEnabled()) << "another editor in front";
    viewState->setProperty("difficultyEditorActive", true);
    qml.settle();
    EXPECT_TRUE(button->isEnabled());

    // A chart without difficulties leaves none current.
    ASSERT_TRUE(document.model->openFile(
        QUrl::fromLocalFile(document.writeChart(u"bare/maidata.txt"_s, u"&title=Bare\n&artist=Nobody\n"_s))));
    qml.settle();
    // Establishes that the new chart really leaves no current difficulty. The view state still
    // names "difficulty:4" and is still active, so the missing difficulty alone disables the
    // button.
    ASSERT_EQ(document.model->currentDifficultyId(), 0);
    EXPECT_FALSE(button->isEnabled());
    qml.click(button);
    EXPECT_EQ(asked(), 1);
    EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
}

TEST_F(EditorPaneTest, PageStackShowsExactlyThePageOfTheActiveEditor)
{
    QQuickItem* pane = qml.create("EditorPane { width: 900; height: 600\n"
                                  "  viewState: ViewState { netUploadEnabled: true }\n"
                                  "  pages: QtObject { property string activePageId: \"\"\n"
                                  "    property bool netUploadEnabled: false; property bool overlayActive: false }\n"
                                  "  documentSession: testDocument; commands: null\n"
                                  "  editorController: testController; editorSync: testSync\n"
                                  "  analysisSession: null; preferences: null; latency: null\n"
                                  "  previewSession: null; net: null; netUpload: null }");
    ASSERT_TRUE(pane);
    qml.settle();
    QObject* viewState = pane->property("viewState").value<QObject*>();
    QObject* pages = pane->property("pages").value<QObject*>();
    const char* const names[] = { "welcomePage", "latencyPage", "netDownloadPage", "netUploadPage",
        "difficultyHeader", "sourceEditor", "metadataPage", "emptyEditorHint" };
    // The pages exist from the start and differ only in their visibility. With this settled, the
    // lookups in the lambda below cannot return null at their first use.
    for (const char* name : names)
        ASSERT_TRUE(childItem(pane, name)) << name;
    // Lists the visible pages in the order of the names array, so the expected lists have to
    // follow that order. An item counts as visible only if its parents are visible too.
    const auto shown = [&] {
        QStringList list;
        for (const char* name : names) {
            if (childItem(pane, name)->isVisible())
                list.append(QString::fromLatin1(name));
        }
        return list;
    };
    EXPECT_EQ(shown(), QStringList { u"welcomePage"_s }) << "no chart";
    viewState->setProperty("activeEditorKey", u"net-download"_s);
    qml.settle();
    EXPECT_EQ(shown(), QStringList { u"netDownloadPage"_s }) << "a chart-sharing page without a chart";
    // The key is cleared so that the chart opens without the sharing page still in front.
    viewState->setProperty("activeEditorKey", QString());
    ASSERT_TRUE(open(4));

    struct Case {
        const char* key;
        const char* activePage;
        bool uploadEnabled;
        QStringList expected;
    };
    // A page needs more than its key: "latency" shows nothing while the active page is "export",
    // and "net-upload" shows nothing until the host's own flag is on. The flag in the view state
    // is true throughout, so it does not suffice by itself.
    const Case cases[] = {
        { "difficulty:4", "", false, { u"difficultyHeader"_s, u"sourceEditor"_s } },
        { "metadata", "metadata", false, { u"metadataPage"_s } },
        { "latency", "latency", false, { u"latencyPage"_s } },
        { "latency", "export", false, {} },
        { "net-download", "", false, { u"netDownloadPage"_s } },
        { "net-upload", "", false, {} },
        { "net-upload", "", true, { u"netUploadPage"_s } },
        { "", "", false, { u"emptyEditorHint"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.activePage + (c.uploadEnabled ? " / upload" : ""));
        pages->setProperty("activePageId", QString::fromLatin1(c.activePage));
        pages->setProperty("netUploadEnabled", c.uploadEnabled);
        viewState->setProperty("activeEditorKey", QString::fromLatin1(c.key));
        // The three properties are written one after the other and checked only after settling, so
        // the combinations in between do not matter.
        qml.settle();
        EXPECT_EQ(shown(), c.expected);
    }

    // The designer names dialog is the pane's one dialog, titled as the full one.
    QObject* dialog = pane->findChild<QObject*>(u"designerSlotsDialog"_s);
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000));
    EXPECT_EQ(dialog->property("title").toString(), u"Designer management"_s);
    QMetaObject::invokeMethod(dialog, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
}

TEST_F(EditorPaneTest, ContextMenuStandsRightOfThePointerOrAlongTheHitLineAndFollowsTheText)
{
    // Fixes the window at the size that W and H stand for below; the expected rectangles are
    // worked out from them.
    qml.window().resize(900, 600);
    QQuickItem* pane = createPane();
    QString text = u"(120){4}"_s;
    for (int i = 0; i < 80; ++i)
        text += u"1,\n"_s;
    text += u"E"_s;
    ASSERT_TRUE(open(4));
    document.model->setChartText(text);
    qml.settle(50);
    auto* area = sourceArea(pane);
    area->forceActiveFocus();
    // The selection adds the export and transform entries. Without them the menu would be shorter
    // than the cases with too little room need it to be.
    area->select(8, 12);
    qml.click(area, area->textPositionRectangle(9).center(), Qt::RightButton);
    qml.settle(50);
    QObject* menu = namedObject(qml.window(), "editorContextMenu");
    ASSERT_TRUE(menu && menu->property("visible").toBool());
    const double W = 900;
    const double H = 600;
    const double mw = menu->property("implicitWidth").toDouble();
    QVariant measured;
    QMetaObject::invokeMethod(menu, "measuredHeight", Q_RETURN_ARG(QVariant, measured));
    const double m = 7; // kept from the window's edges
    const double mh = std::min(measured.toDouble(), H - 2 * m);
    // The last two cases leave 286 and 306 px on their larger side. A menu taller than 320 fits in
    // neither, so it has to be shortened there.
    ASSERT_GT(mh, H / 2 + 20) << "the full menu is taller than half the window";
    ASSERT_LT(mh, H - 2 * m);
    ASSERT_LT(mw, W / 2);

    struct Case {
        const char* name;
        QPointF point;
        QRectF line;
        QRectF placement;
    };
    const double g = 7; // the menu padding between pointer or line and menu
    // The first case gives x = 100 + 7 = 107 at the pointer's own height. In the fifth the line
    // spans 280 to 300, which leaves 266 above and 286 below, so the menu starts at 307. In the
    // sixth the line spans 320 to 340, with 306 above and 246 below, so the menu starts at 7.
    const Case cases[] = {
        { "right of the pointer", { 100, 20 }, { 0, 10, 600, 20 }, { 100 + g, 20, mw, mh } },
        { "pushed up to fit, still right of the pointer", { 100, 500 }, { 0, 490, 600, 20 },
            { 100 + g, H - m - mh, mw, mh } },
        { "no room right: below the line", { W - 10, 10 }, { 0, 0, W, 20 }, { W - m - mw, 20 + g, mw, mh } },
        { "no room right or below: above the line", { W - 10, H - 15 }, { 0, H - 20, W, 18 },
            { W - m - mw, H - 20 - g - mh, mw, mh } },
        { "room neither way: the larger side, shortened below", { W - 10, H / 2 - 10 }, { 0, H / 2 - 20, W, 20 },
            { W - m - mw, H / 2 + g, mw, H / 2 - g - m } },
        { "shortened above", { W - 10, H / 2 + 30 }, { 0, H / 2 + 20, W, 20 },
            { W - m - mw, m, mw, H / 2 + 20 - g - m } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The placement is computed for a given point and line without a new click, so the cases
        // need no text at those places.
        QMetaObject::invokeMethod(menu, "placeAt", Q_ARG(QVariant, c.point), Q_ARG(QVariant, c.line));
        EXPECT_EQ(menu->property("placement").toRectF(), c.placement);
    }

    // Opened at a pointer over the text, the menu keeps to that text while it scrolls.
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(200);
    // Without a selection the menu is short enough to stand at the pointer's height.
    area->setCursorPosition(40);
    const QPointF pointer = area->textPositionRectangle(40).center();
    qml.click(area, pointer, Qt::RightButton);
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("visible").toBool(); }));
    const QRectF before = menu->property("placement").toRectF();
    EXPECT_EQ(before.x(), area->mapToScene(pointer).x() + g);
    // The menu has to stand at the pointer's height without having been pushed up. Otherwise the
    // shift checked below could be hidden by the fit to the window.
    ASSERT_EQ(before.y(), area->mapToScene(pointer).y());
    const QRectF anchorBefore = area->textPositionRectangle(40);
    // The menu is modal, so only the program scrolls the text meanwhile (as the scroll bar does).
    area->scrollVertical(int(area->send(SCI_GETFIRSTVISIBLELINE)) + 3);
    qml.settle(50);
    const double moved = area->textPositionRectangle(40).y() - anchorBefore.y();
    ASSERT_LT(moved, -10) << "the text scrolled up";
    // The menu moves by the same distance as the character under the pointer, vertically only; its
    // x and its size stay as they were.
    EXPECT_EQ(menu->property("placement").toRectF(), before.translated(0, moved));
    QMetaObject::invokeMethod(menu, "close");
    qml.settle(200);
}

TEST_F(EditorPaneTest, BookmarkListRowsJumpDeleteAndRenameByKeyAndLeaveOtherKeysAlone)
{
    QQuickItem* holder = qml.create(R"(Item {
    width: 300; height: 200
    property var calls: []
    property var passed: []
    function record(what) { calls = calls.concat([what]) }
    Keys.onPressed: function(event) { passed = passed.concat([event.key]) }
    QtObject {
        id: editor
        function jumpToLine(line) { record("jump " + line) }
        function deleteBookmarkAtLine(line) { record("delete " + line) }
        function promptRenameBookmark(line) { record("rename " + line) }
    }
    BookmarkList {
        objectName: "bookmarks"
        anchors.fill: parent
        editor: editor
        bookmarks: [{ line: 3, title: "Intro" }, { line: 12, title: "Drop" }]
    }
})");
    ASSERT_TRUE(holder);
    auto* list = childItem(holder, "bookmarks");
    ASSERT_TRUE(list);
    // Each row is asked for by its index; both are needed because the cases below move the focus
    // between them.
    QQuickItem* const rows[] = { vorlane::test::listEntry(list, 0), vorlane::test::listEntry(list, 1) };
    ASSERT_TRUE(rows[0] && rows[1]);
    EXPECT_EQ(rows[0]->property("text").toString(), u"Line 3: Intro"_s);
    const auto calls = [&] { return holder->property("calls").toStringList(); };

    qml.click(rows[1]);
    EXPECT_EQ(calls(), QStringList { u"jump 12"_s });

    // Keys the list does not use have to travel on to the holder, whose handler notes them in
    // "passed". A key the list does use must not show up there.
    struct Case {
        int row;
        int key;
        const char* call; // null: not handled, the key goes on to the parent
    };
    const Case cases[] = {
        { 0, Qt::Key_Delete, "delete 3" },
        { 1, Qt::Key_F2, "rename 12" },
        { 0, Qt::Key_F2, "rename 3" },
        { 1, Qt::Key_A, nullptr },
        { 0, Qt::Key_Backspace, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        // The logs are emptied before every case, so that the comparison covers the one key
        // pressed in it.
        holder->setProperty("calls", QVariantList());
        holder->setProperty("passed", QVariantList());
        rows[c.row]->forceActiveFocus();
        qml.key(c.key);
        if (c.call) {
            EXPECT_EQ(calls(), QStringList { QString::fromLatin1(c.call) });
            EXPECT_TRUE(holder->property("passed").toList().isEmpty()) << "consumed";
        } else {
            // Backspace is among these cases, so only Delete removes a bookmark.
            EXPECT_TRUE(calls().isEmpty());
            EXPECT_EQ(holder->property("passed").toList(), QVariantList { c.key });
        }
    }
}

TEST_F(EditorPaneTest, TheCornerTakesTheStripOnceATabOpensElseTheColourOfWhatShows)
{
    QQuickItem* pane = createPane("ViewState {}");
    ASSERT_NE(pane, nullptr);
    const QColor panel = vorlane::test::toColor(qml.evaluate("Theme.surfaceColor(Theme.colors.background.panel)"));
    const QColor surface = vorlane::test::toColor(qml.evaluate("Theme.surfaceColor(Theme.colors.background.surface)"));
    // If the theme gave both surfaces one colour, the checks below could not tell the two states
    // apart.
    ASSERT_NE(panel, surface);
    const auto corner = [&] { return vorlane::test::toColor(pane->property("cornerBackingColor")); };
    EXPECT_EQ(pane->property("minimumWidth").toDouble(), 384);

    EXPECT_EQ(pane->property("cornerSourceItem").value<QQuickItem*>(), nullptr);
    EXPECT_EQ(corner(), panel) << "no chart: the welcome page's colour";

    ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(document.writeChart(u"p/maidata.txt"_s, chart))));
    qml.settle();
    QObject* viewState = pane->property("viewState").value<QObject*>();
    // Leaves the chart open without a tab, whatever opening it did to the view state, so the
    // corner has to be judged by the empty editor.
    viewState->setProperty("openEditorTabs", QStringList {});
    viewState->setProperty("activeEditorKey", QString());
    qml.settle();
    QQuickItem* strip = childItem(pane, "workspaceTabBar");
    // The strip slides away, so its disappearance is waited for; the corner belongs to it as long
    // as it is visible.
    ASSERT_TRUE(qml.waitUntil([&] { return !strip->isVisible(); }, 5000));
    EXPECT_EQ(pane->property("cornerSourceItem").value<QQuickItem*>(), nullptr);
    EXPECT_EQ(corner(), surface) << "a chart without tabs: the editor surface";

    QMetaObject::invokeMethod(viewState, "openDifficultyEditor", Q_ARG(QVariant, 4));
    ASSERT_TRUE(qml.waitUntil([&] { return strip->isVisible(); }, 5000));
    EXPECT_EQ(pane->property("cornerSourceItem").value<QQuickItem*>(), strip);
    // Full transparency lets the strip show through. A filled colour would lie over what the strip
    // paints there.
    EXPECT_EQ(corner().alpha(), 0) << "the strip paints its own corner";
    EXPECT_EQ(pane->property("minimumWidth").toDouble(), 384);
}

TEST_F(EditorPaneTest, ATypedOffsetIsCommittedWhenTheDocumentFinishesPendingEdits)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    QQuickItem* offset = fieldEditor(pane, "offsetField");
    ASSERT_NE(offset, nullptr);
    qml.click(offset);
    qml.key(Qt::Key_End);
    qml.typeText(u"25"_s);
    // The edit is still open at this point, so the value that appears below can only come from
    // finishing it.
    ASSERT_EQ(document.model->currentDifficultyOffset(), u"0.5"_s);

    // Saving (or closing, or leaving) finishes the edit in the focused field first.
    EXPECT_TRUE(document.model->finishPendingEdits());
    EXPECT_EQ(document.model->currentDifficultyOffset(), u"0.525"_s);
    EXPECT_TRUE(offset->hasActiveFocus()) << "the field keeps the focus";
}

TEST_F(EditorPaneTest, OnlyTheLatestActivationSettlesAndAFindingPastTheTextIsCancelled)
{
    QQuickItem* pane = createPane();
    ASSERT_TRUE(open(4));
    ASSERT_TRUE(validationSettled());
    auto* area = sourceArea(pane);
    QObject* analysis = recordingAnalysis();
    const double revision = double(document.model->documentRevision());
    // Sends one activation for difficulty 4. The revision is fixed when the test starts and stays
    // valid, since nothing here edits the text.
    const auto reveal = [&](int line, int column, int endColumn) {
        QMetaObject::invokeMethod(pane, "revealAnalysisRow", Q_ARG(QVariant, 4), Q_ARG(QVariant, revision),
            Q_ARG(QVariant, line), Q_ARG(QVariant, column), Q_ARG(QVariant, endColumn), Q_ARG(QVariant, -1.0),
            Q_ARG(QVariant, QVariant::fromValue(analysis)));
    };
    const auto completed = [&] { return analysis->property("completed").toList(); };
    const auto cancelled = [&] { return analysis->property("cancelled").toList(); };

    // Two rows in quick succession: the second replaces the first, whose
    // functions are never called.
    reveal(1, 9, 9);
    // No event loop runs between the two calls, so the first activation is still pending when the
    // second one replaces it.
    reveal(1, 11, 11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !completed().isEmpty(); }, 2000));
    // Allows a late call for the first row to arrive. Without this pause the comparison could pass
    // just because that call had not come yet.
    qml.settle(50);
    EXPECT_EQ(completed(), (QVariantList { QVariantList { 1, 11, 11 } }));
    EXPECT_TRUE(cancelled().isEmpty());
    EXPECT_EQ(area->selectionStart(), 10);

    // A navigation that someone else asked for finishes without touching
    // the pane's pending activation.
    const qulonglong other = sync.requestNavigation(4, qulonglong(revision), 0, 1, false, false);
    ASSERT_GT(other, 0u);
    reveal(1, 13, 13);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed().size() == 2; }, 2000));
    EXPECT_EQ(completed().last(), (QVariantList { 1, 13, 13 }));
    EXPECT_EQ(area->selectionStart(), 12);

    // Past the end of the text: the request is made, the editor cannot apply it.
    reveal(9, 1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled().size() == 1; }, 2000));
    EXPECT_EQ(completed().size(), 2);
    EXPECT_EQ(pane->property("pendingActivationSequence").toDouble(), 0.0);
}

// With no editor in front the hint follows the number of difficulties: it
// names the sidebar while there are some and offers adding one while there
// are none.
TEST_F(EditorPaneTest, TheEmptyPaneHintFollowsTheNumberOfDifficulties)
{
    QQuickItem* pane = createPane("ViewState {}");
    ASSERT_TRUE(open(4));
    QQuickItem* hint = childItem(pane, "emptyEditorHint");
    ASSERT_TRUE(hint && hint->isVisible());
    const QString some
        = u"Open metadata or a difficulty from the sidebar, or open this chart again from File ▸ Open recent"_s;
    const QString none = u"Open metadata, or add a difficulty"_s;
    EXPECT_EQ(hint->property("text").toString().toStdString(), some.toStdString());
    // The steps build on each other and depend on their order: the difficulties go from 4 and 5 to
    // 4 alone, then to none, then to 3.
    const struct {
        const char* step;
        std::function<bool()> change;
        QString text;
    } steps[] = {
        { "one of two removed", [&] { return document.model->removeDifficulty(5); }, some },
        { "the last removed", [&] { return document.model->removeDifficulty(4); }, none },
        { "one added", [&] { return document.model->addDifficulty(3); }, some },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_TRUE(s.change());
        qml.settle();
        EXPECT_TRUE(hint->isVisible());
        // Compared as UTF-8 strings, so that a failure prints both texts in readable form.
        EXPECT_EQ(hint->property("text").toString().toStdString(), s.text.toStdString());
    }
}

// A hidden pane keeps its difficulty's source page in place but takes it out
// of navigation: the page's menus and the completion popup close.
TEST_F(EditorPaneTest, AHiddenPaneTakesTheSourcePageOutOfNavigationAndClosesItsPopups)
{
    QQuickItem* pane = createPane("ViewState {}");
    ASSERT_TRUE(open(4));
    QObject* viewState = pane->property("viewState").value<QObject*>();
    QMetaObject::invokeMethod(viewState, "openDifficultyEditor", Q_ARG(QVariant, 4));
    qml.settle();
    QQuickItem* page = childItem(pane, "sourceEditor");
    auto* area = sourceArea(pane);
    ASSERT_TRUE(page && area && page->isVisible());
    // The popup's object exists even while it is closed, so finding it is not enough; its visible
    // property decides.
    const auto completionShown = [&] {
        for (QObject* object : qml.window().findChildren<QObject*>()) {
            if (object->property("candidateRowHeight").isValid() && object->property("visible").toBool())
                return true;
        }
        return false;
    };
    // Each entry pairs a way to open a popup with a test for it being open. The completion comes
    // last because opening it types into the chart, which the two menus leave alone.
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<bool()> shown;
    } popups[] = {
        { "context menu", [&] { QMetaObject::invokeMethod(page, "openContextMenuAt", Q_ARG(QVariant, 30.0), Q_ARG(QVariant, 8.0)); },
            [&] { return page->property("contextMenuOpen").toBool(); } },
        { "bookmark menu",
            [&] {
                QMetaObject::invokeMethod(
                    area, "bookmarkMenuRequested", Q_ARG(int, 1), Q_ARG(double, 4), Q_ARG(double, 10));
            },
            [&] { return page->property("bookmarkMenuOpen").toBool(); } },
        { "completion popup",
            [&] {
                area->forceActiveFocus();
                area->setCursorPosition(16);
                qml.typeText(u"1h"_s);
                qml.key(Qt::Key_Escape);
                qml.typeText(u"["_s);
            },
            [&] { return completionShown() || controller.completionActive(); } },
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.name);
        // The round before ended with the pane hidden, so it is shown again, and navigation has to
        // be back on before a popup can open.
        pane->setVisible(true);
        qml.settle(50);
        ASSERT_TRUE(page->property("navigationVisible").toBool());
        p.open();
        ASSERT_TRUE(qml.waitUntil(p.shown, 3000)) << "opened";
        pane->setVisible(false);
        qml.settle();
        EXPECT_FALSE(page->property("navigationVisible").toBool());
        EXPECT_FALSE(area->navigationVisible());
        // Hiding the pane changes navigation, not the choice of the page, so showing it again
        // brings back the same page without a new selection.
        EXPECT_TRUE(pane->property("sourceVisible").toBool()) << "the page stays the one in place";
        EXPECT_TRUE(qml.waitUntil([&] { return !p.shown(); }, 3000)) << "closed";
    }
    pane->setVisible(true);
    qml.settle();
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(area->navigationVisible());
}
