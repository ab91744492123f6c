/*
 * Checks the readout at the centre of the stage from its parts up to the finished picture. A
 * percentage is first turned into text and a colour, then a mode and a set of statistics into
 * title, value and their colours, and last a whole frame state into an image with its place in the
 * item. The style of a frame also serves as a key that compares equal while the picture would stay
 * the same.
 */
#include "preview/quick_scene/PreviewCenterDisplay.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <gtest/gtest.h>

using namespace vorlane::preview::scene;

TEST(CenterDisplay, PercentageTextAndColour)
{
    // Digits past the fourth decimal are cut, not rounded, so 100.56789 reads 100.5678%, but a
    // value that misses a step by binary error alone still counts as reaching it. The colour
    // follows the same reading: 79.99995 shows 79.9999% and stays in the band below 80.
    const struct {
        double percent;
        const char* text;
        QColor colour;
    } cases[] = {
        { 96.99999, "96.9999%", QColor(127, 48, 32) },
        { 97.0, "97.0000%", QColor(159, 159, 159) },
        { 100.0 * 0.97, "97.0000%", QColor(159, 159, 159) }, // 96.99999999999999 in binary
        { 100.0 * (0.1 + 0.2) / 0.3, "100.0000%", QColor(200, 159, 109) },
        { 100.56789, "100.5678%", QColor(200, 159, 109) },
        { 80.0, "80.0000%", QColor(127, 48, 32) },
        { 79.99995, "79.9999%", QColor(63, 127, 176) },
        { 0.0, "0.0000%", QColor(63, 127, 176) },
        { 101.0, "101.0000%", QColor(200, 159, 109) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatCenterPercentage(c.percent), QString::fromLatin1(c.text)) << c.percent;
        EXPECT_EQ(centerPercentageColor(c.percent), c.colour) << c.percent;
    }
}

TEST(CenterDisplay, ModesAtStatistics)
{
    PreviewProgressStats before;
    before.totalNotes = 10;
    before.dxScoreMax = 30;
    // Copying keeps the 10 notes and the maximum of 30, so the two sets differ just in the
    // progress made.
    PreviewProgressStats later = before;
    later.combo = 4;
    later.dxScore = 12;
    later.deluxeRate = 96.99999;
    later.finaleRate = 55.5;
    later.breaksJudged = 1;
    later.breakTotal = 4;

    const QColor combo(186, 62, 118);
    const QColor gold(200, 159, 109);
    const QColor green(63, 176, 63);
    // Mode 3 adds the judged share of the breaks to 100: 1 of 4 gives 100.2500%. Mode 6 with
    // nothing scored shows the full maximum, 30. Modes 0 and 9 leave both texts empty but still
    // carry the combo colour.
    const struct {
        int mode;
        const PreviewProgressStats* stats;
        const char* title;
        const char* value;
        QColor titleColour;
        QColor valueColour;
    } cases[] = {
        { 0, &later, "", "", combo, combo },
        { 1, &before, "COMBO", "", combo, combo },
        { 1, &later, "COMBO", "4", combo, combo },
        { 2, &later, "ACHIEVEMENT", "96.9999%", gold, QColor(127, 48, 32) },
        { 3, &before, "ACHIEVEMENT", "100.0000%", gold, gold }, // no break in the chart
        { 3, &later, "ACHIEVEMENT", "100.2500%", gold, gold },
        { 4, &before, "ACHIEVEMENT", "101.0000%", gold, gold },
        { 5, &later, "DX SCORE", "12", green, green },
        { 6, &before, "DX SCORE", "30", green, green },
        { 7, &later, "ACHIEVEMENT FiNALE", "55.5000%", gold, QColor(63, 127, 176) },
        { 9, &later, "", "", combo, combo },
    };
    for (const auto& c : cases) {
        const CenterDisplayStyle style = centerDisplayTexts(c.mode, *c.stats);
        EXPECT_EQ(style.title, QString::fromLatin1(c.title)) << c.mode;
        EXPECT_EQ(style.value, QString::fromLatin1(c.value)) << c.mode;
        EXPECT_EQ(style.titleColor, c.titleColour) << c.mode;
        EXPECT_EQ(style.valueColor, c.valueColour) << c.mode;
    }
}

TEST(CenterDisplay, ImageCoversTheReadoutAtItsRatio)
{
    PreviewFrameState state;
    state.centerDisplayMode = 6;
    // In mode 6 the maximum alone gives a value to draw, so no other statistics are needed here.
    state.progressStats.dxScoreMax = 2997;
    state.layoutSquareScale = 1.0;
    const QSize size(600, 400);

    const CenterDisplayImage one = renderCenterDisplayImage(state, size, 1.0);
    const CenterDisplayImage two = renderCenterDisplayImage(state, size, 2.0);
    ASSERT_FALSE(one.image.isNull());
    ASSERT_FALSE(two.image.isNull());
    EXPECT_EQ(one.image.format(), QImage::Format_ARGB32_Premultiplied);
    // Only the readout's bounds, around the centre of the stage.
    EXPECT_LT(one.rect.width(), size.width() * 0.6);
    EXPECT_TRUE(one.rect.contains(QPointF(300, 200)));
    // Twice the pixels of the readout plus the same 2-pixel border, at the same place in the item.
    EXPECT_NEAR(two.image.width() - 4, 2 * (one.image.width() - 4), 4);
    // Subtracting 4 removes the 2-pixel border on both sides, which does not grow with the ratio.
    // A height of 54 at ratio 1 would mean about 2 * 50 + 4 = 104 at ratio 2, give or take 4 for
    // rounding.
    EXPECT_NEAR(two.image.height() - 4, 2 * (one.image.height() - 4), 4);
    EXPECT_DOUBLE_EQ(two.image.devicePixelRatio(), 2.0);
    EXPECT_NEAR(two.rect.center().x(), one.rect.center().x(), 1.0);
    EXPECT_NEAR(two.rect.center().y(), one.rect.center().y(), 1.0);

    // The style key changes with what is shown, not with anything else.
    const CenterDisplayStyle key = centerDisplayStyle(state, size, 1.0);
    EXPECT_EQ(key, centerDisplayStyle(state, size, 1.0));
    EXPECT_NE(key, centerDisplayStyle(state, size, 2.0));
    PreviewFrameState moved = state;
    moved.playheadSeconds = 12.0;
    EXPECT_EQ(key, centerDisplayStyle(moved, size, 1.0));
    // The playhead left the key alone, but a new maximum changes the text and so has to change the
    // key.
    moved.progressStats.dxScoreMax = 3000;
    EXPECT_NE(key, centerDisplayStyle(moved, size, 1.0));

    // Nothing to show gives a null image.
    state.centerDisplayMode = 0;
    EXPECT_TRUE(renderCenterDisplayImage(state, size, 1.0).image.isNull());
    state.centerDisplayMode = 1; // combo 0: empty value
    EXPECT_TRUE(renderCenterDisplayImage(state, size, 1.0).image.isNull());
}
