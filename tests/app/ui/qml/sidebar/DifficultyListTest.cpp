/*
 * Writes small charts to disk, shows them in a DifficultyList inside a window, clicks through it
 * and compares rows, bookmarks, menu and dialog with the document model and the view state. Two
 * pieces of state run side by side: the model's current difficulty and the view state's active
 * editor key, and several checks depend on them differing. The fixture's helpers search the live
 * items by object name on each call, so they can be asked again after each step. open() has to
 * come first, since it fills the pointers the helpers use; tests that loop delete the holder and
 * close the document before opening again.
 */
#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include "ChartSession.h"
#include "ui/document/RecordingBridge.h"

#include <QQmlContext>
#include <QQuickWindow>

#include <algorithm>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// Collects the items of one object name that are really shown, ordered from top to bottom. A
// folded or hidden row is left out, so an empty result means that nothing of that name is on
// screen.
QList<QQuickItem*> visibleItems(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // An item's visibility in Qt Quick includes that of its parents, so a hidden item's whole
        // subtree can be skipped.
        if (!item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root);
    // Child order need not be the order on screen. Sorting by scene position lets the tests
    // compare plain lists and use first() and last() as topmost and lowest.
    std::sort(found.begin(), found.end(),
        [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    return found;
}

// The difficulty list in a harness window over the real document model and
// command service, on a chart in a temporary folder, with a real view state.
class DifficultyListTest : public QmlTest {
protected:
    // The window is larger than the 300 by 680 holder made in open(), so the clicks land inside
    // it.
    void SetUp() override
    {
        qml.window().resize(400, 700);
    }

    // The chart is loaded before the list is created, so the list starts on a complete document.
    // Calling this again replaces the three pointers without deleting the old holder, which is the
    // caller's task.
    void open(const QString& text, bool flat = false)
    {
        path = document.writeChart(u"song/maidata.txt"_s, text);
        ASSERT_TRUE(document.model->openFile(QUrl::fromLocalFile(path)));
        holder = qml.create("Item { width: 300; height: 680\n"
                            "  property alias list: list\n"
                            "  property alias state: state\n"
                            "  ViewState { id: state }\n"
                            "  DifficultyList { id: list; y: 10; width: 260; viewState: state\n"
                            "    documentSession: testDocument; commands: testCommands\n"
                            "    flatNavigation: "
            + QByteArray(flat ? "true" : "false") + " } }");
        ASSERT_TRUE(holder);
        list = holder->property("list").value<QQuickItem*>();
        state = holder->property("state").value<QObject*>();
        qml.settle(20);
    }

    // The id travels as a QVariant because an untyped parameter of a QML function has that type;
    // with a plain int argument the method would not be found.
    void openEditor(int id)
    {
        QMetaObject::invokeMethod(state, "openDifficultyEditor", Q_ARG(QVariant, id));
        qml.settle(20);
    }
    // Each group carries its id in its object name, such as difficultyGroup_5, while the rows
    // inside share one name. row() therefore looks in the group first.
    QQuickItem* group(int id) { return childItem(list, QByteArray("difficultyGroup_" + QByteArray::number(id))); }
    QQuickItem* row(int id) { return childItem(group(id), "difficultyRow"); }
    QStringList rowLabels()
    {
        QStringList labels;
        for (QQuickItem* r : visibleItems(list, u"difficultyRow"_s))
            labels << r->property("text").toString();
        return labels;
    }
    QStringList bookmarkNames()
    {
        QStringList names;
        for (QQuickItem* r : visibleItems(list, u"bookmarkRow"_s))
            names << vorlane::test::accessibleName(r);
        return names;
    }
    // An empty string stands for both a missing and a hidden fold indicator, so a test can ask for
    // "no glyph" without knowing which it is.
    QString glyph(int id)
    {
        QQuickItem* fold = childItem(row(id), "foldIndicator");
        return fold && fold->isVisible() ? fold->property("text").toString() : QString();
    }
    // The tooltip is a popup and not a visual child of the row, so it is found through the QObject
    // tree instead of childItem(). The menu and the dialog below are reached likewise.
    QObject* tip(int id) { return row(id)->findChild<QObject*>(u"difficultyRowTooltip"_s); }
    QString tooltip(int id) { return tip(id)->property("text").toString(); }
    // Null until the menu has been made; a test that lets objects be created between frames has to
    // wait for it.
    QObject* menu() { return list->findChild<QObject*>(u"addDifficultyMenu"_s); }
    QObject* dialog() { return list->findChild<QObject*>(u"removeDifficultyDialog"_s); }
    // Reads the entries through the menu's own itemAt(), in index order, so the result shows the
    // order offered to the user as well as the names.
    QStringList menuLabels()
    {
        QStringList labels;
        const int count = menu()->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(menu(), "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            labels << item->property("text").toString();
        }
        return labels;
    }
    // The buttons sit in the dialog's footer and are told apart by the choice's id, "cancel" or
    // "remove", not by their text.
    QQuickItem* dialogButton(const char* id)
    {
        return childItem(dialog()->property("footer").value<QQuickItem*>(), QByteArray("choiceDialogButton_") + id);
    }
    QString activeKey() const { return state->property("activeEditorKey").toString(); }

    // Must stay declared before the reference below, which binds to a member of it; members are
    // initialised in the order of their declaration.
    vorlane::test::ChartSession session { qml.engine() };
    vorlane::test::DocumentModelHarness& document = session.document;
    QString path;
    // The list and the state live inside this item, so deleting it leaves all three pointers
    // dangling until the next open().
    QQuickItem* holder = nullptr;
    QQuickItem* list = nullptr;
    QObject* state = nullptr;
};

const QString bookmarkedChart = u"&title=Song\n&lv_3=7\n&inote_3=1,\nE\n"
                                "&lv_5=12\n&inote_5=(120){4}1,2,3,4,\n|| [Intro] start\n1,1,1,1, || 12/4\n"
                                "2,2,2,2, ||| not\n3,3,3,3, || chorus part: hi\nE\n"_s;

} // namespace

// Clicking the row of the active difficulty toggles its bookmarks, while clicking a bookmark goes
// through the model to the editor bridge, which records the request.
TEST_F(DifficultyListTest, ActiveRowUnfoldsItsBookmarksFoldsOnClickAndABookmarkPutsTheCaretOnItsLine)
{
    open(bookmarkedChart);
    openEditor(5);
    EXPECT_EQ(rowLabels(), (QStringList { u"Advanced 7"_s, u"Master 12"_s }));
    EXPECT_EQ(bookmarkNames(), (QStringList { u"Intro, line 2"_s, u"chorus, line 5"_s }));
    EXPECT_EQ(glyph(5), u"\u25BE"_s);
    EXPECT_EQ(tooltip(5), u"Collapse bookmarks"_s);

    qml.click(row(5));
    EXPECT_TRUE(bookmarkNames().isEmpty());
    EXPECT_EQ(glyph(5), u"\u25B8"_s);
    EXPECT_EQ(tooltip(5), u"Expand bookmarks"_s);
    EXPECT_EQ(activeKey(), u"difficulty:5"_s) << "folding switches nothing";

    qml.click(row(5));
    ASSERT_EQ(bookmarkNames().size(), 2);

    // The editor is asked for the line on the next turn, once the difficulty is current.
    vorlane::test::RecordingBridge bridge;
    // The bridge is a local that dies before the fixture's document does, so the slot is cleared
    // again below, ahead of the assertions that could leave the test early.
    document.bridgeSlot = &bridge;
    // Makes the model's current difficulty 3 while the rows of 5 stay unfolded, so the click on
    // the bookmark has to switch the difficulty back as well as ask for the line.
    document.model->selectDifficulty(3);
    qml.settle(20);
    QQuickItem* chorus = visibleItems(list, u"bookmarkRow"_s).last();
    EXPECT_EQ(childItem(chorus, "bookmarkTitle")->property("text").toString(), u"chorus"_s);
    EXPECT_EQ(childItem(chorus, "lineNumber")->property("text").toString(), u"5"_s);
    qml.click(chorus);
    qml.settle(20);
    document.bridgeSlot = nullptr;
    EXPECT_EQ(document.model->currentDifficultyId(), 5);
    ASSERT_EQ(bridge.reveals.size(), 1);
    EXPECT_EQ(bridge.reveals.first().mid(0, 4), (QList<int> { 5, 1, 5, 1 }));
}

// Runs the same story in both forms of the list: a click on a row that is not active opens its
// editor, and a click on an active row with bookmarks folds or unfolds it.
TEST_F(DifficultyListTest, RowStatesFollowTheActiveEditorAndTheOverlayPage)
{
    for (const bool flat : { false, true }) {
        SCOPED_TRACE(flat ? "flat" : "sectioned");
        open(bookmarkedChart, flat);
        // The metadata editor in front: the current difficulty is not highlighted.
        QMetaObject::invokeMethod(state, "openMetadataEditor");
        qml.settle(20);
        EXPECT_FALSE(row(5)->property("selected").toBool());
        EXPECT_EQ(glyph(5), u"\u25B8"_s) << "not active, with bookmarks";
        EXPECT_EQ(glyph(3), QString()) << "no bookmarks, no glyph";
        EXPECT_EQ(tooltip(5), u"Master 12"_s);
        EXPECT_TRUE(bookmarkNames().isEmpty());
        qml.click(row(5));
        EXPECT_EQ(activeKey(), u"difficulty:5"_s) << "a row that is not active opens its editor";
        EXPECT_TRUE(row(5)->property("selected").toBool());
        EXPECT_EQ(bookmarkNames().size(), 2) << "never toggled: unfolded while active";

        // Active without bookmarks: highlighted, no glyph, the click activates again.
        qml.click(row(3));
        EXPECT_EQ(activeKey(), u"difficulty:3"_s);
        EXPECT_EQ(glyph(3), QString());
        EXPECT_EQ(tooltip(3), u"Advanced 7"_s);
        // Without bookmarks there is nothing to fold, so a second click must leave the same editor
        // active.
        qml.click(row(3));
        EXPECT_EQ(activeKey(), u"difficulty:3"_s);

        // A fold survives a trip to another difficulty.
        qml.click(row(5));
        // Difficulty 3 was active, so the first click merely activated 5; this second one folds
        // it.
        qml.click(row(5));
        EXPECT_EQ(glyph(5), u"\u25B8"_s);
        qml.click(row(3));
        qml.click(row(5));
        EXPECT_TRUE(bookmarkNames().isEmpty());
        EXPECT_EQ(glyph(5), u"\u25B8"_s);
        // The click before made 5 active and kept its fold, so this one unfolds it.
        qml.click(row(5));
        EXPECT_EQ(bookmarkNames().size(), 2);

        // An overlay page in front: nothing is active and a click opens the editor.
        list->setProperty("overlayActive", true);
        qml.settle(20);
        EXPECT_FALSE(row(5)->property("selected").toBool());
        EXPECT_TRUE(bookmarkNames().isEmpty());
        EXPECT_EQ(tooltip(5), u"Master 12"_s);
        // Moves the active key away from difficulty 5 first; otherwise the check after the click
        // would hold even if the click did nothing.
        QMetaObject::invokeMethod(state, "openMetadataEditor");
        qml.click(row(5));
        EXPECT_EQ(activeKey(), u"difficulty:5"_s);
        // The key names difficulty 5 again, but the overlay is still in front, so the row does not
        // count as active and stays folded.
        EXPECT_TRUE(bookmarkNames().isEmpty());
        // The list goes before its document, and the next pass builds both anew.
        delete holder;
        document.model->closeDocument();
    }
}

// Pins the sizes of the sectioned and the flat form and which header controls each shows, then the
// badge's colour in a dark and a light theme.
TEST_F(DifficultyListTest, HeaderFormsRowGeometryAndBadges)
{
    struct Form {
        bool flat;
        double headerHeight;
        double rowHeight;
        double bookmarkHeight;
        double spacing;
    };
    for (const Form form : { Form { false, 30, 30, 26, 0 }, Form { true, 36, 36, 32, 2 } }) {
        SCOPED_TRACE(form.flat ? "flat" : "sectioned");
        open(u"&lv_5=12\n&inote_5=1,\n|| [A very long bookmark title that elides]\n"_s + u"1,\n"_s.repeated(1200)
                + u"|| [late]\nE\n"_s,
            form.flat);
        openEditor(5);
        EXPECT_DOUBLE_EQ(childItem(list, "difficultyListHeader")->height(), form.headerHeight);
        EXPECT_DOUBLE_EQ(row(5)->height(), form.rowHeight);
        EXPECT_DOUBLE_EQ(list->property("spacing").toDouble(), form.spacing);
        EXPECT_EQ(childItem(list, "addDifficultyRow")->isVisible(), form.flat);
        if (form.flat) {
            // One plus: the text's own, no add icon before it.
            QQuickItem* addRow = childItem(list, "addDifficultyRow");
            EXPECT_EQ(childItem(addRow, "navRowLabel")->property("text").toString(), u"+ Add Diff."_s);
            EXPECT_FALSE(childItem(addRow, "navRowIcon")->isVisible());
        }
        EXPECT_EQ(childItem(list, "difficultySectionCaption")->isVisible(), !form.flat);
        EXPECT_EQ(childItem(list, "addDifficultyButton")->isVisible(), !form.flat);
        EXPECT_EQ(childItem(list, "flatRemoveDifficultyButton")->isVisible(), form.flat);
        // Fold glyph at 8, swatch at 22, label from 38 on every row.
        EXPECT_DOUBLE_EQ(childItem(row(5), "foldIndicator")->x(), 8);
        EXPECT_DOUBLE_EQ(childItem(row(5), "difficultySwatch")->x(), 22);
        EXPECT_DOUBLE_EQ(row(5)->property("leftPadding").toDouble(), 38);

        const QList<QQuickItem*> bookmarks = visibleItems(list, u"bookmarkRow"_s);
        ASSERT_EQ(bookmarks.size(), 2);
        EXPECT_DOUBLE_EQ(bookmarks.first()->height(), form.bookmarkHeight);
        QQuickItem* shortBadge = childItem(bookmarks.first(), "lineBadge");
        QQuickItem* longBadge = childItem(bookmarks.last(), "lineBadge");
        EXPECT_EQ(childItem(bookmarks.last(), "lineNumber")->property("text").toString(), u"1203"_s);
        EXPECT_DOUBLE_EQ(shortBadge->width(), 18) << "one digit: the minimum";
        // Above the minimum the badge follows its number, with 10 added to the text's own width.
        EXPECT_DOUBLE_EQ(longBadge->width(),
            childItem(bookmarks.last(), "lineNumber")->property("implicitWidth").toDouble() + 10);
        EXPECT_GT(longBadge->width(), 18);
        QQuickItem* title = childItem(bookmarks.first(), "bookmarkTitle");
        // The title starts 6 after the badge, at 24 for the minimum badge of 18, so a wider badge
        // pushes it to the right.
        EXPECT_DOUBLE_EQ(title->x(), shortBadge->width() + 6);
        EXPECT_TRUE(title->property("truncated").toBool()) << "a long title is elided";
        delete holder;
        document.model->closeDocument();
    }
    // The badge's fill: the accent at alpha 56 in a dark theme, 32 in a light one.
    open(bookmarkedChart);
    openEditor(5);
    QQuickItem* badge = childItem(visibleItems(list, u"bookmarkRow"_s).first(), "lineBadge");
    // One step of an 8-bit alpha is about 0.0039, so a tolerance of 0.001 already tells 56 from 55
    // or 57.
    EXPECT_NEAR(vorlane::test::toColor(badge->property("color")).alphaF(), 56.0 / 255, 1e-3);
    // A bare object with the properties the theme is given as its preferences, set to light.
    QObject* light = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: false\nproperty string activeThemeToken: \"light\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    qml.theme()->setProperty("preferences", QVariant::fromValue(light));
    qml.settle(20);
    // Stops here if the theme did not turn light, as the next check would then measure the dark
    // one again.
    ASSERT_FALSE(qml.theme()->property("darkTheme").toBool());
    // The same badge item is read once more, so its colour has to follow the theme without the
    // list being rebuilt.
    EXPECT_NEAR(vorlane::test::toColor(badge->property("color")).alphaF(), 32.0 / 255, 1e-3);
}

// Follows one chart through the add menu, a cancelled removal, a confirmed removal and an
// addition. The steps build on each other: what the menu offers at the end depends on the
// difficulty removed before.
TEST_F(DifficultyListTest, AddMenuOffersTheMissingOnesAndRemovalAsksFirst)
{
    // The menu is made between frames, as in the program's window, and its
    // rows still come in the ids' order.
    qml.incubateBetweenFrames();
    // Difficulties 4, 5 and 6 exist, which leaves 1, 2, 3 and 7 for the menu: Easy, Basic,
    // Advanced and Utage.
    open(u"&title=Song\n&lv_4=10\n&inote_4=1,\nE\n&lv_5=13+\n&des_5=Me\n&inote_5=2,\nE\n"
         "&lv_6=14\n&inote_6=3,\nE\n"_s);
    document.model->selectDifficulty(5);
    openEditor(5);
    EXPECT_EQ(rowLabels(), (QStringList { u"Expert 10"_s, u"Master 13+"_s, u"Re:Master 14"_s }));
    ASSERT_TRUE(qml.waitUntil([&] { return menu() != nullptr; }, 5000));

    // The sectioned form opens the menu on the list's top-left corner.
    qml.click(childItem(list, "addDifficultyButton"));
    ASSERT_TRUE(qml.waitUntil([&] { return menu()->property("opened").toBool(); }, 5000));
    EXPECT_TRUE(list->property("popupActive").toBool());
    EXPECT_EQ(menuLabels(), (QStringList { u"Easy"_s, u"Basic"_s, u"Advanced"_s, u"Utage"_s }));
    ASSERT_TRUE(vorlane::test::placedPopup(menu()));
    QQuickItem* menuItem = menu()->property("contentItem").value<QQuickItem*>();
    // The content begins one top padding below the popup's edge, so this distance equals the
    // padding exactly when the menu's top lies on the list's top.
    EXPECT_NEAR(menuItem->mapToItem(list, QPointF()).y(), menu()->property("topPadding").toDouble(), 1);
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(list->property("popupActive").toBool()) << "false as soon as it starts to close";

    // Escape in the confirmation: nothing changes.
    const QString before = document.model->chartText();
    qml.click(childItem(list, "removeDifficultyButton"));
    ASSERT_TRUE(qml.waitUntil([&] { return dialog()->property("opened").toBool(); }, 5000));
    EXPECT_TRUE(list->property("popupActive").toBool());
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog()->property("visible").toBool(); }, 5000));
    EXPECT_EQ(rowLabels().size(), 3);
    EXPECT_FALSE(list->property("popupActive").toBool());

    // OK removes the difficulty current when it is pressed.
    qml.click(childItem(list, "removeDifficultyButton"));
    ASSERT_TRUE(vorlane::test::placedPopup(dialog()));
    QQuickItem* cancel = dialogButton("cancel");
    QQuickItem* ok = dialogButton("remove");
    ASSERT_TRUE(cancel && ok);
    EXPECT_LT(cancel->mapToScene({}).x(), ok->mapToScene({}).x()) << "Cancel left, OK right";
    EXPECT_TRUE(ok->property("emphasized").toBool());
    qml.click(ok);
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog()->property("visible").toBool(); }, 5000));
    EXPECT_EQ(rowLabels(), (QStringList { u"Expert 10"_s, u"Re:Master 14"_s }));
    // Of the remaining 4 and 6, the one after the removed 5 becomes current.
    EXPECT_EQ(document.model->currentDifficultyId(), 6);
    const QString text = document.workspace.state().renderedText;
    // The designer field has to go along with level and notes, or a later addition of 5 would find
    // a leftover.
    for (const char* field : { "&lv_5", "&des_5", "&inote_5" })
        EXPECT_FALSE(text.contains(QLatin1String(field))) << field;
    EXPECT_NE(text, before);

    // Adding opens the new difficulty's editor.
    qml.click(childItem(list, "addDifficultyButton"));
    ASSERT_TRUE(qml.waitUntil([&] { return menu()->property("opened").toBool(); }, 5000));
    // With 5 removed the menu offers 1, 2, 3, 5 and 7, so index 4, counted from zero, is Utage;
    // before the removal it was index 3.
    QQuickItem* utage = vorlane::test::menuEntry(menu(), 4);
    ASSERT_TRUE(utage);
    EXPECT_EQ(utage->property("difficultyId").toInt(), 7) << "each entry with its swatch";
    qml.click(utage);
    EXPECT_FALSE(list->property("popupActive").toBool()) << "the pick closes the menu";
    ASSERT_TRUE(qml.waitUntil([&] { return !menu()->property("visible").toBool(); }, 5000));
    EXPECT_EQ(activeKey(), u"difficulty:7"_s);
    // A new difficulty has no level yet, so its label is the bare name.
    EXPECT_EQ(rowLabels().last(), u"Utage"_s);
    EXPECT_TRUE(row(7)->property("selected").toBool());
    EXPECT_TRUE(document.fileText(u"song/maidata.txt"_s).contains(u"&inote_7="_s)) << "the new section is saved";
}

