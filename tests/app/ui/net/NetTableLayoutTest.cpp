/*
 * Checks the arithmetic that turns column descriptions, title widths and row counts into
 * whole-pixel table columns, along with word fitting and drop positions. Most tests run a local
 * table of cases through one static function and print the case's name or input on a mismatch.
 * Expected pixel values are written out by hand, so a changed rounding rule or padding shows up as
 * a failure. Where a result depends on the installed font, the expectation is measured from that
 * font at run time instead.
 */
#include "app/ui/net/NetTableLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using vorlane::ui::NetTableColumn;
using vorlane::ui::NetTableLayout;
using namespace Qt::StringLiterals;

namespace {

int sum(const QList<int>& values)
{
    // The int start value keeps the total in whole pixels and makes an empty list sum to 0.
    return std::accumulate(values.begin(), values.end(), 0);
}

TEST(NetTableLayout, SharesTheExtraWidthByCumulativeRounding)
{
    struct Case {
        const char* name;
        QList<int> minimums;
        QList<double> weights;
        int extra;
        QList<int> expected;
    };
    // Each column gets the difference between successive running shares, rounded down. With
    // weights 30, 20, 20 and 100 extra, the running shares are 42.86, 71.43 and 100, cut to 42, 71
    // and 100, so the columns gain 42, 29 and 29. Rounding each share down on its own would give
    // 42, 28, 28 and lose two pixels.
    const Case cases[] = {
        { "download page weights", { 0, 0, 0 }, { 30, 20, 20 }, 100, { 42, 29, 29 } },
        { "upload page weights", { 0, 0 }, { 50, 35 }, 100, { 58, 42 } },
        { "unweighted columns keep their minimum", { 24, 120, 72, 48 }, { 0, 30, 0, 20 }, 100, { 24, 180, 72, 88 } },
        { "no weight at all", { 24, 44 }, { 0, 0 }, 100, { 24, 44 } },
        { "no extra", { 120, 72 }, { 30, 20 }, 0, { 120, 72 } },
        { "remainders fall to the later columns", { 0, 0, 0 }, { 1, 1, 1 }, 2, { 0, 1, 1 } },
        { "weights missing for later columns", { 10, 10 }, { 1 }, 5, { 15, 10 } },
    };
    for (const Case& c : cases) {
        const QList<int> widths = NetTableLayout::shareWidths(c.minimums, c.weights, c.extra);
        EXPECT_EQ(widths, c.expected) << c.name;
        // With no weight nobody takes the extra, so the total is checked only when some weight is
        // positive. The start value is 0.0 because an int would truncate fractional weights while
        // adding.
        if (std::accumulate(c.weights.begin(), c.weights.end(), 0.0) > 0) {
            EXPECT_EQ(sum(widths), sum(c.minimums) + c.extra) << c.name;
        }
    }
}

TEST(NetTableLayout, ColumnMinimumsFollowWidthMinimumTitleAndNumberWidth)
{
    struct Case {
        const char* name;
        NetTableColumn column;
        double titleAdvance;
        int numberWidth;
        int expected;
    };
    // A title needs its advance plus 16 pixels, rounded up: 55.2 + 16 = 71.2 gives 72, which beats
    // the width of 48. The number width counts only for the row-number column, where the larger of
    // 24 and 32 wins.
    const Case cases[] = {
        { "width wins over minimum", { u"Level"_s, 72, 200, 0, false, false }, 30, 0, 72 },
        { "minimum when no width", { u"Title"_s, 0, 120, 30, false, false }, 30, 0, 120 },
        { "neither gives 100", { u"Chart folder"_s, 0, 0, 50, false, false }, 70, 0, 100 },
        { "a wide title widens the column", { u"Download"_s, 48, 0, 0, false, false }, 55.2, 0, 72 },
        { "the check-box column ignores its title", { u"Select"_s, 44, 0, 0, false, true }, 80, 0, 44 },
        { "row numbers stay at 24 while they fit", { u"#"_s, 24, 0, 0, true, false }, 6, 22, 24 },
        { "row numbers grow the column", { u"#"_s, 24, 0, 0, true, false }, 6, 32, 32 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetTableLayout::columnMinimum(c.column, c.titleAdvance, c.numberWidth), c.expected) << c.name;
}

TEST(NetTableLayout, ColumnsFillTheWidthExactlyDownToTheFloorsOfTheTextColumns)
{
    // The download page's columns while selecting; the artist's title is wide
    // enough to set its floor at 56, the other titles' floors are 21.
    const QList<NetTableColumn> columns = {
        { u"#"_s, 24, 0, 0, true, false },
        { u"Select"_s, 44, 0, 0, false, true },
        { u"Title"_s, 0, 120, 30, false, false },
        { u"Artist"_s, 0, 72, 20, false, false },
        { u"Designer"_s, 0, 72, 20, false, false },
        { u"Level"_s, 72, 0, 0, false, false },
        { u"Download"_s, 48, 0, 0, false, false, true },
        { u"Preview"_s, 48, 0, 0, false, false, true },
    };
    // A title advance of 5 plus the 16 pixels of padding gives the floor of 21; the 40 set for the
    // artist below gives 56.
    QList<double> titles(columns.size(), 5.0);
    titles[3] = 40;
    // These add up to 500 and the floors to 283, so the text columns have 217 pixels to give up
    // before the layout stops shrinking.
    const int minimums = 24 + 44 + 120 + 72 + 72 + 72 + 48 + 48;
    const QList<int> floors { 24, 44, 21, 56, 21, 21, 48, 48 };
    for (qsizetype i = 0; i < columns.size(); ++i)
        EXPECT_EQ(NetTableLayout::columnFloor(columns[i], titles[i], 20), floors[i]) << columns[i].title.toStdString();

    struct Case {
        const char* name;
        double innerWidth;
        QList<int> expected;
    };
    // Shrinking uses cumulative rounding as well. At 30 short, the title column keeps 99 * 187 /
    // 217 = 85.3 above its floor, giving 21 + 85 = 106. The artist's running share reaches 99.1,
    // so it gains 99 - 85 = 14 and ends at 70. Level shrinks too although it has a fixed width,
    // while the number, check-box and button columns hold theirs.
    const Case cases[] = {
        { "the extra shared", minimums + 100 + 0.75, { 24, 44, 162, 101, 101, 72, 48, 48 } },
        { "exactly the minimums", minimums, { 24, 44, 120, 72, 72, 72, 48, 48 } },
        // Each text column keeps the same part of the room between its floor
        // and its minimum: 187 of 217 here, 67 of 217 below.
        { "30 short", minimums - 30, { 24, 44, 106, 70, 65, 65, 48, 48 } },
        { "150 short", minimums - 150, { 24, 44, 51, 61, 37, 37, 48, 48 } },
        { "past the floors", 200, floors },
    };
    for (const Case& c : cases) {
        const QList<int> widths = NetTableLayout::layoutColumns(columns, titles, 20, c.innerWidth);
        EXPECT_EQ(widths, c.expected) << c.name;
        // Below 283 the columns stay at their floors and exceed the given width, so the sum
        // matches only from there up. The cast drops the fraction, as the layout does with 600.75.
        if (c.innerWidth >= sum(floors)) {
            EXPECT_EQ(sum(widths), int(c.innerWidth)) << c.name;
        }
    }
    EXPECT_TRUE(NetTableLayout::layoutColumns({}, {}, 20, 500).isEmpty());
}

TEST(NetTableLayout, FittedWordsAreElidedOnlyWhereWiderThanTheLine)
{
    QFont font;
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    const QString longWord = u"MisoilePunch\u266a"_s;
    // Ten pixels less than the word's own advance makes it just too wide, whatever font the
    // machine supplies.
    const double width = std::floor(metrics.horizontalAdvance(longWord)) - 10;
    // The cases below expect this word unchanged, so the test stops here if the font would make it
    // too wide as well.
    ASSERT_GT(width, metrics.horizontalAdvance(u"friends"_s));
    const QString elided = metrics.elidedText(longWord, Qt::ElideRight, width);
    ASSERT_NE(elided, longWord);

    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        { "short words stay", u"The long-named ensemble"_s, u"The long-named ensemble"_s },
        { "a long word is elided", longWord, elided },
        { "only the long word, spaces kept", u"A  "_s + longWord + u" and\nfriends"_s,
            u"A  "_s + elided + u" and\nfriends"_s },
        { "empty", QString(), QString() },
    };
    for (const Case& c : cases) {
        const QString fitted = NetTableLayout::fitWords(c.text, metrics, width);
        EXPECT_EQ(fitted, c.expected) << c.name;
        // Splitting on whitespace measures each word alone, since a whole text may be wider than
        // the line and still wrap.
        for (const QString& word : fitted.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), width) << c.name << ": " << word.toStdString();
    }
}

