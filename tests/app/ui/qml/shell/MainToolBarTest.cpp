/*
 * Checks where MainToolBar puts its button groups, what its panel buttons show and which signal
 * each button raises. The tests play the part of the surrounding window: they set properties on
 * the bar, let bindings and layout settle, and then measure items found by name or count signals.
 * Nothing in the fixture answers those signals, so a click changes no state by itself. In the
 * signal test the order of the table matters, because the expected counts grow from one click to
 * the next.
 */
#include "QmlHarness.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The toolbar alone across a 1000-px-wide window; its host is a plain object
// that records the system moves the drag area asks for.
class MainToolBarTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(1000, 200);
        // The drag area calls startSystemMove on its host window; this host just adds to a counter
        // on the root item, so no real window is moved.
        root = qml.create(R"(Item {
    width: 1000; height: 200
    property alias bar: bar
    property int moves: 0
    QtObject { id: host; function startSystemMove() { moves += 1 } }
    MainToolBar { id: bar; width: parent.width; hostWindow: host; windowChrome: null }
})");
        ASSERT_TRUE(root);
        bar = root->property("bar").value<QQuickItem*>();
        ASSERT_TRUE(bar);
    }

    QQuickItem* button(const char* name) { return childItem(bar, name); }
    QString iconOf(const char* name)
    {
        // Compares only the file name, so the folder that the icon comes from does not matter.
        return childItem(button(name), "icon")->property("source").toUrl().fileName();
    }

    QQuickItem* root = nullptr;
    QQuickItem* bar = nullptr;
};

} // namespace

