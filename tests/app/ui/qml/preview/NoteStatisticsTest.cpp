/*
 * Checks the NoteStatistics QML item in its two layouts: a grid of cells in six or three columns,
 * and the text cells of efficient mode. Each test builds the item through make(), which feeds it
 * the list from entries(), then changes a property and reads the cells back by object name, such
 * as statCell-tap or statTextCell-tap. Changes that alter the set or place of the cells are
 * followed by qml.settle() before the cells are read. Expected colours and font sizes come from
 * the live Theme, so new theme values don't break the tests.
 */
#include "QmlHarness.h"

#include <QPointer>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

// Six entries as the preview view model makes them; no image provider in
// these tests, so the note pictures stay empty.
QVariantList entries(int reached, bool withIcons = false)
{
    const char* kinds[] = { "tap", "hold", "slide", "touch", "break", "total" };
    const char* names[] = { "Tap", "Hold", "Slide", "Touch", "Break", "Total" };
    QVariantList list;
    for (int i = 0; i < 6; ++i) {
        // Values count up from reached, so a cell can be told by its text: entries(3) gives Tap
        // 3/120 and Total 8/120.
        list.append(QVariantMap{ { QStringLiteral("kind"), QString::fromLatin1(kinds[i]) },
            { QStringLiteral("name"), QString::fromLatin1(names[i]) },
            { QStringLiteral("value"), QStringLiteral("%1/120").arg(reached + i) },
            { QStringLiteral("iconSource"),
                withIcons && i < 5 ? QStringLiteral("qrc:/Vorlane/UI/icons/close.svg") : QString() } });
    }
    return list;
}

class NoteStatisticsTest : public QmlTest {
protected:
    QQuickItem* make(double width)
    {
        // The item starts with an empty list and gets its width before its entries, so the first
        // cells are made at the final width. A null result is passed on, and the tests assert on
        // it.
        QQuickItem* stats = qml.create("NoteStatistics { statistics: [] }");
        if (stats) {
            stats->setWidth(width);
            stats->setProperty("statistics", entries(3));
            qml.settle();
        }
        return stats;
    }
    QColor themeColor(const QByteArray& path) { return toColor(qml.evaluate("Theme.colors." + path)); }
};

TEST_F(NoteStatisticsTest, LayoutByWidthAndMode)
{
    struct Case {
        double width;
        bool efficient;
        int columns;
        double height;
    };
    // 528 and 527 sit on either side of the switch from six columns to three. In efficient mode
    // the height is 76 at 300 and at 900 alike; columns isn't read for those two cases.
    const Case cases[] = {
        { 528, false, 6, 55 }, { 527, false, 3, 96 }, { 300, false, 3, 96 }, { 900, false, 6, 55 },
        { 300, true, 3, 76 }, { 900, true, 3, 76 },
    };
    for (const Case& c : cases) {
        QQuickItem* stats = make(c.width);
        ASSERT_TRUE(stats);
        stats->setProperty("efficientMode", c.efficient);
        qml.settle();
        EXPECT_DOUBLE_EQ(stats->height(), c.height) << c.width << " efficient=" << c.efficient;
        if (!c.efficient) {
            EXPECT_EQ(stats->property("columns").toInt(), c.columns) << c.width;
            QQuickItem* tap = childItem(stats, "statCell-tap");
            QQuickItem* touch = childItem(stats, "statCell-touch");
            QQuickItem* total = childItem(stats, "statCell-total");
            ASSERT_TRUE(tap && touch && total);
            // The columns share the width less 8: at 528 that is 520 / 6, about 86.67, and at 300
            // it is 292 / 3, about 97.33.
            const double cellWidth = (c.width - 8) / c.columns;
            EXPECT_DOUBLE_EQ(tap->width(), cellWidth);
            if (c.columns == 3) {
                // Tap, Hold, Slide above; Touch, Break, Total below.
                EXPECT_DOUBLE_EQ(touch->x(), tap->x());
                EXPECT_DOUBLE_EQ(touch->y(), tap->height());
                EXPECT_DOUBLE_EQ(total->x(), 2 * cellWidth);
            } else {
                EXPECT_DOUBLE_EQ(touch->y(), 0);
                EXPECT_DOUBLE_EQ(total->x(), 5 * cellWidth);
            }
            const int valueSize = childItem(tap, "valueLabel")->property("font").value<QFont>().pixelSize();
            EXPECT_EQ(valueSize, qml.evaluate(c.columns == 6 ? "Theme.uiFontSize" : "Theme.secondaryFontSize").toInt());
            // The text cells don't exist while the mode is off, so the lookup finds nothing. The
            // grid, by contrast, stays in place when the mode is on and is merely hidden.
            EXPECT_FALSE(childItem(stats, "statTextCell-tap"));
        } else {
            QQuickItem* tap = childItem(stats, "statTextCell-tap");
            QQuickItem* touch = childItem(stats, "statTextCell-touch");
            ASSERT_TRUE(tap && touch);
            // Touch is the fourth entry, so it opens the second row, 6 below the first. A column
            // is (300 - 12 - 12) / 3 = 92 wide at width 300, and 292 at 900.
            EXPECT_DOUBLE_EQ(touch->y(), tap->height() + 6);
            EXPECT_DOUBLE_EQ(tap->width(), (c.width - 12 - 12) / 3);
            EXPECT_EQ(childItem(tap, "textCellLabel")->property("text").toString(), QStringLiteral("Tap  3/120"));
            EXPECT_FALSE(childItem(stats, "statisticsGrid")->isVisible());
        }
        // The cases share one harness, so each item is deleted before the next case makes its own.
        delete stats;
    }
}

