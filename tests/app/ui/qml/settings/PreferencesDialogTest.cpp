/*
 * Checks the settings dialog and its picture cards on live QML items: geometry, colours, focus,
 * translation and the values that reach the stored profile. The cards are tested alone in a row,
 * then the dialog over real view models that come with the shared fixture. A dialog test usually
 * opens it, acts on a part found by object name, lets the window settle and compares the item with
 * the model or with storedUi(). The settling matters, because layout follows a resize or a pick
 * only once events have been processed. A derived fixture starts from a profile with unusual
 * values.
 */
#include "PreferencesFixture.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QJSValue>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// A QML var property that holds a JavaScript array can arrive as a QVariant around a QJSValue,
// which toList() alone would turn into an empty list. Such a value is converted to a plain variant
// first.
QVariantList listOf(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant().toList()
                                                                 : value.toList();
}

// A row without the field gives an empty string and is not skipped, so index i of the result stays
// row i of the options. pick() relies on this when it turns a label's position into the index it
// activates.
QStringList fieldOf(const QVariant& rows, const QString& field)
{
    QStringList values;
    for (const QVariant& row : listOf(rows))
        values.append(row.toMap().value(field).toString());
    return values;
}

// Both picture cards side by side at their implicit widths.
class PictureCardTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(900, 400);
        // Each kind of card appears once selected and once unselected, so both looks can be
        // compared without changing a property. The four cards share one click counter.
        root = qml.create(R"(Row {
    property alias previewRight: previewRight
    property alias previewLeft: previewLeft
    property alias standard: standard
    property alias classic: classic
    property int clicks: 0
    spacing: 10
    PreviewPositionCard { id: previewRight; previewOnLeft: false; selected: true; onClicked: clicks += 1 }
    PreviewPositionCard { id: previewLeft; previewOnLeft: true; selected: false; onClicked: clicks += 1 }
    SidebarModeCard { id: standard; classic: false; selected: false; onClicked: clicks += 1 }
    SidebarModeCard { id: classic; classic: true; selected: true; onClicked: clicks += 1 }
})");
        ASSERT_NE(root, nullptr);
    }

    QQuickItem* card(const char* name) { return root->property(name).value<QQuickItem*>(); }
    // The position is relative to the item's own parent, not to the window. The miniature's 12, 12
    // is thus its inset in the card, and the circle's 4, 10.71 is its place in the circle area.
    static QRectF rectOf(QQuickItem* item) { return QRectF(item->x(), item->y(), item->width(), item->height()); }

    QQuickItem* root = nullptr;
};

} // namespace

TEST_F(PictureCardTest, MiniaturesMatchTheWorkedExamples)
{
    // The figures follow from the miniature's width. For 156 the height is 156 × 10 / 16 = 97.5
    // and the sidebar 0.14 × 156 = 21.84. The circle is 56.08 − 8 = 48.08 across and centred in
    // its area at (69.5 − 48.08) / 2 = 10.71. On the sidebar card, the navigation column is 0.2 ×
    // 176 = 35.2 wide, and both statistics grids end at 104.
    const struct {
        const char* card;
        const char* part;
        QRectF rect; // x, y, width, height within the miniature
    } cases[] = {
        { "previewRight", "miniature", { 12, 12, 156, 97.5 } },
        { "previewRight", "sidebarBar", { 5, 14, 21.84, 78.5 } },
        { "previewRight", "previewPane", { 94.92, 14, 56.08, 78.5 } },
        { "previewRight", "editorPane", { 30.84, 14, 56.08, 78.5 } },
        { "previewLeft", "previewPane", { 30.84, 14, 56.08, 78.5 } },
        { "previewLeft", "editorPane", { 94.92, 14, 56.08, 78.5 } },
        { "previewLeft", "previewCircleArea", { 0, 0, 56.08, 69.5 } },
        { "previewLeft", "previewCircle", { 4, 10.71, 48.08, 48.08 } },
        { "previewLeft", "controlGrid", { 4, 73.5, 48.08, 5 } },
        { "standard", "miniature", { 12, 12, 176, 110 } },
        { "standard", "navigationColumn", { 6, 6, 35.2, 98 } },
        { "standard", "sidebarPanel", { 9, 0, 26.2, 98 } },
        { "classic", "sidebarPanel", { 0, 0, 35.2, 98 } },
        { "standard", "statisticsGrid", { 66.88, 98, 97.12, 6 } },
        { "classic", "statisticsGrid", { 66.88, 92, 97.12, 12 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.card) + "/" + c.part);
        QQuickItem* part = childItem(card(c.card), c.part);
        ASSERT_NE(part, nullptr);
        const QRectF r = rectOf(part);
        EXPECT_NEAR(r.x(), c.rect.x(), 0.01);
        EXPECT_NEAR(r.y(), c.rect.y(), 0.01);
        EXPECT_NEAR(r.width(), c.rect.width(), 0.01);
        EXPECT_NEAR(r.height(), c.rect.height(), 0.01);
    }
    // A card asks for its miniature's height plus 46: 97.5 + 46 = 143.5 and 110 + 46 = 156.
    EXPECT_DOUBLE_EQ(card("previewRight")->implicitHeight(), 143.5);
    EXPECT_DOUBLE_EQ(card("standard")->implicitHeight(), 156.0);
    // The two sidebar modes swap parts: the rail belongs to the standard card, whose panel starts
    // 9 px further in, and the footer to the classic one.
    EXPECT_TRUE(childItem(card("standard"), "activityRail")->isVisible());
    EXPECT_FALSE(childItem(card("classic"), "activityRail")->isVisible());
    EXPECT_FALSE(childItem(card("standard"), "panelFooter")->isVisible());
    EXPECT_TRUE(childItem(card("classic"), "panelFooter")->isVisible());
    EXPECT_DOUBLE_EQ(childItem(card("standard"), "fifthLine")->x(), 8.0);
    EXPECT_DOUBLE_EQ(childItem(card("classic"), "fifthLine")->x(), 4.0);
    // The captions: 10 px above the bottom on the preview card, 9 px on the sidebar card.
    const struct {
        const char* card;
        const char* text;
        double gap;
    } captions[] = { { "previewRight", "Editor | Preview", 10 }, { "previewLeft", "Preview | Editor", 10 },
        { "standard", "Standard", 9 }, { "classic", "Classic (1.x)", 9 } };
    for (const auto& c : captions) {
        QQuickItem* caption = childItem(card(c.card), "caption");
        EXPECT_EQ(caption->property("text").toString(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(card(c.card)->height() - caption->y() - caption->height(), c.gap);
    }
    // The ratio holds at any width, and the height follows it.
    card("standard")->setWidth(120);
    qml.settle();
    // A width of 120 less the inset of 12 on each side leaves 96, so the miniature is 60 high and
    // the card asks for 106.
    EXPECT_DOUBLE_EQ(childItem(card("standard"), "miniature")->height(), 96 * 10.0 / 16);
    EXPECT_DOUBLE_EQ(card("standard")->implicitHeight(), 96 * 10.0 / 16 + 46);
}

TEST_F(PictureCardTest, FillBorderAndFocusFollowTheStatesInOrder)
{
    // Expected colours are read from the theme in effect, for example Theme.colors.state.hover, so
    // the test holds whichever palette is active.
    auto role = [&](const char* group, const char* name) {
        return toColor(qml.evaluate(QByteArray("Theme.colors.") + group + "." + name));
    };
    auto fill = [&](const char* name) { return toColor(childItem(card(name), "cardBackground")->property("color")); };
    // The border is a grouped property, an object of its own, so it is fetched as a QObject before
    // its width and colour can be read. Returning them as a pair lets one comparison cover both.
    auto border = [&](const char* name) {
        QObject* b = childItem(card(name), "cardBackground")->property("border").value<QObject*>();
        return std::pair(b->property("width").toInt(), toColor(b->property("color")));
    };
    // Press and release are sent apart, with a settle between, because the pressed fill exists
    // only while the button is down. Releasing at the same point completes a click, so each call
    // adds one to the shared counter.
    auto pressAndRelease = [&](const char* name, const QColor& whilePressed) {
        const QPoint at = card(name)->mapToScene(QPointF(20, 20)).toPoint();
        QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, at);
        qml.settle();
        EXPECT_EQ(fill(name), whilePressed) << name << " pressed";
        QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, at);
        qml.settle();
    };
    // Each kind of card: its selected and its unselected card, and the card
    // from which Tab reaches the unselected one.
    const struct {
        const char* selected;
        const char* unselected;
        const char* tabFrom;
    } kinds[] = {
        { "previewRight", "previewLeft", "previewRight" },
        { "classic", "standard", "previewLeft" },
    };
    int clicks = 0;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.unselected);
        EXPECT_EQ(fill(k.selected), role("state", "selected"));
        EXPECT_EQ(fill(k.unselected), role("background", "control"));
        EXPECT_EQ(border(k.selected), std::pair(2, role("accent", "primary")));
        EXPECT_EQ(border(k.unselected), std::pair(1, role("border", "control")));

        // A selected card keeps its fill while hovered and pressed; others show the state.
        qml.hover(card(k.selected));
        EXPECT_EQ(fill(k.selected), role("state", "selected"));
        pressAndRelease(k.selected, role("state", "selected"));
        qml.hover(card(k.unselected));
        EXPECT_EQ(fill(k.unselected), role("state", "hover"));
        pressAndRelease(k.unselected, role("state", "pressed"));
        // One click came from each of the two calls above; a selected card reports its click too.
        clicks += 2;
        EXPECT_EQ(root->property("clicks").toInt(), clicks);
        // A click does not take the focus.
        EXPECT_FALSE(card(k.unselected)->hasActiveFocus());
        // The pointer has to leave first, or the hover fill would still cover the plain fill
        // expected below.
        qml.leave();

        // Tab does, and the focused unselected card draws the accent border on its plain fill.
        card(k.tabFrom)->forceActiveFocus(Qt::TabFocusReason);
        // The focus is put on the preceding card and moved by a real key press, which also proves
        // the tab order between the two cards.
        qml.key(Qt::Key_Tab);
        ASSERT_TRUE(card(k.unselected)->hasActiveFocus());
        EXPECT_EQ(border(k.unselected), std::pair(2, role("accent", "primary")));
        EXPECT_EQ(fill(k.unselected), role("background", "control"));
        qml.key(Qt::Key_Space);
        // Space counts as a click as well, so the counter stands at 3 after the first kind and at
        // 6 after the second.
        EXPECT_EQ(root->property("clicks").toInt(), ++clicks);
    }
}

