/*
 * Checks the geometry, colours and input behaviour of the shared QML controls. Tests compile a
 * small QML snippet through the fixture's harness, write properties or send pointer and key
 * events, and then read the result back from items found by objectName. Expected sizes are mostly
 * written out as numbers, while most expected colours are read from the live Theme, so a palette
 * change does not break them. Created items stay in the window, so loops delete theirs and some
 * snippets use a y offset to stay clear of earlier ones. The base fixture adds a final check to
 * each test: no QML warning may be left when it ends.
 */
#include "QmlHarness.h"
#include "support/PlacedItems.h"

#include <QSignalSpy>
#include <QWheelEvent>

#include <cmath>

using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Adds short ways to read colours. gtest builds a new fixture for each test, so the window, the
// engine and any change made to Theme end with the test.
class ControlsTest : public QmlTest {
protected:
    // Takes a path below Theme.colors, such as "state.hover", and evaluates it in the engine at
    // the moment of the call. That needs the harness, so unlike the two helpers below it cannot be
    // static.
    QColor themeColor(const QByteArray& path) { return toColor(qml.evaluate("Theme.colors." + path)); }
    static QColor colorOf(QObject* object, const char* property = "color")
    {
        // A missing object gives an invalid QColor, which differs from every valid colour,
        // Qt::transparent included. A failed lookup therefore fails the comparison instead of
        // crashing the test.
        return object ? toColor(object->property(property)) : QColor();
    }
    // Reads the colour that is painted, from the item named "fill" below the control. This can
    // differ from the chrome's fillColor property, as the wallpaper test shows.
    static QColor fillOf(QObject* control) { return colorOf(childItem(control, "fill")); }
};

// --- Hover chrome -----------------------------------------------------------

TEST_F(ControlsTest, HoverChromeColourTakesPressedThenHoveredThenSelectedOrFocused)
{
    struct Case {
        bool enabled, pressed, hovered, selected, focused;
        const char* expected; // state member, or "base"
    };
    // The flags overlap on purpose, so that each row settles a priority. With all four states on,
    // pressed wins; hovered with focused or with selected gives hover; selected or focused alone
    // gives the selected colour. The last row turns everything on but disables the item, and the
    // base colour returns.
    const Case cases[] = {
        { true, false, false, false, false, "base" },
        { true, true, true, true, true, "pressed" },
        { true, false, true, false, true, "hover" },
        { true, false, true, true, false, "hover" },
        { true, false, false, true, false, "selected" },
        { true, false, false, false, true, "selected" },
        { false, true, true, true, true, "base" },
    };
    QQuickItem* chrome = qml.create("HoverChrome { width: 60; height: 30; baseColor: \"#112233\" }");
    ASSERT_TRUE(chrome);
    // One chrome serves all rows, so every round writes all five flags; one left out would keep
    // its value from the row before.
    for (const Case& c : cases) {
        chrome->setEnabled(c.enabled);
        chrome->setProperty("pressed", c.pressed);
        chrome->setProperty("hovered", c.hovered);
        chrome->setProperty("selected", c.selected);
        chrome->setProperty("focused", c.focused);
        // The QByteArray makes this a comparison of text; two plain char pointers would be
        // compared by address. The base colour is the #112233 given to the chrome above.
        const QColor expected = QByteArray(c.expected) == "base" ? QColor(0x11, 0x22, 0x33)
                                                                  : themeColor(QByteArray("state.") + c.expected);
        EXPECT_EQ(colorOf(chrome, "fillColor"), expected) << c.expected << " enabled=" << c.enabled;
        EXPECT_EQ(fillOf(chrome), expected) << c.expected;
    }
}

// The expected sizes fit one rule: content plus 8, at least 24, at most the item's width less 6 or
// height less 4, and then twice the outset on top. fillBounds and fillWidth override it with the
// item's own size.
TEST_F(ControlsTest, HoverChromeFillHugsContentWithinInsetsThenGrowsByOutset)
{
    struct Case {
        double width, height, contentWidth, contentHeight, outset;
        bool fillBounds, fillWidth;
        double fillW, fillH;
    };
    // Worked through for the low item, 92 x 20 with content 10 x 10 and outset 1: 10 + 8 is raised
    // to 24 both ways, the height is then capped at 20 - 4 = 16, and the outset adds 2, which
    // gives 26 x 18. For content 100 x 20 with outset 2 no limit applies: 100 + 8 + 4 = 112 and 20
    // + 8 + 4 = 32.
    const Case cases[] = {
        { 30, 30, 16, 18, 0, false, false, 24, 26 },     // icon button
        { 92, 30, 92, 30, 1, false, false, 88, 28 },     // push button: content = bounds
        { 92, 20, 10, 10, 1, false, false, 26, 18 },     // low item: the inset caps the height
        { 200, 40, 10, 10, 0, false, false, 24, 24 },    // small content: the minimum size
        { 200, 40, 100, 20, 2, false, false, 112, 32 },  // content + padding + outset
        { 50, 30, 10, 10, 3, true, false, 50, 30 },      // whole item, no inset, no outset
        { 50, 30, 10, 10, 1, false, true, 50, 26 },      // whole width only
    };
    for (const Case& c : cases) {
        // Each row gets a chrome of its own with all values in its source. QByteArray::number
        // writes a decimal point in every locale, so the text stays valid QML.
        QQuickItem* chrome = qml.create(QByteArray("HoverChrome { width: ") + QByteArray::number(c.width)
            + "; height: " + QByteArray::number(c.height) + "; contentWidth: " + QByteArray::number(c.contentWidth)
            + "; contentHeight: " + QByteArray::number(c.contentHeight) + "; highlightOutset: "
            + QByteArray::number(c.outset) + "; fillBounds: " + (c.fillBounds ? "true" : "false")
            + "; fillWidth: " + (c.fillWidth ? "true" : "false") + " }");
        ASSERT_TRUE(chrome);
        QQuickItem* fill = childItem(chrome, "fill");
        ASSERT_TRUE(fill);
        EXPECT_DOUBLE_EQ(fill->width(), c.fillW) << c.width << "x" << c.height;
        EXPECT_DOUBLE_EQ(fill->height(), c.fillH) << c.width << "x" << c.height;
        // The inset is the gap on one side and already includes the outset: the push button's is
        // (92 - 88) / 2 = 2.
        EXPECT_DOUBLE_EQ(chrome->property("horizontalInset").toDouble(), (c.width - c.fillW) / 2);
        // Centred without rounding to whole pixels.
        EXPECT_DOUBLE_EQ(fill->x(), (c.width - c.fillW) / 2);
        EXPECT_DOUBLE_EQ(fill->y(), (c.height - c.fillH) / 2);
        delete chrome;
    }
}