// Covers a chart with no difficulties, a full one and one with a blank level, each in both forms:
// adding needs a free id, removing needs something to remove.
TEST_F(DifficultyListTest, EdgeChartsEnableAddAndRemoveByWhatTheChartHas)
{
    struct Case {
        const char* name;
        QString text;
        QStringList rows;
        bool addEnabled;
        bool removeEnabled;
    };
    QString allSeven = u"&title=All\n"_s;
    // Each marker in the text takes the same id, so 7 yields "&lv_7=7" and "&inote_7=1,".
    for (int id = 7; id >= 1; --id) // written out of order: the rows still follow the ids
        allSeven += u"&lv_%1=%1\n&inote_%1=1,\nE\n"_s.arg(id);
    const Case cases[] = {
        { "none", u"&title=Empty\n"_s, {}, true, false },
        { "all seven", allSeven,
            { u"Easy 1"_s, u"Basic 2"_s, u"Advanced 3"_s, u"Expert 4"_s, u"Master 5"_s, u"Re:Master 6"_s,
                u"Utage 7"_s },
            false, true },
        { "blank level", u"&lv_5=  \n&inote_5=1,\nE\n&lv_2=3\n&inote_2=1,\nE\n"_s, { u"Basic 3"_s, u"Master"_s },
            true, true },
    };
    for (const Case& c : cases) {
        for (const bool flat : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (flat ? " flat" : " sectioned"));
            open(c.text, flat);
            EXPECT_EQ(rowLabels(), c.rows);
            EXPECT_EQ(childItem(list, flat ? "addDifficultyRow" : "addDifficultyButton")->isEnabled(), c.addEnabled);
            EXPECT_EQ(childItem(list, flat ? "flatRemoveDifficultyButton" : "removeDifficultyButton")->isEnabled(),
                c.removeEnabled);
            // With no rows at all the menu must offer the seven names in order, and this is the
            // case that opens it.
            if (c.rows.isEmpty()) {
                qml.click(childItem(list, flat ? "addDifficultyRow" : "addDifficultyButton"));
                ASSERT_TRUE(qml.waitUntil([&] { return menu()->property("opened").toBool(); }, 5000));
                EXPECT_EQ(menuLabels(),
                    (QStringList { u"Easy"_s, u"Basic"_s, u"Advanced"_s, u"Expert"_s, u"Master"_s, u"Re:Master"_s,
                        u"Utage"_s }));
                if (flat) {
                    ASSERT_TRUE(vorlane::test::placedPopup(menu()));
                    QQuickItem* addRow = childItem(list, "addDifficultyRow");
                    const QPointF below = addRow->mapToScene(QPointF(0, addRow->height()));
                    EXPECT_NEAR(menu()->property("contentItem").value<QQuickItem*>()->mapToScene({}).y(),
                        below.y() + menu()->property("topPadding").toDouble(), 1) << "drops from the row";
                }
                qml.key(Qt::Key_Escape);
                // Gives the menu time to close before its holder is deleted.
                qml.settle(200);
            }
            delete holder;
            document.model->closeDocument();
        }
    }
}