namespace {

// The dialog over the real view models in a window that leaves it its full 960 × 700.
class PreferencesDialogTest : public vorlane::test::PreferencesQmlTest {
protected:
    // The window gets its size before the scene is created, so no test starts out with the narrow
    // metrics. The wrapper counts completionSettingsClosed signals in closedSignals, where a test
    // can read them after the dialog has gone.
    void SetUp() override
    {
        PreferencesQmlTest::SetUp();
        qml.window().resize(1100, 800);
        qml.settle();
        QQuickItem* scene = createScene(R"(Item {
    property alias dialog: dialog
    property int closedSignals: 0
    PreferencesDialog {
        id: dialog
        preferencesModel: testPreferencesModel
        previewSettings: testPreviewSettings
        shortcuts: testShortcuts
        preferences: testWorkbench
        appBackground: testBackground
        onCompletionSettingsClosed: closedSignals += 1
    }
})");
        ASSERT_NE(scene, nullptr);
        root = scene;
        dialog = scene->property("dialog").value<QObject*>();
        ASSERT_NE(dialog, nullptr);
    }

    // Calls the named opening method and waits until the dialog is fully open. An invalid argument
    // means a call without parameters; the two forms are separate because invokeMethod matches the
    // number of arguments. A QML function with an untyped parameter takes it as a QVariant, hence
    // the Q_ARG type.
    void open(const char* method = "open", const QVariant& argument = QVariant())
    {
        if (argument.isValid())
            QMetaObject::invokeMethod(dialog, method, Q_ARG(QVariant, argument));
        else
            QMetaObject::invokeMethod(dialog, method);
        ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }));
    }
    // Waits until the dialog is no longer visible, then settles once more so that work queued by
    // the closing is done before the caller reads results or opens it again.
    void close()
    {
        QMetaObject::invokeMethod(dialog, "reject");
        ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
        qml.settle(20);
    }
    // Searches from the dialog's content item at each call, so after a change of palette or page
    // the caller gets the item that exists now.
    QQuickItem* part(const char* name)
    {
        return childItem(dialog->property("contentItem").value<QQuickItem*>(), name);
    }
    QString title() { return part("preferencesPageTitle")->property("text").toString(); }
    int pageIndex() const { return dialog->property("currentPageIndex").toInt(); }
    // The index is the one currentPageIndex uses: 0 to 4 are the pages in the navigation and 5 is
    // About, whose object name follows another pattern. There is no range check, so callers must
    // stay within 0 to 5.
    QQuickItem* entry(int index)
    {
        static const char* names[] = { "preferencesNavigation_interface", "preferencesNavigation_editor",
            "preferencesNavigation_background", "preferencesNavigation_performance",
            "preferencesNavigation_shortcuts", "preferencesAboutButton" };
        return part(names[index]);
    }
    QObject* combo(const char* row) { return part(row)->property("combo").value<QObject*>(); }
    // Chooses the option with this label in a settings combo, as a user's pick does.
    void pick(const char* row, const QString& label)
    {
        // Emits the combo's activated signal without opening its popup. The signal does not itself
        // move currentIndex, so a displayed text that changes afterwards shows that the value went
        // through the model and back. The label must be in the language shown at that moment; an
        // unknown label fails the test and activates nothing.
        QObject* box = combo(row);
        const QStringList labels = fieldOf(part(row)->property("options"), u"label"_s);
        const int index = int(labels.indexOf(label));
        ASSERT_GE(index, 0) << label.toStdString();
        QMetaObject::invokeMethod(box, "activated", Q_ARG(int, index));
        qml.settle();
    }

    // Scrolls the page so that the item shows, as a user would before clicking it.
    void reveal(QQuickItem* item, const char* page)
    {
        // The page's contentItem is the Flickable, and the Flickable's own contentItem is the
        // moving surface. Positions are measured on that surface, so they do not depend on the
        // current scroll.
        auto* flick = part(page)->property("contentItem").value<QQuickItem*>();
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        const double top = item->mapToItem(content, QPointF()).y();
        // Brings the item's top to the top of the view unless the page ends first. With content
        // 1000 high, a view of 600 and an item at 700, the offset is min(700, 400) = 400. Content
        // that fits gives a maximum of 0.
        const double maximum = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
        flick->setProperty("contentY", std::min(top, maximum));
        qml.settle();
    }

    QQuickItem* root = nullptr;
    QObject* dialog = nullptr;
};

} // namespace

