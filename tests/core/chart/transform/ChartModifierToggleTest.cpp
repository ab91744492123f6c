/*
 * Checks the selection edits that switch the break, ex and firework marks and the one that rotates
 * notes, each by the text it returns and the number of changes it reports. The toggle tables go
 * through one dispatcher, while the rotation tables feed scripted draws so that results are fixed.
 * Further tests pass the text around a selection, which decides whether its characters form whole
 * notes. The lower layers are tested directly too: the mark counters, the parsers and formatters
 * for tap, slide and touch tokens, and the rotation of a single button character.
 */
#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"

#include <gtest/gtest.h>

#include <QList>

using namespace vorlane::chart_transform;
using namespace Qt::StringLiterals;

namespace {

enum class Toggle { Break, Ex, Firework };

struct ToggleCase {
    Toggle toggle;
    QString in;
    QString out;
    int changed;
};

class ModifierToggleTest : public testing::TestWithParam<ToggleCase> { };

QString runToggle(Toggle toggle, const QString& text, int* changed)
{
    switch (toggle) {
    case Toggle::Break:
        return toggleBreakForSelection(text, changed);
    case Toggle::Ex:
        return toggleExForSelection(text, changed);
    case Toggle::Firework:
        return toggleFireworkForSelection(text, changed);
    }
    return {};
}

TEST_P(ModifierToggleTest, SwitchesEveryEligibleNote)
{
    const ToggleCase& c = GetParam();
    // Starts at a value no case expects, so a toggle that never writes its count fails the test.
    int changed = -1;
    EXPECT_EQ(runToggle(c.toggle, c.in, &changed), c.out) << c.in.toStdString();
    EXPECT_EQ(changed, c.changed) << c.in.toStdString();
}

// The mark goes on while an eligible note lacks it and comes off once all have it: "1,2b,3" gains
// two, "1b,2b,3b" loses three. A slide counts its head and each branch separately, so one head
// with two branches gives 3. Rewriting counts as a change as well: in "1xb,2hx" the first note
// already has its break but becomes "1bx", which makes 2.
INSTANTIATE_TEST_SUITE_P(Break, ModifierToggleTest,
    testing::Values(ToggleCase { Toggle::Break, u"1,2b,3"_s, u"1b,2b,3b"_s, 2 },
        ToggleCase { Toggle::Break, u"1b,2b,3b"_s, u"1,2,3"_s, 3 },
        ToggleCase { Toggle::Break, u"18"_s, u"1b/8b"_s, 2 }, ToggleCase { Toggle::Break, u"1b/8b"_s, u"1/8"_s, 2 },
        ToggleCase { Toggle::Break, u"1-5[8:1]"_s, u"1b-5b[8:1]"_s, 2 },
        ToggleCase { Toggle::Break, u"1b-5[8:1]"_s, u"1b-5b[8:1]"_s, 1 },
        ToggleCase { Toggle::Break, u"1-5[8:1]*-3[8:1]"_s, u"1b-5b[8:1]*-3b[8:1]"_s, 3 },
        ToggleCase { Toggle::Break, u"1b-5b[8:1]*-3b[8:1]"_s, u"1-5[8:1]*-3[8:1]"_s, 3 },
        ToggleCase { Toggle::Break, u"1xb"_s, u"1x"_s, 1 },
        ToggleCase { Toggle::Break, u"1xb,2hx"_s, u"1bx,2bxh"_s, 2 },
        ToggleCase { Toggle::Break, u"A1,Ch[2:1],2h[4:1]"_s, u"A1b,Cbh[2:1],2bh[4:1]"_s, 3 },
        // a touch keeps its other letters, written in the fixed order
        ToggleCase { Toggle::Break, u"A1fx,B2b"_s, u"A1bxf,B2b"_s, 1 },
        // not tap records: left as written, and they do not count as eligible
        ToggleCase { Toggle::Break, u"1h$,1?,2"_s, u"1h$,1?,2b"_s, 1 },
        ToggleCase { Toggle::Break, u"1h$,1?"_s, u"1h$,1?"_s, 0 },
        // a partial duration at the start stays as it is
        ToggleCase { Toggle::Break, u"4:1],5,6"_s, u"4:1],5b,6b"_s, 2 }));

// Ex sits on a slide's head only, so "1-5[8:1]" counts 1 here where break counts 2. Touch notes
// are not eligible: B1 in the last case has no ex, yet the others still switch off.
INSTANTIATE_TEST_SUITE_P(Ex, ModifierToggleTest,
    testing::Values(ToggleCase { Toggle::Ex, u"1-5[8:1]"_s, u"1x-5[8:1]"_s, 1 },
        ToggleCase { Toggle::Ex, u"A1"_s, u"A1"_s, 0 },
        ToggleCase { Toggle::Ex, u"27,3bh[2:1]"_s, u"2x/7x,3bxh[2:1]"_s, 3 },
        ToggleCase { Toggle::Ex, u"1x,2x-6[4:1],B1"_s, u"1,2-6[4:1],B1"_s, 2 }));

// Only touch notes take part, so the bare tap in "Cf,E3f,1" does not stop the marks from being
// switched off. A touch duration without "h", as in "C[2:1]", is no touch record and stays as
// written.
INSTANTIATE_TEST_SUITE_P(Firework, ModifierToggleTest,
    testing::Values(ToggleCase { Toggle::Firework, u"B2/C"_s, u"B2f/Cf"_s, 2 },
        ToggleCase { Toggle::Firework, u"Ch[2:1]"_s, u"Cfh[2:1]"_s, 1 },
        ToggleCase { Toggle::Firework, u"C[2:1]"_s, u"C[2:1]"_s, 0 },
        ToggleCase { Toggle::Firework, u"Cf,E3f,1"_s, u"C,E3,1"_s, 2 }));

// Read in its place, a selection inside a divisor, duration or note holds no
// note to toggle, and only whole notes count towards on or off.
TEST(ModifierToggleTest, SelectionInItsPlaceTogglesWholeNotesOnly)
{
    // Only the selected part is edited and returned; before and after merely tell the toggle where
    // that part stands.
    struct Case {
        QString before;
        QString selected;
        QString after;
        QString out;
        int changed;
    };
    const Case cases[] = {
        { u"{"_s, u"8"_s, u"}1,2,"_s, u"8"_s, 0 },
        { u"(120){4}1h["_s, u"4"_s, u":1],2,"_s, u"4"_s, 0 },
        // "2b" is cut, so the whole note "3" decides: break on
        { u"1,2"_s, u"b,3,"_s, u"4,"_s, u"b,3b,"_s, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.before + u'|' + c.selected + u'|' + c.after).toStdString());
        int changed = -1;
        EXPECT_EQ(toggleBreakForSelection(c.selected, { c.before, c.after }, &changed), c.out);
        EXPECT_EQ(changed, c.changed);
    }
    EXPECT_EQ(toggleExForSelection(u"8"_s, { u"{"_s, u"}1,"_s }), u"8"_s);
    // In its place the "2" is the second half of the touch B2, not a tap on button 2.
    EXPECT_EQ(toggleFireworkForSelection(u"2"_s, { u"B"_s, u","_s }), u"2"_s);
    int changed = -1;
    // A draw of 1 would turn button 8 into 1, so an unchanged "8" shows that the divisor was not
    // read as a note.
    EXPECT_EQ(randomRotateForSelection(
                  u"8"_s, SelectionContext { u"{"_s, u"}1,"_s }, [] { return 1; }, &changed),
        u"8"_s);
    EXPECT_EQ(changed, 0);
}

