#pragma once

#include "core/chart/transform/ChartNormalizationRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Grid arithmetic of the normaliser and the rendering of one measure record
// into one line of chart text. Pure functions; the only shared states are the
// divisor list of 384 (built once) and the per-thread overflow flag.
namespace vorlane::chart_transform::detail {

// Divisions of a whole note beyond which no exact grid is written.
inline constexpr qint32 kExactGridLimit = 4096;

// Bounds of the timing a normalisation takes on, far beyond real charts and
// small enough that every step stays cheap: the numerator and denominator of
// a meter, the denominator of any step position (the common grid of the
// divisors and meters in use), and the measures of one selection.
inline constexpr qint32 kMeterLimit = 4096;
inline constexpr qint64 kGridDenominatorLimit = qint64(1) << 24;
inline constexpr qint64 kMeasureLimit = qint64(1) << 16;

// The overflow flag of the calling thread: set when a measure needs a grid
// finer than kExactGridLimit or its arithmetic leaves 64 bits. Rendering goes
// on after it is set; the caller discards the text.
void clearNormalizationOverflow();
void setNormalizationOverflow();
bool normalizationOverflowed();

// Greatest common divisor of the magnitudes; gcd64(0, x) = |x|.
qint64 gcd64(qint64 a, qint64 b);
// Least common multiple of two positive values; 0 when it leaves 64 bits.
qint64 lcm64(qint64 a, qint64 b);

// p brought into [0, measure length of N/M).
Fraction positionModuloMeasure(Fraction p, qint32 numerator, qint32 denominator);
// Whole measures of N/M in p (p at least 0), at most kMeasureLimit + 1.
qint64 wholeMeasuresIn(const Fraction& p, qint32 numerator, qint32 denominator);

bool isOnGrid384(const Fraction& f);
bool isWholeStepCount(const Fraction& f, qint64 n);
bool isDivisorOf384(qint64 n);

// The 16 divisors of 384, ascending.
const QList<qint32>& divisorsOf384();

struct Grid384Snap {
    bool valid = false;
    qint64 value = 0;
    qint32 divisor = 0;
};
// k steps of 1/d moved onto a divisor of 384 (rounded half up); d kept when it
// already divides 384.
Grid384Snap snapToGrid384(qint64 k, qint64 d);

// Value v as ticks of 1/384 whole note, rounded half away from zero.
qint64 ticksOf(const Fraction& v);

qint32 chooseChunkDivisor(qint32 preferred, const Fraction& length, qint32 limit);

// Beat starts after the record's start and before its end, relative to startOffset.
QList<Fraction> beatBoundaries(const NormalizedMeasure& m);

bool isMeasureOff384Grid(const NormalizedMeasure& m);
bool isMisalignedTupletSegment(const NormalizedMeasure& m, const DivisorSegment& segment);

// Smallest N putting [from, to) and every step in it on multiples of 1/N; 0
// with the overflow flag set when N would exceed kExactGridLimit.
qint32 exactGridForRange(const NormalizedMeasure& m, const Fraction& from, const Fraction& to);

// "{N}" and one comma per step of [from, to); empty when the range is no whole
// number of steps. N above kExactGridLimit sets the overflow flag.
QString renderRangeOnDivisor(const NormalizedMeasure& m, const Fraction& from, const Fraction& to, qint32 n);

// The parts of one step: notes joined by "/", parts by the backquote.
QString renderStepParts(const QList<QStringList>& parts, bool rewriteDurations);

QString renderMeasureOnBeatGrid384(const NormalizedMeasure& m, bool rewriteDurations);
QString renderMeasureExactChunks(const NormalizedMeasure& m);
QString renderMeasureTupletSegments(const NormalizedMeasure& m);

// The text of one measure record in the style the options choose, without a
// line break (several lines for measures with misaligned tuplet segments).
QString renderMeasure(const NormalizedMeasure& m, const ChartNormalizationOptions& options);

} // namespace vorlane::chart_transform::detail