TEST_F(PreferencesDialogTest, MetricsNarrowBelow650)
{
    // The dialog is 48 narrower than the window up to its limit of 960: 688 gives 640 and 698
    // gives 650. These two rows bracket the switch of metrics, and 650 itself already has the wide
    // ones.
    const struct {
        int windowWidth;
        double dialogWidth, sidebar, label, margin;
    } cases[] = { { 688, 640, 140, 120, 18 }, { 698, 650, 180, 140, 32 }, { 1100, 960, 180, 140, 32 } };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        qml.window().resize(c.windowWidth, 800);
        qml.settle(50);
        EXPECT_DOUBLE_EQ(dialog->property("width").toDouble(), c.dialogWidth);
        EXPECT_DOUBLE_EQ(dialog->property("height").toDouble(), 700);
        EXPECT_DOUBLE_EQ(dialog->property("sidebarWidth").toDouble(), c.sidebar);
        EXPECT_DOUBLE_EQ(part("preferencesNavigation")->width(), c.sidebar);
        // The content fills what the sidebar and the two margins leave: 640 − 140 − 36 = 464 in
        // the narrow dialog and 960 − 180 − 64 = 716 in the full one.
        EXPECT_DOUBLE_EQ(part("preferencesContent")->x(), c.sidebar + c.margin);
        EXPECT_DOUBLE_EQ(part("preferencesContent")->width(), c.dialogWidth - c.sidebar - 2 * c.margin);
        EXPECT_DOUBLE_EQ(childItem(part("preferencesUiScaleCombo"), "comboLabel")->width(), c.label);
    }
    // The hairline is one device pixel; the version caption sits under About.
    EXPECT_DOUBLE_EQ(part("preferencesNavigationSeparator")->width(), 1.0 / qml.window().devicePixelRatio());
    EXPECT_GT(part("preferencesVersion")->mapToScene(QPointF()).y(),
        part("preferencesAboutButton")->mapToScene(QPointF()).y());
    EXPECT_TRUE(part("preferencesVersion")->property("text").toString().startsWith(u"Version: "_s));
}

TEST_F(PreferencesDialogTest, NavigationWrapsAndMovesFocusByKeyOnly)
{
    open();
    // An index below the first page wraps round to the last entry, so −1 leads to About.
    QMetaObject::invokeMethod(dialog, "focusPage", Q_ARG(QVariant, -1));
    qml.settle();
    EXPECT_EQ(pageIndex(), 5);
    EXPECT_TRUE(part("preferencesAboutButton")->hasActiveFocus());
    EXPECT_EQ(title(), u"About"_s);

    // Covers a step past both ends, steps in the middle and the jumps by Home and End. The last
    // row has to end on entry 5, because the click check after the loop expects the focus to be
    // still there.
    const struct {
        int from;
        int key;
        int to;
    } moves[] = { { 0, Qt::Key_Up, 5 }, { 5, Qt::Key_Down, 0 }, { 2, Qt::Key_Down, 3 }, { 3, Qt::Key_Up, 2 },
        { 3, Qt::Key_Home, 0 }, { 1, Qt::Key_End, 5 }, { 4, Qt::Key_Down, 5 } };
    const QStringList titles { u"Interface"_s, u"Editor"_s, u"Background"_s, u"Performance"_s, u"Shortcuts"_s,
        u"About"_s };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.from * 100 + m.key);
        QMetaObject::invokeMethod(dialog, "focusPage", Q_ARG(QVariant, m.from));
        qml.settle();
        ASSERT_TRUE(entry(m.from)->hasActiveFocus());
        qml.key(m.key);
        EXPECT_EQ(pageIndex(), m.to);
        EXPECT_TRUE(entry(m.to)->hasActiveFocus());
        EXPECT_EQ(title(), titles.at(m.to));
        // All six entries are checked, so the entry that was left must also have lost its mark.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(entry(i)->property("selected").toBool(), i == m.to);
    }
    // A click shows the page and leaves the focus where it was.
    qml.click(entry(1));
    // The page changes while the keyboard focus stays on About, where the last key move put it.
    EXPECT_EQ(pageIndex(), 1);
    EXPECT_TRUE(entry(5)->hasActiveFocus());
    EXPECT_TRUE(part("preferencesEditorPage")->isVisible());
    EXPECT_FALSE(part("preferencesInterfacePage")->isVisible());
}

