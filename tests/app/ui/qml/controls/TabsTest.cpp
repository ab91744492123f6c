/*
 * Tests the tab controls: a segmented control, a tab button, a plain and a wrapping tab bar, tab
 * pages and a document tab. Each is built from QML text by the harness, driven by clicks, keys or
 * property writes, and read back through properties, geometry and signal spies. The three
 * selectors differ in who owns the selection: the segmented control and the wrapping bar report a
 * pick through tabSelected and wait for the host to write selectedId, while the plain bar checks
 * the clicked tab at once. Animated values are given time with settle before their final state is
 * checked.
 */
#include "QmlHarness.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

class TabsTest : public QmlTest {
protected:
    // Expected colours are read from the running Theme, so the tests check which entry a control
    // uses and do not break when the palette changes.
    QColor themeColor(const QByteArray& path) { return toColor(qml.evaluate("Theme.colors." + path)); }

    // The segment or tab buttons made by a repeater below `root`, in order.
    static QList<QQuickItem*> buttons(QQuickItem* root, const char* marker)
    {
        QList<QQuickItem*> found;
        // A lambda held in an auto variable cannot refer to itself in its own initialiser, so the
        // recursion goes through std::function. Capturing by reference is fine because the walk
        // ends before this method returns.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                // isValid asks whether the property exists, not whether it is true, so an
                // unselected segment matches as well. modelData marks a repeater's delegate and
                // keeps out other items that happen to have the marker property.
                if (child->property(marker).isValid() && child->metaObject()->indexOfProperty("modelData") >= 0)
                    found.append(child);
                walk(child);
            }
        };
        walk(root);
        // Sorting by the delegates' own index lets a caller address a segment by its tab number,
        // whatever order the walk met them in and whichever way the layout is mirrored.
        std::sort(found.begin(), found.end(),
            [](QQuickItem* a, QQuickItem* b) { return a->property("index").toInt() < b->property("index").toInt(); });
        return found;
    }
};

// --- Segmented control ------------------------------------------------------

TEST_F(TabsTest, SegmentedControlImplicitWidthAndGeometry)
{
    struct Case {
        const char* tabs;
        double implicitWidth;
    };
    // Two and three tabs fit 4 plus 76 for each segment, giving 156 and 232. One tab would come to
    // 80 and an empty list to 4, so 120 acts as the floor.
    const Case cases[] = { { "[]", 120 }, { "[\"a\"]", 120 }, { "[\"a\", \"b\"]", 156 }, { "[\"a\", \"b\", \"c\"]", 232 } };
    for (const Case& c : cases) {
        QQuickItem* control = qml.create(QByteArray("AppSegmentedControl { tabs: ") + c.tabs + " }");
        ASSERT_TRUE(control);
        EXPECT_DOUBLE_EQ(control->implicitWidth(), c.implicitWidth) << c.tabs;
        EXPECT_DOUBLE_EQ(control->implicitHeight(), 30);
        delete control;
    }

    // Without tabs there is no first one to fall back to, hence the index of -1, and the segment
    // width must come out as 0 rather than as a division by a count of zero.
    QQuickItem* empty = qml.create("AppSegmentedControl { }");
    EXPECT_EQ(empty->property("currentIndex").toInt(), -1);
    EXPECT_DOUBLE_EQ(empty->property("segmentWidth").toDouble(), 0);
    EXPECT_FALSE(childItem(empty, "thumb")->isVisible());

    // The padding is 2 at each end and the gap between segments is 2: (100 - 4 - 2) / 2 = 47, and
    // the second segment starts at 2 + 47 + 2 = 51. The thumb's height is 30 less the padding
    // twice, 26.
    QQuickItem* two = qml.create("AppSegmentedControl { width: 100; tabs: [\"menu\", \"library\"]; selectedId: \"library\" }");
    EXPECT_DOUBLE_EQ(two->property("segmentWidth").toDouble(), 47);
    QQuickItem* thumb = childItem(two, "thumb");
    EXPECT_DOUBLE_EQ(thumb->x(), 51);
    EXPECT_DOUBLE_EQ(thumb->y(), 2);
    EXPECT_DOUBLE_EQ(thumb->width(), 47);
    EXPECT_DOUBLE_EQ(thumb->height(), 26);
    EXPECT_DOUBLE_EQ(thumb->property("radius").toDouble(), 4);
    // An id that matches no tab falls back to the first one here, whereas AppTabBar then selects
    // none. The control is visible, so the thumb slides and its place is read after a wait.
    two->setProperty("selectedId", QStringLiteral("nothing"));
    EXPECT_EQ(two->property("currentIndex").toInt(), 0);
    qml.settle(300);
    EXPECT_DOUBLE_EQ(thumb->x(), 2);
    two->setProperty("radius", 3);
    EXPECT_DOUBLE_EQ(thumb->property("radius").toDouble(), 2);

    // Too narrow for its padding: no thumb, no negative widths.
    two->setWidth(3);
    // 3 - 4 - 2 is below zero, so the width has to be clamped to 0.
    EXPECT_DOUBLE_EQ(two->property("segmentWidth").toDouble(), 0);
    EXPECT_FALSE(thumb->isVisible());
}