TEST_F(ControlsTest, HoverChromeCapsItsAlphaOverAWallpaper)
{
    // Only the three properties set here stand for the wallpaper. An alpha of 51 out of 255 is
    // 0.2, the value expected below.
    QObject* wallpaper = qml.createObject("QtObject { property bool enabled: true\nproperty bool imageReadable: true\n"
                                          "property int panelAlpha: 51 }");
    // Writes to the singleton of this test's own engine, so no later test sees the wallpaper.
    qml.theme()->setProperty("appBackground", QVariant::fromValue(wallpaper));
    QQuickItem* chrome = qml.create("HoverChrome { width: 60; height: 30; baseColor: \"#FF0000\" }");
    ASSERT_TRUE(chrome);
    // The cap applies to the painted item only. The chrome's fillColor keeps the full alpha of its
    // base colour, while the fill is drawn at about 0.2.
    EXPECT_EQ(colorOf(chrome, "fillColor").alphaF(), 1.0);
    EXPECT_NEAR(fillOf(chrome).alphaF(), 0.2, 0.005);
}

// --- Rows -------------------------------------------------------------------

TEST_F(ControlsTest, ChromeRowLabelAndHighlightFollowItsStates)
{
    QQuickItem* row = qml.create("ChromeRow { width: 200; text: \"Row\" }");
    ASSERT_TRUE(row);
    // The row's content item is its label, so the text colour can be read from it directly.
    QQuickItem* label = qobject_cast<QQuickItem*>(row->property("contentItem").value<QObject*>());
    ASSERT_TRUE(label);
    // The label gets 12 units of vertical space in total, but the row never falls below 30: a
    // label 16 high gives 30, one 20 high gives 32.
    EXPECT_DOUBLE_EQ(row->property("implicitHeight").toDouble(),
        std::max(30.0, label->property("implicitHeight").toDouble() + 12));
    EXPECT_EQ(colorOf(label), themeColor("text.secondary"));

    qml.hover(row);
    EXPECT_TRUE(row->property("hovered").toBool());
    EXPECT_EQ(colorOf(label), themeColor("text.active"));
    EXPECT_EQ(fillOf(row), themeColor("state.hover"));
    // The pointer is still over the row here, so this also shows that pressed outranks hovered on
    // a real control.
    qml.press(row);
    EXPECT_EQ(fillOf(row), themeColor("state.pressed"));
    qml.release(row);
    qml.leave();

    // The pointer has to be gone by now. Hover outranks selection, so a row still hovered would
    // show state.hover instead of state.selected.
    row->setProperty("highlighted", true);
    EXPECT_TRUE(row->property("chromeSelected").toBool());
    EXPECT_EQ(colorOf(label), themeColor("text.active"));
    EXPECT_EQ(fillOf(row), themeColor("state.selected"));

    // The row is still highlighted, so this shows that disabling beats selection for the text as
    // well as for the fill, which falls back to a transparent base.
    row->setEnabled(false);
    EXPECT_EQ(colorOf(label), themeColor("text.disabled"));
    EXPECT_EQ(fillOf(row), QColor(Qt::transparent));
}

TEST_F(ControlsTest, ChromeRowLabelUsesLabelFontNotTheControlFont)
{
    // The control font is set to 30 pixels and the label font to 17, so the size read back tells
    // which of the two the label took.
    QQuickItem* row = qml.create("ChromeRow { text: \"Row\"; font.pixelSize: 30\n"
                                 "labelFont: Qt.font({ family: \"Monospace\", pixelSize: 17 }) }");
    ASSERT_TRUE(row);
    auto* label = row->property("contentItem").value<QObject*>();
    EXPECT_EQ(label->property("font").value<QFont>().pixelSize(), 17);
    // QFont::family() returns the family that was asked for, so this holds even on a machine
    // without a font of that name.
    EXPECT_EQ(label->property("font").value<QFont>().family(), QStringLiteral("Monospace"));
}

TEST_F(ControlsTest, NavRowPaddingAndIconFollowTheIconProperties)
{
    struct Case {
        const char* props;
        double leftPadding;
        bool iconVisible;
        const char* shownIcon;
    };
    // Without an icon the left padding is 20 or the given textLeftPadding; with one it is 8. The
    // filled icon needs both selected and a filledIconSource. With either missing, the plain icon
    // stays.
    const Case cases[] = {
        { "", 20, false, "" },
        { "textLeftPadding: 38", 38, false, "" },
        { "iconSource: \"qrc:/plain.svg\"", 8, true, "qrc:/plain.svg" },
        { "iconSource: \"qrc:/plain.svg\"; filledIconSource: \"qrc:/filled.svg\"; selected: true", 8, true,
            "qrc:/filled.svg" },
        { "iconSource: \"qrc:/plain.svg\"; selected: true", 8, true, "qrc:/plain.svg" },
        // Highlighted alone does not switch to the filled icon.
        { "iconSource: \"qrc:/plain.svg\"; filledIconSource: \"qrc:/filled.svg\"; highlighted: true", 8, true,
            "qrc:/plain.svg" },
    };
    for (const Case& c : cases) {
        QQuickItem* row = qml.create(QByteArray("NavRow { width: 200; text: \"Fields\"; ") + c.props + " }");
        ASSERT_TRUE(row);
        EXPECT_DOUBLE_EQ(row->height(), 30);
        EXPECT_DOUBLE_EQ(row->property("leftPadding").toDouble(), c.leftPadding) << c.props;
        QQuickItem* icon = childItem(row, "navRowIcon");
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->isVisible(), c.iconVisible) << c.props;
        // The source matters only for a visible icon; the rows without one leave shownIcon empty.
        if (c.iconVisible) {
            EXPECT_EQ(icon->property("source").toUrl(), QUrl(QString::fromLatin1(c.shownIcon))) << c.props;
        }
        delete row;
    }
    // This must stay after the loop: TearDown fails on any warning still recorded, and each row
    // with an icon can add one.
    qml.clearWarnings(); // the made-up icon paths do not exist
}

TEST_F(ControlsTest, NavRowContentColourByState)
{
    // The states pile up on this one row and are not reset, so each step shows that the newer
    // state outranks the earlier ones: selected over emphasized, and disabled over both.
    QQuickItem* row = qml.create("NavRow { width: 200; text: \"Fields\" }");
    ASSERT_TRUE(row);
    EXPECT_EQ(colorOf(row, "contentColor"), themeColor("text.secondary"));
    row->setProperty("emphasizedText", true);
    EXPECT_EQ(colorOf(row, "contentColor"), themeColor("text.primary"));
    row->setProperty("selected", true);
    EXPECT_EQ(colorOf(row, "contentColor"), themeColor("text.active"));
    // Navigation rows take their highlight from the listState colours, where ChromeRow uses the
    // state group.
    EXPECT_EQ(fillOf(row), themeColor("listState.selected"));
    row->setEnabled(false);
    EXPECT_EQ(colorOf(row, "contentColor"), themeColor("text.disabled"));
    EXPECT_EQ(colorOf(childItem(row, "navRowLabel")), themeColor("text.disabled"));
}

// --- Tool tip ---------------------------------------------------------------