TEST_F(PreferencesDialogTest, OpeningsKeepThePageAndReportOnlyCompletionClosings)
{
    open();
    qml.click(entry(3));
    close();
    open();
    EXPECT_EQ(pageIndex(), 3); // the page shown last
    close();

    // An opening from the completion popup: Editor, and one signal when it closes.
    open("openCompletionSettings", u"division"_s);
    EXPECT_EQ(pageIndex(), 1);
    EXPECT_EQ(title(), u"Editor"_s);
    // The signal belongs to the closing, so it must not have been sent while the dialog is open.
    EXPECT_EQ(root->property("closedSignals").toInt(), 0);
    qml.click(part("preferencesCloseButton"));
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
    qml.settle(20);
    EXPECT_EQ(root->property("closedSignals").toInt(), 1);
    // Closing also clears the "division" request, which would otherwise still be set at the next
    // plain opening.
    EXPECT_EQ(dialog->property("requestedCompletionGroup").toString(), QString());
    // A plain opening after it, closed by Escape, reports nothing.
    open();
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }));
    qml.settle(20);
    EXPECT_EQ(root->property("closedSignals").toInt(), 1);

    // An unknown page id: no page, no title, no entry selected.
    open("openPage", u"nowhere"_s);
    // An unknown id does not keep the page shown before but leads to −1. The valid id opened at
    // the end shows that the dialog recovers from that state.
    EXPECT_EQ(pageIndex(), -1);
    EXPECT_EQ(title(), QString());
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(entry(i)->property("selected").toBool());
    EXPECT_FALSE(part("preferencesInterfacePage")->isVisible());
    close();
    open("openPage", u"about"_s);
    EXPECT_EQ(pageIndex(), 5);
}

// Tabbing into a candidate below the view scrolls the page just far enough to
// show its card whole; in a view lower than a card, the card's top goes to the
// top of the view.
TEST_F(PreferencesDialogTest, ACandidateTakingTheFocusScrollsIntoViewJustFarEnough)
{
    // The candidates section is hidden while auto-completion is off, so the switch has to be on
    // before the dialog is asked to open there.
    preferencesModel->setEditorAutoCompletion(true);
    open("openCompletionSettings", u"division"_s);
    QQuickItem* editor = part("completionCandidatesEditor");
    ASSERT_TRUE(qml.waitUntil([&] { return editor->property("expanded").toBool(); }));
    auto* flick = part("preferencesEditorPage")->property("contentItem").value<QQuickItem*>();
    QQuickItem* divisions = editor->property("divisionList").value<QQuickItem*>();
    // The opening's own scroll to the list comes a turn later: it is done before the page is moved here.
    ASSERT_TRUE(qml.waitUntil([&] { return std::abs(divisions->mapToItem(flick, QPointF()).y()) < 0.5; }, 5000));
    const auto card = [&](int row) {
        return childItem(divisions, QByteArray("candidateCard_" + QByteArray::number(row)).constData());
    };
    // Gives the row's input the focus with the Tab reason, as keyboard navigation would, and
    // settles so that the scroll it causes has happened before a position is read.
    const auto focusInput = [&](int row) {
        QQuickItem* input = childItem(card(row), "valueInput");
        ASSERT_NE(input, nullptr);
        input->forceActiveFocus(Qt::TabFocusReason);
        ASSERT_TRUE(qml.waitUntil([&] { return input->hasActiveFocus(); }));
        qml.settle(20);
    };
    // The result is relative to the view: negative means above it, and a value beyond the view's
    // height means below it.
    const auto topInView = [&](int row) { return card(row)->mapToItem(flick, QPointF()).y(); };

    // Far above the candidates: the page's top in view.
    flick->setProperty("contentY", 0);
    qml.settle(20);
    // Guards the premise: if the card were already in view, the next check would not show that the
    // focus scrolled the page.
    ASSERT_GT(topInView(2), flick->height()) << "the card starts below the view";
    focusInput(2);
    // Just far enough means that the bottom edges meet: in a view 600 high, a card 80 high would
    // have its top at 520.
    EXPECT_NEAR(topInView(2) + card(2)->height(), flick->height(), 0.5) << "its bottom at the view's bottom";
    // A card already whole in view does not move the page.
    const double contentY = flick->property("contentY").toDouble();
    focusInput(1);
    EXPECT_DOUBLE_EQ(flick->property("contentY").toDouble(), contentY);

    // A candidate dragged near an edge scrolls the page by the steps it asks for,
    // never past either end.
    const double maximum = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
    const double before = flick->property("contentY").toDouble();
    // The page must be more than 10 from both ends, so that the step of −4 below is carried out in
    // full and not cut short by a limit.
    ASSERT_GT(before, 10);
    ASSERT_LT(before, maximum - 10);
    QMetaObject::invokeMethod(editor, "scrollRequested", Q_ARG(double, -4.0));
    EXPECT_NEAR(flick->property("contentY").toDouble(), before - 4.0, 0.5);
    // Steps far larger than the page show that the offset is held at 0 and at the maximum.
    QMetaObject::invokeMethod(editor, "scrollRequested", Q_ARG(double, -1e6));
    EXPECT_DOUBLE_EQ(flick->property("contentY").toDouble(), 0.0);
    QMetaObject::invokeMethod(editor, "scrollRequested", Q_ARG(double, 1e6));
    EXPECT_NEAR(flick->property("contentY").toDouble(), maximum, 0.5);

    // A view lower than a card.
    qml.window().resize(1100, 170);
    qml.settle(50);
    // Confirms that the window is now low enough for this case; otherwise the card would fit and
    // the rule tested above would apply.
    ASSERT_LT(flick->height(), card(0)->height());
    flick->setProperty("contentY", 0);
    qml.settle(20);
    focusInput(0);
    EXPECT_NEAR(topInView(0), 0, 0.5) << "its top at the view's top";
}

TEST_F(PreferencesDialogTest, CompletionCandidatesSitUnderTheSwitchAndOpenAtTheAskedGroup)
{
    preferencesModel->setEditorAutoCompletion(true);
    open("openCompletionSettings", u"division"_s);
    QQuickItem* editor = part("completionCandidatesEditor");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(qml.waitUntil([&] { return editor->property("expanded").toBool(); }));
    // Placed under the auto-completion switch, the division list's top at the top of the page.
    QQuickItem* toggle = part("preferencesAutoCompletionSwitch");
    auto* flick = part("preferencesEditorPage")->property("contentItem").value<QQuickItem*>();
    QQuickItem* divisions = editor->property("divisionList").value<QQuickItem*>();
    EXPECT_TRUE(qml.waitUntil([&] { return std::abs(divisions->mapToItem(flick, QPointF()).y()) < 0.5; }, 5000))
        << "the division list's top is " << divisions->mapToItem(flick, QPointF()).y() << " below the page's";
    EXPECT_GT(editor->mapToScene(QPointF()).y(), toggle->mapToScene(QPointF()).y());

    // Collapsing gives back the room added for that scroll; the page is clamped again.
    reveal(childItem(editor, "completionCustomizeToggle"), "preferencesEditorPage");
    qml.click(childItem(editor, "completionCustomizeToggle"));
    EXPECT_FALSE(editor->property("expanded").toBool());
    // A function and not a fixed number, because the content gets lower as the section collapses
    // and each poll below needs the limit of that moment.
    const auto maximum = [&] { return std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()); };
    // Waits for two things: the page has given up its alignment to the list, and its offset lies
    // within the shortened content, with half a pixel of tolerance.
    EXPECT_TRUE(qml.waitUntil([&] {
        return !part("preferencesEditorPage")->property("completionTopAligned").toBool()
            && flick->property("contentY").toDouble() <= maximum() + 0.5;
    }, 5000)) << "contentY " << flick->property("contentY").toDouble() << " past " << maximum();

    // Switching auto-completion off hides and collapses the section.
    qml.click(childItem(editor, "completionCustomizeToggle"));
    ASSERT_TRUE(editor->property("expanded").toBool());
    reveal(toggle, "preferencesEditorPage");
    qml.click(toggle);
    EXPECT_FALSE(preferencesModel->editorAutoCompletion());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editor->property("expanded").toBool());
    qml.click(toggle);
    EXPECT_TRUE(editor->isVisible());
    // Switched on again, the section is visible but stays collapsed, so its height is that of one
    // control plus 10.
    EXPECT_DOUBLE_EQ(editor->height(), qml.evaluate("Theme.controlMinHeight + 10").toDouble());
    close();
}

