/*
 * Tests the find and replace bar on its own, with a recording object as its editor. Two tests work
 * out from the controls' implicit sizes the widths at which the layout changes, set the bar to a
 * threshold and to one pixel less, and check where the controls land. The third sends keys and
 * clicks and compares the recorded calls, in order, with what the bar has to hand over. The tests
 * call show first, and qml.settle() runs after a change before geometry or focus is read.
 */
#include "QmlHarness.h"

#include <QTest>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The bar over a stand-in editing item that records the calls it receives.
class FindReplaceBarTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(1400, 480);
        // record builds a new array with concat and assigns it to calls, so the list keeps the
        // order of the calls, and setting the property to an empty list starts a fresh recording.
        host = qml.create(R"(Item {
    anchors.fill: parent
    property alias bar: bar
    property var calls: []
    function record(call) { calls = calls.concat([call]) }
    QtObject {
        id: editorStandIn
        function configureSearch(query, replacement, matchCase, wholeWord) {
            record("configure " + query + "|" + replacement + "|" + matchCase + "|" + wholeWord)
        }
        function findNext() { record("next"); return true }
        function findPrevious() { record("previous"); return true }
        function replaceAndFind() { record("replace"); return true }
        function replaceAll() { record("all"); return 0 }
        function forceActiveFocus() { record("focus editor") }
    }
    FindReplaceBar {
        id: bar
        width: 1200
        editor: editorStandIn
    }
})");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use host
        // without checking it.
        ASSERT_NE(host, nullptr);
        bar = host->property("bar").value<QQuickItem*>();
        qml.settle();
    }

    QStringList calls() const { return host->property("calls").toStringList(); }
    QQuickItem* part(const char* name) const { return childItem(bar, name); }
    double implicitWidth(const char* name) const { return part(name)->implicitWidth(); }

    QQuickItem* host = nullptr;
    QQuickItem* bar = nullptr;
};

} // namespace

TEST_F(FindReplaceBarTest, SearchAreaTakesTheWidestLayoutThatFitsAtEachThreshold)
{
    QMetaObject::invokeMethod(bar, "show");
    qml.settle();
    const double cw = implicitWidth("caseSwitch");
    const double ww = implicitWidth("wholeWordSwitch");
    // One row needs two fields of at least 150, both switches and three gaps of 6, which is 318
    // plus the switch widths. At exactly this width the Wide formula below gives each field 300 /
    // 2 = 150.
    const double wideWidth = 300 + cw + ww + 18;
    // The paired layout must hold the wider of its two rows: two fields of 150 with a gap, 306, or
    // the two switches with a gap. With switches of 120 and 140 that is max(306, 266) = 306. The
    // result is always below wideWidth - 1, so the second case cannot drop to the column layout.
    const double pairedWidth = std::max(306.0, cw + ww + 6);
    enum Layout { Wide, Paired, Column };
    struct Case {
        const char* name;
        double width; // of the controls: the bar less 8 on each side
        Layout layout;
    };
    const Case cases[] = {
        { "exactly the one-row width", wideWidth, Wide },
        { "one pixel less", wideWidth - 1, Paired },
        { "exactly the paired width", pairedWidth, Paired },
        { "one pixel less than paired", pairedWidth - 1, Column },
    };
    QQuickItem* query = part("queryField");
    QQuickItem* replacement = part("replacementField");
    QQuickItem* caseSwitch = part("caseSwitch");
    QQuickItem* wholeWord = part("wholeWordSwitch");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setWidth(c.width + 16);
        qml.settle();
        switch (c.layout) {
        case Wide:
            EXPECT_DOUBLE_EQ(query->width(), (c.width - cw - ww - 18) / 2);
            EXPECT_DOUBLE_EQ(replacement->x(), query->width() + 6);
            EXPECT_DOUBLE_EQ(caseSwitch->x(), replacement->x() + replacement->width() + 6);
            EXPECT_DOUBLE_EQ(wholeWord->x(), caseSwitch->x() + cw + 6);
            EXPECT_DOUBLE_EQ(caseSwitch->y(), query->y());
            break;
        case Paired:
            EXPECT_DOUBLE_EQ(query->width(), (c.width - 6) / 2);
            EXPECT_DOUBLE_EQ(replacement->y(), 0);
            EXPECT_DOUBLE_EQ(caseSwitch->x(), 0);
            EXPECT_DOUBLE_EQ(caseSwitch->y(), query->height() + 6);
            EXPECT_DOUBLE_EQ(wholeWord->x() + wholeWord->width(), c.width) << "at the right end of the second row";
            break;
        case Column:
            EXPECT_DOUBLE_EQ(query->width(), c.width);
            EXPECT_DOUBLE_EQ(replacement->x(), 0);
            EXPECT_DOUBLE_EQ(replacement->y(), query->height() + 6);
            EXPECT_DOUBLE_EQ(wholeWord->y(), caseSwitch->y() + caseSwitch->height() + 6);
            break;
        }
        EXPECT_DOUBLE_EQ(caseSwitch->width(), cw) << "switches keep their implicit widths";
    }
}