TEST_F(TabsTest, SegmentedControlReportsPicksAndShowsOnlyTheHostsChoice)
{
    // A tab may be an object with its own id, label and object name, or a bare string such as
    // "third", which is then its own id.
    QQuickItem* control = qml.create(
        "AppSegmentedControl { y: 50; width: 240; selectedId: \"menu\"\n"
        "tabs: [{ id: \"menu\", label: \"Menu\", objectName: \"efficientMenuTab\" },"
        " { id: \"library\", label: \"Chart library\", objectName: \"efficientLibraryTab\" }, \"third\"] }");
    ASSERT_TRUE(control);
    QSignalSpy picks(control, SIGNAL(tabSelected(QString)));
    QQuickItem* library = childItem(control, "efficientLibraryTab");
    ASSERT_TRUE(library);
    qml.click(library);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("library"));
    EXPECT_EQ(control->property("currentIndex").toInt(), 0); // not until the host writes it
    EXPECT_FALSE(library->property("selected").toBool());
    control->setProperty("selectedId", QStringLiteral("library"));
    EXPECT_TRUE(library->property("selected").toBool());
    EXPECT_TRUE(control->property("animateThumb").toBool());

    // Keys: Right on the last wraps to the first, Left on the first to the last.
    const QList<QQuickItem*> segments = buttons(control, "selected");
    ASSERT_EQ(segments.size(), 3);
    // The selected tab stays "library", the middle one, during both key presses. Right from the
    // third segment still reports the first, so keys move from the focused segment and not from
    // the selected one.
    segments[2]->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Right);
    EXPECT_EQ(picks.last().at(0).toString(), QStringLiteral("menu"));
    EXPECT_TRUE(segments[0]->hasActiveFocus());
    qml.key(Qt::Key_Left);
    EXPECT_EQ(picks.last().at(0).toString(), QStringLiteral("third"));
    EXPECT_TRUE(segments[2]->hasActiveFocus());
    // One click and two keys. The host's own write of selectedId is not reported back; if it were,
    // a host that writes the id on tabSelected would be called again by its own write.
    EXPECT_EQ(picks.count(), 3);
}