TEST_F(PreferencesDialogTest, InterfaceChoicesAreStoredAtOnce)
{
    open();
    pick("preferencesUiScaleCombo", u"125%"_s);
    // The stored profile is read while the dialog is still open: a choice is written without
    // waiting for an accept or a close.
    EXPECT_EQ(storedUi().value(u"ui_scale_percent").toInt(), 125);
    EXPECT_EQ(combo("preferencesUiScaleCombo")->property("displayText").toString(), u"125%"_s);
    pick("preferencesThemeModeCombo", u"Light"_s);
    EXPECT_EQ(storedUi().value(u"theme").toString(), u"light"_s);
    EXPECT_FALSE(qml.evaluate("Theme.darkTheme").toBool());

    // The cards write the two layout settings; the selected card stores nothing new.
    reveal(part("preferencesClassicSidebarCard"), "preferencesInterfacePage");
    // Counts real changes of the setting. The Classic card is clicked twice and the second click
    // must not raise the count.
    QSignalSpy sidebarMode(workbench.get(), &vorlane::ui::WorkbenchSettings::efficientSidebarEnabledChanged);
    qml.click(part("preferencesClassicSidebarCard"));
    // The Classic card is the one stored as true under this key, in spite of the key's name.
    EXPECT_TRUE(storedUi().value(u"efficient_sidebar_enabled").toBool());
    EXPECT_TRUE(part("preferencesClassicSidebarCard")->property("selected").toBool());
    EXPECT_FALSE(part("preferencesStandardSidebarCard")->property("selected").toBool());
    qml.click(part("preferencesClassicSidebarCard"));
    EXPECT_EQ(sidebarMode.count(), 1);
    reveal(part("preferencesPreviewLeftCard"), "preferencesInterfacePage");
    qml.click(part("preferencesPreviewLeftCard"));
    EXPECT_TRUE(preferencesModel->previewOnLeft());
    EXPECT_TRUE(part("preferencesPreviewLeftCard")->property("selected").toBool());
    qml.click(part("preferencesPreviewRightCard"));
    EXPECT_FALSE(preferencesModel->previewOnLeft());
    // The card captions sit where the combos' labels sit, on whole pixels.
    QQuickItem* caption = part("preferencesInterfaceLayoutCaption");
    // Comparing the position with its rounded value catches a caption that layout arithmetic has
    // put on a fraction of a pixel.
    EXPECT_EQ(caption->y(), std::round(caption->y()));
    // Every card is 200 wide in the full dialog, and as high as its miniature asks.
    for (const char* name : { "preferencesStandardSidebarCard", "preferencesClassicSidebarCard",
             "preferencesPreviewRightCard", "preferencesPreviewLeftCard" }) {
        SCOPED_TRACE(name);
        QQuickItem* card = part(name);
        EXPECT_DOUBLE_EQ(card->width(), 200.0);
        // With a width of 200 this is 176 × 10 / 16 + 46 = 156, the same rule as for the cards
        // tested on their own.
        EXPECT_DOUBLE_EQ(card->height(), (card->width() - 24) * 10 / 16 + 46);
    }
    EXPECT_DOUBLE_EQ(part("preferencesClassicSidebarCard")->y(), part("preferencesStandardSidebarCard")->y());
}

// Each tile shows its whole sample, the chart line and the comment under it,
// within the miniature, and its name (elided where long) within the tile, in
// every language the program ships, English again after Chinese included,
// and in the narrow dialog's compact tiles.
TEST_F(PreferencesDialogTest, PaletteTilesShowTheirWholeSampleInEveryLanguage)
{
    open();
    pick("preferencesThemeModeCombo", u"Dark"_s);
    const QStringList tokens { u"dark"_s, u"legacy"_s, u"midnight"_s, u"catppuccin_mocha"_s, u"nord"_s, u"noah"_s,
        u"dracula"_s, u"tokyo_night"_s };
    // The lines of `text` lie within the height of `frame`.
    const auto expectWithin = [&](QQuickItem* text, QQuickItem* frame) {
        ASSERT_TRUE(text && frame);
        // Maps the text's box into the frame's coordinates, so offsets of the items between them
        // count as well. Only top and bottom are compared; width is covered by the truncated
        // checks.
        const QRectF shown = text->mapRectToItem(frame, QRectF(0, 0, text->width(), text->height()));
        EXPECT_GE(shown.top(), 0.0) << text->objectName().toStdString();
        EXPECT_LE(shown.bottom(), frame->height()) << text->objectName().toStdString() << " cut off";
    };
    const auto expectWholeSamples = [&] {
        for (const QString& token : tokens) {
            SCOPED_TRACE(token.toStdString());
            QQuickItem* comment = part(("themeComment_" + token.toStdString()).c_str());
            ASSERT_TRUE(comment);
            // The miniature is reached as the comment's grandparent, so a change to the nesting
            // inside a tile has to be followed here.
            QQuickItem* miniature = comment->parentItem()->parentItem();
            QQuickItem* sample = part(("themeSample_" + token.toStdString()).c_str());
            expectWithin(sample, miniature);
            expectWithin(comment, miniature);
            // A Text can fit its box and still have lost characters or lines to eliding, which
            // truncated reveals. The name below gets no such check, since it may be elided.
            EXPECT_FALSE(sample->property("truncated").toBool());
            EXPECT_FALSE(comment->property("truncated").toBool());
            QQuickItem* tile = part(("themeTile_" + token.toStdString()).c_str());
            expectWithin(part(("themeLabel_" + token.toStdString()).c_str()), tile);
        }
    };
    // The shipped languages, Chinese before English again.
    QStringList languages = fieldOf(part("preferencesLanguageCombo")->property("options"), u"value"_s);
    // "system" is a choice to follow the platform, not a language, so it is taken out before the
    // list is compared.
    languages.removeAll(u"system"_s);
    // Ties the loop below to the languages on offer: adding one to the dialog fails here until the
    // loop covers it too.
    ASSERT_EQ(languages, (QStringList { u"en"_s, u"zh"_s, u"ja"_s }));
    for (const bool narrow : { false, true }) {
        SCOPED_TRACE(narrow ? "compact tiles" : "full tiles");
        if (narrow) {
            qml.window().resize(688, 800);
            qml.settle(50);
            // Makes sure the narrow window really produced compact tiles, which are those under
            // 132 wide; otherwise the second pass would repeat the first.
            ASSERT_LT(part("themeTile_dark")->width(), 132.0);
        }
        for (const QString& language : { u"ja"_s, u"zh"_s, u"en"_s }) {
            SCOPED_TRACE(language.toStdString());
            // The language is set on the model and not picked in the combo, whose labels need not
            // read the same after each change.
            preferencesModel->setLanguageToken(language);
            qml.settle(50);
            ASSERT_EQ(preferencesModel->languageToken(), language);
            expectWholeSamples();
        }
    }
}