TEST_F(ControlsTest, TooltipSitsAboveItsParentOrBelowItNearTheTop)
{
    struct Case {
        double parentY;
        bool above;
    };
    // A tip above needs its own height, the gap of 6 and the top margin of 6. A parent at y 200
    // has that room; parents at 2 and 10 do not, so their tips go below.
    const Case cases[] = { { 200, true }, { 2, false }, { 10, false } };
    for (const Case& c : cases) {
        QQuickItem* host = qml.create(QByteArray("Item { y: ") + QByteArray::number(c.parentY)
            + "; x: 100; width: 80; height: 20\nproperty alias tip: tip\n"
              "Tooltip { id: tip; objectName: \"tip\"; text: \"Hint\"; delay: 0 } }");
        ASSERT_TRUE(host);
        auto* tip = host->property("tip").value<QObject*>();
        ASSERT_TRUE(tip);
        EXPECT_DOUBLE_EQ(tip->property("topMargin").toDouble(), 6); // the plain window has no tooltipTopMargin
        tip->setProperty("visible", true);
        qml.settle(50);
        // The height is read only after the opening, because the tip makes its text and card at
        // that point. The y values below are relative to the parent: above is minus the tip's
        // height minus 6, below is the parent's height of 20 plus 6.
        const double implicitHeight = tip->property("implicitHeight").toDouble();
        if (c.above)
            EXPECT_DOUBLE_EQ(tip->property("y").toDouble(), -implicitHeight - 6) << c.parentY;
        else
            EXPECT_DOUBLE_EQ(tip->property("y").toDouble(), 20 + 6) << c.parentY;
        EXPECT_DOUBLE_EQ(tip->property("z").toDouble(), 1000);
        // The tip is closed before its parent is deleted, so no open popup is left when the next
        // row makes its own.
        tip->setProperty("visible", false);
        delete host;
    }
}

// At every interface zoom a tip stays 6 units inside the window: the zoom
// scales the popup layer, so the window's size in pixels is no measure of the
// room a tip has. Away from the edges it stays centred on its parent.
TEST_F(ControlsTest, TooltipStaysInsideTheWindowAtEveryZoom)
{
    // Gives the window the same size as the root item below, so that the edges of both coincide.
    // The wait lets the new size take effect before anything is placed.
    qml.window().resize(600, 400);
    qml.settle();
    struct Case {
        double zoom;
        const char* where; // the parent's place across the scaled surface
    };
    const Case cases[] = { { 1.0, "right" }, { 1.5, "right" }, { 2.0, "right" }, { 1.5, "left" }, { 2.0, "left" },
        { 1.5, "middle" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " at " + std::to_string(c.zoom));
        // These are QML expressions, evaluated inside the scaled surface. They place the anchor in
        // the surface's own units, so the same text works at every zoom.
        const QByteArray x = QByteArray(c.where) == "right" ? "parent.width - width"
            : QByteArray(c.where) == "left"                 ? "0"
                                                            : "(parent.width - width) / 2";
        QQuickItem* root = qml.create("Item { width: 600; height: 400\n"
                                      "  property alias tip: tip\n"
                                      "  UiScaleSurface { scaleFactor: "
            + QByteArray::number(c.zoom)
            + "\n"
              "    Item { objectName: \"anchor\"; x: "
            + x
            + "; y: 120; width: 24; height: 24\n"
              "      Tooltip { id: tip; text: \"Preview rendering mode\"; delay: 0 } } } }");
        ASSERT_TRUE(root);
        QQuickItem* anchor = childItem(root, "anchor");
        auto* tip = root->property("tip").value<QObject*>();
        ASSERT_TRUE(anchor && tip);
        tip->setProperty("visible", true);
        // The position may be read only once the popup has been placed, so the test stops here if
        // that does not happen.
        ASSERT_TRUE(vorlane::test::placedPopup(tip));
        // The content item's parent is the popup's own item, which covers the whole card with its
        // padding and not just the text.
        QQuickItem* card = tip->property("contentItem").value<QQuickItem*>()->parentItem();
        // Mapping to the scene applies the zoom, so the rectangle is in the same units as the
        // window's width. The margin has to be scaled to match: 6 units at zoom 1.5 are 9, so in
        // the 600 wide window the card must end at 591 or before.
        const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const double margin = 6 * c.zoom;
        EXPECT_GE(shown.left(), margin - 1e-6);
        EXPECT_LE(shown.right(), qml.window().width() - margin + 1e-6);
        // Centring is checked only away from the edges, since beside an edge the tip has to move
        // off its parent's centre to keep the margin.
        if (QByteArray(c.where) == "middle") {
            const QRectF parentRect = anchor->mapRectToScene(QRectF(0, 0, anchor->width(), anchor->height()));
            EXPECT_NEAR(shown.center().x(), parentRect.center().x(), 1e-6);
        }
        tip->setProperty("visible", false);
        // Gives the closing tip time to finish its exit transition before its parent is deleted.
        qml.settle(150);
        delete root;
    }
}

TEST_F(ControlsTest, TooltipWithdrawnBeforeItsDelayNeverOpens)
{
    // The delay is left at its default, and the host counts completed openings. A tip that opened
    // briefly and closed again would still be counted.
    QQuickItem* host = qml.create("Item { y: 200; width: 80; height: 20\nproperty alias tip: tip\n"
                                  "property int openings: 0\n"
                                  "Tooltip { id: tip; text: \"Hint\"; onOpened: parent.openings++ } }");
    ASSERT_TRUE(host);
    auto* tip = host->property("tip").value<QObject*>();
    EXPECT_EQ(tip->property("delay").toInt(), 550);
    EXPECT_EQ(tip->property("timeout").toInt(), 3500);
    // No events are served between these two writes, so the delay cannot run out in between. The
    // 800 ms wait then outlasts the 550 ms delay, and a timer left running would show up as an
    // opening.
    tip->setProperty("visible", true);
    tip->setProperty("visible", false);
    qml.settle(800);
    EXPECT_EQ(host->property("openings").toInt(), 0);

    // The counterpart to the check above: the same tip does open when it is not withdrawn, which
    // proves that the counter works.
    tip->setProperty("delay", 0);
    tip->setProperty("visible", true);
    qml.settle(50);
    EXPECT_EQ(host->property("openings").toInt(), 1);
    EXPECT_DOUBLE_EQ(tip->property("opacity").toDouble(), 1.0); // no fade in
}