TEST_F(MainToolBarTest, PlacementsSetHeightMarginsAndTheExtentsTheTitleBarKeepsClear)
{
    QQuickItem* left = childItem(bar, "documentActions");
    QQuickItem* right = childItem(bar, "workspaceActions");
    QQuickItem* open = button("openDocumentButton");
    QQuickItem* drag = childItem(bar, "toolBarGestureArea");
    ASSERT_TRUE(left && right && open && drag);
    struct Case {
        const char* name;
        bool integrated;
        double inset;
        double height;
        double leftMargin; // < 0: centred over the 48-px activity column
        bool dragArea;
        bool transparent;
    };
    // The inset counts only inside the title bar, where it replaces the 4-px margin; the second
    // row sets 70 on a standalone bar to show that it has no effect there.
    const Case cases[] = {
        { "standalone", false, 0, 30, -1, true, false },
        { "standalone ignores the inset", false, 70, 30, -1, true, false },
        { "integrated without inset", true, 0, 32, 4, false, true },
        { "integrated after the window buttons", true, 70, 32, 70, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setProperty("integratedInTitleBar", c.integrated);
        bar->setProperty("titleBarLeadingInset", c.inset);
        // No layout manages the bar here, so it has to be given its own implicit height; the
        // vertical checks below depend on that.
        bar->setHeight(bar->implicitHeight());
        qml.settle();
        EXPECT_EQ(bar->implicitHeight(), c.height);
        // Centres the first button over the column: a button 28 px wide would start at (48 - 28) /
        // 2 = 10.
        const double margin = c.leftMargin >= 0 ? c.leftMargin : (48 - open->width()) / 2;
        EXPECT_EQ(left->x(), margin);
        // The right group ends 8 px before the edge, at 992 in this window.
        EXPECT_EQ(right->x() + right->width(), 1000 - 8);
        EXPECT_EQ(bar->property("leadingActionsRight").toDouble(), margin + left->width());
        EXPECT_EQ(bar->property("trailingActionsWidth").toDouble(), right->width() + 8);
        // The narrowest bar holds both groups with their outer margins and keeps 16 px free
        // between them.
        EXPECT_EQ(bar->property("minimumWidth").toDouble(), margin + left->width() + 16 + right->width() + 8);
        EXPECT_EQ(drag->isVisible(), c.dragArea);
        EXPECT_EQ(vorlane::test::toColor(bar->property("color")).alpha() == 0, c.transparent);
        if (c.integrated)
            EXPECT_EQ(open->height(), open->implicitHeight()) << "buttons keep their own height";
        else
            EXPECT_EQ(open->height(), c.height) << "buttons as tall as the strip";
        // open's y is relative to its group, so its centre is compared with the middle of that
        // group.
        EXPECT_EQ(open->y() + open->height() / 2, left->height() / 2) << "vertically centred";
    }

    // The detached preview replaces the two settings buttons by one labelled button.
    bar->setProperty("integratedInTitleBar", false);
    qml.settle();
    // Kept from before the switch, to measure how much room the single button saves.
    const double trailing = bar->property("trailingActionsWidth").toDouble();
    const double minimum = bar->property("minimumWidth").toDouble();
    EXPECT_TRUE(button("audioSettingsButton")->isVisible());
    EXPECT_FALSE(button("showDetachedPreviewButton")->isVisible());
    bar->setProperty("previewSettingsVisible", false);
    qml.settle();
    EXPECT_FALSE(button("audioSettingsButton")->isVisible());
    EXPECT_FALSE(button("previewSettingsButton")->isVisible());
    QQuickItem* show = button("showDetachedPreviewButton");
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(show->property("label").toString(), u"Show Preview Window"_s);
    EXPECT_EQ(show->property("tooltip").toString(), u"Show Preview Window"_s);
    EXPECT_LT(bar->property("trailingActionsWidth").toDouble(), trailing);
    // Only the right group has changed, so the minimum width must shrink by exactly as much as the
    // trailing extent.
    EXPECT_DOUBLE_EQ(minimum - bar->property("minimumWidth").toDouble(),
        trailing - bar->property("trailingActionsWidth").toDouble());
}

TEST_F(MainToolBarTest, PanelTogglesShowTheirStateInIconAndTooltip)
{
    struct Case {
        const char* button;
        const char* state;
        bool active;
        const char* tooltip;
        const char* icon;
    };
    // Each panel is tried on and then off. The filled icon marks an open panel, and the tooltip
    // names what a click would do, not the current state.
    const Case cases[] = {
        { "toggleSidebarButton", "sidebarActive", true, "Close sidebar", "panel-left-fill.svg" },
        { "toggleSidebarButton", "sidebarActive", false, "Open sidebar", "panel-left.svg" },
        { "toggleBottomPanelButton", "bottomActive", true, "Close bottom panel", "panel-bottom-fill.svg" },
        { "toggleBottomPanelButton", "bottomActive", false, "Open bottom panel", "panel-bottom.svg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.active ? " on" : " off"));
        // The state is set from outside rather than by clicking, since the button only shows what
        // the bar is told.
        bar->setProperty(c.state, c.active);
        qml.settle();
        EXPECT_EQ(button(c.button)->property("active").toBool(), c.active);
        EXPECT_EQ(button(c.button)->property("tooltip").toString(), QString::fromLatin1(c.tooltip));
        EXPECT_EQ(iconOf(c.button), QString::fromLatin1(c.icon));
    }
    bar->setProperty("bottomPanelEnabled", false);
    qml.settle();
    EXPECT_FALSE(button("toggleBottomPanelButton")->isEnabled());
}

TEST_F(MainToolBarTest, EachButtonRaisesItsOwnSignalAndEmptySpaceMovesTheWindow)
{
    // These flags enable the buttons that depend on a document, a folder or the undo history; a
    // click on a disabled one would raise nothing.
    for (const char* flag : { "saveEnabled", "wholeDocumentSaveEnabled", "currentFolderAvailable", "canUndo", "canRedo" })
        bar->setProperty(flag, true);
    qml.settle();
    struct Case {
        const char* button;
        const char* signal;
        // True only for the button that takes the place of the two settings buttons, which is
        // visible just while those are hidden.
        bool previewDetached = false;
    };
    const Case cases[] = {
        { "openDocumentButton", SIGNAL(openRequested()) },
        { "openCurrentFolderButton", SIGNAL(openCurrentFolderRequested()) },
        { "saveCurrentEditorButton", SIGNAL(saveRequested()) },
        { "saveWholeDocumentButton", SIGNAL(saveWholeDocumentRequested()) },
        { "undoButton", SIGNAL(undoRequested()) },
        { "redoButton", SIGNAL(redoRequested()) },
        { "audioSettingsButton", SIGNAL(audioSettingsRequested()) },
        { "previewSettingsButton", SIGNAL(previewSettingsRequested()) },
        { "toggleSidebarButton", SIGNAL(toggleSidebarRequested()) },
        { "toggleBottomPanelButton", SIGNAL(toggleBottomRequested()) },
        { "showDetachedPreviewButton", SIGNAL(showDetachedPreviewRequested()), true },
    };
    // A QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds pointers
    // to them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const Case& c : cases)
        spies.push_back(std::make_unique<QSignalSpy>(bar, c.signal));
    QSignalSpy unavailable(bar, SIGNAL(unavailableFeatureRequested(QString)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].button);
        // Switches between the two layouts before the lookup, so that the button to be clicked is
        // on screen.
        bar->setProperty("previewSettingsVisible", !cases[i].previewDetached);
        qml.settle();
        QQuickItem* target = button(cases[i].button);
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->isVisible());
        qml.click(target);
        // Every spy is read after each click: after the third one the first three stand at 1 and
        // the rest at 0. This catches a button that raises a neighbour's signal or raises its own
        // twice.
        for (size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << cases[j].button;
    }
    EXPECT_EQ(unavailable.count(), 0);
    EXPECT_EQ(iconOf("showDetachedPreviewButton"), u"preview-detach.svg"_s);
    // Puts the usual settings buttons back for the checks that follow.
    bar->setProperty("previewSettingsVisible", true);
    qml.settle();
    EXPECT_TRUE(button("undoButton")->property("preservesEditTarget").toBool());
    EXPECT_TRUE(button("redoButton")->property("preservesEditTarget").toBool());

    // A disabled button raises nothing.
    bar->setProperty("saveEnabled", false);
    qml.settle();
    qml.click(button("saveCurrentEditorButton"));
    // Index 2 is the row of saveRequested; its single count comes from the loop above.
    EXPECT_EQ(spies[2]->count(), 1);

    // A drag past the threshold on the free middle hands the window to the system move.
    const QPoint free = bar->mapToScene(QPointF(500, bar->height() / 2)).toPoint();
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, free);
    // Two pixels could still be an unsteady click, so the window must not start moving yet.
    QTest::mouseMove(&qml.window(), free + QPoint(2, 0));
    EXPECT_EQ(root->property("moves").toInt(), 0) << "within the drag threshold";
    QTest::mouseMove(&qml.window(), free + QPoint(30, 0));
    QTest::mouseMove(&qml.window(), free + QPoint(40, 0));
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, free + QPoint(40, 0));
    qml.settle();
    // Two moves went past the threshold, yet one press hands the window over only once.
    EXPECT_EQ(root->property("moves").toInt(), 1);
}
