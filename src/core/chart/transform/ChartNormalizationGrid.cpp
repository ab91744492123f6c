/*
 * Turns one measure record into simai text: a divisor in braces, then one comma per step with the
 * notes in front of it. Positions and lengths are reduced fractions of a whole note, computed
 * through 128-bit products. renderMeasure picks the route: one divisor for the whole measure,
 * chunks per beat on a grid of 384 ticks, exact chunks, or separate lines for tuplets that start
 * or end off the half beat. Failures travel through a flag kept per thread, while the functions
 * themselves return zero or empty text. A caller therefore clears the flag before a run and reads
 * it afterwards.
 */
#include "core/chart/transform/ChartNormalizationGrid.h"

#include "core/chart/transform/ChartNormalizationNotes.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlane::chart_transform::detail {

namespace {

// Sticky: later successful arithmetic does not reset it, so one check at the end of a run covers
// all the steps before it. Being per thread, it has to be read on the thread that did the
// rendering.
thread_local bool t_overflow = false;

using Wide = __int128;

bool fitsIn64(Wide v)
{
    return v >= Wide(std::numeric_limits<qint64>::min()) && v <= Wide(std::numeric_limits<qint64>::max());
}

// The result is never negative, so dividing by it keeps the signs that reduceWide has just
// arranged.
Wide wideGcd(Wide a, Wide b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const Wide r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Reduces a wide quotient; one that does not fit 64 bits sets the overflow flag
// and gives zero, so the normalisation fails instead of writing a wrong time.
Fraction reduceWide(Wide num, Wide den)
{
    if (den == 0)
        return {};
    // The sign lives in the numerator. Comparison by cross-multiplication and the tests for den ==
    // 1 rely on a positive, fully reduced denominator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    if (num == 0)
        return {};
    const Wide g = wideGcd(num, den);
    num /= g;
    den /= g;
    if (!fitsIn64(num) || !fitsIn64(den)) {
        setNormalizationOverflow();
        return {};
    }
    return { qint64(num), qint64(den) };
}

// Rounds towards minus infinity where C++ division truncates: floorDiv(-1, 4) is -1, not 0. The
// beat searches need this to find the beat at or before a position.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

void clearNormalizationOverflow()
{
    t_overflow = false;
}

void setNormalizationOverflow()
{
    t_overflow = true;
}

bool normalizationOverflowed()
{
    return t_overflow;
}

Fraction Fraction::of(qint64 numerator, qint64 denominator)
{
    return reduceWide(Wide(numerator), Wide(denominator));
}

// Tells whether this fraction is a whole number of steps of 1/n: 3/8 with n = 16 gives 48 % 8 ==
// 0, so it is six steps, while 1/3 with n = 16 is not whole.
bool Fraction::timesIsInteger(qint64 n) const
{
    return (Wide(num) * Wide(n)) % Wide(den) == 0;
}

Fraction operator+(const Fraction& a, const Fraction& b)
{
    return reduceWide(Wide(a.num) * b.den + Wide(b.num) * a.den, Wide(a.den) * b.den);
}

Fraction operator-(const Fraction& a, const Fraction& b)
{
    return reduceWide(Wide(a.num) * b.den - Wide(b.num) * a.den, Wide(a.den) * b.den);
}

Fraction operator*(const Fraction& a, qint64 n)
{
    return reduceWide(Wide(a.num) * n, Wide(a.den));
}

bool operator<(const Fraction& a, const Fraction& b)
{
    return Wide(a.num) * b.den < Wide(b.num) * a.den;
}

QDebug operator<<(QDebug debug, const Fraction& value)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << value.num << '/' << value.den;
    return debug;
}

// A meter part below 1 counts as 1, so the length is always positive and the divisions and loops
// that use it can end.
Fraction measureLength(qint32 numerator, qint32 denominator)
{
    return Fraction::of(std::max(numerator, 1), std::max(denominator, 1));
}

qint64 gcd64(qint64 a, qint64 b)
{
    // Negating as unsigned keeps the magnitude right even for the smallest 64-bit value, which has
    // no positive signed counterpart.
    quint64 x = a < 0 ? quint64(0) - quint64(a) : quint64(a);
    quint64 y = b < 0 ? quint64(0) - quint64(b) : quint64(b);
    if (x == 0)
        return qint64(y);
    if (y == 0)
        return qint64(x);
    int shift = 0;
    // Binary GCD: the shared factors of two are counted here and put back at the end. For 12 and
    // 18 one factor is set aside, 6 and 9 lead to 3, and 3 << 1 gives 6.
    while (((x | y) & 1u) == 0) {
        x >>= 1;
        y >>= 1;
        ++shift;
    }
    while ((x & 1u) == 0)
        x >>= 1;
    while (x != y) {
        while ((y & 1u) == 0)
            y >>= 1;
        if (x > y)
            std::swap(x, y);
        if (x != y)
            y -= x;
    }
    return qint64(x << shift);
}

// Zero means "no usable multiple": either an input was not positive or the result does not fit 64
// bits. It does not set the overflow flag, so callers have to test for zero themselves.
qint64 lcm64(qint64 a, qint64 b)
{
    if (a <= 0 || b <= 0)
        return 0;
    const Wide l = Wide(a / gcd64(a, b)) * b;
    return fitsIn64(l) ? qint64(l) : 0;
}

Fraction positionModuloMeasure(Fraction p, qint32 numerator, qint32 denominator)
{
    const Fraction length = measureLength(numerator, denominator);
    // Whole measures at once: the position can lie many measures away.
    const Wide q = (Wide(p.num) * length.den) / (Wide(p.den) * length.num);
    // The quotient above truncates towards zero, so a negative position leaves a negative
    // remainder, which the second loop lifts into range. In 4/4, -1/4 becomes 3/4; in 3/4, 11/4
    // has q = 3 and leaves 1/2.
    Fraction reduced = reduceWide(Wide(p.num) * length.den - q * length.num * p.den, Wide(p.den) * length.den);
    while (reduced >= length)
        reduced = reduced - length;
    while (reduced < Fraction())
        reduced = reduced + length;
    return reduced;
}

// Counts full measures before p. A negative position gives 0, and a count above kMeasureLimit is
// reported as kMeasureLimit + 1, so the caller can tell "too many" from an exact hit on the limit.
qint64 wholeMeasuresIn(const Fraction& p, qint32 numerator, qint32 denominator)
{
    const Fraction length = measureLength(numerator, denominator);
    if (p < Fraction())
        return 0;
    const Wide q = (Wide(p.num) * length.den) / (Wide(p.den) * length.num);
    return q > Wide(kMeasureLimit) ? kMeasureLimit + 1 : qint64(q);
}

bool isOnGrid384(const Fraction& f)
{
    return f.timesIsInteger(384);
}

bool isWholeStepCount(const Fraction& f, qint64 n)
{
    return n > 0 && f.timesIsInteger(n);
}

bool isDivisorOf384(qint64 n)
{
    return n > 0 && 384 % n == 0;
}

// Built once, in ascending order; snapToGrid384 stops at the first candidate that is too large and
// so depends on that order.
const QList<qint32>& divisorsOf384()
{
    static const QList<qint32> divisors = [] {
        QList<qint32> list;
        for (qint32 n = 1; n <= 384; ++n) {
            if (384 % n == 0)
                list.append(n);
        }
        return list;
    }();
    return divisors;
}

// Moves k/d to a divisor of 384. A d that already divides 384 stays; otherwise the largest divisor
// up to 4 * d is taken, or 384 when d is above 384. For 2/5 the bound is 20, so the divisor is 16
// and (2 + 32) / 5 gives 6, that is 6/16.
Grid384Snap snapToGrid384(qint64 k, qint64 d)
{
    if (d <= 0)
        return {};
    if (isDivisorOf384(d))
        return { true, k, qint32(d) };
    qint32 divisor = 384;
    if (d <= 384) {
        divisor = 1;
        for (qint32 candidate : divisorsOf384()) {
            if (candidate > 4 * d)
                break;
            divisor = candidate;
        }
    }
    const Wide value = (Wide(d / 2) + Wide(k) * divisor) / d;
    return { true, qint64(value), divisor };
}

qint64 ticksOf(const Fraction& v)
{
    return std::llround(double(v.num) * 384.0 / double(v.den));
}

// Finds a divisor that cuts length into whole steps, staying near the preferred one. With
// preferred 16, length 1/6 and limit 384, 16 does not fit, but lcm(16, 6) = 48 divides 384 and is
// used. Otherwise the limit itself is returned, whether or not it fits, so the caller has to check
// the step count.
qint32 chooseChunkDivisor(qint32 preferred, const Fraction& length, qint32 limit)
{
    const qint32 c = std::max(limit, 1);
    const qint32 p = std::clamp(preferred, 1, c);
    if (length.timesIsInteger(p))
        return p;
    const qint64 q = lcm64(p, length.den);
    if (q > 0 && q <= c && c % q == 0)
        return qint32(q);
    return c;
}

// Beats strictly inside the record, measured from the record's own start and not from the
// measure's. With startOffset 1/8, length 7/8 and denominator 4, the beats 1/4, 1/2 and 3/4 come
// out as 1/8, 3/8 and 5/8.
QList<Fraction> beatBoundaries(const NormalizedMeasure& m)
{
    const qint64 den = std::max(m.meterDenominator, 1);
    const Fraction end = m.startOffset + m.length;
    QList<Fraction> boundaries;
    // floor(startOffset * den) + 1 beats from the measure start
    qint64 beat = floorDiv(m.startOffset.num * den, m.startOffset.den) + 1;
    for (Fraction b = Fraction::of(beat, den); b < end; b = Fraction::of(++beat, den))
        boundaries.append(b - m.startOffset);
    return boundaries;
}

bool isMeasureOff384Grid(const NormalizedMeasure& m)
{
    if (!isOnGrid384(m.startOffset) || !isOnGrid384(m.length))
        return true;
    // A divisor in use that does not divide 384 counts as off the grid even if the notes under it
    // happen to lie on it.
    for (const DivisorSegment& s : m.segments) {
        if (s.hasSteps && !isDivisorOf384(s.divisor))
            return true;
    }
    for (const Fraction& b : beatBoundaries(m)) {
        if (!isOnGrid384(b))
            return true;
    }
    for (const StepEntry& e : m.entries) {
        if (!isOnGrid384(e.position))
            return true;
    }
    return false;
}

// Picks out segments whose divisor does not divide 384 and whose start or end misses a half beat,
// counted from the measure start. With denominator 4, a segment starting at 1/16 gives 8/16 of a
// half beat and is misaligned.
bool isMisalignedTupletSegment(const NormalizedMeasure& m, const DivisorSegment& segment)
{
    if (!segment.hasSteps || isDivisorOf384(segment.divisor))
        return false;
    const qint64 halfBeats = 2 * qint64(std::max(m.meterDenominator, 1));
    return !(m.startOffset + segment.start).timesIsInteger(halfBeats)
        || !(m.startOffset + segment.end).timesIsInteger(halfBeats);
}

// The smallest divisor on which the range length and each entry in [from, to) are whole steps,
// counted from "from". A length of 1/4 with an entry at 1/6 gives lcm(4, 6) = 12. Beyond
// kExactGridLimit it sets the overflow flag and returns 0.
qint32 exactGridForRange(const NormalizedMeasure& m, const Fraction& from, const Fraction& to)
{
    qint64 g = (to - from).den;
    for (const StepEntry& e : m.entries) {
        if (g <= 0 || g > kExactGridLimit)
            break;
        if (from <= e.position && e.position < to)
            g = lcm64(g, (e.position - from).den);
    }
    if (g <= 0 || g > kExactGridLimit) {
        setNormalizationOverflow();
        return 0;
    }
    return qint32(std::max<qint64>(g, 1));
}

// Writes [from, to) as {n} and one comma per step, and returns empty text when the range is not a
// whole number of steps. Entries that miss the steps of n are left out, so n has to suit them;
// exactGridForRange yields such an n. A range of 1/2 on n = 8 has four commas.
QString renderRangeOnDivisor(const NormalizedMeasure& m, const Fraction& from, const Fraction& to, qint32 n)
{
    if (n > kExactGridLimit) {
        setNormalizationOverflow();
        return {};
    }
    if (n < 1)
        return {};
    const Fraction stepCount = (to - from) * n;
    if (stepCount.den != 1 || stepCount.num <= 0)
        return {};
    const qint64 steps = stepCount.num;
    QList<QList<QStringList>> stepSlots(steps);
    for (const StepEntry& e : m.entries) {
        if (!(from <= e.position && e.position < to))
            continue;
        const Fraction k = (e.position - from) * n;
        if (k.den != 1)
            continue;
        // Entries at the same position share a slot, so their parts are gathered there and not
        // overwritten.
        QList<QStringList>& slot = stepSlots[std::clamp<qint64>(k.num, 0, steps - 1)];
        for (const QStringList& part : e.parts) {
            if (!part.isEmpty())
                slot.append(part);
        }
    }
    QString text = u'{' + QString::number(n) + u'}';
    for (const QList<QStringList>& slot : stepSlots) {
        text += renderStepParts(slot, false);
        text += u',';
    }
    return text;
}

// Joins notes with / and parts with a backtick: parts [A, B] and [C] become A/B`C. Notes and parts
// that come out empty are dropped first, so no stray separators appear.
QString renderStepParts(const QList<QStringList>& parts, bool rewriteDurations)
{
    QStringList rendered;
    for (const QStringList& part : parts) {
        QStringList notes;
        for (const QString& note : part) {
            const QString canonical = normalizeNoteTokenForGrid(note, rewriteDurations);
            if (!canonical.isEmpty())
                notes.append(canonical);
        }
        if (!notes.isEmpty())
            rendered.append(notes.join(u'/'));
    }
    return rendered.join(u'`');
}

// Works in ticks of 1/384 and writes one chunk per beat, each with the divisor its steps need.
// Positions off that grid are rounded: a step at 1/5 is tick 77, snaps to divisor 16 and lands in
// slot 3 of the first 4/4 beat.
QString renderMeasureOnBeatGrid384(const NormalizedMeasure& m, bool rewriteDurations)
{
    const qint64 startTick = std::max<qint64>(ticksOf(m.startOffset), 0);
    const qint64 lengthTicks = std::max<qint64>(ticksOf(m.length), 1);
    const qint64 endTick = startTick + lengthTicks;
    const qint32 meterDen = std::max(m.meterDenominator, 1);
    const qint64 beatTicks = std::max<qint64>(std::llround(384.0 / meterDen), 1);

    QList<qint64> entryTicks;
    entryTicks.reserve(m.entries.size());
    // The clamp keeps a step that rounds up to the measure's end inside its last tick; otherwise
    // no chunk would pick it up and its notes would be lost.
    for (const StepEntry& e : m.entries)
        entryTicks.append(startTick + std::clamp<qint64>(ticksOf(e.position), 0, lengthTicks - 1));

    QString text;
    qint32 previousDivisor = 0;
    for (qint64 c = startTick; c < endTick;) {
        // The next beat counted from the measure start, or the record's end. A record starting at
        // tick 48 with 96-tick beats gets a short first chunk up to 96 and is aligned from there
        // on.
        const qint64 t = std::min(endTick, (floorDiv(c, beatTicks) + 1) * beatTicks);

        qint64 base = 0;
        bool first = true;
        // Steps are placed from the chunk's start: a step that lies on the
        // 1/384 grid must land on the chunk's grid exactly, also in a record
        // that starts off the beat (after a comment inside a measure).
        const Fraction chunkStart = Fraction::of(c, 384) - m.startOffset;
        for (qsizetype i = 0; i < m.entries.size(); ++i) {
            if (entryTicks[i] < c || entryTicks[i] >= t)
                continue;
            const Fraction& p = m.entries[i].position;
            const Grid384Snap snap = snapToGrid384(p.num, p.den);
            if (!snap.valid || snap.divisor <= 0)
                continue;
            base = first ? snap.divisor : lcm64(base, snap.divisor);
            first = false;
            const Fraction fromChunk = p - chunkStart;
            if (base > 0 && fromChunk >= Fraction() && isOnGrid384(fromChunk))
                base = lcm64(base, fromChunk.den);
            if (base <= 0 || base > 384) {
                base = 384;
                break;
            }
        }
        qint64 w = base > 0 ? base : 1;
        // Divisors 1, 2, 4 and 8, as well as empty chunks, are written as 16, so plain beats look
        // alike. A triplet step at 1/12 keeps 12, which gives three steps in a quarter beat.
        if (w <= 16 && 16 % w == 0)
            w = 16;
        qint64 preferred = lcm64(w, meterDen);
        if (!isDivisorOf384(preferred))
            preferred = 384;

        const Fraction chunkLength = Fraction::of(t - c, 384);
        qint32 divisor = chooseChunkDivisor(qint32(preferred), chunkLength, 384);
        qint64 steps = 0;
        const Fraction stepCount = chunkLength * divisor;
        if (stepCount.den == 1 && stepCount.num > 0) {
            steps = stepCount.num;
        } else {
            divisor = 384;
            steps = t - c;
        }

        QList<QList<QStringList>> stepSlots(steps);
        for (qsizetype i = 0; i < m.entries.size(); ++i) {
            if (entryTicks[i] < c || entryTicks[i] >= t)
                continue;
            const double r = double(entryTicks[i] - c) / 384.0;
            QList<QStringList>& slot = stepSlots[std::clamp<qint64>(std::llround(r * divisor), 0, steps - 1)];
            for (const QStringList& part : m.entries[i].parts) {
                if (!part.isEmpty())
                    slot.append(part);
            }
        }
        // A divisor stays in force until the next one, so it is repeated only when it changes.
        if (text.isEmpty() || divisor != previousDivisor)
            text += u'{' + QString::number(divisor) + u'}';
        for (const QList<QStringList>& slot : stepSlots) {
            text += renderStepParts(slot, rewriteDurations);
            text += u',';
        }
        if (t < endTick && t % beatTicks == 0)
            text += u' ';
        previousDivisor = divisor;
        c = t;
    }
    return text.trimmed();
}

// Covers the measure greedily without rounding. From the cursor it tries each later beat and the
// measure end, and takes the end with the smallest grid; on a tie the nearest wins. An empty 4/4
// measure needs 4, 2, 4 and 1 for its four ends, so it becomes one step on {1}.
QString renderMeasureExactChunks(const NormalizedMeasure& m)
{
    for (const DivisorSegment& s : m.segments) {
        if (isMisalignedTupletSegment(m, s))
            return renderMeasureTupletSegments(m);
    }
    const QList<Fraction> boundaries = beatBoundaries(m);
    QString text;
    qint32 previousDivisor = 0;
    Fraction cursor;
    while (cursor < m.length) {
        Fraction best;
        qint32 bestGrid = 0;
        const auto consider = [&](const Fraction& end) {
            const qint32 grid = exactGridForRange(m, cursor, end);
            if (grid > 0 && (bestGrid == 0 || grid < bestGrid)) {
                bestGrid = grid;
                best = end;
            }
        };
        for (const Fraction& b : boundaries) {
            if (cursor < b)
                consider(b);
        }
        consider(m.length);
        if (bestGrid == 0)
            break;
        const QString chunk = renderRangeOnDivisor(m, cursor, best, bestGrid);
        if (chunk.isEmpty())
            break;
        if (text.isEmpty() || bestGrid != previousDivisor)
            text += chunk;
        else
            text += chunk.mid(chunk.indexOf(u'}') + 1);
        if (best < m.length && boundaries.contains(best))
            text += u' ';
        cursor = best;
        previousDivisor = bestGrid;
    }
    return text.trimmed();
}

// Gives each misaligned tuplet its own line with its own divisor and fills the gaps before,
// between and after with exact lines. The cursor marks what is already written, so the lines
// follow one another in time without overlap.
QString renderMeasureTupletSegments(const NormalizedMeasure& m)
{
    QList<DivisorSegment> segments;
    for (const DivisorSegment& s : m.segments) {
        if (isMisalignedTupletSegment(m, s))
            segments.append(s);
    }
    std::stable_sort(segments.begin(), segments.end(),
        [](const DivisorSegment& a, const DivisorSegment& b) { return a.start < b.start; });

    QStringList lines;
    const auto addExact = [&](const Fraction& from, const Fraction& to) {
        const qint32 grid = exactGridForRange(m, from, to);
        if (grid <= 0)
            return;
        const QString line = renderRangeOnDivisor(m, from, to, grid).trimmed();
        if (!line.isEmpty())
            lines.append(line);
    };
    Fraction cursor;
    for (const DivisorSegment& s : segments) {
        if (!(cursor < s.end) || !(s.start < m.length))
            continue;
        // Trims a segment that overlaps the previous one or runs past the measure. If what remains
        // is not whole on its divisor, the exact grid takes over.
        const Fraction from = std::max(s.start, cursor);
        const Fraction to = std::min(s.end, m.length);
        if (cursor < from)
            addExact(cursor, from);
        QString line = renderRangeOnDivisor(m, from, to, std::max(s.divisor, 1));
        if (line.isEmpty() && from < to) {
            addExact(from, to);
        } else {
            line = line.trimmed();
            if (!line.isEmpty())
                lines.append(line);
        }
        cursor = to;
    }
    if (cursor < m.length)
        addExact(cursor, m.length);
    return lines.join(u'\n').trimmed();
}

QString renderMeasure(const NormalizedMeasure& m, const ChartNormalizationOptions& options)
{
    // A zero-length piece holds the notes of a step whose comma lies after the
    // selection: they are written without a comma, so the text after keeps its time.
    if (m.length.isZero()) {
        QList<QStringList> parts;
        for (const StepEntry& e : m.entries) {
            for (const QStringList& part : e.parts) {
                if (!part.isEmpty())
                    parts.append(part);
            }
        }
        return renderStepParts(parts, options.reduceTo384Grid);
    }
    if (options.syntax == ChartNormalizationSyntax::CompactSingleLine) {
        const qint32 grid = exactGridForRange(m, Fraction(), m.length);
        if (grid > 0) {
            // A grid of 2 is written as 4: twice the commas, the same time.
            const QString text = renderRangeOnDivisor(m, Fraction(), m.length, grid == 2 ? 4 : grid);
            if (!text.isEmpty())
                return text;
        }
        QString fallback;
        if (options.reduceTo384Grid) {
            fallback = renderMeasureOnBeatGrid384(m, true);
        } else {
            ChartNormalizationOptions exact = options;
            exact.reduceTo384Grid = false;
            // Changing the syntax makes the nested call skip this branch, so the recursion goes
            // one level deep.
            exact.syntax = ChartNormalizationSyntax::SegmentPreserving;
            fallback = renderMeasure(m, exact);
        }
        fallback.remove(u' ');
        return fallback;
    }
    // Without reduction, a measure that fits the 384 grid still takes the beat layout, which then
    // needs no rounding and leaves the duration rewrite off.
    if (!options.reduceTo384Grid && isMeasureOff384Grid(m))
        return renderMeasureExactChunks(m);
    return renderMeasureOnBeatGrid384(m, options.reduceTo384Grid);
}

} // namespace vorlane::chart_transform::detail