TEST_F(TabsTest, SegmentedControlMirroredPlacesTheFirstSegmentAtTheRight)
{
    QQuickItem* control = qml.create("AppSegmentedControl { width: 232; LayoutMirroring.enabled: true\n"
                                     "LayoutMirroring.childrenInherit: true; tabs: [\"a\", \"b\", \"c\"] }");
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->property("rightToLeft").toBool());
    const QList<QQuickItem*> segments = buttons(control, "selected");
    ASSERT_EQ(segments.size(), 3);
    EXPECT_GT(segments[0]->x(), segments[2]->x());
    QQuickItem* thumb = childItem(control, "thumb");
    const double width = control->property("segmentWidth").toDouble();
    // The first tab is current by default and now lies third from the left, so the thumb passes
    // two segments and two gaps. The segment width is (232 - 4 - 4) / 3, about 74.67, which puts x
    // at about 155.33.
    EXPECT_DOUBLE_EQ(thumb->x(), 2 + 2 * (width + 2));
    QSignalSpy picks(control, SIGNAL(tabSelected(QString)));
    segments[1]->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Right);
    EXPECT_EQ(picks.last().at(0).toString(), QStringLiteral("a"));
    // The Right key moved the focus to the neighbour, so it is put back on the middle segment
    // before Left is tried from the same place.
    segments[1]->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Left);
    EXPECT_EQ(picks.last().at(0).toString(), QStringLiteral("c"));
}

TEST_F(TabsTest, SegmentedThumbJumpsWhileHiddenAndSlidesOnAVisibleChange)
{
    QQuickItem* control = qml.create("AppSegmentedControl { width: 240; tabs: [\"a\", \"b\", \"c\"] }");
    ASSERT_TRUE(control);
    QQuickItem* thumb = childItem(control, "thumb");
    // A change made while hidden must not be played as a slide later on. The thumb has to be in
    // its final place as soon as the control is shown, which is why its x is read below without a
    // settle.
    control->setVisible(false);
    control->setProperty("selectedId", QStringLiteral("c"));
    EXPECT_FALSE(control->property("animateThumb").toBool());
    control->setVisible(true);
    const double width = control->property("segmentWidth").toDouble();
    EXPECT_DOUBLE_EQ(thumb->x(), 2 + 2 * (width + 2));

    control->setProperty("selectedId", QStringLiteral("a"));
    EXPECT_TRUE(control->property("animateThumb").toBool());
    qml.settle(30);
    EXPECT_GT(thumb->x(), 2); // on its way
    // The flag drops 160 ms after the last change.
    for (int i = 0; i < 200 && control->property("animateThumb").toBool(); ++i)
        qml.settle(10);
    // The loop polls in up to 200 short waits and stops once the flag drops, so a slow machine
    // delays the test instead of failing it. If the limit runs out first, this check fails.
    EXPECT_FALSE(control->property("animateThumb").toBool());
    qml.settle(50);
    EXPECT_DOUBLE_EQ(thumb->x(), 2);
}

// --- Tab buttons and bar ----------------------------------------------------

TEST_F(TabsTest, TabButtonSizeAndPill)
{
    QQuickItem* normal = qml.create("AppTabButton { text: \"Timeline\" }");
    QQuickItem* compact = qml.create("AppTabButton { y: 40; text: \"Timeline\"; compact: true }");
    ASSERT_TRUE(normal && compact);
    // Label widths depend on the font in use, so the expected sizes are derived from the label. A
    // label of 50.3 gives 51 + 24 = 75, or 51 + 16 = 67 when compact.
    const double labelWidth = childItem(normal, "tabLabel")->implicitWidth();
    EXPECT_DOUBLE_EQ(normal->width(), std::ceil(labelWidth) + 24); // the row layout rounds up
    EXPECT_DOUBLE_EQ(normal->height(), 30);
    EXPECT_DOUBLE_EQ(childItem(normal, "fill")->height(), 26);
    EXPECT_DOUBLE_EQ(childItem(normal, "fill")->width(), normal->width() - 6);
    EXPECT_DOUBLE_EQ(compact->height(), 24);
    EXPECT_DOUBLE_EQ(childItem(compact, "fill")->height(), 20);
    EXPECT_DOUBLE_EQ(compact->width(), std::ceil(childItem(compact, "tabLabel")->implicitWidth()) + 16);
    EXPECT_EQ(toColor(childItem(normal, "tabLabel")->property("color")), themeColor("text.secondary"));
    normal->setProperty("checked", true);
    EXPECT_EQ(toColor(childItem(normal, "tabLabel")->property("color")), themeColor("text.active"));
    EXPECT_EQ(toColor(childItem(normal, "fill")->property("color")), themeColor("popupState.selected"));

    QQuickItem* badged = qml.create("AppTabButton { text: \"Syntax\"\n"
                                    "accessory: Component { Rectangle { implicitWidth: 18; implicitHeight: 14 } } }");
    // The accessory's 18 and a gap of 6 are added to the label before rounding, so the sum is
    // rounded once: 50.3 + 24 = 74.3 becomes 75, and 99 with the 24 on top.
    EXPECT_DOUBLE_EQ(badged->width(), std::ceil(childItem(badged, "tabLabel")->implicitWidth() + 6 + 18) + 24);
}