TEST(ModifierStatsTest, CountsEligibleNotesPerModifier)
{
    // Each expected pair is eligible notes, then marked ones, summed token by token. For break,
    // "18" gives 2, the slide 3 and the other four tokens 1 each: 9 eligible, 4 marked. The "4b"
    // behind "||" is a comment and adds nothing.
    const QString text = u"18,1b-5b[8:1]*-3[8:1],A1b,C1f,2x,3bh[4:1],||4b"_s;
    EXPECT_EQ(detail::collectBreakStats(text), (ToggleStats { 2 + 3 + 1 + 1 + 1 + 1, 1 + 1 + 1 + 1 }));
    EXPECT_EQ(detail::collectExStats(text), (ToggleStats { 2 + 1 + 1 + 1, 1 }));
    EXPECT_EQ(detail::collectFireworkStats(text), (ToggleStats { 2, 1 }));
}

TEST(ModifierRecordsTest, TokensReadAndWriteBackInFixedOrder)
{
    detail::TapToken tap;
    ASSERT_TRUE(detail::parseTapToken(u"3hxb$$[4:1]"_s, &tap) == false); // a star hold is no tap record
    // Marks are read in any order but written as b, x, m, then stars, so "3mx$$b" comes back as
    // "3bxm$$".
    ASSERT_TRUE(detail::parseTapToken(u"3mx$$b"_s, &tap));
    EXPECT_TRUE(tap.doubleStar);
    EXPECT_EQ(detail::formatTapToken(tap, tap.isBreak, tap.ex), u"3bxm$$"_s);
    // A capital H is accepted and written back in lower case, whereas capital B and M are refused
    // below. The two flags passed to the formatter, not the parsed token, decide on break and ex,
    // so the x disappears.
    ASSERT_TRUE(detail::parseTapToken(u"4Hx[4:1]"_s, &tap));
    EXPECT_EQ(detail::formatTapToken(tap, false, false), u"4h[4:1]"_s);
    for (const QString& bad : { u""_s, u"1B"_s, u"1M"_s, u"1[4:1"_s, u"14:1]"_s, u"1h[4:1]x"_s, u"1$$$"_s, u"12"_s })
        EXPECT_FALSE(detail::parseTapToken(bad, &tap)) << bad.toStdString();
    // A null target makes even a valid token fail instead of being written through.
    EXPECT_FALSE(detail::parseTapToken(u"1"_s, nullptr));

    detail::SlideToken slide;
    ASSERT_TRUE(detail::parseSlideToken(u"1x@?-5b[8:1]*>3[4:1]"_s, &slide));
    EXPECT_TRUE(slide.ex);
    EXPECT_TRUE(slide.hasAt);
    EXPECT_EQ(slide.headMark, u'?');
    ASSERT_EQ(slide.segments.size(), 2);
    EXPECT_TRUE(slide.segments.at(0).isBreak);
    // The break letter is taken out of the segment's text and kept as a flag; formatting puts it
    // back before the duration.
    EXPECT_EQ(slide.segments.at(0).text, u"-5[8:1]"_s);
    EXPECT_EQ(detail::formatSlideToken(slide), u"1x@?-5b[8:1]*>3[4:1]"_s);
    for (const QString& bad : { u"1h-5[8:1]"_s, u"1B-5[8:1]"_s, u"1-5[8:1]*-M"_s, u"A1-5"_s })
        EXPECT_FALSE(detail::parseSlideToken(bad, &slide)) << bad.toStdString();

    detail::TouchToken touch;
    ASSERT_TRUE(detail::parseTouchToken(u"e4Fh[4:1]"_s, &touch));
    // The area keeps the case it was written in, while the mark F is written back as f.
    EXPECT_EQ(touch.area, u"e4"_s);
    EXPECT_EQ(detail::formatTouchToken(touch, true, false, touch.firework), u"e4bfh[4:1]"_s);
    ASSERT_TRUE(detail::parseTouchToken(u"C2"_s, &touch));
    EXPECT_EQ(touch.area, u"C2"_s);
    for (const QString& bad : { u"C[2:1]"_s, u"A9"_s, u"A"_s, u"B1X"_s, u"D1q"_s })
        EXPECT_FALSE(detail::parseTouchToken(bad, &touch)) << bad.toStdString();
}