// When the model refuses an addition, the list must not go on to open an editor for a difficulty
// that does not exist: no new row, no new tab and the same active key.
TEST_F(DifficultyListTest, ARefusedAdditionOpensNoEditor)
{
    open(u"&title=Song\n&lv_5=12\n&inote_5=1,\nE\n"_s);
    openEditor(5);
    // The metadata's other fields as last edited do not parse.
    document.model->setMetadataExtraText(u"not a field"_s);
    qml.click(childItem(list, "addDifficultyButton"));
    ASSERT_TRUE(qml.waitUntil([&] { return menu()->property("opened").toBool(); }, 5000));
    // Just 5 exists, so the first entry is Easy with id 1, whose tab the last check looks for.
    QQuickItem* easy = vorlane::test::menuEntry(menu(), 0);
    ASSERT_TRUE(easy);
    qml.click(easy);
    EXPECT_EQ(activeKey(), u"difficulty:5"_s);
    EXPECT_EQ(rowLabels(), QStringList { u"Master 12"_s });
    EXPECT_FALSE(state->property("openEditorTabs").toStringList().contains(u"difficulty:1"_s));
}

// Uses picture markup as both a level and a bookmark title. A label that rendered it as rich text
// would ask the local server for the picture, and the server records its requests.
TEST_F(DifficultyListTest, MarkupInLevelsAndBookmarkTitlesFetchesNothing)
{
    const vorlane::test::ServedPicture picture;
    // Without a listening server no request could arrive, and the final check would pass for
    // nothing.
    ASSERT_TRUE(picture.listening);
    const QString& img = picture.markup;
    for (const bool flat : { false, true }) {
        SCOPED_TRACE(flat ? "flat" : "sectioned");
        open(u"&lv_5=%1\n&inote_5=1,\n|| [%1]\nE\n"_s.arg(img), flat);
        openEditor(5);
        // The label keeps the markup literally, as plain characters.
        EXPECT_EQ(rowLabels(), QStringList { u"Master "_s + img });
        ASSERT_EQ(visibleItems(list, u"bookmarkRow"_s).size(), 1);
        EXPECT_EQ(bookmarkNames(), QStringList { img + u", line 2"_s });
        // Both tooltips shown: the row's label and the bookmark's.
        QMetaObject::invokeMethod(state, "openMetadataEditor");
        // With the metadata editor in front the row is not active, so its tooltip shows the label
        // with the markup; on the active row it would offer to collapse the bookmarks.
        qml.hover(row(5));
        qml.settle(900);
        EXPECT_TRUE(tip(5)->property("opened").toBool());
        // Bookmark rows are shown for the active difficulty, so its editor comes back before the
        // pointer moves onto one.
        openEditor(5);
        qml.hover(visibleItems(list, u"bookmarkRow"_s).first());
        qml.settle(300);
        qml.leave();
        delete holder;
        document.model->closeDocument();
    }
    // Checked after both passes, so a request made late by the first form is caught too.
    EXPECT_TRUE(picture.server.requests().isEmpty());
}