TEST_F(TabsTest, TabBarSelectionByIdAndByClicks)
{
    QQuickItem* bar = qml.create("AppTabBar { y: 40; buttonObjectNamePrefix: \"exportSettingsTab_\"; selectedId: \"video\"\n"
                                 "tabs: [{ id: \"output\", label: \"Output\" }, { id: \"video\", label: \"Video\","
                                 " objectName: \"ownName\" }, \"audio\"] }");
    ASSERT_TRUE(bar);
    qml.settle();
    // A button's object name is the prefix followed by the tab's id, unless the tab brings an
    // objectName, which then replaces the whole name, prefix included.
    QQuickItem* output = childItem(bar, "exportSettingsTab_output");
    QQuickItem* video = childItem(bar, "ownName");
    QQuickItem* audio = childItem(bar, "exportSettingsTab_audio");
    ASSERT_TRUE(output && video && audio);
    EXPECT_EQ(audio->property("text").toString(), QStringLiteral("audio"));
    EXPECT_EQ(bar->property("currentIndex").toInt(), 1);
    EXPECT_TRUE(video->property("checked").toBool());
    EXPECT_DOUBLE_EQ(bar->height(), 30);
    EXPECT_DOUBLE_EQ(video->x() - (output->x() + output->width()), 4);

    QSignalSpy picks(bar, SIGNAL(tabSelected(QString)));
    qml.click(output);
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("output"));
    // The clicked tab is checked before the host has written anything. The write that follows
    // confirms a choice already on display.
    EXPECT_TRUE(output->property("checked").toBool());
    bar->setProperty("selectedId", QStringLiteral("output"));
    EXPECT_EQ(bar->property("currentIndex").toInt(), 0);

    // An id that matches no tab clears the selection, even though a click had picked a tab before.
    bar->setProperty("selectedId", QStringLiteral("unknown"));
    EXPECT_EQ(bar->property("currentIndex").toInt(), -1);
    for (QQuickItem* b : { output, video, audio })
        EXPECT_FALSE(b->property("checked").toBool());

    // Without an id the clicks alone select.
    bar->setProperty("selectedId", QString());
    qml.click(audio);
    EXPECT_EQ(bar->property("currentIndex").toInt(), 2);
    EXPECT_TRUE(audio->property("checked").toBool());
    // A click does not focus; the Tab key does.
    EXPECT_FALSE(audio->hasActiveFocus());

    QVariant index;
    // The QML function returns a QVariant, so the result has to be received as one. An unknown id
    // gives -1, the value currentIndex has when no tab is selected.
    QMetaObject::invokeMethod(bar, "indexForId", Q_RETURN_ARG(QVariant, index), Q_ARG(QVariant, QStringLiteral("audio")));
    EXPECT_EQ(index.toInt(), 2);
    QMetaObject::invokeMethod(bar, "indexForId", Q_RETURN_ARG(QVariant, index), Q_ARG(QVariant, QStringLiteral("x")));
    EXPECT_EQ(index.toInt(), -1);
}