TEST(NetTableLayout, RowNumberWidthCountsTheDigitsOfTheRowCount)
{
    struct Case {
        int rows;
        double digit;
        int expected;
    };
    // The digits are multiplied first, then rounded up, then 8 pixels are added: 100 rows at 7.2
    // give 21.6, then 22, then 30. Rounding the digit width first would give 32.
    const Case cases[] = {
        { 0, 7.2, 16 }, // no row still has one digit
        { 9, 7.2, 16 },
        { 99, 7.2, 23 },
        { 100, 7.2, 30 },
        { 100, 5.3, 24 },
        { 20000, 7.0, 43 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetTableLayout::numberWidth(c.digit, c.rows), c.expected) << c.rows << " rows";

    // The font form measures the widest of the ten digits.
    QFont font;
    font.setPixelSize(13);
    const QFontMetricsF metrics(font);
    // Digits may differ in width in a proportional font, so the expectation takes the largest
    // advance and multiplies it by the three digits of 100.
    double widest = 0;
    for (const QChar digit : u"0123456789"_s)
        widest = std::max(widest, metrics.horizontalAdvance(digit));
    const NetTableLayout layout;
    EXPECT_EQ(layout.numberWidth(font, 100), int(std::ceil(widest * 3)) + 8);
}

TEST(NetTableLayout, DropIndexIsAfterTheRowOnlyStrictlyBelowItsMiddle)
{
    struct Case {
        const char* name;
        int row;
        double y;
        double height;
        int expected;
    };
    // The middle of a 38 pixel row is 19, and only a larger y moves the index to row + 1. The
    // result therefore runs from 0 to the row count, one past the last row.
    const Case cases[] = {
        { "exact middle inserts before", 3, 19, 38, 3 },
        { "one pixel lower inserts after", 3, 20, 38, 4 },
        { "top edge", 0, 0, 38, 0 },
        { "lower half of the last of five rows gives the count", 4, 30, 38, 5 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetTableLayout::dropIndex(c.row, c.y, c.height), c.expected) << c.name;
}

TEST(NetTableLayout, QmlDescriptorsAreReadWithTheirDefaults)
{
    QVariantMap full;
    full[u"title"_s] = u"Files"_s;
    full[u"minimum"_s] = 80;
    full[u"weight"_s] = 35;
    const NetTableColumn files = NetTableLayout::columnFromDescriptor(full);
    EXPECT_EQ(files.title, u"Files"_s);
    // The descriptor has no width, which reads as 0 and lets the minimum decide the column's size.
    EXPECT_EQ(files.width, 0);
    EXPECT_EQ(files.minimum, 80);
    EXPECT_EQ(files.weight, 35);
    EXPECT_FALSE(files.button);
    // Either key set to true is enough to mark a button column, which keeps its width when the
    // table shrinks.
    for (const QString& control : { u"preview"_s, u"download"_s })
        EXPECT_TRUE(NetTableLayout::columnFromDescriptor(QVariantMap { { control, true } }).button) << control.toStdString();

    const NetTableLayout layout;
    QFont font;
    font.setPixelSize(12);
    // The inner width is both minimums plus 85 extra. Only the first column has a weight, so all
    // 85 go to it.
    const QVariantList widths = layout.columnWidths({ full, QVariantMap {} }, font, 20, 80 + 100 + 85);
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[0].toInt(), 80 + 85); // the short title stays inside the minimum
    EXPECT_EQ(widths[1].toInt(), 100); // no fields: minimum 100, no weight
}

} // namespace