TEST_F(FindReplaceBarTest, ButtonsWrapIntoRowsAndTheBarIs78HighInOneRowEach)
{
    QMetaObject::invokeMethod(bar, "show");
    qml.settle();
    // The four action buttons share the width of the widest one, so the thresholds use 4 * aw and
    // add kw for Close.
    double aw = 0;
    for (const char* name : { "previousButton", "nextButton", "replaceButton", "replaceAllButton" })
        aw = std::max(aw, implicitWidth(name));
    const double kw = implicitWidth("closeButton");
    const double cw = implicitWidth("caseSwitch");
    const double ww = implicitWidth("wholeWordSwitch");
    const double wideSearch = 300 + cw + ww + 18;
    // mode is the expected button layout: 0 has all five in one row, 1 moves Close to a second
    // row, 2 sets two buttons in a row with Close below, 3 gives every button its own row.
    struct Case {
        double width;
        int mode;
    };
    // Each pair is a threshold and one pixel less. Five buttons have four gaps of 6, hence 24;
    // four have three, 18; two have one, 6. With aw = 100 and kw = 60 the pairs are 484 and 483,
    // 418 and 417, 206 and 205.
    const Case cases[] = {
        { 4 * aw + kw + 24, 0 },
        { 4 * aw + kw + 23, 1 },
        { 4 * aw + 18, 1 },
        { 4 * aw + 17, 2 },
        { 2 * aw + 6, 2 },
        { 2 * aw + 5, 3 },
    };
    QQuickItem* close = part("closeButton");
    QQuickItem* replaceAll = part("replaceAllButton");
    QQuickItem* replace = part("replaceButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        bar->setWidth(c.width + 16);
        qml.settle();
        // Rows are 36 apart, so the y of Close tells its row: 0, 36, 72 and 144 for modes 0 to 3.
        EXPECT_DOUBLE_EQ(close->x() + close->width(), c.width) << "Close at the right end";
        EXPECT_DOUBLE_EQ(replace->width(), aw);
        switch (c.mode) {
        case 0:
            EXPECT_DOUBLE_EQ(close->y(), 0);
            EXPECT_DOUBLE_EQ(replaceAll->x(), 3 * (aw + 6));
            break;
        case 1:
            EXPECT_DOUBLE_EQ(close->y(), 36);
            EXPECT_DOUBLE_EQ(replaceAll->x(), 3 * (aw + 6));
            break;
        case 2:
            EXPECT_DOUBLE_EQ(replace->position().x(), 0);
            EXPECT_DOUBLE_EQ(replace->y(), 36);
            EXPECT_DOUBLE_EQ(close->y(), 72);
            break;
        case 3:
            EXPECT_DOUBLE_EQ(replaceAll->y(), 108);
            EXPECT_DOUBLE_EQ(close->y(), 144);
            break;
        }
    }
    // One row each needs both the search and the button threshold, so the larger one is taken
    // before the margins are added.
    bar->setWidth(std::max(wideSearch, 4 * aw + kw + 24) + 16);
    qml.settle();
    EXPECT_DOUBLE_EQ(bar->height(), 78);
    QMetaObject::invokeMethod(bar, "dismiss");
    qml.settle();
    EXPECT_DOUBLE_EQ(bar->height(), 0);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(FindReplaceBarTest, KeysAndButtonsHandTheParametersOverBeforeEachOperation)
{
    QMetaObject::invokeMethod(bar, "show");
    qml.settle();
    QQuickItem* query = part("queryField");
    ASSERT_TRUE(query->hasActiveFocus()) << "the query takes the focus one turn later";
    qml.typeText(u"ab"_s);
    EXPECT_TRUE(calls().isEmpty()) << "typing searches nothing";
    // This click is why the configure strings below have true in their third part; the untouched
    // whole word switch gives the false in the fourth.
    qml.click(part("caseSwitch"));
    EXPECT_TRUE(bar->property("caseSensitive").toBool());

    struct Case {
        const char* field;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* operation; // null: not handled
    };
    // Shift reverses the direction only in the query field; in the replacement field it changes
    // nothing. Enter on the keypad must leave the editor uncalled.
    const Case cases[] = {
        { "queryField", Qt::Key_Return, Qt::NoModifier, "next" },
        { "queryField", Qt::Key_Return, Qt::ShiftModifier, "previous" },
        { "queryField", Qt::Key_Enter, Qt::KeypadModifier, nullptr },
        { "replacementField", Qt::Key_Return, Qt::NoModifier, "replace" },
        { "replacementField", Qt::Key_Return, Qt::ShiftModifier, "replace" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.key));
        // Emptying the list lets the comparison cover the whole recording: one configure, then one
        // operation. The parameters must come first because the operations take none.
        host->setProperty("calls", QVariantList());
        part(c.field)->forceActiveFocus();
        qml.key(c.key, c.modifiers);
        if (c.operation)
            EXPECT_EQ(calls(), (QStringList { u"configure ab||true|false"_s, QString::fromLatin1(c.operation) }));
        else
            EXPECT_TRUE(calls().isEmpty());
    }

    host->setProperty("calls", QVariantList());
    qml.click(part("replaceAllButton"));
    EXPECT_EQ(calls(), (QStringList { u"configure ab||true|false"_s, u"all"_s }));

    // Escape on a control closes the bar and gives the editor the focus; the
    // parameters stay for the next opening.
    host->setProperty("calls", QVariantList());
    // The click on Replace all may have moved the focus, and Escape has to reach a control of the
    // bar.
    query->forceActiveFocus();
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(bar->property("open").toBool());
    // The exact match also shows that closing configures and searches nothing.
    EXPECT_EQ(calls(), QStringList { u"focus editor"_s });
    QMetaObject::invokeMethod(bar, "show");
    qml.settle();
    EXPECT_EQ(query->property("text").toString(), u"ab"_s);
    EXPECT_TRUE(part("caseSwitch")->property("checked").toBool());
}
