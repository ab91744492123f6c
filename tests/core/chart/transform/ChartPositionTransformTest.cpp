/*
 * Runs short chart strings through the position transforms and compares the rewritten text
 * together with the reported number of changes. The parameter tables share one test body, while
 * the plain tests cover round trips, selections cut out of a larger text and the bare button map.
 * Buttons are the digits 1 to 8 on a ring and a move renumbers them, so digits in BPM marks,
 * divisors, durations and comments have to come out as they went in.
 */
#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"

#include <gtest/gtest.h>

using namespace vorlane::chart_transform;
using namespace Qt::StringLiterals;

namespace {

struct PositionCase {
    ChartTransformOp op;
    QString in;
    QString out;
    // Counts characters that came out different, not notes: `1p5` to `8q4` gives 3 (two buttons
    // and the shape), `1^3` to `8^6` gives 2.
    int changed;
};

class PositionTransformTest : public testing::TestWithParam<PositionCase> { };

TEST_P(PositionTransformTest, MovesNotesAndCountsRewrittenCharacters)
{
    const PositionCase& c = GetParam();
    // No row expects -1, so a call that leaves the count unwritten fails even where 0 is expected.
    int changed = -1;
    EXPECT_EQ(transformChartText(c.in, c.op, &changed), c.out) << c.in.toStdString();
    EXPECT_EQ(changed, c.changed) << c.in.toStdString();
}

constexpr auto Lr = ChartTransformOp::MirrorLr;
constexpr auto Ud = ChartTransformOp::MirrorUd;
constexpr auto R180 = ChartTransformOp::Rotate180;
constexpr auto Ccw = ChartTransformOp::RotateCcw45;
constexpr auto Cw = ChartTransformOp::RotateCw45;

// Lr maps button n to 9 - n, so the 8 in front of `h` becomes 1 while the 8 inside `{8}` stays. An
// op value with no mapping, here 9, returns the text as it is and reports 0.
INSTANTIATE_TEST_SUITE_P(Taps, PositionTransformTest,
    testing::Values(PositionCase { Lr, u"1,2/7,(120){8}8h[4:1]"_s, u"8,7/2,(120){8}1h[4:1]"_s, 4 },
        PositionCase { Lr, u"18"_s, u"81"_s, 2 }, PositionCase { Lr, u"1b"_s, u"8b"_s, 1 },
        PositionCase { Lr, u"E"_s, u"E"_s, 0 }, PositionCase { Ud, u"1,2,3,4,5,6,7,8"_s, u"4,3,2,1,8,7,6,5"_s, 8 },
        PositionCase { R180, u"1`5,2x"_s, u"5`1,6x"_s, 3 }, PositionCase { Ccw, u"1,8"_s, u"8,7"_s, 2 },
        PositionCase { Cw, u"8$,4m"_s, u"1$,5m"_s, 2 },
        // hold durations keep their digits
        PositionCase { Cw, u"3h[4:1]"_s, u"4h[4:1]"_s, 1 },
        PositionCase { static_cast<ChartTransformOp>(9), u"1,2-6[8:1],A3"_s, u"1,2-6[8:1],A3"_s, 0 }));

// D and E areas follow another rule than A and B: under Lr, A1 goes to A8 (9 - n), but D3 goes to
// D7 and E2 to E8 (10 - n), and D1 stays. Under Ud, D1 becomes D5 and D3 stays. The digit after C
// is no ring position and is kept.
INSTANTIATE_TEST_SUITE_P(Touches, PositionTransformTest,
    testing::Values(PositionCase { Lr, u"A1/D1/D3/E2/B8"_s, u"A8/D1/D7/E8/B1"_s, 4 },
        PositionCase { Ud, u"D1/D3"_s, u"D5/D3"_s, 1 }, PositionCase { Cw, u"D8"_s, u"D1"_s, 1 },
        PositionCase { Lr, u"C1f,Ch[2:1],e3"_s, u"C1f,Ch[2:1],e7"_s, 1 },
        PositionCase { R180, u"B2fh[4:1]"_s, u"B6fh[4:1]"_s, 1 }));

// The direction `>` stands for depends on the half of the ring its start lies in, so the character
// is chosen again once the start has moved. Cw takes `1>4` to `2>5`, but `2>5` to `3<6`, as button
// 3 is in the lower half; that swap raises the count from 2 to 3. Ud reverses the sense and also
// changes the half, so both swaps cancel and `>` stays.
INSTANTIATE_TEST_SUITE_P(Slides, PositionTransformTest,
    testing::Values(PositionCase { Lr, u"1-4[8:1]"_s, u"8-5[8:1]"_s, 2 },
        PositionCase { Lr, u"1p5[8:1]"_s, u"8q4[8:1]"_s, 3 }, PositionCase { Lr, u"1pp5[8:1]"_s, u"8qq4[8:1]"_s, 3 },
        PositionCase { Lr, u"3s7[4:1]"_s, u"6z2[4:1]"_s, 3 }, PositionCase { Lr, u"1>4[8:1]"_s, u"8<5[8:1]"_s, 3 },
        PositionCase { R180, u"1>4[8:1]"_s, u"5<8[8:1]"_s, 3 },
        // rotations keep the sense: ">" from an upper start stays forward
        PositionCase { Cw, u"1>4[8:1]"_s, u"2>5[8:1]"_s, 2 }, PositionCase { Cw, u"2>5[8:1]"_s, u"3<6[8:1]"_s, 3 },
        PositionCase { Cw, u"1V35[8:1]"_s, u"2V46[8:1]"_s, 3 },
        PositionCase { Cw, u"1-5[8:1]*-3[8:1]"_s, u"2-6[8:1]*-4[8:1]"_s, 3 },
        PositionCase { Ccw, u"1-4[8:1]"_s, u"8-3[8:1]"_s, 2 },
        PositionCase { Ud, u"1b-3-5[4:1]"_s, u"4b-2-8[4:1]"_s, 3 },
        PositionCase { Lr, u"1^3[4:1]"_s, u"8^6[4:1]"_s, 2 }, PositionCase { Lr, u"2w6[4:1]"_s, u"7w3[4:1]"_s, 2 },
        // a missing end keeps everything after the mapped start
        PositionCase { Lr, u"1-"_s, u"8-"_s, 1 }, PositionCase { Lr, u"1p"_s, u"8p"_s, 1 },
        PositionCase { Lr, u"1V3"_s, u"8V3"_s, 1 },
        // a duration after every segment of a chain
        PositionCase { Lr, u"1-3[8:1]-5[8:1]"_s, u"8-6[8:1]-4[8:1]"_s, 3 },
        PositionCase { Ud, u"2>2[4:7]-4[2:1]>2[1:2]"_s, u"3>3[4:7]-1[2:1]>3[1:2]"_s, 4 },
        // marks between a shape and its buttons: every button still moves
        PositionCase { Lr, u"1-b5[8:1]"_s, u"8-b4[8:1]"_s, 2 },
        PositionCase { R180, u"1-b5[8:1]"_s, u"5-b1[8:1]"_s, 2 },
        PositionCase { Lr, u"1pbx5[8:1]"_s, u"8qbx4[8:1]"_s, 3 },
        PositionCase { Cw, u"1Vb3b5[8:1]"_s, u"2Vb4b6[8:1]"_s, 3 }));

// A `(` or `{` left open on its line does not swallow the next line: after `(150` and a line
// break, the 1 still moves to 2.
INSTANTIATE_TEST_SUITE_P(Passthrough, PositionTransformTest,
    testing::Values(PositionCase { Lr, u"<HS*0.5>(150){16}|| 1 2 3"_s, u"<HS*0.5>(150){16}|| 1 2 3"_s, 0 },
        PositionCase { Cw, u"(150\n1,{16\n2"_s, u"(150\n2,{16\n3"_s, 2 },
        PositionCase { Cw, u"1,\r\n\n2,||3\n"_s, u"2,\r\n\n3,||3\n"_s, 2 }));

TEST(PositionTransformTest, EightQuarterTurnsAndTwoMirrorsAreIdentity)
{
    const QString chart = u"(120){4}1,2h[4:1],3-7[8:1]*>1[8:1],1>4[8:1],4<8[8:1],7V35[8:1],1pp5[8:1],\n"
                          u"A1/B2/D3/E4/C,8bx,{8}2qq6[2:1],5s1[4:1],6z2[4:1],1^3[4:1]/2v6[4:1],E"_s;
    QString text = chart;
    for (int i = 0; i < 8; ++i)
        text = transformChartText(text, ChartTransformOp::RotateCw45);
    EXPECT_EQ(text, chart);
    for (int i = 0; i < 8; ++i)
        text = transformChartText(text, ChartTransformOp::RotateCcw45);
    EXPECT_EQ(text, chart);
    for (const ChartTransformOp op : { Lr, Ud, R180 }) {
        const QString once = transformChartText(chart, op);
        // Without this, an op that did nothing would pass the round trip below.
        EXPECT_NE(once, chart);
        EXPECT_EQ(transformChartText(once, op), chart) << static_cast<int>(op);
    }
    // Both mirrors together are the half turn.
    EXPECT_EQ(transformChartText(transformChartText(chart, Lr), Ud), transformChartText(chart, R180));
}

TEST(PositionTransformTest, SelectionKeepsPartialGroupsAndCountsTheBody)
{
    int changed = -1;
    // The leading `4:1]` is the tail of a duration and stays, and so does an unclosed `(1` at the
    // other end. Only what lies between such cuts is moved and counted.
    EXPECT_EQ(transformChartSelectionText(u"4:1],1,2"_s, Lr, &changed), u"4:1],8,7"_s);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(transformChartSelectionText(u"3,4,(1"_s, Cw, &changed), u"4,5,(1"_s);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(transformChartSelectionText(u"4:1](1"_s, Cw, &changed), u"4:1](1"_s);
    EXPECT_EQ(changed, 0);
}

// The selection read in its place: what one of its ends cuts (a BPM mark,
// divisor, duration, comment or note) is no note position and stays.
TEST(PositionTransformTest, SelectionInItsPlaceKeepsWhatItsEndsCut)
{
    struct Case {
        QString before;
        QString selected;
        QString after;
        QString out;
        int changed;
    };
    // In the row with `1-` in front, the 5 ends a slide that began outside the selection. Moving
    // it alone would mirror one end of that slide only, so it stays while the complete 2 becomes
    // 7.
    const Case cases[] = {
        { u"("_s, u"120"_s, u"){4}1,"_s, u"120"_s, 0 },
        { u"(120){"_s, u"8"_s, u"}1,2,"_s, u"8"_s, 0 },
        { u"(120){4}1h["_s, u"4"_s, u":1],2,"_s, u"4"_s, 0 },
        { u"<HS*"_s, u"1.5>1,"_s, u"2,"_s, u"1.5>8,"_s, 1 },
        { u"1,|| notes "_s, u"5\n2,"_s, u""_s, u"5\n7,"_s, 1 },
        // a note cut at either end is kept whole or not at all
        { u"1-"_s, u"5[8:1],2,"_s, u""_s, u"5[8:1],7,"_s, 1 },
        { u"{4}"_s, u"1,2-"_s, u"6[4:1],"_s, u"8,2-"_s, 1 },
        { u"{4}1,"_s, u"2,3,"_s, u"4,"_s, u"7,6,"_s, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.before + u'|' + c.selected + u'|' + c.after).toStdString());
        int changed = -1;
        EXPECT_EQ(transformChartSelectionText(c.selected, { c.before, c.after }, Lr, &changed), c.out);
        EXPECT_EQ(changed, c.changed);
    }
    // Without the text around it, the partial groups at the ends are all it knows.
    EXPECT_EQ(transformChartSelectionText(u"4:1],1,2"_s, { u"1h["_s, {} }, Lr), u"4:1],8,7"_s);
}

TEST(PositionTransformTest, ButtonMapTable)
{
    // Rows are indexed by the enum's integer value, so the table pins the order Lr, Ud, R180, Ccw,
    // Cw as well as the maps.
    const int expected[5][8] = {
        { 8, 7, 6, 5, 4, 3, 2, 1 },
        { 4, 3, 2, 1, 8, 7, 6, 5 },
        { 5, 6, 7, 8, 1, 2, 3, 4 },
        { 8, 1, 2, 3, 4, 5, 6, 7 },
        { 2, 3, 4, 5, 6, 7, 8, 1 },
    };
    for (int op = 0; op < 5; ++op) {
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(detail::mapButton(static_cast<ChartTransformOp>(op), n), expected[op][n - 1]) << op << ' ' << n;
        // Numbers outside 1 to 8 come back unchanged and do not wrap around the ring.
        EXPECT_EQ(detail::mapButton(static_cast<ChartTransformOp>(op), 0), 0);
        EXPECT_EQ(detail::mapButton(static_cast<ChartTransformOp>(op), 9), 9);
    }
}

} // namespace
