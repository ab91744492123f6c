/*
 * Checks that a selection can be put on a finer or coarser grid without moving a note in time. A
 * divisor `{n}` sets the length of a comma step, so scaling the divisor and scaling the runs of
 * commas must cancel out. Tables compare the exact text, counts and skip reason for a selection
 * with its surrounding text; a further test parses whole charts before and after and compares note
 * times. The remaining tests cover the wrappers, the round trip and the scanning helpers that the
 * transform's rules rest on.
 */
#include "core/chart/transform/ChartBatchTransform.h"
#include "core/chart/transform/ChartBatchTransformDetail.h"
#include "core/chart/parser/SimaiParser.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace vorlane::chart_transform;
using namespace Qt::StringLiterals;

namespace {

struct SubdivisionCase {
    SubdivisionStep step;
    QString selected;
    QString before;
    QString after;
    QString out;
    // Adds one for each divisor rewritten or put in front and one for each comma added or removed.
    // `{4}1,2,3,4,` raised to `{8}` gives 1 + 4 = 5. A divisor written only to restore the old
    // grid is not counted: `{8}1,,2,,{4}` gives 3.
    int changed;
    int skipped;
    // In these rows 0 means nothing was skipped, 1 a segment whose spacing does not fit the new
    // grid or that uses an absolute step, and 2 a divisor too large to scale.
    int reason;
};

class SubdivisionTest : public testing::TestWithParam<SubdivisionCase> { };

TEST_P(SubdivisionTest, RescalesTheGridWithoutMovingNotes)
{
    const SubdivisionCase& c = GetParam();
    const SubdivisionTransformResult result
        = transformSubdivisionSelection(c.selected, SelectionContext { c.before, c.after }, c.step);
    EXPECT_EQ(result.text, c.out) << c.selected.toStdString();
    EXPECT_EQ(result.changedCount, c.changed) << c.selected.toStdString();
    EXPECT_EQ(result.skippedCount, c.skipped) << c.selected.toStdString();
    EXPECT_EQ(result.skipReason, c.reason) << c.selected.toStdString();
}

// Up doubles the divisor and Down halves it.
constexpr auto Up = SubdivisionStep::Up;
constexpr auto Down = SubdivisionStep::Down;
// HalfUp multiplies by 3/2 and HalfDown by 2/3. Where 3/2 would not come out whole, HalfUp triples
// instead: `{4}1,2,` has runs of one comma and becomes `{12}1,,,2,,,`.
constexpr auto HalfUp = SubdivisionStep::HalfUp;
constexpr auto HalfDown = SubdivisionStep::HalfDown;

// With no divisor in the selection, the one in force comes from the text before it, or is 4 if
// there is none. The old value is written back at the end only if notes follow that would
// otherwise be read on the new grid; an `E`, a comment or a divisor of their own makes it
// unnecessary. In the row starting with `h[4:1]`, the new divisor lands in front of the first
// comma, since the note itself began outside.
INSTANTIATE_TEST_SUITE_P(Up, SubdivisionTest,
    testing::Values(SubdivisionCase { Up, u"{4}1,2,3,4,"_s, {}, {}, u"{8}1,,2,,3,,4,,"_s, 5, 0, 0 },
        // the divisor in force is stated and, when notes follow, written back
        SubdivisionCase { Up, u"1,2,"_s, {}, u"3,4,\nE"_s, u"{8}1,,2,,{4}"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"1,2,"_s, {}, u"E"_s, u"{8}1,,2,,"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"1,2,"_s, {}, {}, u"{8}1,,2,,"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"1,2,"_s, {}, u" {16}3,"_s, u"{8}1,,2,,"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"1,2,"_s, u"(120){16}5,"_s, u"3,|| x\n"_s, u"{32}1,,2,,{16}"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"1,2,"_s, u"(120){16}5,"_s, u"|| x\n e\n"_s, u"{32}1,,2,,"_s, 3, 0, 0 },
        // the selection starts inside an element: the divisor goes after its comma
        SubdivisionCase { Up, u"h[4:1],2,"_s, u"{8}3"_s, u"1,"_s, u"h[4:1]{16},,2,,{8}"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"{1073741824}1,"_s, {}, {}, u"{1073741824}1,,"_s, 1, 1, 2 },
        // a selection ending inside a group or step: the divisor goes back in
        // front of the cut part, which belongs to the text after it
        SubdivisionCase { Up, u"{4}1,2,{"_s, {}, u"8}3,4,"_s, u"{8}1,,2,,{"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"1,2,(12"_s, u"{4}"_s, u"0)3,"_s, u"{8}1,,2,,{4}(12"_s, 3, 0, 0 },
        SubdivisionCase { Up, u"1,2h"_s, u"{4}"_s, u"[4:1],3,"_s, u"{8}1,,{4}2h"_s, 2, 0, 0 },
        SubdivisionCase { Up, u"1,2{16}3"_s, u"{4}"_s, u",4,"_s, u"{8}1,,{4}2{16}3"_s, 2, 0, 0 },
        // and in front of a comment that ends the selection
        SubdivisionCase { Up, u"1,2, || x"_s, u"{4}"_s, u"\n3,"_s, u"{8}1,,2,, {4}|| x"_s, 3, 0, 0 },
        // commas after an absolute step are seconds: copied and counted as skipped
        SubdivisionCase { Up, u"{#0.5}1,2,"_s, u"{4}"_s, {}, u"{#0.5}1,2,"_s, 0, 1, 1 },
        SubdivisionCase { Up, u"{8}1,2,{#0.5}3,4,"_s, {}, u"5,"_s, u"{16}1,,2,,{#0.5}3,4,"_s, 3, 1, 1 },
        SubdivisionCase { Up, u"3,4,"_s, u"{4}1,{#0.5}2,"_s, u"5,"_s, u"3,4,"_s, 0, 1, 1 },
        SubdivisionCase { Up, u"3,{4}4,"_s, u"{#0.5}2,"_s, u"5,"_s, u"3,{8}4,,{4}"_s, 2, 1, 1 },
        SubdivisionCase { Up, u"1,(120)2,[4:1],<HS*2>3,||,,\n4,"_s, u"{4}"_s, {},
            u"{8}1,,(120)2,,[4:1],,<HS*2>3,,||,,\n4,,"_s, 6, 0, 0 },
        // a first line continuing a comment of the text before is comment text
        SubdivisionCase { Up, u" more\n1,2,"_s, u"{4}3,|| comment"_s, {}, u" more\n{8}1,,2,,"_s, 3, 0, 0 },
        SubdivisionCase { Up, u" more, text"_s, u"{4}3,|| comment"_s, u"4,"_s, u" more, text"_s, 0, 0, 0 }));

// Halving needs an even divisor and notes that land on the coarser grid. `{8}1,2,` puts the 2
// after one eighth, which `{4}` cannot express, so it is skipped. In `{8}1,,,` no note follows the
// odd comma, so two commas become one and the third is kept under a restated `{8}`.
INSTANTIATE_TEST_SUITE_P(Down, SubdivisionTest,
    testing::Values(SubdivisionCase { Down, u"{8}1,,2,,"_s, {}, {}, u"{4}1,2,"_s, 3, 0, 0 },
        SubdivisionCase { Down, u"{8}1,2,"_s, {}, {}, u"{8}1,2,"_s, 0, 1, 1 },
        SubdivisionCase { Down, u"{8}1,,,"_s, {}, {}, u"{4}1,{8},"_s, 2, 0, 0 },
        SubdivisionCase { Down, u"1,,2,,"_s, u"{8}"_s, u"3,"_s, u"{4}1,2,{8}"_s, 3, 0, 0 },
        // one segment fails, the next is still converted
        SubdivisionCase { Down, u"{8}1,2,{16}3,,4,,"_s, {}, {}, u"{8}1,2,{8}3,4,"_s, 3, 1, 1 },
        SubdivisionCase { Down, u"{6}1,,||x,\n2,,"_s, {}, {}, u"{3}1,||x,\n2,"_s, 3, 0, 0 },
        // no run of two commas: copied, divisor too
        SubdivisionCase { Down, u"{8}1,"_s, {}, {}, u"{8}1,"_s, 0, 0, 0 },
        SubdivisionCase { Down, u"{7}1,,"_s, {}, {}, u"{7}1,,"_s, 0, 1, 1 },
        // a run broken by a line break or a comment is scaled as one run
        SubdivisionCase { Down, u"{8}1,\n,2,,"_s, {}, {}, u"{4}1,\n2,"_s, 3, 0, 0 },
        SubdivisionCase { Down, u"{8}1,|| c\n,,,2,,"_s, {}, {}, u"{4}1,,|| c\n2,"_s, 4, 0, 0 },
        // a BPM mark off the coarser grid keeps the segment as it is
        SubdivisionCase { Down, u"{8}1,(150),2,,"_s, {}, {}, u"{8}1,(150),2,,"_s, 0, 1, 1 },
        // an absolute-step segment is copied and counted as skipped
        SubdivisionCase { Down, u"{8}1,,{#0.5}2,,3,{8}4,,"_s, {}, {}, u"{4}1,{#0.5}2,,3,{4}4,"_s, 4, 1, 1 },
        SubdivisionCase { Down, u"2,,3,,"_s, u"{#0.5}1,"_s, u"4,"_s, u"2,,3,,"_s, 0, 1, 1 }));

// Commas added to a run go in front of its line break: `{4}1,` and `,2,,` on two lines become
// `{6}1,,,` and `2,,,`. The divisor 715827884 cannot be tripled, because 2147483652 is past the
// largest 32-bit int.
INSTANTIATE_TEST_SUITE_P(HalfSteps, SubdivisionTest,
    testing::Values(SubdivisionCase { HalfDown, u"{12}1,,,2,,,"_s, {}, {}, u"{8}1,,2,,"_s, 3, 0, 0 },
        SubdivisionCase { HalfDown, u"{8}1,,,2,,,"_s, {}, {}, u"{8}1,,,2,,,"_s, 0, 1, 1 },
        SubdivisionCase { HalfDown, u"{12}1,,,,"_s, {}, {}, u"{8}1,,{12},"_s, 2, 0, 0 },
        SubdivisionCase { HalfUp, u"{4}1,,2,,"_s, {}, {}, u"{6}1,,,2,,,"_s, 3, 0, 0 },
        SubdivisionCase { HalfUp, u"{4}1,2,"_s, {}, {}, u"{12}1,,,2,,,"_s, 5, 0, 0 },
        SubdivisionCase { HalfUp, u"{5}1,,2,,"_s, {}, {}, u"{15}1,,,,,,2,,,,,,"_s, 9, 0, 0 },
        SubdivisionCase { HalfUp, u"{4}1,,,"_s, {}, {}, u"{6}1,,,{4},"_s, 2, 0, 0 },
        SubdivisionCase { HalfUp, u"{4}1,\n,2,,"_s, {}, {}, u"{6}1,,,\n2,,,"_s, 3, 0, 0 },
        // a line whose only comma belonged to the run keeps one (the last step,
        // cut by the selection's end, keeps its divisor)
        SubdivisionCase { HalfUp, u"{4}1,,\n,2"_s, {}, u",3,"_s, u"{6}1,,,{4}\n,{4}2"_s, 2, 0, 0 },
        SubdivisionCase { Down, u"{8}1,,,\n,2"_s, {}, u",3,"_s, u"{4}1,\n,{8}2"_s, 3, 0, 0 },
        SubdivisionCase { HalfUp, u"{715827884}1,2,"_s, {}, {}, u"{715827884}1,2,"_s, 0, 1, 2 },
        // commas after an absolute step keep their seconds on the half steps too
        SubdivisionCase { HalfUp, u"{4}1,,{#0.5}2,,3,"_s, {}, {}, u"{6}1,,,{#0.5}2,,3,"_s, 2, 1, 1 },
        SubdivisionCase { HalfUp, u"{#0.5}1,,2,,"_s, u"{4}"_s, {}, u"{#0.5}1,,2,,"_s, 0, 1, 1 },
        SubdivisionCase { HalfDown, u"{12}1,,,{#0.5}2,,,3,"_s, {}, {}, u"{8}1,,{#0.5}2,,,3,"_s, 2, 1, 1 }));

QList<double> noteTimes(const QString& chart)
{
    QList<double> times;
    // Start times are kept in the order the parser returns them, so two charts can be compared
    // index by index.
    for (const TimelineNoteMarker& note : SimaiParser::parseChart(chart, false).notes)
        times.append(note.time);
    return times;
}

// The whole chart read before and after: no note moves. (The parser reads no
// absolute steps "{#s}", so the table above checks those segments as text.)
TEST(SubdivisionTest, EveryStepKeepsTheNoteTimesOfTheWholeChart)
{
    // The three parts join to one chart, and the cuts fall in awkward places: before a BPM change,
    // at a line break within a run, or between `3h` and its duration.
    const struct {
        const char* before;
        const char* selected;
        const char* after;
    } charts[] = {
        { "(120){4}", "1,,2,,3,4,", "5,6,E" },
        { "(120){4}1,", "3,,(150)4,,", "5,{4}6,E" },
        { "(120){8}", "1,,2,,3,{16}4,,,,", "5,E" },
        { "(120){12}1,,,", "2,,,3,,4,", "{12}5,,,E" },
        { "(120){4}", "1,,\n2,,||comment,\n", "3,E" },
        { "(120){4}", "1,,\n,2", ",3,E" },
        { "(120){4}1,", "2,3h", "[4:1],4,E" },
    };
    for (const auto& chart : charts) {
        const QString before = QString::fromUtf8(chart.before);
        const QString selected = QString::fromUtf8(chart.selected);
        const QString after = QString::fromUtf8(chart.after);
        const QList<double> expected = noteTimes(before + selected + after);
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(expected.isEmpty());
        for (const SubdivisionStep step : { Up, Down, HalfUp, HalfDown }) {
            SCOPED_TRACE(selected.toStdString() + " step " + std::to_string(int(step)));
            const SubdivisionTransformResult result
                = transformSubdivisionSelection(selected, SelectionContext { before, after }, step);
            // Only the selection is replaced. If the old divisor were not restored, the untouched
            // notes in `after` would be read on the new grid and shift.
            const QList<double> actual = noteTimes(before + result.text + after);
            // Has to stop the test on a mismatch, as the loop below indexes both lists by the
            // expected size.
            ASSERT_EQ(actual.size(), expected.size()) << result.text.toStdString();
            // The same moment is now a sum of other steps: at 120 BPM one `{4}` step is 0.5 s, but
            // on `{12}` it is three steps of 1/6 s, which a double cannot hold exactly. Hence a
            // tolerance and not equality.
            for (qsizetype i = 0; i < expected.size(); ++i)
                EXPECT_NEAR(actual[i], expected[i], 1e-9) << "note " << i << " in " << result.text.toStdString();
        }
    }
}

TEST(SubdivisionTest, InvalidStepGivesTheEmptyResult)
{
    const SubdivisionTransformResult result
        = transformSubdivisionSelection(u"{4}1,"_s, {}, static_cast<SubdivisionStep>(7));
    // The text is empty here, not a copy of the input, so a caller that pastes it without checking
    // the step would delete the selection.
    EXPECT_TRUE(result.text.isEmpty());
    EXPECT_EQ(result.changedCount, 0);
    EXPECT_EQ(result.skippedCount, 0);
    EXPECT_EQ(result.skipReason, 0);
}

TEST(SubdivisionTest, WrappersMatchTheRecordedForm)
{
    const SelectionContext context { u"(150){4}1,"_s, u"5,6,E"_s };
    const QString selected = u"2,,3,,"_s;
    using Wrapper = QString (*)(const QString&, const SelectionContext&, int*);
    const std::pair<Wrapper, SubdivisionStep> wrappers[] = {
        { raiseSubdivisionForSelection, Up },
        { lowerSubdivisionForSelection, Down },
        { raiseSubdivisionHalfStepForSelection, HalfUp },
        { lowerSubdivisionHalfStepForSelection, HalfDown },
    };
    for (const auto& [wrapper, step] : wrappers) {
        int changed = -1;
        // The wrappers hand back text and count only; what was skipped and why is available from
        // the recorded form alone.
        const SubdivisionTransformResult recorded = transformSubdivisionSelection(selected, context, step);
        EXPECT_EQ(wrapper(selected, context, &changed), recorded.text) << static_cast<int>(step);
        EXPECT_EQ(changed, recorded.changedCount) << static_cast<int>(step);
    }
}

TEST(SubdivisionTest, UpThenDownRestoresTheText)
{
    // The chart states `{4}` before its first note. Without it, Up would insert a divisor that
    // Down keeps, and the text would not come back the same.
    const QString chart = u"(120){4}1,2h[4:1],{8}3-7[8:1],,4/5,,||c,\n{16}6,7,8,,,,E"_s;
    const SubdivisionTransformResult up = transformSubdivisionSelection(chart, {}, Up);
    ASSERT_GT(up.changedCount, 0);
    const SubdivisionTransformResult down = transformSubdivisionSelection(up.text, {}, Down);
    EXPECT_EQ(down.text, chart);
    // Doubling makes the divisors and comma runs even, so Down has nothing to skip.
    EXPECT_EQ(down.skippedCount, 0);
}

TEST(SubdivisionHelpersTest, DivisorsAndPositions)
{
    // Takes the whole token with its braces and accepts 1 to 2147483647; zero, blanks, absolute
    // steps and a missing brace give no value.
    EXPECT_EQ(detail::parseDivisor(u"{16}"), 16);
    EXPECT_EQ(detail::parseDivisor(u"{2147483647}"), 2147483647);
    for (const QStringView bad : { u"{0}", u"{2147483648}", u"{ 8}", u"{#0.5}", u"{}", u"{8", u"8}" })
        EXPECT_FALSE(detail::parseDivisor(bad).has_value()) << bad.toString().toStdString();

    // The 16 sits in a comment, 32 in parentheses and 64 in brackets, so 8 is the last divisor
    // that counts.
    EXPECT_EQ(detail::lastDivisorValue(u"{4}1,{8}2,||{16}\n(1{32}),[{64}]"_s), 8);
    EXPECT_FALSE(detail::lastDivisorValue(u"1,{#2},"_s).has_value());

    EXPECT_EQ(detail::divisorInsertPosition({}, u"1,2,"_s), 0);
    EXPECT_EQ(detail::divisorInsertPosition(u"{4}1,"_s, u"2,"_s), 0);
    // The result is an index into the second text. Here the comma inside `[4,1]` is passed over,
    // and 6 is the comma that ends the cut element.
    EXPECT_EQ(detail::divisorInsertPosition(u"{4}1"_s, u"h[4,1],2,"_s), 6);
    // -1 means there is no place for a divisor: the selection brings its own before the first
    // step, has no comma, or is comment text throughout.
    EXPECT_EQ(detail::divisorInsertPosition({}, u"{8}1,2,"_s), -1);
    EXPECT_EQ(detail::divisorInsertPosition({}, u"1 2 3"_s), -1);
    EXPECT_EQ(detail::divisorInsertPosition({}, u"(120"_s), -1);
    // The first line continues a comment, so the search starts after its line break, at index 3.
    EXPECT_EQ(detail::divisorInsertPosition(u"1,|| a"_s, u" b\n1,"_s), 3);
    EXPECT_EQ(detail::divisorInsertPosition(u"1,|| a"_s, u" b, c"_s), -1);

    // Joining the pieces gives the input back; the `{4}` in the comment starts no new piece.
    EXPECT_EQ(
        detail::splitAtDivisors(u"1,{8}2,||{4}\n{16}3,"_s), (QStringList { u"1,"_s, u"{8}2,||{4}\n"_s, u"{16}3,"_s }));
    EXPECT_TRUE(detail::hasContentFrom(u"  || c\n 1"_s, 0));
    EXPECT_FALSE(detail::hasContentFrom(u"  || c, 1\n  "_s, 0));
    EXPECT_TRUE(detail::canHalve(u"{8}1,,(120)2,,"_s));
    EXPECT_FALSE(detail::canHalve(u"{8}1,[4:1]"_s));
    // One divisor that cannot be halved is enough to refuse: 6 would give 3, but 3 is odd.
    EXPECT_FALSE(detail::canHalve(u"{6}1,,{3}2,,"_s));
    EXPECT_TRUE(detail::canScaleTwoThirds(u"{12}1,,,2,,,"_s));
    EXPECT_FALSE(detail::canScaleThreeHalves(u"{715827884}1,,"_s));
}

} // namespace