TEST_F(ControlsTest, TooltipMakesItsTextCardAndTransitionsOnItsFirstOpeningAndKeepsThem)
{
    QQuickItem* host = qml.create("Item { y: 200; width: 80; height: 20\nproperty alias tip: tip\n"
                                  "Tooltip { id: tip; text: \"Hint\"; delay: 0 } }");
    ASSERT_TRUE(host);
    auto* tip = host->property("tip").value<QObject*>();
    ASSERT_TRUE(tip);
    // These four stay null until the tip is first shown, so a tip that never opens costs none of
    // them. Reading them must come before the first write to visible.
    for (const char* part : { "parts", "background", "enter", "exit" })
        EXPECT_EQ(tip->property(part).value<QObject*>(), nullptr) << part << " before the first opening";

    tip->setProperty("visible", true);
    // Waits for opened and not just visible, since opened turns true only once the enter
    // transition has ended.
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 2000));
    QObject* parts = tip->property("parts").value<QObject*>();
    ASSERT_TRUE(parts);
    auto* label = tip->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Hint"));
    EXPECT_TRUE(label->isVisible());
    auto* card = tip->property("background").value<QQuickItem*>();
    ASSERT_TRUE(card);
    // The card must be wider than the text it carries, which leaves room for padding around it.
    EXPECT_GT(card->width(), label->implicitWidth());
    EXPECT_TRUE(childItem(card, "cardTint"));
    EXPECT_TRUE(tip->property("enter").value<QObject*>());
    EXPECT_TRUE(tip->property("exit").value<QObject*>());

    tip->setProperty("visible", false);
    ASSERT_TRUE(qml.waitUntil([&] { return !tip->property("visible").toBool(); }, 2000));
    // The text changes while the tip is closed. The kept label must show it at the next opening,
    // so keeping the parts must not freeze their content.
    tip->setProperty("text", QStringLiteral("Other hint"));
    tip->setProperty("visible", true);
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 2000));
    // Compares addresses: the second opening has to reuse the same objects, not make equal new
    // ones.
    EXPECT_EQ(tip->property("parts").value<QObject*>(), parts);
    EXPECT_EQ(tip->property("contentItem").value<QQuickItem*>(), label);
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Other hint"));
    tip->setProperty("visible", false);
}

// A menu row makes its tip, swatch, highlight and icons only for what it shows.
TEST_F(ControlsTest, MenuRowMakesOnlyWhatItShows)
{
    QQuickItem* holder = qml.create("Item { y: 200; width: 300; height: 120\n"
                                    "property alias plain: plain\nproperty alias tipped: tipped\n"
                                    "property alias marked: marked\n"
                                    "Column { AppMenuItem { id: plain; width: 200; text: \"Plain\" }\n"
                                    "AppMenuItem { id: tipped; width: 200; text: \"Tipped\"; tooltip: \"A path\" }\n"
                                    "AppMenuItem { id: marked; width: 200; text: \"Marked\"; difficultyId: 3;\n"
                                    "checkable: true; checked: true } } }");
    ASSERT_TRUE(holder);
    auto* plain = holder->property("plain").value<QQuickItem*>();
    auto* tipped = holder->property("tipped").value<QQuickItem*>();
    auto* marked = holder->property("marked").value<QQuickItem*>();
    // A missing icon item gives "(none)", while an item without a source gives an empty string.
    // The comparisons with an empty QString below therefore require that the item exists and has
    // loaded nothing.
    auto sourceOf = [](QQuickItem* row, const char* name) {
        QQuickItem* icon = childItem(row, name);
        return icon ? icon->property("source").toUrl().fileName() : QStringLiteral("(none)");
    };

    // Nothing shown, nothing made: no tip, no swatch, no highlight, no icon read.
    for (QQuickItem* row : { plain, tipped }) {
        EXPECT_EQ(row->property("tooltipPopup").value<QObject*>(), nullptr);
        EXPECT_EQ(childItem(row, "chrome"), nullptr);
        EXPECT_EQ(sourceOf(row, "menuItemCheck"), QString());
        EXPECT_EQ(sourceOf(row, "menuItemArrow"), QString());
    }
    // A checked row of a difficulty shows its swatch, mark and highlight.
    EXPECT_EQ(sourceOf(marked, "menuItemCheck"), QStringLiteral("check.svg"));
    // The highlight is there without any hover, because a checked row counts as selected.
    ASSERT_TRUE(childItem(marked, "chrome"));
    EXPECT_EQ(fillOf(marked), themeColor("popupState.selected"));
    const double swatch = qml.evaluate("Theme.difficultySwatchSize").toDouble();
    // The difference holds only fixed parts and the swatch, although the two rows have different
    // texts. With a swatch of 12, for example, the marked row would need 14 + 10 + 12 + 10 = 46
    // more.
    EXPECT_DOUBLE_EQ(marked->property("chromeWidth").toDouble() - plain->property("chromeWidth").toDouble(),
        14 + 10 + swatch + 10);

    // Hovered without tip text: the highlight, still no tip.
    qml.hover(plain);
    // The wait is longer than the 550 ms default delay of a tip, so a tip made by mistake would
    // have appeared by now.
    qml.settle(700);
    ASSERT_TRUE(childItem(plain, "chrome"));
    EXPECT_EQ(fillOf(plain), themeColor("popupState.hover"));
    EXPECT_EQ(plain->property("tooltipPopup").value<QObject*>(), nullptr);

    // Hovered with tip text: the tip is made, opens beside the row and is kept.
    qml.hover(tipped);
    // Declared outside the lambda so that the object found during the wait can be checked
    // afterwards. The lookup goes through childObject because a popup is not an item.
    QObject* tip = nullptr;
    ASSERT_TRUE(qml.waitUntil([&] {
        tip = vorlane::test::childObject(tipped, "menuItemTooltip");
        return tip && tip->property("opened").toBool();
    }, 2000));
    EXPECT_EQ(tipped->property("tooltipPopup").value<QObject*>(), tip);
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("A path"));
    // The tip starts to the right of the row: its width of 200, then the menu's padding, then a
    // gap of 6. A padding of 4 would give 210.
    EXPECT_DOUBLE_EQ(tip->property("x").toDouble(), 200 + qml.evaluate("Theme.menuPadding").toDouble() + 6);
    EXPECT_TRUE(childItem(plain, "chrome")) << "the highlight is kept once made";
    qml.leave();
    ASSERT_TRUE(qml.waitUntil([&] { return !tip->property("visible").toBool(); }, 2000));
    // The second hover must open the very same tip, which the address comparison below confirms.
    qml.hover(tipped);
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 2000));
    EXPECT_EQ(tipped->property("tooltipPopup").value<QObject*>(), tip);
    qml.leave();
}

// --- Buttons ----------------------------------------------------------------