TEST_F(NoteStatisticsTest, UnavailableCountsReadAsADash)
{
    QQuickItem* stats = make(600);
    ASSERT_TRUE(stats);
    // The list still holds real counts here; the flag alone turns the value into a dash, and the
    // name stays.
    stats->setProperty("dataAvailable", false);
    EXPECT_EQ(childItem(childItem(stats, "statCell-hold"), "valueLabel")->property("text").toString(),
        QStringLiteral("\u2014"));
    EXPECT_EQ(childItem(childItem(stats, "statCell-hold"), "nameLabel")->property("text").toString(),
        QStringLiteral("Hold"));
    stats->setProperty("efficientMode", true);
    qml.settle();
    EXPECT_EQ(childItem(childItem(stats, "statTextCell-hold"), "textCellLabel")->property("text").toString(),
        QStringLiteral("Hold  \u2014"));
}

TEST_F(NoteStatisticsTest, TotalCellShowsTheChartIconAndTheFocusBorder)
{
    QQuickItem* stats = make(600);
    ASSERT_TRUE(stats);
    QQuickItem* total = childItem(stats, "statCell-total");
    EXPECT_TRUE(childItem(total, "totalIcon")->isVisible());
    EXPECT_FALSE(childItem(total, "noteImage")->isVisible());
    EXPECT_EQ(toColor(childItem(total, "totalIcon")->property("color")), themeColor("text.secondary"));
    QQuickItem* hold = childItem(stats, "statCell-hold");
    EXPECT_FALSE(childItem(hold, "totalIcon")->isVisible());
    QQuickItem* holdImage = childItem(hold, "noteImage");
    // The image item is visible although entries(3) gives it an empty source, so its visibility
    // can't depend on a loaded picture.
    EXPECT_TRUE(holdImage->isVisible());
    // Requested at its box size, stretched; the others keep their aspect.
    EXPECT_EQ(holdImage->property("sourceSize").toSize(), QSize(18, 26));
    EXPECT_EQ(holdImage->property("fillMode").toInt(), 0); // Image.Stretch
    EXPECT_EQ(childItem(childItem(stats, "statCell-slide"), "noteImage")->property("sourceSize").toSize(), QSize(24, 24));
    EXPECT_EQ(childItem(childItem(stats, "statCell-tap"), "noteImage")->property("fillMode").toInt(), 1);

    stats->setProperty("efficientMode", true);
    qml.settle();
    // border is a grouped property: it comes back as a QObject, whose color is then read by name.
    auto borderColour = [&](const char* name) {
        return toColor(childItem(stats, name)->property("border").value<QObject*>()->property("color"));
    };
    EXPECT_EQ(borderColour("statTextCell-total"), themeColor("accent.focus"));
    EXPECT_EQ(borderColour("statTextCell-tap"), toColor(qml.evaluate("Theme.separatorColor")));
    // Disabled: only the efficient cells' text changes colour.
    stats->setEnabled(false);
    EXPECT_EQ(toColor(childItem(childItem(stats, "statTextCell-tap"), "textCellLabel")->property("color")),
        themeColor("text.disabled"));
    // The grid cells still exist in efficient mode, so their text colour can be compared while
    // they are hidden.
    EXPECT_EQ(toColor(childItem(childItem(stats, "statCell-tap"), "valueLabel")->property("color")),
        themeColor("text.primary"));
}