// Left and Right from tab `from` of the tabs a, b, c: the tab they move to.
struct TabKeyCase {
    bool mirrored;
    int from;
    int key;
    // A single letter, so that expected[0] - 'a' gives the tab's index and the same text serves as
    // its id.
    const char* expected;
};
// The first two rows wrap at either end and the third takes a plain step. When mirrored, the first
// tab lies at the far right: Right has no neighbour there and wraps to the last tab, while Left
// steps to the second.
const TabKeyCase kTabKeyCases[] = {
    { false, 2, Qt::Key_Right, "a" },
    { false, 0, Qt::Key_Left, "c" },
    { false, 0, Qt::Key_Right, "b" },
    { true, 0, Qt::Key_Right, "c" },
    { true, 0, Qt::Key_Left, "b" },
};

TEST_F(TabsTest, TabBarKeysMoveWrapAndSwapWhenMirrored)
{
    for (const TabKeyCase& c : kTabKeyCases) {
        QQuickItem* bar = qml.create(QByteArray("AppTabBar { buttonObjectNamePrefix: \"t_\"; tabs: [\"a\", \"b\", \"c\"]\n"
                                                "LayoutMirroring.enabled: ")
            + (c.mirrored ? "true" : "false") + " }");
        ASSERT_TRUE(bar);
        qml.settle();
        QSignalSpy picks(bar, SIGNAL(tabSelected(QString)));
        // Turns the index into the button's object name: 2 gives "t_c".
        const QByteArray name = "t_" + QByteArray(1, char('a' + c.from));
        childItem(bar, name.constData())->forceActiveFocus(Qt::TabFocusReason);
        // The bar is given no selectedId, so the key press has to move the focus, report the pick
        // and change currentIndex without help from a host.
        qml.key(c.key);
        ASSERT_EQ(picks.count(), 1) << c.from << " mirrored=" << c.mirrored;
        EXPECT_EQ(picks.at(0).at(0).toString(), QString::fromLatin1(c.expected));
        const QByteArray target = "t_" + QByteArray(c.expected);
        EXPECT_TRUE(childItem(bar, target.constData())->hasActiveFocus());
        EXPECT_EQ(bar->property("currentIndex").toInt(), c.expected[0] - 'a');
        // The spy is still alive at this point; Qt drops its connection together with the sender,
        // so deleting the bar first does no harm.
        delete bar;
    }

    QQuickItem* single = qml.create("AppTabBar { buttonObjectNamePrefix: \"t_\"; tabs: [\"only\"] }");
    qml.settle();
    // With a single tab both directions wrap back onto that same tab, and each press is still
    // reported as a pick, hence two.
    QSignalSpy picks(single, SIGNAL(tabSelected(QString)));
    childItem(single, "t_only")->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Left);
    qml.key(Qt::Key_Right);
    EXPECT_EQ(picks.count(), 2);
}

TEST_F(TabsTest, TabPagesTakeTheHeightOfTheCurrentPage)
{
    QQuickItem* pages = qml.create("AppTabPages { width: 200; currentIndex: 0\n"
                                   "Rectangle { implicitHeight: 40 }\nRectangle { implicitHeight: 120 } }");
    ASSERT_TRUE(pages);
    const QList<QQuickItem*> children = pages->childItems();
    // Stopping here guards the indexing below. It also means that the pages are direct children: a
    // helper item added inside AppTabPages would fail this check and could shift the indices.
    ASSERT_EQ(children.size(), 2);
    EXPECT_DOUBLE_EQ(pages->implicitHeight(), 40);
    EXPECT_TRUE(children[0]->isVisible());
    EXPECT_FALSE(children[1]->isVisible());
    EXPECT_DOUBLE_EQ(children[0]->width(), 200);
    pages->setProperty("currentIndex", 1);
    EXPECT_DOUBLE_EQ(pages->implicitHeight(), 120);
    EXPECT_FALSE(children[0]->isVisible());
    EXPECT_TRUE(children[1]->isVisible());
    EXPECT_EQ(pages->property("count").toInt(), 2);
    // -1 is the index a bar gives when no tab is selected, and 2 is the first one past the end. No
    // page is current then, so the height has to drop to 0 and not stay at the last page's 120.
    for (int outside : { -1, 2, 5 }) {
        pages->setProperty("currentIndex", outside);
        EXPECT_DOUBLE_EQ(pages->implicitHeight(), 0) << outside;
    }
}