TEST_F(ControlsTest, IconButtonSizesAndHighlights)
{
    struct Case {
        const char* props;
        double width, height, fillW, fillH;
    };
    // The fills follow the chrome's limits of width less 6 and height less 4: 30 x 30 gives 24 x
    // 26 and 24 x 24 gives 18 x 20. In the last row compact wins, so neither the label nor the
    // glyph widens the button.
    const Case cases[] = {
        { "iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"", 30, 30, 24, 26 },
        { "iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"; compact: true", 24, 24, 18, 20 },
        { "iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"; compact: true; label: \"A long label\"; glyph: \"W\"", 24, 24, 18, 20 },
    };
    for (const Case& c : cases) {
        QQuickItem* button = qml.create(QByteArray("IconButton { ") + c.props + " }");
        ASSERT_TRUE(button);
        EXPECT_DOUBLE_EQ(button->width(), c.width) << c.props;
        EXPECT_DOUBLE_EQ(button->height(), c.height) << c.props;
        EXPECT_DOUBLE_EQ(childItem(button, "fill")->width(), c.fillW) << c.props;
        EXPECT_DOUBLE_EQ(childItem(button, "fill")->height(), c.fillH) << c.props;
        delete button;
    }

    QQuickItem* labelled = qml.create("IconButton { iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"; label: \"Export now\" }");
    ASSERT_TRUE(labelled);
    const double labelWidth = childItem(labelled, "labelText")->implicitWidth();
    // Makes sure the label was really measured. With a width near zero the sums below would say
    // nothing about how the label counts.
    ASSERT_GT(labelWidth, 20);
    // The content is the icon's 16, a gap of 5 and the label; the button adds 14 to that and the
    // fill 8. A label 60 wide gives content 81, button 95 and fill 89, which leaves 3 on each side
    // of the fill.
    EXPECT_DOUBLE_EQ(labelled->property("contentImplicitWidth").toDouble(), 16 + labelWidth + 5);
    EXPECT_DOUBLE_EQ(labelled->width(), 16 + labelWidth + 5 + 14);
    EXPECT_DOUBLE_EQ(childItem(labelled, "fill")->width(), 16 + labelWidth + 5 + 8);
}

TEST_F(ControlsTest, IconButtonGlyphWinsOverIconAndSizesTheButton)
{
    // The button has both an icon and a glyph. The glyph must be shown, the row holding the icon
    // hidden, and the content width taken from the glyph alone.
    QQuickItem* button = qml.create("IconButton { iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"; glyph: \"\u2039\" }");
    ASSERT_TRUE(button);
    QQuickItem* glyph = childItem(button, "glyphLabel");
    EXPECT_TRUE(glyph->isVisible());
    EXPECT_FALSE(childItem(button, "contentRow")->isVisible());
    EXPECT_DOUBLE_EQ(button->property("contentImplicitWidth").toDouble(), glyph->implicitWidth());
    // The same height rule as for a ChromeRow: the text plus 12, but not less than 30.
    EXPECT_DOUBLE_EQ(button->implicitHeight(), std::max(30.0, glyph->implicitHeight() + 12));
}

TEST_F(ControlsTest, IconButtonIconColourAndTip)
{
    // Accessible.name is an attached property, so the holder binds a plain string to it that C++
    // can read with property().
    QQuickItem* holder = qml.create("Item { y: 200; width: 100; height: 40\nproperty alias button: button\n"
                                    "property string name: button.Accessible.name\n"
                                    "IconButton { id: button; iconSource: \"qrc:/Vorlane/UI/icons/close.svg\"\n"
                                    "filledIconSource: \"\" } }");
    ASSERT_TRUE(holder);
    auto* button = qobject_cast<QQuickItem*>(holder->property("button").value<QObject*>());
    QQuickItem* icon = childItem(button, "icon");
    EXPECT_EQ(holder->property("name").toString(), QString());
    EXPECT_EQ(colorOf(icon), themeColor("text.secondary"));
    button->setProperty("active", true);
    EXPECT_EQ(colorOf(icon), themeColor("text.active"));
    // The filled source is empty, so an active button must keep its plain icon rather than lose
    // it.
    EXPECT_EQ(icon->property("source").toUrl().fileName(), QStringLiteral("close.svg"));
    EXPECT_EQ(fillOf(button), themeColor("buttonState.selected"));
    button->setProperty("active", false);

    // No tip without text, even while hovered.
    qml.hover(button);
    qml.settle(700);
    EXPECT_FALSE(childProperty(button, "tooltip", "visible").toBool());
    // The pointer has stayed on the button, so setting the text is enough to start the tip; no new
    // hover event is needed. The same text also becomes the accessible name.
    button->setProperty("tooltip", QStringLiteral("Close"));
    qml.settle(700); // the tip's delay
    EXPECT_TRUE(childProperty(button, "tooltip", "visible").toBool());
    EXPECT_EQ(holder->property("name").toString(), QStringLiteral("Close"));
    qml.leave();
    button->setEnabled(false);
    EXPECT_EQ(colorOf(icon), themeColor("text.disabled"));
}

TEST_F(ControlsTest, IconButtonForwardsKeysToItsTargetFirst)
{
    // The group is the button's sibling and not its ancestor, so an unhandled key would not reach
    // it by normal propagation. It sees the key only through keyForwardTarget.
    QQuickItem* holder = qml.create("Item { width: 100; height: 40\nproperty alias button: button\n"
                                    "property int seen: 0\n"
                                    "Item { id: group; Keys.onLeftPressed: parent.seen++ }\n"
                                    "IconButton { id: button; keyForwardTarget: group; focus: true } }");
    ASSERT_TRUE(holder);
    auto* button = qobject_cast<QQuickItem*>(holder->property("button").value<QObject*>());
    // Key events go to the window's active focus item, so the button must hold the focus before
    // the key is sent. A count of exactly 1 shows that the key arrives once.
    button->forceActiveFocus();
    qml.key(Qt::Key_Left);
    EXPECT_EQ(holder->property("seen").toInt(), 1);
}

TEST_F(ControlsTest, AppButtonColoursByKind)
{
    struct Case {
        const char* props;
        const char* base;
        const char* stateGroup;
        const char* text;
        bool demiBold;
    };
    // The row with both kinds shows that destructive beats emphasized. The disabled one drops the
    // accent colour but keeps its demi-bold text. Its null stateGroup marks that hovering must
    // leave the fill as it is.
    const Case cases[] = {
        { "", "background.elevated", "buttonState", "text.primary", false },
        { "emphasized: true", "accent.primary", "accentState", "text.onAccent", true },
        { "destructive: true", "danger.primary", "dangerState", "text.onDanger", true },
        { "emphasized: true; destructive: true", "danger.primary", "dangerState", "text.onDanger", true },
        { "emphasized: true; enabled: false", "background.elevated", nullptr, "text.disabled", true },
    };
    for (const Case& c : cases) {
        QQuickItem* button = qml.create(QByteArray("AppButton { y: 100; text: \"Save\"; ") + c.props + " }");
        ASSERT_TRUE(button);
        QQuickItem* chrome = childItem(button, "chrome");
        QQuickItem* label = childItem(button, "label");
        EXPECT_EQ(colorOf(chrome, "baseColor"), themeColor(c.base)) << c.props;
        EXPECT_EQ(fillOf(button), themeColor(c.base)) << c.props;
        EXPECT_EQ(colorOf(label), themeColor(c.text)) << c.props;
        EXPECT_EQ(label->property("font").value<QFont>().weight() == QFont::DemiBold, c.demiBold) << c.props;
        if (c.stateGroup) {
            qml.hover(button);
            EXPECT_EQ(fillOf(button), themeColor(QByteArray(c.stateGroup) + ".hover")) << c.props;
            // Pressed while still hovered, so the pressed colour has to win. The release and the
            // leave afterwards end both states before the button is deleted.
            qml.press(button);
            EXPECT_EQ(fillOf(button), themeColor(QByteArray(c.stateGroup) + ".pressed")) << c.props;
            qml.release(button);
            qml.leave();
        } else {
            qml.hover(button);
            EXPECT_EQ(fillOf(button), themeColor(c.base)) << c.props;
            qml.leave();
        }
        // The next button is made at the same place, so this one must be gone before events are
        // aimed there.
        delete button;
    }
}

TEST_F(ControlsTest, AppButtonWidthAndFill)
{
    QQuickItem* shortButton = qml.create("AppButton { text: \"OK\" }");
    ASSERT_TRUE(shortButton);
    // The text is short enough for the minimum width of 92. The fill follows the chrome's limits
    // with an outset of 1: 92 - 6 + 2 = 88 and 30 - 4 + 2 = 28.
    EXPECT_DOUBLE_EQ(shortButton->width(), 92);
    EXPECT_DOUBLE_EQ(shortButton->height(), 30);
    EXPECT_DOUBLE_EQ(childItem(shortButton, "fill")->width(), 88);
    EXPECT_DOUBLE_EQ(childItem(shortButton, "fill")->height(), 28);
    shortButton->setProperty("backgroundFillsWidth", true);
    EXPECT_DOUBLE_EQ(childItem(shortButton, "fill")->width(), 92);

    QQuickItem* longButton = qml.create("AppButton { text: \"Open the chart folder in the file manager\" }");
    ASSERT_TRUE(longButton);
    const double labelWidth = childItem(longButton, "label")->implicitWidth();
    // Guarantees that the text is too wide for the minimum, so the width below comes from the
    // label plus 24 and not from the lower limit of 92.
    ASSERT_GT(labelWidth, 92);
    EXPECT_DOUBLE_EQ(longButton->width(), labelWidth + 24);
    // The label alone needs more than 92 and the button adds 24, so at 100 the text no longer fits
    // and must be cut short instead of running over the edge.
    longButton->setWidth(100);
    qml.settle();
    EXPECT_TRUE(childItem(longButton, "label")->property("truncated").toBool());
}

TEST_F(ControlsTest, AppChoiceButtonSwatchAndLabel)
{
    QQuickItem* plain = qml.create("AppChoiceButton { text: \"1/16\" }");
    QQuickItem* withSwatch = qml.create("AppChoiceButton { y: 50; text: \"1/16\"; difficultyId: 4 }");
    ASSERT_TRUE(plain && withSwatch);
    EXPECT_FALSE(childItem(plain, "swatch")->isVisible());
    EXPECT_TRUE(childItem(withSwatch, "swatch")->isVisible());
    EXPECT_EQ(colorOf(childItem(withSwatch, "swatch")), QColor("#E35C50"));
    const double labelWidth = childItem(plain, "label")->implicitWidth();
    // The row layout rounds its implicit width up.
    EXPECT_DOUBLE_EQ(plain->width(), std::ceil(labelWidth) + 24);
    // The swatch's 12 and the gap of 6 are added before the rounding, the padding of 24 after it.
    // For a label 30.4 wide the plain button is 31 + 24 = 55 and the one with a swatch 49 + 24 =
    // 73.
    EXPECT_DOUBLE_EQ(withSwatch->width(), std::ceil(labelWidth + 12 + 6) + 24);
    EXPECT_DOUBLE_EQ(childItem(plain, "fill")->width(), plain->width() - 6);
    EXPECT_DOUBLE_EQ(childItem(plain, "fill")->height(), 26);

    // Checked text keeps the active colour when disabled.
    qml.click(plain);
    EXPECT_TRUE(plain->property("checked").toBool());
    // The pointer still rests on the button after the click, so it shows the hover colour even
    // though it is checked.
    EXPECT_EQ(fillOf(plain), themeColor("popupState.hover"));
    plain->setEnabled(false);
    EXPECT_EQ(colorOf(childItem(plain, "label")), themeColor("text.active"));
    // A click does not give focus: only the Tab key does.
    EXPECT_FALSE(plain->hasActiveFocus());
}

TEST_F(ControlsTest, AppDropDownButtonKeepsTheWidthOfItsWidestLabel)
{
    // The current text is one of the listed labels, so the width has to come from the longest
    // entry, whichever is shown.
    QQuickItem* button = qml.create("AppDropDownButton { text: \"1.0x\"; sizeToLabels: [\"0.5x\", \"1.0x\", \"0.75x\"] }");
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(button->height(), 24);
    const double width = button->width();
    const int longest = button->property("longestLabelWidth").toInt();
    // The fixed parts add up to 34 beside the longest label: a longest label of 30 gives a button
    // 64 wide. Changing to another listed text must not move the controls beside it.
    EXPECT_DOUBLE_EQ(width, 8 + 8 + longest + 6 + 12);
    button->setProperty("text", QStringLiteral("0.5x"));
    qml.settle();
    EXPECT_DOUBLE_EQ(button->width(), width);
    // A text outside the list that is wider widens it.
    button->setProperty("text", QStringLiteral("Playback rate 0.5x"));
    qml.settle();
    EXPECT_GT(button->width(), width);
    // Without labels the width follows the text.
    button->setProperty("sizeToLabels", QVariantList());
    button->setProperty("text", QStringLiteral("1x"));
    qml.settle();
    EXPECT_LT(button->width(), width);
    EXPECT_EQ(button->property("longestLabelWidth").toInt(),
        int(std::ceil(childItem(button, "label")->implicitWidth())));

    QQuickItem* chrome = childItem(button, "chrome");
    // The chrome's limits with an outset of 1 again: 24 - 4 + 2 = 22 in height, and the width less
    // 6 plus 2.
    EXPECT_DOUBLE_EQ(childItem(chrome, "fill")->height(), 22);
    EXPECT_DOUBLE_EQ(childItem(chrome, "fill")->width(), button->width() - 4);
    button->setProperty("expanded", true);
    EXPECT_EQ(colorOf(childItem(button, "chevron")), themeColor("text.active"));
    EXPECT_EQ(fillOf(button), themeColor("buttonState.selected"));
}

// --- Toggles ----------------------------------------------------------------

TEST_F(ControlsTest, CheckBoxShowsMarkOrDashAndBorderOnHoverWhenUnchecked)
{
    // tristate is on so that the partly checked state, which shows the dash, is allowed.
    QQuickItem* box = qml.create("AppCheckBox { y: 100; width: 200; text: \"Match case\"; tristate: true }");
    ASSERT_TRUE(box);
    QQuickItem* rect = childItem(box, "box");
    QQuickItem* indicator = childItem(box, "indicator");
    EXPECT_DOUBLE_EQ(box->height(), 24);
    EXPECT_DOUBLE_EQ(indicator->width(), 15);
    // The indicator sits at the right end of the row: 200 - 15 = 185.
    EXPECT_DOUBLE_EQ(indicator->x(), 200 - 15);
    EXPECT_EQ(colorOf(rect, "color"), QColor(Qt::transparent));
    // A Rectangle's border is a grouped property and so an object of its own; its colour has to be
    // read from that object.
    EXPECT_EQ(toColor(rect->property("border").value<QObject*>()->property("color")), themeColor("toggle.border"));
    qml.hover(box);
    EXPECT_EQ(toColor(rect->property("border").value<QObject*>()->property("color")), themeColor("text.secondary"));
    qml.leave();

    struct Case {
        Qt::CheckState state;
        bool mark, dash;
    };
    // Mark and dash exclude each other. In both states the border takes the colour of the box, so
    // hovering must not change it as it does on an unchecked box.
    for (const Case c : { Case{ Qt::Checked, true, false }, Case{ Qt::PartiallyChecked, false, true } }) {
        box->setProperty("checkState", int(c.state));
        EXPECT_EQ(childItem(box, "checkMark")->isVisible(), c.mark);
        EXPECT_EQ(childItem(box, "dash")->isVisible(), c.dash);
        EXPECT_EQ(colorOf(rect, "color"), themeColor("accent.muted"));
        qml.hover(box);
        EXPECT_EQ(toColor(rect->property("border").value<QObject*>()->property("color")), themeColor("accent.muted"));
        qml.leave();
    }
    // The box is still partly checked from the loop's last round, so disabling must keep its
    // filled colour and dim only the label.
    box->setEnabled(false);
    EXPECT_EQ(colorOf(rect, "color"), themeColor("accent.muted"));
    EXPECT_EQ(colorOf(childItem(box, "label")), themeColor("text.disabled"));
}

TEST_F(ControlsTest, CheckBoxFocusRingComesFromTheTabKeyOnly)
{
    // The button comes first and asks for the focus, so the check box starts without it.
    QQuickItem* form = qml.create("Column { y: 100; property alias box: box\n"
                                  "AppButton { id: first; text: \"First\"; focus: true }\n"
                                  "AppCheckBox { id: box; width: 200; text: \"Remember\" } }");
    ASSERT_TRUE(form);
    auto* box = qobject_cast<QQuickItem*>(form->property("box").value<QObject*>());
    QQuickItem* ring = childItem(box, "focusRing");
    qml.click(box);
    EXPECT_TRUE(box->property("checked").toBool());
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(box->hasActiveFocus());

    // The first Tab may stop at the button, depending on where the focus was, so a second one is
    // sent only if the box has not been reached.
    qml.key(Qt::Key_Tab);
    if (!box->hasActiveFocus())
        qml.key(Qt::Key_Tab);
    ASSERT_TRUE(box->hasActiveFocus());
    EXPECT_TRUE(ring->isVisible());
    // The earlier click had checked the box, so Space must clear it.
    qml.key(Qt::Key_Space);
    EXPECT_FALSE(box->property("checked").toBool());
}

TEST_F(ControlsTest, SwitchGeometryAndColours)
{
    // Without text only the track's width of 28 remains: the gap before the label must not be
    // counted.
    QQuickItem* empty = qml.create("AppSwitch { }");
    ASSERT_TRUE(empty);
    EXPECT_DOUBLE_EQ(empty->implicitWidth(), 28);
    EXPECT_DOUBLE_EQ(empty->implicitHeight(), 30);

    QQuickItem* sw = qml.create("AppSwitch { y: 100; width: 240; text: \"Smooth slides\" }");
    ASSERT_TRUE(sw);
    // Measures the same text in the theme's font apart from the switch, so that the expected width
    // does not depend on the fonts of the machine.
    QQuickItem* probe = qml.create("Item { property real advance: m.advanceWidth\n"
                                   "TextMetrics { id: m; text: \"Smooth slides\"; font.family: Theme.uiFont\n"
                                   "font.pixelSize: Theme.uiFontSize } }");
    ASSERT_TRUE(probe);
    // Track, gap and text are summed and then rounded up: a text 80.3 wide gives 28 + 6 + 80.3 =
    // 114.3, so 115.
    EXPECT_DOUBLE_EQ(sw->implicitWidth(), std::ceil(28 + 6 + probe->property("advance").toDouble()));
    QQuickItem* track = childItem(sw, "track");
    QQuickItem* knob = childItem(sw, "knob");
    QQuickItem* label = childItem(sw, "label");
    EXPECT_DOUBLE_EQ(track->x(), 240 - 28);
    EXPECT_DOUBLE_EQ(knob->x(), 2);
    // The label keeps 28 + 6 = 34 free on the track's side, so its text cannot run under the
    // track.
    EXPECT_DOUBLE_EQ(label->property("rightPadding").toDouble(), 34);
    EXPECT_EQ(colorOf(track), themeColor("toggle.track"));
    EXPECT_EQ(colorOf(knob), themeColor("toggle.knob"));
    EXPECT_EQ(colorOf(label), themeColor("text.secondary"));

    // The colours are checked right after the click, but the knob's place only after the wait,
    // because the knob slides from 2 to 14.
    qml.click(sw);
    EXPECT_TRUE(sw->property("checked").toBool());
    EXPECT_EQ(colorOf(track), themeColor("accent.muted"));
    EXPECT_EQ(colorOf(knob), themeColor("toggle.checkedKnob"));
    EXPECT_EQ(colorOf(label), themeColor("text.secondary"));
    qml.settle(300); // the 100 ms slide
    EXPECT_DOUBLE_EQ(knob->x(), 14);

    // The track moves to the other end, and the reserved 34 must move with it; a right padding
    // left behind would waste room.
    sw->setProperty("indicatorOnRight", false);
    EXPECT_DOUBLE_EQ(track->x(), 0);
    EXPECT_DOUBLE_EQ(label->property("leftPadding").toDouble(), 34);
    EXPECT_DOUBLE_EQ(label->property("rightPadding").toDouble(), 0);

    sw->setProperty("sectionTitle", true);
    EXPECT_EQ(colorOf(label), themeColor("text.section"));
    sw->setEnabled(false);
    EXPECT_EQ(colorOf(label), themeColor("text.disabled"));
    EXPECT_DOUBLE_EQ(track->opacity(), 0.45);
}

// --- Difficulty selector ----------------------------------------------------

TEST_F(ControlsTest, DifficultySelectorReportsPicksAndShowsOnlyWhatTheHostWrites)
{
    // The handler assigns a new array each time, so the picks are kept in order and a repeated id
    // is not lost.
    QQuickItem* selector = qml.create("DifficultySelector { y: 100; width: 400\n"
                                      "property var picks: []\n"
                                      "model: [{ id: 2, name: \"Basic\" }, { id: 4, name: \"Expert\" },"
                                      " { id: 9, name: \"Custom\" }]\n"
                                      "onSelected: id => picks = picks.concat([id]) }");
    ASSERT_TRUE(selector);
    qml.settle();
    QList<QQuickItem*> buttons;
    // The selector's child items are not only buttons, so the list keeps those that have a
    // difficultyId.
    for (QQuickItem* child : selector->childItems()) {
        if (child->property("difficultyId").isValid())
            buttons.append(child);
    }
    ASSERT_EQ(buttons.size(), 3);
    for (QQuickItem* b : buttons)
        EXPECT_FALSE(b->property("checked").toBool());
    EXPECT_EQ(colorOf(childItem(buttons[2], "swatch")), QColor("#8A8F98"));

    // The second click on the same button is reported again and must not uncheck it, although the
    // host has not written any id yet.
    qml.click(buttons[1]);
    qml.click(buttons[1]);
    EXPECT_EQ(selector->property("picks").toList(), (QVariantList{ 4, 4 }));
    EXPECT_TRUE(buttons[1]->property("checked").toBool());

    // The host's answer moves the check, also after clicks.
    selector->setProperty("selectedDifficultyId", 2);
    EXPECT_TRUE(buttons[0]->property("checked").toBool());
    EXPECT_FALSE(buttons[1]->property("checked").toBool());
    // No button has the id 7, so a selection unknown to the model must clear every check.
    selector->setProperty("selectedDifficultyId", 7);
    for (QQuickItem* b : buttons)
        EXPECT_FALSE(b->property("checked").toBool());

    // Narrowing wraps the buttons onto further lines in order.
    selector->setWidth(buttons[0]->width() + 2);
    qml.settle();
    EXPECT_DOUBLE_EQ(buttons[1]->y(), buttons[0]->height() + 4);
    EXPECT_GT(buttons[2]->y(), buttons[1]->y());
}

TEST_F(ControlsTest, EmptyDifficultySelectorHasNoSize)
{
    // An empty model must leave no spacing or padding behind, so that a layout around the selector
    // gives it no room.
    QQuickItem* selector = qml.create("DifficultySelector { model: [] }");
    ASSERT_TRUE(selector);
    EXPECT_DOUBLE_EQ(selector->implicitWidth(), 0);
    EXPECT_DOUBLE_EQ(selector->implicitHeight(), 0);
}

// --- Panel header and edge pill ---------------------------------------------

TEST_F(ControlsTest, PanelHeaderMarkerHeightAndTitlePlace)
{
    // showMore is on, but the header also has a trailing control. The marker must stay hidden as
    // long as that control is there.
    QQuickItem* header = qml.create("PanelHeader { width: 300; title: \"Chart\"; showMore: true\n"
                                    "property alias extra: extra\n"
                                    "IconButton { id: extra; iconSource: \"qrc:/Vorlane/UI/icons/close.svg\" } }");
    ASSERT_TRUE(header);
    auto* extra = qobject_cast<QQuickItem*>(header->property("extra").value<QObject*>());
    EXPECT_FALSE(childItem(header, "moreMarker")->isVisible());
    EXPECT_DOUBLE_EQ(header->height(), 34);
    QQuickItem* title = childItem(header, "title");
    EXPECT_NEAR(title->y() + title->height() / 2, 17, 0.5); // centred outside sidebar-title mode
    // Takes the control out of the visual tree without deleting it. The marker has to appear in
    // response, which shows that the header follows its children at run time.
    extra->setParentItem(nullptr);
    qml.settle();
    EXPECT_TRUE(childItem(header, "moreMarker")->isVisible());

    // Sidebar-title mode: the ink centre sits 19 below the top; a tall
    // trailing control grows the header.
    QQuickItem* sidebar = qml.create("PanelHeader { width: 300; sidebarTitle: true; title: \"\"\n"
                                     "Rectangle { implicitWidth: 20; implicitHeight: 50 } }");
    // The first header has an empty title and a tall control, the second a real character and no
    // control. Equal title positions then show that neither the text nor a trailing control moves
    // the title.
    QQuickItem* sample = qml.create("PanelHeader { width: 300; sidebarTitle: true; title: \"\u6C49\" }");
    ASSERT_TRUE(sidebar && sample);
    EXPECT_DOUBLE_EQ(sidebar->height(), 50);
    EXPECT_DOUBLE_EQ(childItem(sidebar, "title")->y(), childItem(sample, "title")->y());
    EXPECT_DOUBLE_EQ(childItem(sample, "title")->y() + sample->property("titleInkCenter").toDouble(), 19);
    // The header must also contain the title with 2 units below it. A title at 10 that is 25 high
    // would need 37; one ending at 30 stays at the minimum of 34.
    EXPECT_DOUBLE_EQ(sample->height(), std::max(34.0, std::ceil(childItem(sample, "title")->y()
                                                               + childItem(sample, "title")->implicitHeight() + 2)));
    EXPECT_EQ(colorOf(childItem(sample, "title")), themeColor("text.heading"));
}

TEST_F(ControlsTest, DisabledEdgePillSwallowsPressesAndWheel)
{
    // The pane lies under the pill and counts what gets through. Both counters must stay at 0 for
    // events over the disabled pill.
    QQuickItem* pane = qml.create("MouseArea { width: 200; height: 200; property int presses: 0\n"
                                  "property int wheels: 0\nproperty alias pill: pill\n"
                                  "onPressed: presses++\nonWheel: wheels++\n"
                                  "SidebarEdgePill { id: pill; x: 50; y: 50; interactive: false\n"
                                  "iconSource: \"qrc:/Vorlane/UI/icons/chevron-left.svg\"; buttonObjectName: \"collapse\" } }");
    ASSERT_TRUE(pane);
    auto* pill = qobject_cast<QQuickItem*>(pane->property("pill").value<QObject*>());
    EXPECT_DOUBLE_EQ(pill->width(), 22);
    EXPECT_DOUBLE_EQ(pill->height(), 44);
    // The signal is declared in QML and has no C++ member to point to, so the spy needs the string
    // form.
    QSignalSpy clicks(pill, SIGNAL(clicked()));
    qml.click(pill);
    EXPECT_EQ(pane->property("presses").toInt(), 0);
    EXPECT_EQ(clicks.count(), 0);
    QQuickItem* button = childItem(pill, "collapse");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    // A wheel turn over the disabled pill stops at the pill; beside it the pane takes it.
    auto wheelAt = [&](QPointF scene) {
        QWheelEvent event(scene, qml.window().mapToGlobal(scene), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&qml.window(), &event);
    };
    // (11, 22) is the centre of the 22 x 44 pill. The second turn, at (150, 150), is still in the
    // pane but clear of the pill, which ends at (72, 94), and proves that the pane does count
    // wheel events.
    wheelAt(pill->mapToScene(QPointF(11, 22)));
    EXPECT_EQ(pane->property("wheels").toInt(), 0);
    wheelAt(pane->mapToScene(QPointF(150, 150)));
    EXPECT_EQ(pane->property("wheels").toInt(), 1);

    // Once interactive, the pill handles the click itself: its signal fires once, and the pane
    // below still sees no press.
    pill->setProperty("interactive", true);
    qml.click(pill);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(pane->property("presses").toInt(), 0);
    // One device pixel of border at rest.
    QObject* border = childItem(pill, "pillBackground")->property("border").value<QObject*>();
    // The width is in logical units, so a single device pixel is the inverse of the ratio: 0.5 on
    // a screen with ratio 2.
    EXPECT_DOUBLE_EQ(border->property("width").toDouble(), 1.0 / qml.window().devicePixelRatio());
}

} // namespace

namespace {

// Beyond the load itself this test expects nothing here; the check for warnings is the one in the
// base fixture's TearDown.
TEST_F(ControlsTest, GalleryLoadsEveryControlWithoutWarnings)
{
    qml.window().resize(960, 860);
    // The macro must expand to a string literal, since it is joined with the path at compile time.
    QQuickItem* gallery = qml.createFromFile(QStringLiteral(VORLANE_TEST_SOURCE_DIR "/controls/gallery/Gallery.qml"));
    ASSERT_TRUE(gallery);
    // Gives late bindings and polish time to run, so that their warnings too are recorded before
    // TearDown looks.
    qml.settle(50);
}

} // namespace