TEST_F(PreferencesDialogTest, SwitchingTheLanguageTranslatesTheOpenDialog)
{
    open();
    const QString version = workbench->aboutInfo().value(u"version"_s).toString();
    EXPECT_EQ(part("preferencesVersion")->property("text").toString(), u"Version: "_s + version);
    pick("preferencesLanguageCombo", u"Japanese"_s);
    EXPECT_EQ(preferencesModel->languageToken(), u"ja"_s);
    EXPECT_EQ(title(), u"インターフェース"_s);
    EXPECT_EQ(entry(1)->property("text").toString(), u"エディター"_s);
    EXPECT_EQ(entry(5)->property("text").toString(), u"バージョン情報"_s);
    EXPECT_EQ(part("preferencesVersion")->property("text").toString(), u"バージョン: "_s + version);
    EXPECT_EQ(dialog->property("aboutInfo").toMap().value(u"platformLabel"_s).toString(),
        qtTrId("about.platform"));
    // Without this check the comparison above would also pass if both sides were still in English.
    EXPECT_NE(qtTrId("about.platform"), u"Release Platform"_s);
    EXPECT_EQ(childItem(part("preferencesUiScaleCombo"), "comboLabel")->property("text").toString(),
        u"インターフェースの拡大率"_s);
    // In Japanese, rows of a page that was hidden while the metrics changed follow them too.
    qml.window().resize(688, 800);
    qml.settle(50);
    close();
    qml.window().resize(1100, 800);
    qml.settle(50);
    open("openPage", u"editor"_s);
    qml.settle(50);
    // Scene coordinates make rows comparable even when they have different parents, as with the
    // row that shares its line with a button.
    auto comboLeft = [&](const char* row) { return qobject_cast<QQuickItem*>(combo(row))->mapToScene(QPointF()).x(); };
    const double left = comboLeft("preferencesLineSpacingCombo");
    for (const char* row : { "preferencesFontFamilyCombo", "preferencesInputHandlingCombo",
             "preferencesLineSpacingCombo" }) {
        SCOPED_TRACE(row);
        EXPECT_DOUBLE_EQ(childItem(part(row), "comboLabel")->width(), 140.0);
        EXPECT_DOUBLE_EQ(comboLeft(row), left);
    }
    EXPECT_DOUBLE_EQ(childItem(part("preferencesFontSizeSlider"), "sliderLabel")->width(), 140.0);

    // The long Japanese option and the row shared with "Restore default" keep the label column.
    qml.click(entry(1));
    qml.settle(50);
    const struct {
        const char* row;
        const char* label;
    } labels[] = { { "preferencesFontFamilyCombo", "comboLabel" }, { "preferencesInputHandlingCombo", "comboLabel" },
        { "preferencesFontSizeSlider", "sliderLabel" }, { "preferencesLineSpacingCombo", "comboLabel" } };
    for (const auto& l : labels) {
        SCOPED_TRACE(l.row);
        EXPECT_DOUBLE_EQ(childItem(part(l.row), l.label)->width(), 140.0);
    }
}

TEST_F(PreferencesDialogTest, FontSearchListsMatchesAndTheChosenFamily)
{
    open();
    qml.click(entry(1));
    QQuickItem* search = part("preferencesFontSearch");
    search->forceActiveFocus();
    // The capitals and surrounding spaces are deliberate: the field keeps them as typed, while the
    // matching ignores both, as the checks below show.
    qml.typeText(u" MONO "_s);
    EXPECT_EQ(search->property("text").toString(), u" MONO "_s);
    QStringList families = fieldOf(part("preferencesFontFamilyCombo")->property("options"), u"family"_s);
    QStringList labels = fieldOf(part("preferencesFontFamilyCombo")->property("options"), u"label"_s);
    // Needs the default entry and at least one match, so this test depends on a font with "mono"
    // in its name being installed.
    ASSERT_GE(families.size(), 2) << "no monospace family is installed";
    EXPECT_EQ(labels.first(), u"Default font"_s);
    int installedMatches = 0;
    for (const QString& family : QFontDatabase::families())
        installedMatches += family.contains(u"mono"_s, Qt::CaseInsensitive) ? 1 : 0;
    // One is taken off for the default entry, which stays at the top whatever the search text is.
    EXPECT_EQ(families.size() - 1, installedMatches);
    for (qsizetype i = 1; i < families.size(); ++i)
        EXPECT_TRUE(families.at(i).contains(u"mono"_s, Qt::CaseInsensitive)) << families.at(i).toStdString();

    // The chosen family stays listed whatever the search says; "Restore default" clears it.
    const QString chosen = families.at(1);
    // With no family chosen there is nothing to restore, so the button starts disabled and returns
    // to that state at the end.
    EXPECT_FALSE(part("preferencesResetFontButton")->isEnabled());
    pick("preferencesFontFamilyCombo", labels.at(1));
    EXPECT_EQ(preferencesModel->editorFontFamily(), chosen);
    EXPECT_EQ(storedUi().value(u"editor_text_font_family").toString(), chosen);
    EXPECT_EQ(part("preferencesFontPreview")->property("font").value<QFont>().family(), chosen);
    search->setProperty("text", u"zz-no-such-font-zz"_s);
    qml.settle();
    families = fieldOf(part("preferencesFontFamilyCombo")->property("options"), u"family"_s);
    // The search matches nothing now, which leaves the default entry, whose family is an empty
    // string, and the chosen one. The choice therefore sits at index 1.
    EXPECT_EQ(families, (QStringList { QString(), chosen }));
    EXPECT_EQ(combo("preferencesFontFamilyCombo")->property("currentIndex").toInt(), 1);
    ASSERT_TRUE(part("preferencesResetFontButton")->isEnabled());
    qml.click(part("preferencesResetFontButton"));
    EXPECT_EQ(preferencesModel->editorFontFamily(), QString());
    // Once reset, the family is no longer protected by being chosen, and the search text, which
    // still matches nothing, removes it from the list.
    EXPECT_EQ(fieldOf(part("preferencesFontFamilyCombo")->property("options"), u"family"_s),
        QStringList { QString() });
    EXPECT_FALSE(part("preferencesResetFontButton")->isEnabled());
}