// Hands out the queued values in turn and counts the draws.
struct ScriptedGenerator {
    QList<int> values;
    int draws = 0;

    // The returned function holds a pointer to this object, so the object must outlive it, and
    // values must not be empty because the index is taken modulo its size. With { 1, 2 } a third
    // draw would give 1 again.
    RotationGenerator generator()
    {
        return [this] { return values.at(draws++ % values.size()); };
    }
};

struct RotationCase {
    QList<int> draws;
    QString in;
    QString out;
    int changed;
    // Draws and changes are counted apart: a note that is drawn for but ends up the same, such as
    // C1, raises only this one.
    int drawCount;
};

class RandomRotationTest : public testing::TestWithParam<RotationCase> { };

TEST_P(RandomRotationTest, RotatesEachNoteByItsOwnDraw)
{
    const RotationCase& c = GetParam();
    ScriptedGenerator scripted { c.draws };
    int changed = -1;
    EXPECT_EQ(randomRotateForSelection(c.in, scripted.generator(), &changed), c.out) << c.in.toStdString();
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(scripted.draws, c.drawCount);
}

// One draw turns a whole slide, so 3 takes "1-5" to "4-8". Positions wrap past 8: in "18" the
// draws 1 and 2 give 1 to 2 and 8 to 2, hence "22". A draw of 8 is a full turn and changes
// nothing, but a draw of 0 still counts when the marks are put in order.
INSTANTIATE_TEST_SUITE_P(Cases, RandomRotationTest,
    testing::Values(RotationCase { { 0 }, u"1xb"_s, u"1bx"_s, 1, 1 }, RotationCase { { -1 }, u"1"_s, u"8"_s, 1, 1 },
        RotationCase { { 3 }, u"1-5[8:1]"_s, u"4-8[8:1]"_s, 1, 1 }, RotationCase { { 1, 2 }, u"18"_s, u"22"_s, 2, 2 },
        RotationCase { { 2 }, u"A1f/C1/Ch[2:1]"_s, u"A3f/C1/Ch[2:1]"_s, 1, 3 },
        RotationCase { { 8 }, u"1-5[8:1],3h[4:1]"_s, u"1-5[8:1],3h[4:1]"_s, 0, 2 },
        // nothing is drawn for what is no note
        RotationCase { { 1 }, u"(120){8}E,1?,||5"_s, u"(120){8}E,1?,||5"_s, 0, 0 },
        RotationCase { { 1 }, u"4:1],7,(3"_s, u"4:1],8,(3"_s, 1, 1 }));

