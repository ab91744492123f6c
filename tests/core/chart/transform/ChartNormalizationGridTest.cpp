/*
 * Checks the lower layers of chart normalisation: exact fractions, the choice of {n} divisors, the
 * text written for one measure and the canonical spelling of note tokens. Measures are built by
 * hand through measureOf rather than parsed, so a failure here points at the grid or the renderer
 * and not at the parser. Values that cannot be represented are reported through a shared overflow
 * flag; a test clears it before the call it wants to query, and again after setting it, so that
 * the flag does not leak into the next check.
 */
#include "core/chart/transform/ChartNormalizationGrid.h"
#include "core/chart/transform/ChartNormalizationNotes.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace vorlane::chart_transform;
using namespace vorlane::chart_transform::detail;

namespace vorlane::chart_transform::detail {
// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the namespace
// of Fraction. Without it a failed comparison would print the raw bytes instead of a readable 5/8.
inline void PrintTo(const Fraction& f, std::ostream* os)
{
    *os << f.num << '/' << f.den;
}
} // namespace vorlane::chart_transform::detail

namespace {

TEST(NormalizationFraction, StaysReducedThroughArithmetic)
{
    EXPECT_EQ(Fraction::of(2, 4), (Fraction { 1, 2 }));
    // The sign always ends up in the numerator, here 3/-6 as -1/2, so equal values have equal
    // fields.
    EXPECT_EQ(Fraction::of(3, -6), (Fraction { -1, 2 }));
    // Zero has a single form whatever the denominator was, which lets a default Fraction stand for
    // it throughout these tests.
    EXPECT_EQ(Fraction::of(0, 7), Fraction());
    EXPECT_EQ(Fraction::of(1, 4) + Fraction::of(1, 12), Fraction::of(1, 3));
    EXPECT_EQ(Fraction::of(1, 3) - Fraction::of(1, 3), Fraction());
    EXPECT_EQ(Fraction::of(5, 12) * 12, Fraction::of(5));
    // A close pair: cross-multiplied it is 100 against 102.
    EXPECT_LT(Fraction::of(1, 3), Fraction::of(34, 100));
    EXPECT_TRUE(Fraction::of(1, 24).timesIsInteger(48));
    // 36/24 is 1.5 steps, while 48/24 above is exactly 2.
    EXPECT_FALSE(Fraction::of(1, 24).timesIsInteger(36));

    // Many steps of a fine divisor sum without drift.
    Fraction sum;
    for (int i = 0; i < 7 * 96; ++i)
        sum = sum + Fraction::of(1, 7 * 96);
    EXPECT_EQ(sum, Fraction::of(1));

    // The flag keeps its value until cleared, so an earlier overflow would make the next
    // expectation pass for the wrong reason.
    clearNormalizationOverflow();
    // Both denominators are odd and differ by 2, so they share no factor. Their common denominator
    // is close to 2^124 and cannot fit 64 bits; the flag reports this, and the value of the sum is
    // not checked.
    const Fraction huge = Fraction::of(1, (qint64(1) << 62) - 1) + Fraction::of(1, (qint64(1) << 62) - 3);
    EXPECT_TRUE(normalizationOverflowed()) << huge.num << '/' << huge.den;
    clearNormalizationOverflow();
}

TEST(NormalizationGridArithmetic, HelpersTable)
{
    // The result is positive whatever the signs, and a zero argument yields the size of the other
    // one.
    EXPECT_EQ(gcd64(0, -12), 12);
    EXPECT_EQ(gcd64(48, 36), 12);
    EXPECT_EQ(gcd64(-17, 5), 1);
    EXPECT_EQ(lcm64(12, 16), 48);
    EXPECT_EQ(lcm64(qint64(1) << 62, 3), 0); // leaves 64 bits

    // One whole 4/4 measure is taken off: 5/4 - 1 = 1/4.
    EXPECT_EQ(positionModuloMeasure(Fraction::of(5, 4), 4, 4), Fraction::of(1, 4));
    // A negative position wraps forward into the measure: -1/8 + 3/4 = 5/8.
    EXPECT_EQ(positionModuloMeasure(Fraction::of(-1, 8), 3, 4), Fraction::of(5, 8));
    EXPECT_EQ(positionModuloMeasure(Fraction::of(1000001, 4), 4, 4), Fraction::of(1, 4));

    // 384 is 2^7 * 3, hence 8 * 2 = 16 divisors. None has a factor of 5 or 7, which is why
    // quintuplets and septuplets need special treatment below.
    EXPECT_EQ(divisorsOf384(), (QList<qint32> { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 384 }));

    // Whole steps of 1/n: n above 0 and f times n an integer.
    EXPECT_TRUE(isWholeStepCount(Fraction::of(3, 8), 16));
    EXPECT_FALSE(isWholeStepCount(Fraction::of(3, 8), 12));
    EXPECT_TRUE(isWholeStepCount(Fraction(), 1));
    EXPECT_FALSE(isWholeStepCount(Fraction::of(1, 2), 0));
    // 1/2 times -2 is an integer, so it is the sign of n alone that rules this out.
    EXPECT_FALSE(isWholeStepCount(Fraction::of(1, 2), -2));

    struct ChunkCase {
        qint32 preferred;
        Fraction length;
        qint32 expected;
    };
    // A chunk must be a whole number of steps long. 1/12 is not a multiple of 1/16, so 16 grows to
    // 48, the least common multiple of 16 and 12, and the chunk takes 4 steps. No divisor of 384
    // fits 1/7, so the limit comes back.
    const ChunkCase chunks[] = {
        { 16, Fraction::of(1, 4), 16 },
        { 16, Fraction::of(1, 12), 48 },
        { 16, Fraction::of(1, 7), 384 },
        { 500, Fraction::of(1, 4), 384 }, // clamped to the limit
        { 0, Fraction::of(1, 1), 1 },
    };
    for (const ChunkCase& c : chunks)
        EXPECT_EQ(chooseChunkDivisor(c.preferred, c.length, 384), c.expected) << c.preferred << " " << c.length.den;

    struct SnapCase {
        qint64 k, d;
        qint64 value;
        qint32 divisor;
    };
    // value/divisor stands for k/d. 3/7 is about 0.429 and becomes 10/24, about 0.417: a plain
    // divisor is taken even though 165/384 would lie nearer. 5/12 is on the grid already and
    // stays; 1/1000 is less than half of 1/384 and falls to 0.
    const SnapCase snaps[] = {
        { 3, 7, 10, 24 },
        { 1, 5, 3, 16 },
        { 5, 12, 5, 12 },
        { 1, 1000, 0, 384 },
        { 0, 5, 0, 16 },
    };
    for (const SnapCase& s : snaps) {
        const Grid384Snap snap = snapToGrid384(s.k, s.d);
        EXPECT_TRUE(snap.valid);
        EXPECT_EQ(snap.value, s.value) << s.k << ":" << s.d;
        EXPECT_EQ(snap.divisor, s.divisor) << s.k << ":" << s.d;
    }
    // A ratio over zero has no place on the grid, and valid is the only field to look at then.
    EXPECT_FALSE(snapToGrid384(1, 0).valid);
}

// Builds a measure, or a piece of one, with one note per position. Positions count from the start
// of the piece and start is the distance of the piece from the bar line, so a note at 1/8 in a
// piece starting at 1/8 sounds on the second quarter. Notes are named 1 to 8 in turn and the ninth
// is 1 again, which keeps the names valid buttons and shows the order in the output.
NormalizedMeasure measureOf(qint32 num, qint32 den, Fraction start, Fraction length, QList<Fraction> positions)
{
    NormalizedMeasure m;
    m.meterNumerator = num;
    m.meterDenominator = den;
    m.startOffset = start;
    m.length = length;
    int n = 1;
    for (const Fraction& p : positions)
        m.entries.append({ p, { { QString::number((n++ - 1) % 8 + 1) } } });
    return m;
}

TEST(NormalizationGridArithmetic, BeatBoundariesAndExactGrids)
{
    // A piece starting on the second eighth of a 4/4 measure: its beats lie at 1/4, 1/2, 3/4 of the meter.
    const NormalizedMeasure piece = measureOf(4, 4, Fraction::of(1, 8), Fraction::of(7, 8), {});
    // Boundaries are given from the start of the piece: 1/4 - 1/8 = 1/8, and so on. The end of the
    // measure, 7/8 in, is not listed.
    EXPECT_EQ(beatBoundaries(piece), (QList<Fraction> { Fraction::of(1, 8), Fraction::of(3, 8), Fraction::of(5, 8) }));
    // A piece exactly one beat long has no boundary strictly inside it.
    EXPECT_TRUE(beatBoundaries(measureOf(4, 4, {}, Fraction::of(1, 4), {})).isEmpty());

    const NormalizedMeasure quintuplets = measureOf(4, 4, {}, Fraction::of(1),
        { {}, Fraction::of(1, 5), Fraction::of(2, 5), Fraction::of(3, 5), Fraction::of(4, 5) });
    clearNormalizationOverflow();
    // The divisor has to fit both the notes and the length of the range. A quarter holding a note
    // at 1/5 needs 20, the least common multiple of 4 and 5; a half needs 10.
    EXPECT_EQ(exactGridForRange(quintuplets, {}, Fraction::of(1)), 5);
    EXPECT_EQ(exactGridForRange(quintuplets, {}, Fraction::of(1, 4)), 20);
    EXPECT_EQ(exactGridForRange(quintuplets, {}, Fraction::of(1, 2)), 10);
    EXPECT_FALSE(normalizationOverflowed());
    EXPECT_TRUE(isMeasureOff384Grid(quintuplets));
    // 5/12 is 160/384, so it lies on the grid although 12 is no power of two.
    EXPECT_FALSE(isMeasureOff384Grid(measureOf(4, 4, {}, Fraction::of(1), { Fraction::of(5, 12) })));

    const NormalizedMeasure fine = measureOf(4, 4, {}, Fraction::of(1), { Fraction::of(1, 5000) });
    // 0 means that no usable divisor was found, and the flag tells the caller why.
    EXPECT_EQ(exactGridForRange(fine, {}, Fraction::of(1)), 0);
    EXPECT_TRUE(normalizationOverflowed());
    clearNormalizationOverflow();
    EXPECT_TRUE(renderRangeOnDivisor(fine, {}, Fraction::of(1), 4097).isEmpty());
    EXPECT_TRUE(normalizationOverflowed());
    clearNormalizationOverflow();
}

TEST(NormalizationMeasureRendering, StylesTable)
{
    // The three styles of the table: compact writes a single line on a small divisor, the default
    // options write beat groups with exact timing, and aligned writes beat groups with notes moved
    // to the nearest 1/384.
    ChartNormalizationOptions compact;
    compact.syntax = ChartNormalizationSyntax::CompactSingleLine;
    ChartNormalizationOptions beatGrid;
    ChartNormalizationOptions aligned;
    aligned.reduceTo384Grid = true;

    QList<Fraction> quarters = { {}, Fraction::of(1, 4), Fraction::of(1, 2), Fraction::of(3, 4) };
    QList<Fraction> triplets;
    for (int i = 0; i < 12; ++i)
        triplets.append(Fraction::of(i, 12));
    const QList<Fraction> quintuplets
        = { {}, Fraction::of(1, 5), Fraction::of(2, 5), Fraction::of(3, 5), Fraction::of(4, 5) };

    struct Case {
        const char* name;
        NormalizedMeasure measure;
        ChartNormalizationOptions options;
        QString expected;
    };
    // In beat groups a space ends each beat, so 6/8 shows six groups of two {16} steps. 1535/1536
    // is 383.75/384 and would round to the bar line, so the aligned row holds it in the last slot:
    // 95 empty steps, then the note. Written exactly, {2} and {4} cover 3/4 and 384 steps of
    // {1536} the rest. Aligned quintuplets go to the nearest sixteenth: 3.2, 6.4, 9.6 and 12.8
    // become slots 3, 6, 10 and 13. A piece without length gets neither divisor nor comma, since a
    // comma would add time.
    const Case cases[] = {
        { "quarters compact", measureOf(4, 4, {}, Fraction::of(1), quarters), compact, u"{4}1,2,3,4,"_s },
        { "quarters beat grid", measureOf(4, 4, {}, Fraction::of(1), quarters), beatGrid,
            u"{16}1,,,, 2,,,, 3,,,, 4,,,,"_s },
        { "halves never {2}", measureOf(4, 4, {}, Fraction::of(1), { {}, Fraction::of(1, 2) }), compact,
            u"{4}1,,2,,"_s },
        { "empty compact", measureOf(4, 4, {}, Fraction::of(1), {}), compact, u"{1},"_s },
        { "3/4 compact", measureOf(3, 4, {}, Fraction::of(3, 4), quarters.mid(0, 3)), compact, u"{4}1,2,3,"_s },
        { "3/4 beat grid", measureOf(3, 4, {}, Fraction::of(3, 4), quarters.mid(0, 3)), beatGrid,
            u"{16}1,,,, 2,,,, 3,,,,"_s },
        { "6/8 beat grid", measureOf(6, 8, {}, Fraction::of(3, 4), { {}, Fraction::of(1, 8), Fraction::of(1, 4) }),
            beatGrid, u"{16}1,, 2,, 3,, ,, ,, ,,"_s },
        { "eighth triplets", measureOf(4, 4, {}, Fraction::of(1), triplets), beatGrid,
            u"{12}1,2,3, 4,5,6, 7,8,1, 2,3,4,"_s },
        { "step in the last slot", measureOf(4, 4, {}, Fraction::of(1), { Fraction::of(1535, 1536) }), aligned,
            u"{16},,,, ,,,, ,,,, {384}"_s + QString(95, u',') + u"1,"_s },
        { "fine step written exactly", measureOf(4, 4, {}, Fraction::of(1), { Fraction::of(1535, 1536) }), beatGrid,
            u"{2}, {4}, {1536}"_s + QString(383, u',') + u"1,"_s },
        { "quintuplets exact", measureOf(4, 4, {}, Fraction::of(1), quintuplets), beatGrid, u"{5}1,2,3,4,5,"_s },
        { "quintuplets aligned", measureOf(4, 4, {}, Fraction::of(1), quintuplets), aligned,
            u"{16}1,,,2, ,,3,, ,,4,, ,5,,,"_s },
        { "quintuplets compact", measureOf(4, 4, {}, Fraction::of(1), quintuplets), compact, u"{5}1,2,3,4,5,"_s },
        { "zero-length piece", measureOf(4, 4, {}, {}, { {} }), beatGrid, u"1"_s },
        { "zero-length piece off the grid", measureOf(4, 4, Fraction::of(1, 5), {}, { {} }), beatGrid, u"1"_s },
        { "zero-length piece compact", measureOf(4, 4, {}, {}, { {} }), compact, u"1"_s },
        { "piece inside a measure", measureOf(4, 4, Fraction::of(1, 8), Fraction::of(3, 8), { {}, Fraction::of(1, 8) }),
            beatGrid, u"{16}1,, 2,,,,"_s },
    };
    for (const Case& c : cases) {
        // Cleared for each row, so that an overflow is blamed on the row that caused it.
        clearNormalizationOverflow();
        EXPECT_EQ(renderMeasure(c.measure, c.options), c.expected) << c.name;
        EXPECT_FALSE(normalizationOverflowed()) << c.name;
    }
}

TEST(NormalizationMeasureRendering, MisalignedTupletSegmentsTakeLinesOfTheirOwn)
{
    // {5} starting a tenth into a 4/4 measure: the gap before it, the segment and the rest.
    NormalizedMeasure m = measureOf(4, 4, {}, Fraction::of(1), { {} });
    // Notes at 1/10, 3/10, 5/10 and 7/10: four steps of 1/5 that fill the segment from 1/10 to
    // 9/10.
    for (int i = 0; i < 4; ++i)
        m.entries.append({ Fraction::of(1, 10) + Fraction::of(i, 5), { { u"2"_s } } });
    m.entries.append({ Fraction::of(9, 10), { { u"3"_s } } });
    m.segments = { { 5, Fraction::of(1, 10), Fraction::of(9, 10), true } };
    ASSERT_TRUE(isMisalignedTupletSegment(m, m.segments[0]));
    clearNormalizationOverflow();
    // {10} alone could carry the whole measure, but the segment keeps the divisor it was written
    // with, and {10} covers only the tenth on either side.
    EXPECT_EQ(renderMeasure(m, {}), u"{10}1,\n{5}2,2,2,2,\n{10}3,"_s);
    EXPECT_FALSE(normalizationOverflowed());

    // The same segment written on a divisor of 384 is no tuplet segment.
    m.segments[0].divisor = 8;
    EXPECT_FALSE(isMisalignedTupletSegment(m, m.segments[0]));
    m.segments[0].divisor = 5;
    // The divisor is 5 again here, so only the absence of steps decides.
    m.segments[0].hasSteps = false;
    EXPECT_FALSE(isMisalignedTupletSegment(m, m.segments[0]));
}

TEST(NormalizationMeasureRendering, TooFineMeasureSetsTheOverflowFlag)
{
    ChartNormalizationOptions compact;
    compact.syntax = ChartNormalizationSyntax::CompactSingleLine;
    const NormalizedMeasure m = measureOf(4, 4, {}, Fraction::of(1), { {}, Fraction::of(1, 5000) });
    // Both syntaxes are tried; either one has to report the failure through the flag, as the
    // returned text is ignored here.
    for (const ChartNormalizationOptions& options : { compact, ChartNormalizationOptions {} }) {
        clearNormalizationOverflow();
        renderMeasure(m, options);
        EXPECT_TRUE(normalizationOverflowed());
    }
    clearNormalizationOverflow();
}

TEST(NormalizationNotes, CanonicalFormsTable)
{
    struct Case {
        QString in;
        QString out;
    };
    // Modifiers take a set order: b, then x, then h, with $ and @ before b. In a slide, a b
    // written after the duration moves in front of the bracket. A token that cannot be read as a
    // note, such as one with an unclosed bracket, comes back as it was.
    const Case cases[] = {
        { u"1xb"_s, u"1bx"_s },
        { u"1bx"_s, u"1bx"_s },
        { u"1hbx[4:1]"_s, u"1bxh[4:1]"_s },
        { u"1$b"_s, u"1$b"_s },
        { u"1b$@"_s, u"1$@b"_s },
        { u" 3 "_s, u"3"_s },
        { u"12"_s, u"12"_s },
        { u"1h"_s, u"1h"_s },
        { u"c1fh[4:1]"_s, u"c1hf[4:1]"_s },
        { u"B3"_s, u"B3"_s },
        { u"E"_s, u"E"_s },
        { u"Ch"_s, u"Ch"_s },
        { u"Cxb"_s, u"Cbx"_s },
        { u"1x?-5b[8:1]"_s, u"1?x-5b[8:1]"_s },
        { u"1b-5[8:1]"_s, u"1b-5[8:1]"_s },
        { u"1-5[8:1]b"_s, u"1-5b[8:1]"_s },
        { u"1-5[8:1]**-3[8:1]"_s, u"1-5[8:1]**-3[8:1]"_s },
        { u"1h-5[8:1]"_s, u"1h-5[8:1]"_s }, // "h" in a slide head: no slide form accepts it
        { u"1h[4:1"_s, u"1h[4:1"_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeNoteToken(c.in), c.out) << c.in.toStdString();
        // Normalising twice must change nothing more, or a chart would keep shifting with each
        // run.
        EXPECT_EQ(normalizeNoteToken(c.out), c.out) << "fixed point " << c.out.toStdString();
    }
}

TEST(NormalizationNotes, DurationsOntoDivisorsOf384Table)
{
    struct Case {
        QString in;
        QString out;
    };
    // [7:3] is 3/7 and takes the 10/24 of the snap table above. A length of zero drops the bracket
    // of a button hold, becomes [1:0] on a touch hold and one sixteenth on a slide. Durations with
    // a # or with three parts are left alone, even over 7.
    const Case cases[] = {
        { u"1h[7:3]"_s, u"1h[24:10]"_s },
        { u"1h[7:0]"_s, u"1h"_s },
        { u"C1h[5:0]"_s, u"C1h[1:0]"_s },
        { u"1-5[5:0]"_s, u"1-5[16:1]"_s },
        { u"1-5[7:3]*-3b[5:1]"_s, u"1-5[24:10]*-3b[16:3]"_s },
        { u"1h[8:3]"_s, u"1h[8:3]"_s },
        { u"1h[150#8:1]"_s, u"1h[150#8:1]"_s },
        { u"1h[150#7:1]"_s, u"1h[150#7:1]"_s },
        { u"1h[7:1:2]"_s, u"1h[7:1:2]"_s },
        { u"1xh[ 7 : 3 ]"_s, u"1xh[24:10]"_s },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeNoteTokenForGrid(c.in, true), c.out) << c.in.toStdString();
        // Without alignment the result is that of the plain token function, so no duration is
        // altered.
        EXPECT_EQ(normalizeNoteTokenForGrid(c.in, false), normalizeNoteToken(c.in)) << c.in.toStdString();
    }
}

} // namespace