// --- Document tab -----------------------------------------------------------

TEST_F(TabsTest, DocumentTabSwatchOrIconAndAccessibleName)
{
    struct Case {
        const char* props;
        bool swatch, icon;
        const char* name;
        const char* shownIcon = ""; // file name of the icon's source, when one shows
    };
    // A difficulty wins over an icon when both are given. The filled icon needs an active tab as
    // well as a filledIconSource; if either is lacking, the plain icon is shown.
    const Case cases[] = {
        { "difficultyId: 3; iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"", true, false, "Expert" },
        { "iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"; secondaryText: \"maidata.txt\"", false, true, "Expert maidata.txt",
            "close.svg" },
        { "", false, false, "Expert" },
        { "active: true; iconSource: \"qrc:/Vorlane/UI/icons/metadata.svg\"; "
          "filledIconSource: \"qrc:/Vorlane/UI/icons/metadata-fill.svg\"",
            false, true, "Expert", "metadata-fill.svg" },
        { "iconSource: \"qrc:/Vorlane/UI/icons/metadata.svg\"; "
          "filledIconSource: \"qrc:/Vorlane/UI/icons/metadata-fill.svg\"",
            false, true, "Expert", "metadata.svg" },
        { "active: true; iconSource: \"qrc:/Vorlane/UI/icons/metadata.svg\"", false, true, "Expert", "metadata.svg" },
    };
    for (const Case& c : cases) {
        // Accessible is an attached property, so the wrapper reads it through a QML binding. It
        // finds the item as the tab's third child, so reordering the children of AppTab breaks
        // this test even if the tab looks the same.
        QQuickItem* holder = qml.create(QByteArray("Item { width: 200; height: 40\nproperty alias tab: tab\n"
                                                   "property string name: tab.children[2].Accessible.name\n"
                                                   "AppTab { id: tab; text: \"Expert\"; ")
            + c.props + " } }");
        ASSERT_TRUE(holder);
        auto* tab = holder->property("tab").value<QQuickItem*>();
        EXPECT_DOUBLE_EQ(tab->width(), 160);
        EXPECT_DOUBLE_EQ(tab->height(), 34);
        EXPECT_EQ(childItem(tab, "tabSwatch")->isVisible(), c.swatch) << c.props;
        EXPECT_EQ(childItem(tab, "tabIcon")->isVisible(), c.icon) << c.props;
        if (c.icon) {
            EXPECT_EQ(childItem(tab, "tabIcon")->property("source").toUrl().fileName(), QLatin1String(c.shownIcon))
                << c.props;
        }
        EXPECT_EQ(holder->property("name").toString(), QString::fromLatin1(c.name)) << c.props;
        if (!c.swatch && !c.icon) {
            // With neither swatch nor icon the label starts at 14 and no empty slot is kept for
            // them. The position is mapped to the tab because the label's own x is relative to its
            // parent.
            EXPECT_DOUBLE_EQ(childItem(tab, "tabLabel")->mapToItem(tab, QPointF(0, 0)).x(), 14);
        }
        delete holder;
    }
}

TEST_F(TabsTest, DocumentTabClosesByItsButtonOrMiddleTapOnlyWhenClosable)
{
    QQuickItem* tab = qml.create("AppTab { y: 80; text: \"Master\"; closable: false }");
    ASSERT_TRUE(tab);
    QSignalSpy clicks(tab, SIGNAL(clicked()));
    QSignalSpy closes(tab, SIGNAL(closeRequested()));
    QQuickItem* close = childItem(tab, "tabCloseButton");
    EXPECT_FALSE(close->isVisible());
    // A middle tap on a tab that cannot be closed does nothing at all: it is not taken as an
    // ordinary click either.
    qml.click(tab, QPointF(40, 17), Qt::MiddleButton);
    EXPECT_EQ(closes.count(), 0);
    EXPECT_EQ(clicks.count(), 0);
    qml.click(tab, QPointF(40, 17));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(childItem(tab, "tabButton")->hasActiveFocus());

    tab->setProperty("closable", true);
    // The click above left the pointer over the tab, so it has to go before the resting look can
    // be checked. At rest the close button is visible but fully transparent, and it is disabled so
    // that a button nobody can see does not catch a click.
    qml.leave();
    qml.settle(200);
    EXPECT_TRUE(close->isVisible());
    EXPECT_DOUBLE_EQ(close->opacity(), 0);
    EXPECT_FALSE(close->isEnabled());
    qml.click(tab, QPointF(40, 17), Qt::MiddleButton);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(clicks.count(), 1);

    qml.hover(tab, QPointF(40, 17));
    qml.settle(200); // the fill's colour fades in
    EXPECT_TRUE(tab->property("hovered").toBool());
    EXPECT_TRUE(close->isEnabled());
    // name() gives the colour as #rrggbb, so this comparison leaves out the alpha channel.
    EXPECT_EQ(toColor(childItem(tab, "tabFill")->property("color")).name(), themeColor("state.hover").name());
    // A click on the close button must not reach the tab beneath it: closes goes up to 2 while
    // clicks stays at 1.
    qml.click(close);
    EXPECT_EQ(closes.count(), 2);
    EXPECT_EQ(clicks.count(), 1);
    // Over the close button the tab counts as hovered and shows the close tip.
    EXPECT_TRUE(tab->property("hovered").toBool());
    // The null check lets this hold both when no tooltip item is found and when there is one that
    // is not showing.
    EXPECT_FALSE(childItem(tab, "tabTooltip") && childItem(tab, "tabTooltip")->property("visible").toBool());

    // Dragging: visible but not clickable.
    tab->setProperty("dragging", true);
    EXPECT_FALSE(close->isEnabled());
    qml.settle(200);
    EXPECT_DOUBLE_EQ(close->opacity(), 1);
    // A dragged tab is drawn above its neighbours, the active tab included, whose z is 1.
    EXPECT_DOUBLE_EQ(tab->z(), 10);
    QQuickItem* fill = childItem(tab, "tabFill");
    EXPECT_DOUBLE_EQ(fill->x(), 2);
    EXPECT_DOUBLE_EQ(fill->y(), 3);
    qml.leave();
}

TEST_F(TabsTest, DocumentTabLooksByState)
{
    QQuickItem* tab = qml.create("AppTab { y: 80; text: \"Master\"; showSeparator: true; closable: true }");
    ASSERT_TRUE(tab);
    QQuickItem* label = childItem(tab, "tabLabel");
    QQuickItem* separator = childItem(tab, "tabSeparator");
    qml.settle(200);
    EXPECT_DOUBLE_EQ(separator->opacity(), 1);
    EXPECT_EQ(toColor(label->property("color")), themeColor("text.secondary"));
    tab->setProperty("active", true);
    qml.settle(250);
    EXPECT_EQ(toColor(label->property("color")), themeColor("text.active"));
    EXPECT_DOUBLE_EQ(separator->opacity(), 0);
    EXPECT_FALSE(childItem(tab, "tabFill")->isVisible());
    // Being active is enough to show the close button; the tab is not hovered for it.
    EXPECT_DOUBLE_EQ(childItem(tab, "tabCloseButton")->opacity(), 1);
    EXPECT_DOUBLE_EQ(tab->z(), 1);
}

// The wrapping bar: the host's id checks one tab, clicks and Left and Right
// ask for another (wrapping, swapped when mirrored), and a narrow bar puts the
// tabs that do not fit on further rows instead of cutting them.
TEST_F(TabsTest, WrappingTabBarFollowsItsHostAndWrapsItsRows)
{
    for (const TabKeyCase& c : kTabKeyCases) {
        SCOPED_TRACE(std::string(c.expected) + (c.mirrored ? " mirrored" : ""));
        // The handler plays the host: it writes the reported id back to selectedId, so a key press
        // leaves as tabSelected and returns as the checked tab. The mirrored rows expect the same
        // swap of Left and Right as in AppTabBar.
        QQuickItem* bar = qml.create(QByteArray("AppWrappingTabBar { width: 400; buttonObjectNamePrefix: \"t_\"\n"
                                                "tabs: [\"a\", \"b\", \"c\"]; selectedId: \"")
            + char('a' + c.from) + "\"\nonTabSelected: function(id) { selectedId = id }\nLayoutMirroring.enabled: "
            + (c.mirrored ? "true" : "false") + " }");
        ASSERT_TRUE(bar);
        qml.settle();
        const QByteArray name = "t_" + QByteArray(1, char('a' + c.from));
        childItem(bar, name.constData())->forceActiveFocus(Qt::TabFocusReason);
        qml.key(c.key);
        const QByteArray target = "t_" + QByteArray(c.expected);
        EXPECT_TRUE(childItem(bar, target.constData())->hasActiveFocus());
        EXPECT_TRUE(childItem(bar, target.constData())->property("checked").toBool());
        EXPECT_FALSE(childItem(bar, name.constData())->property("checked").toBool());
        EXPECT_EQ(bar->property("currentIndex").toInt(), c.expected[0] - 'a');
        delete bar;
    }

    // This bar has no handler that writes the id back, so a click is reported but checks nothing.
    // The id "none" matches no tab and gives an index of -1.
    QQuickItem* bar = qml.create("AppWrappingTabBar { width: 400; buttonObjectNamePrefix: \"t_\"; selectedId: \"none\"\n"
                                 "tabs: [{ id: \"output\", label: \"Output\" }, { id: \"visual\", label: \"Visual Settings\" },"
                                 " \"intro\"] }");
    ASSERT_TRUE(bar);
    qml.settle();
    EXPECT_EQ(bar->property("currentIndex").toInt(), -1);
    QSignalSpy picks(bar, SIGNAL(tabSelected(QString)));
    qml.click(childItem(bar, "t_intro"));
    ASSERT_EQ(picks.count(), 1);
    EXPECT_EQ(picks.at(0).at(0).toString(), QStringLiteral("intro"));
    EXPECT_FALSE(childItem(bar, "t_intro")->property("checked").toBool()) << "only the host's id checks";
    const qreal oneRow = bar->height();
    EXPECT_DOUBLE_EQ(oneRow, 30);
    // At 400 the three tabs share one row. At 120 they no longer do, and the bar's own height has
    // to grow so that a layout around it makes room for the extra rows.
    bar->setWidth(120);
    qml.settle();
    EXPECT_GT(bar->height(), oneRow);
    for (const char* name : { "t_output", "t_visual", "t_intro" }) {
        const QQuickItem* button = childItem(bar, name);
        // A button wider than the bar may stick out at the right, but then it has to start at the
        // left edge: x + width <= width + 0.5 leaves x at most 0.5. The half unit allows for
        // rounding of fractional sizes.
        EXPECT_LE(button->x() + button->width(), std::max(bar->width(), button->width()) + 0.5) << name;
        // The last row counts too: a bar that wrapped its tabs but reported too small a height
        // would fail here.
        EXPECT_LE(button->y() + button->height(), bar->height() + 0.5) << name;
    }
}

} // namespace