TEST_F(PreferencesDialogTest, EditorPageWritesThroughAndColoursTheSample)
{
    open();
    qml.click(entry(1));
    // A value between whole sizes is stored rounded.
    QQuickItem* slider = part("preferencesFontSizeSlider");
    // Emits the slider's signal directly with 12.6; both the stored size and the readout must show
    // 13.
    QMetaObject::invokeMethod(slider, "moved", Q_ARG(double, 12.6));
    qml.settle();
    EXPECT_EQ(storedUi().value(u"editor_text_font_size").toInt(), 13);
    EXPECT_EQ(slider->property("readout").toString(), u"13 pt"_s);
    pick("preferencesLineSpacingCombo", u"2x"_s);
    EXPECT_DOUBLE_EQ(storedUi().value(u"editor_line_spacing_factor").toDouble(), 2.0);
    pick("preferencesInputHandlingCombo", u"Leave unchanged"_s);
    EXPECT_EQ(preferencesModel->editorInputHandlingMode(), 2);

    const struct {
        const char* name;
        const char* key;
    } switches[] = { { "preferencesAutoWrapSwitch", "editor_auto_wrap" },
        { "preferencesAutoCompletionSwitch", "editor_auto_completion" },
        { "preferencesScrollPastEndSwitch", "editor_scroll_past_end" },
        { "preferencesSelectionBeatDisplaySwitch", "editor_selection_beat_display" },
        { "preferencesOverviewRulerSwitch", "editor_overview_ruler_enabled" } };
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        QQuickItem* control = part(s.name);
        // Each switch is compared with its own starting state, so the test does not depend on what
        // the defaults are.
        const bool before = control->property("checked").toBool();
        // Focus and Space work on a control outside the view, so no scrolling is needed here,
        // unlike for a click.
        control->forceActiveFocus();
        qml.key(Qt::Key_Space);
        EXPECT_EQ(control->property("checked").toBool(), !before);
        EXPECT_EQ(storedUi().value(QLatin1String(s.key)).toBool(), !before);
    }

    // The touch click switch is a preview setting.
    QQuickItem* touch = part("preferencesTouchPadAuthoringSwitch");
    EXPECT_EQ(touch->property("text").toString(), u"Enable touch click input"_s);
    // This value is read from the preview settings model and not from storedUi(), which the other
    // switches are checked against.
    const bool touchBefore = previewSettings->values().value(u"touchPadAuthoringShortcut"_s).toBool();
    EXPECT_EQ(touch->property("checked").toBool(), touchBefore);
    touch->forceActiveFocus();
    qml.key(Qt::Key_Space);
    EXPECT_EQ(previewSettings->values().value(u"touchPadAuthoringShortcut"_s).toBool(), !touchBefore);
    EXPECT_EQ(touch->property("checked").toBool(), !touchBefore);

    // The sample in the palette's syntax colours: no beat or note colour in the
    // dark palette, so "{4}" takes the keyword's and the digits the editor text's.
    const QString keyword = qml.evaluate("String(Theme.colors.syntax.keyword)").toString();
    const QString editor = qml.evaluate("String(Theme.colors.text.editor)").toString();
    const QString duration = qml.evaluate("String(Theme.colors.syntax.duration)").toString();
    const QString comment = qml.evaluate("String(Theme.colors.syntax.comment)").toString();
    auto span = [](const QString& text, const QString& color) {
        return u"<font color=\""_s + color + u"\">"_s + text + u"</font>"_s;
    };
    // The whole markup is compared, so the splitting counts too: commas and line breaks stay
    // outside the coloured spans, and neighbouring pieces of one colour, such as "(180)" and
    // "{4}", are not merged.
    const QString expected = span(u"(180)"_s, keyword) + span(u"{4}"_s, keyword) + span(u"1"_s, editor) + u","_s
        + span(u"2"_s, editor) + u","_s + span(u"3"_s, editor) + u","_s + span(u"4"_s, editor) + u",<br>"_s
        + span(u"1-5"_s, editor) + span(u"[4:1]"_s, duration) + u","_s + span(u"2h"_s, editor)
        + span(u"[8:1]"_s, duration) + u","_s + span(u"3b"_s, editor) + u",<br>"_s
        + span(u"|| Example chart comment"_s, comment);
    QQuickItem* sample = part("preferencesFontPreview");
    EXPECT_EQ(sample->property("text").toString(), expected);
    QVariant escaped;
    // The ampersand has to be replaced before the brackets; in the other order the "&" of a fresh
    // "&lt;" would be escaped a second time.
    QMetaObject::invokeMethod(dialog, "escapeStyledText", Q_RETURN_ARG(QVariant, escaped),
        Q_ARG(QVariant, u"a & <b>"_s));
    EXPECT_EQ(escaped.toString(), u"a &amp; &lt;b&gt;"_s);
    // The sample uses the editor's own spacing: a line is the font's height plus the block
    // spacing, with a tolerance of 1 for rounding.
    const double expectedLine
        = QFontMetricsF(sample->property("font").value<QFont>()).height() + workbench->editorBlockSpacing();
    EXPECT_NEAR(sample->property("lineHeight").toDouble(), expectedLine, 1.0);
}

namespace {

// A profile with a zoom between the levels and an appearance mode no option names.
class PreferencesDialogStoredValuesTest : public PreferencesDialogTest {
protected:
    // These values can show in the dialog only if they are in the profile before the view models
    // load it, which is why they are written from this hook and not from a test body.
    void prepareProfile() override
    {
        QJsonObject ui;
        ui.insert(u"ui_scale_percent"_s, 80);
        ui.insert(u"theme"_s, u"neon"_s);
        QJsonObject document;
        document.insert(u"ui"_s, ui);
        ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(document));
    }
};

} // namespace

