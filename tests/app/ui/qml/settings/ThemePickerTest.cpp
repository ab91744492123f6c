#include "QmlHarness.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// The palette picker alone over the theme catalogue, with options the test
// chooses: tokens the catalogue lacks and a current value no tile carries.
class ThemePickerTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(700, 400);
        root = qml.create(R"(Item {
    width: 700; height: 400
    property alias picker: picker
    ThemePicker {
        id: picker
        width: 640
        label: ""
        darkPalette: true
        currentValue: "dark"
        options: [{ value: "dark", label: "Dark" }, { value: "no_such_palette", label: "Missing" },
                  { value: "light", label: "Light" }, { value: "nord", label: "Nord" },
                  { value: "", label: "Empty" }, { value: "dracula", label: "Dracula" }]
    }
})");
        ASSERT_TRUE(root);
        picker = root->property("picker").value<QQuickItem*>();
        ASSERT_TRUE(picker);
        qml.settle();
    }

    QQuickItem* part(const QString& name) const { return childItem(picker, name.toUtf8().constData()); }
    QStringList shownTokens() const
    {
        QStringList tokens;
        for (const QVariant& option : picker->property("paletteOptions").toList())
            tokens.append(option.toMap().value(u"value"_s).toString());
        return tokens;
    }
    QStringList dots() const
    {
        QStringList shown;
        for (const QString& token : shownTokens()) {
            if (part(u"themeDot_"_s + token)->isVisible())
                shown.append(token);
        }
        return shown;
    }
    QColor catalogColour(const QString& token, const char* path)
    {
        return toColor(qml.evaluate(("Theme.themeCatalog[\"" + token.toUtf8() + "\"].colors." + path)));
    }
    QObject* border(const QString& token) const
    {
        return part(u"themeTile_"_s + token)->property("background").value<QQuickItem*>()->property("border").value<QObject*>();
    }

    QQuickItem* root = nullptr;
    QQuickItem* picker = nullptr;
};

} // namespace

// Only tokens with a catalogue entry of the shown brightness get a tile; a
// current value that names no tile selects none.
TEST_F(ThemePickerTest, UnknownTokensGetNoTileAndAnUnknownValueSelectsNone)
{
    EXPECT_EQ(shownTokens(), (QStringList { u"dark"_s, u"nord"_s, u"dracula"_s }));
    EXPECT_EQ(part(u"themeTile_no_such_palette"_s), nullptr);
    EXPECT_EQ(part(u"themeTile_light"_s), nullptr) << "a light palette in the dark grid";
    EXPECT_EQ(dots(), QStringList { u"dark"_s });
    EXPECT_FALSE(part(u"themePickerLabel"_s)->isVisible());

    for (const QString& value : { u"no_such_palette"_s, u"light"_s, u""_s, u"Dark"_s }) {
        SCOPED_TRACE(value.toStdString());
        picker->setProperty("currentValue", value);
        EXPECT_TRUE(dots().isEmpty());
        for (const QString& token : shownTokens()) {
            EXPECT_FALSE(part(u"themeTile_"_s + token)->property("selected").toBool());
            EXPECT_DOUBLE_EQ(border(token)->property("width").toDouble(), 1.0);
        }
    }

    // The other brightness: only the light entries of the options, in their order.
    picker->setProperty("currentValue", u"light"_s);
    picker->setProperty("darkPalette", false);
    qml.settle();
    EXPECT_EQ(shownTokens(), QStringList { u"light"_s });
    EXPECT_EQ(dots(), QStringList { u"light"_s });
}

// The border: 2 px in the accent while selected or focused by the keyboard,
// 1 px in the accent while only hovered, 1 px in the palette's border colour
// otherwise; every colour from the tile's own palette.
TEST_F(ThemePickerTest, TheBorderFollowsSelectionFocusAndHover)
{
    struct Expected {
        double width;
        QColor colour;
    };
    auto expectBorder = [&](const QString& token, const Expected& expected) {
        EXPECT_DOUBLE_EQ(border(token)->property("width").toDouble(), expected.width) << token.toStdString();
        EXPECT_EQ(toColor(border(token)->property("color")), expected.colour) << token.toStdString();
    };
    const Expected accentWide { 2, catalogColour(u"dark"_s, "accent.primary") };
    expectBorder(u"dark"_s, accentWide);
    expectBorder(u"nord"_s, { 1, catalogColour(u"nord"_s, "border.normal") });
    ASSERT_NE(catalogColour(u"nord"_s, "accent.primary"), catalogColour(u"nord"_s, "border.normal"));

    qml.hover(part(u"themeTile_nord"_s));
    ASSERT_TRUE(part(u"themeTile_nord"_s)->property("hovered").toBool());
    expectBorder(u"nord"_s, { 1, catalogColour(u"nord"_s, "accent.primary") });
    qml.leave();
    expectBorder(u"nord"_s, { 1, catalogColour(u"nord"_s, "border.normal") });

    // Keyboard focus on an unselected tile: the wide accent border, no dot.
    QQuickItem* dracula = part(u"themeTile_dracula"_s);
    dracula->forceActiveFocus(Qt::TabFocusReason);
    qml.settle();
    ASSERT_TRUE(dracula->property("visualFocus").toBool());
    expectBorder(u"dracula"_s, { 2, catalogColour(u"dracula"_s, "accent.primary") });
    EXPECT_FALSE(part(u"themeDot_dracula"_s)->isVisible());
    // A click takes the focus without showing it: the hover's thin accent only.
    qml.click(part(u"themeTile_nord"_s));
    ASSERT_TRUE(part(u"themeTile_nord"_s)->hasActiveFocus());
    expectBorder(u"nord"_s, { 1, catalogColour(u"nord"_s, "accent.primary") });
    expectBorder(u"dracula"_s, { 1, catalogColour(u"dracula"_s, "border.normal") });
    expectBorder(u"dark"_s, accentWide);
}
