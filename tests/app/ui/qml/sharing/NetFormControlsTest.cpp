/*
 * Checks the small controls of the sharing pages, a button and a labelled form field, each created
 * alone from a line of QML. The tests read geometry, colours and accessible names from the created
 * items and compare the colours with values evaluated from the Theme, so a changed palette does
 * not break them. Hovering goes through the real window, so a button must be left again before the
 * next one is examined.
 */
#include "QmlHarness.h"

#include <QTest>

using vorlane::test::accessibleName;
using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::QmlTest;
using vorlane::test::toColor;
using namespace Qt::StringLiterals;

namespace {

class NetFormControlsTest : public QmlTest {
protected:
    QColor themeColor(const QByteArray& path) { return toColor(qml.evaluate("Theme.colors." + path)); }
    // A null object gives an invalid QColor, so a missing part shows up as a failed comparison and
    // not as a crash.
    static QColor colorOf(QObject* object, const char* property = "color")
    {
        return object ? toColor(object->property(property)) : QColor();
    }
    static QQuickItem* background(QQuickItem* button) { return childItem(button, "buttonBackground"); }
};

TEST_F(NetFormControlsTest, PageButtonHugsItsContentAndNamesItselfByItsTooltip)
{
    QQuickItem* iconOnly = qml.create(
        "NetPageButton { iconSource: \"../icons/download.svg\"; tooltip: \"Get it\" }");
    ASSERT_TRUE(iconOnly);
    // Without text the button has a fixed size, and its tooltip doubles as the accessible name
    // because there is no label to read.
    EXPECT_EQ(iconOnly->width(), 36);
    EXPECT_EQ(iconOnly->height(), 30);
    EXPECT_FALSE(childItem(iconOnly, "label")->isVisible());
    EXPECT_TRUE(childItem(iconOnly, "buttonIcon")->isVisible());
    EXPECT_EQ(accessibleName(iconOnly), u"Get it"_s);
    qml.hover(iconOnly);
    QObject* tip = childObject(iconOnly, "tooltip");
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 3000));
    EXPECT_EQ(tip->property("text").toString(), u"Get it"_s);
    qml.leave();

    QQuickItem* text = qml.create("NetPageButton { x: 100; text: \"Browse…\" }");
    ASSERT_TRUE(text);
    QQuickItem* label = childItem(text, "label");
    // The width is the label's plus 20, but at least 30: a label 45 wide gives 65, one 6 wide
    // gives 30.
    EXPECT_NEAR(text->width(), std::max(30.0, label->implicitWidth() + 20), 1.0); // the row rounds up
    EXPECT_FALSE(childItem(text, "buttonIcon")->isVisible());
    EXPECT_EQ(accessibleName(text), u"Browse…"_s);
    qml.hover(text);
    // That no tooltip appears can only be shown by waiting. This button sets none, so hovering it
    // must stay without effect.
    QTest::qWait(700);
    EXPECT_FALSE(childObject(text, "tooltip")->property("visible").toBool());
    // Background inset 2 at top and bottom, radius 6, one device pixel of border.
    QQuickItem* back = background(text);
    EXPECT_EQ(back->y(), 2);
    // The button's 30 less the inset of 2 at either end.
    EXPECT_EQ(back->height(), 26);
    EXPECT_EQ(back->property("radius").toDouble(), 6);
    // The border is one physical pixel: at a device pixel ratio of 2 that is 0.5 in logical units.
    EXPECT_DOUBLE_EQ(back->property("border").value<QObject*>()->property("width").toDouble(),
        1.0 / qml.window().devicePixelRatio());
}

TEST_F(NetFormControlsTest, PageButtonColoursFollowTheirTables)
{
    // "setup" is spliced into the button's QML; the three colour names are paths below
    // Theme.colors.
    struct Case {
        const char* setup;
        bool hover;
        const char* fill;
        const char* border;
        const char* foreground;
    };
    // The combined cases fix the precedence: destructive wins over emphasized, emphasized over
    // checked, and hovering a selected button changes its fill but not its border.
    const Case cases[] = {
        { "", false, "background.control", "border.normal", "text.primary" },
        { "emphasized: true", false, "accent.primary", "accent.primary", "text.onAccent" },
        { "emphasized: true; enabled: false", false, "background.controlDisabled", "border.normal", "text.disabled" },
        { "destructive: true", false, "danger.primary", "danger.primary", "text.onDanger" },
        { "selected: true", false, "buttonState.selected", "accent.primary", "text.primary" },
        { "selected: true", true, "buttonState.hover", "accent.primary", "text.primary" },
        { "checkable: true; checked: true; emphasized: true", true, "accentState.hover", "accent.primary", "text.onAccent" },
        { "destructive: true; emphasized: true", true, "dangerState.hover", "danger.primary", "text.onDanger" },
    };
    for (const Case& c : cases) {
        QQuickItem* button = qml.create(QByteArray("NetPageButton { x: 20; y: 20; text: \"Go\"; ") + c.setup + " }");
        ASSERT_TRUE(button) << c.setup;
        if (c.hover)
            qml.hover(button);
        QQuickItem* back = background(button);
        // Only the fill is passed through Theme.surfaceColor; border and text use the palette
        // colour as it is.
        EXPECT_EQ(colorOf(back), toColor(qml.evaluate(QByteArray("Theme.surfaceColor(Theme.colors.") + c.fill + ")")))
            << c.setup << " hover=" << c.hover;
        EXPECT_EQ(colorOf(back->property("border").value<QObject*>()), themeColor(c.border)) << c.setup;
        EXPECT_EQ(colorOf(button, "foregroundColor"), themeColor(c.foreground)) << c.setup;
        EXPECT_EQ(colorOf(childItem(button, "label")), themeColor(c.foreground)) << c.setup;
        qml.leave();
        // The next button is created at the same place, so the old one must be gone before it is
        // hovered.
        delete button;
    }
}

TEST_F(NetFormControlsTest, FormFieldElidesItsLabelAndDisablesItsRow)
{
    // The holder is 60 wide, too narrow for the label. The input's minimum width of 0 lets it
    // shrink, so the caption has to elide instead of widening the field.
    QQuickItem* holder = qml.create(R"(ColumnLayout {
        width: 60
        NetFormField {
            objectName: "field"
            label: "A label far wider than the field"
            AppTextField { objectName: "input"; Layout.fillWidth: true; Layout.minimumWidth: 0 }
            NetPageButton { objectName: "button"; text: "Go" }
        }
    })");
    ASSERT_TRUE(holder);
    QQuickItem* field = childItem(holder, "field");
    QQuickItem* caption = childItem(field, "fieldCaption");
    EXPECT_EQ(field->width(), 60);
    EXPECT_TRUE(caption->property("truncated").toBool());
    EXPECT_EQ(colorOf(caption), themeColor("text.secondary"));
    EXPECT_EQ(caption->property("font").value<QFont>().pixelSize(), qml.evaluate("Theme.secondaryFontSize").toInt());
    EXPECT_EQ(field->property("spacing").toDouble(), 4);
    EXPECT_EQ(childItem(field, "controlRow")->property("spacing").toDouble(), 6);
    // Controls declared inside the field end up in its inner row, under the caption.
    EXPECT_EQ(childItem(field, "input")->parentItem(), childItem(field, "controlRow"));
    // In Qt Quick a disabled parent disables its children, so the controls need no binding of
    // their own.
    field->setEnabled(false);
    qml.settle();
    EXPECT_FALSE(childItem(field, "input")->isEnabled());
    EXPECT_FALSE(childItem(field, "button")->isEnabled());
}

} // namespace