TEST(RandomRotationTest, EmptyGeneratorLeavesTextAndDefaultDrawsStayOnTheRing)
{
    int changed = -1;
    EXPECT_EQ(randomRotateForSelection(u"1,2"_s, RotationGenerator(), &changed), u"1,2"_s);
    EXPECT_EQ(changed, 0);

    // Default draws: positions stay buttons, the shape of the text is kept.
    const QString text = u"1,2/3,4h[4:1],5-1[8:1],B3,12345678"_s;
    const QString rotated = randomRotateForSelection(text, &changed);
    // The loop below indexes both texts by the same position, so unequal lengths must end the test
    // here.
    ASSERT_EQ(rotated.size(), text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A digit right after "[" belongs to a duration and has to stay equal, not merely within 1
        // to 8.
        if (text.at(i) >= u'1' && text.at(i) <= u'8' && !(i > 0 && text.at(i - 1) == u'['))
            EXPECT_TRUE(rotated.at(i) >= u'1' && rotated.at(i) <= u'8');
        else
            EXPECT_EQ(rotated.at(i), text.at(i)) << i;
    }
    EXPECT_GE(changed, 0);
}

TEST(RandomRotationTest, ButtonCharRotation)
{
    EXPECT_EQ(detail::rotateButtonChar(u'1', 1), u'2');
    EXPECT_EQ(detail::rotateButtonChar(u'8', 1), u'1');
    // Negative steps wrap as well: 3 has index 2, 2 - 11 is -9, which is 7 modulo 8, and that is
    // button 8.
    EXPECT_EQ(detail::rotateButtonChar(u'3', -11), u'8');
    EXPECT_EQ(detail::rotateButtonChar(u'5', 16), u'5');
    // Characters outside 1 to 8 come back unchanged.
    EXPECT_EQ(detail::rotateButtonChar(u'9', 3), u'9');
    EXPECT_EQ(detail::rotateButtonChar(u'A', 3), u'A');
}

} // namespace