TEST_F(PreferencesDialogStoredValuesTest, OddStoredValuesShowInOrderOrAsTheFirstOption)
{
    open();
    // The stored 80 gets an entry of its own, sorted in between 75 and 90, so the combo can show
    // the value in effect.
    EXPECT_EQ(fieldOf(part("preferencesUiScaleCombo")->property("options"), u"label"_s),
        (QStringList { u"75%"_s, u"80%"_s, u"90%"_s, u"100%"_s, u"110%"_s, u"125%"_s, u"150%"_s, u"175%"_s,
            u"200%"_s }));
    EXPECT_EQ(combo("preferencesUiScaleCombo")->property("displayText").toString(), u"80%"_s);
    QSignalSpy interfaceChanged(preferencesModel.get(), &vorlane::ui::PreferencesModel::interfaceChanged);
    // Picking the value already in effect must not announce a change.
    pick("preferencesUiScaleCombo", u"80%"_s);
    EXPECT_EQ(interfaceChanged.count(), 0);
    // "neon" matches no option, so the combo shows its first entry; picking a real option below
    // replaces the stored value.
    EXPECT_EQ(combo("preferencesThemeModeCombo")->property("currentIndex").toInt(), 0);
    EXPECT_EQ(combo("preferencesThemeModeCombo")->property("displayText").toString(), u"Follow System"_s);
    pick("preferencesThemeModeCombo", u"Dark"_s);
    EXPECT_EQ(storedUi().value(u"theme").toString(), u"dark"_s);
    EXPECT_EQ(combo("preferencesThemeModeCombo")->property("displayText").toString(), u"Dark"_s);
}

TEST_F(PreferencesDialogTest, PaletteTilesShowTheAppearanceInEffectInTheirOwnColours)
{
    open();
    // Reads the list anew at each call, because a change of appearance replaces it.
    auto tokens = [&] {
        QStringList shown;
        for (const QVariant& option : listOf(part("preferencesThemePicker")->property("paletteOptions")))
            shown.append(option.toMap().value(u"value"_s).toString());
        return shown;
    };
    pick("preferencesThemeModeCombo", u"Dark"_s);
    const QStringList dark { u"dark"_s, u"legacy"_s, u"midnight"_s, u"catppuccin_mocha"_s, u"nord"_s, u"noah"_s,
        u"dracula"_s, u"tokyo_night"_s };
    EXPECT_EQ(tokens(), dark);
    // Two rows of four, in order.
    QQuickItem* first = part("themeTile_dark");
    QQuickItem* fifth = part("themeTile_nord");
    ASSERT_TRUE(first && fifth);
    // With four tiles to a row, the fifth starts the second row under the first tile, 6 px below
    // its bottom edge.
    EXPECT_DOUBLE_EQ(fifth->x(), first->x());
    EXPECT_DOUBLE_EQ(fifth->y(), first->y() + first->height() + 6);
    EXPECT_DOUBLE_EQ(part("themeTile_legacy")->x(), first->x() + first->width() + 6);
    EXPECT_TRUE(part("themeDot_dark")->isVisible());
    EXPECT_FALSE(part("themeDot_nord")->isVisible());

    // "nord" is the dark palette; the stored light one stays.
    const QString light = preferencesModel->lightThemeToken();
    // The string form of the signal is needed because the picker is defined in QML and offers no
    // C++ member to point to.
    QSignalSpy picked(part("preferencesThemePicker"), SIGNAL(picked(QString)));
    qml.click(fifth);
    EXPECT_EQ(storedUi().value(u"dark_theme").toString(), u"nord"_s);
    EXPECT_EQ(preferencesModel->lightThemeToken(), light);
    EXPECT_TRUE(part("themeDot_nord")->isVisible());
    EXPECT_FALSE(part("themeDot_dark")->isVisible());
    qml.click(fifth); // the selected tile still reports its token
    // Two clicks give two signals, although only the first one changed the palette.
    EXPECT_EQ(picked.count(), 2);

    // Each tile in its own palette: only noah has a beat colour of its own.
    auto sampleColours = [&](const char* token) {
        // The joined name is a temporary that lives until the end of the full expression, so its
        // c_str() stays valid for the lookup.
        return part(("themeSample_" + std::string(token)).c_str())->property("text").toString();
    };
    // Reads a colour from a named palette in the catalog, whichever one is in effect, so a tile
    // can be compared with its own palette.
    auto catalog = [&](const QString& path) {
        return qml.evaluate((u"String(Theme.themeCatalog."_s + path + u")"_s).toUtf8()).toString();
    };
    const QString noahBeat = catalog(u"noah.colors.syntax.beat"_s);
    // Both sides are put in lower case, so a colour written with capital hex digits still matches.
    EXPECT_TRUE(sampleColours("noah").toLower().contains((u"<font color=\""_s + noahBeat + u"\">{4}</font>"_s).toLower()));
    // This palette has no beat colour, so its "{4}" falls back to the keyword colour, unlike
    // noah's above.
    const QString draculaKeyword = catalog(u"dracula.colors.syntax.keyword"_s);
    EXPECT_TRUE(
        sampleColours("dracula").toLower().contains((u"<font color=\""_s + draculaKeyword + u"\">{4}</font>"_s).toLower()));
    // The names are also drawn in each tile's own palette, so two tiles differ even though one
    // theme is active.
    EXPECT_NE(toColor(part("themeLabel_nord")->property("color")), toColor(part("themeLabel_dark")->property("color")));
    EXPECT_EQ(part("themeComment_nord")->property("text").toString(), u"|| Comment"_s);

    // The light appearance swaps every tile, with its stored palette marked.
    pick("preferencesThemeModeCombo", u"Light"_s);
    EXPECT_EQ(tokens(), (QStringList { u"light"_s, u"legacy_light"_s, u"forest"_s, u"paper"_s, u"lavender"_s,
                            u"catppuccin_latte"_s, u"yuzu"_s, u"sky"_s }));
    // The tile is found through the token remembered before the dark pick, so the mark must have
    // come back to the same light palette.
    EXPECT_TRUE(part(("themeDot_" + light.toStdString()).c_str())->isVisible());

    // Narrow tiles turn compact: 92 high, 10 px text, up to three chart lines.
    qml.window().resize(688, 800);
    qml.settle(50);
    QQuickItem* tile = part("themeTile_light");
    // Confirms that the tile is under the compact limit before the compact figures are checked.
    ASSERT_LT(tile->width(), 132.0);
    EXPECT_DOUBLE_EQ(tile->height(), 92.0);
    EXPECT_EQ(part("themeSample_light")->property("maximumLineCount").toInt(), 3);
    EXPECT_EQ(part("themeSample_light")->property("font").value<QFont>().pixelSize(), 10);
}