TEST_F(NoteStatisticsTest, RefreshesOfTheSameLengthKeepTheCells)
{
    QQuickItem* stats = make(600);
    ASSERT_TRUE(stats);
    // A QPointer turns null when its object is deleted, which tells a kept cell from a new one
    // under the same name.
    QPointer<QQuickItem> tap = childItem(stats, "statCell-tap");
    QPointer<QQuickItem> tapValue = childItem(tap, "valueLabel");
    QPointer<QQuickItem> holdImage = childItem(childItem(stats, "statCell-hold"), "noteImage");
    // The hundred lists arrive without a settle between them; the last, entries(99), gives Tap
    // 99/120.
    for (int i = 0; i < 100; ++i)
        stats->setProperty("statistics", entries(i));
    qml.settle();
    EXPECT_TRUE(tap && tapValue && holdImage);
    EXPECT_EQ(childItem(stats, "statCell-tap"), tap.data());
    EXPECT_EQ(tapValue->property("text").toString(), QStringLiteral("99/120"));

    // Another length rebuilds them.
    QVariantList shorter = entries(5);
    // Dropping Total leaves five entries. Tap keeps its place in the list, yet its old cell is
    // deleted and a new one takes the name.
    shorter.removeLast();
    stats->setProperty("statistics", shorter);
    qml.settle();
    EXPECT_TRUE(tap.isNull());
    EXPECT_FALSE(childItem(stats, "statCell-total"));
    EXPECT_TRUE(childItem(stats, "statCell-tap"));
}

TEST_F(NoteStatisticsTest, NarrowCellsElideNamesButShrinkValues)
{
    QQuickItem* stats = make(200);
    ASSERT_TRUE(stats);
    QVariantList list = entries(0);
    // toMap() returns a copy, so the edited entry has to be put back into the list.
    QVariantMap touch = list[3].toMap();
    touch[QStringLiteral("name")] = QStringLiteral("Touch notes of every sensor");
    touch[QStringLiteral("value")] = QStringLiteral("8888/8888");
    list[3] = touch;
    stats->setProperty("statistics", list);
    qml.settle();
    QQuickItem* cell = childItem(stats, "statCell-touch");
    QQuickItem* name = childItem(cell, "nameLabel");
    QQuickItem* value = childItem(cell, "valueLabel");
    EXPECT_TRUE(name->property("truncated").toBool());
    EXPECT_EQ(value->property("elide").toInt(), 3); // Text.ElideNone
    EXPECT_EQ(value->property("minimumPixelSize").toInt(),
        std::max(1, qml.evaluate("Theme.secondaryFontSize").toInt() - 1));
    EXPECT_EQ(value->property("fontSizeMode").toInt(), 1); // Text.HorizontalFit
    // The value's slot keeps the height of a full-size line.
    QQuickItem* probe = qml.create("Text { text: \"8888/8888\"; font.family: Theme.uiFont; font.pixelSize: Theme.uiFontSize }");
    EXPECT_DOUBLE_EQ(value->height(), probe->implicitHeight());
}

} // namespace
