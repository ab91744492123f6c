#pragma once

#include "core/chart/transform/selection/ChartTransformRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QDebug;

// The records the normaliser cuts a selection into and the measure renderers
// read. The options and the result live with the other transform records.
namespace vorlane::chart_transform::detail {

// An exact fraction of a whole note: always reduced, denominator positive,
// zero as 0/1. A 4/4 measure has length 1; one step under {N} is 1/N.
struct Fraction {
    qint64 num = 0;
    qint64 den = 1;

    // num/den reduced; a zero or negative denominator is normalised (0 gives 0/1).
    static Fraction of(qint64 numerator, qint64 denominator = 1);

    bool isZero() const { return num == 0; }
    // True when this times n is a whole number.
    bool timesIsInteger(qint64 n) const;

    friend bool operator==(const Fraction&, const Fraction&) = default;
};

Fraction operator+(const Fraction& a, const Fraction& b);
Fraction operator-(const Fraction& a, const Fraction& b);
Fraction operator*(const Fraction& a, qint64 n);
bool operator<(const Fraction& a, const Fraction& b);
inline bool operator>(const Fraction& a, const Fraction& b)
{
    return b < a;
}
inline bool operator<=(const Fraction& a, const Fraction& b)
{
    return !(b < a);
}
inline bool operator>=(const Fraction& a, const Fraction& b)
{
    return !(a < b);
}
QDebug operator<<(QDebug debug, const Fraction& value);

// Length of one measure of the meter numerator/denominator (each at least 1).
Fraction measureLength(qint32 numerator, qint32 denominator);

enum class MeasureTokenKind : qint32 {
    Raw = 0, // a comment, or a directive that begins with "<HS*"
    Bpm = 1,
    Meter = 2, // a time-signature comment
};

struct MeasureToken {
    MeasureTokenKind kind = MeasureTokenKind::Raw;
    QString text; // as written to the output

    friend bool operator==(const MeasureToken&, const MeasureToken&) = default;
};

// One step: notes of a part are simultaneous ("/"), parts follow each other (backquote).
struct StepEntry {
    Fraction position; // from the start of its measure record
    QList<QStringList> parts;

    friend bool operator==(const StepEntry&, const StepEntry&) = default;
};

// A stretch written under one "{N}"; start and end are relative to the record.
struct DivisorSegment {
    qint32 divisor = 1;
    Fraction start;
    Fraction end;
    bool hasSteps = false; // at least one "," was read inside it

    friend bool operator==(const DivisorSegment&, const DivisorSegment&) = default;
};

// One measure, or one piece of a measure, in text order.
struct NormalizedMeasure {
    qint32 meterNumerator = 4; // at least 1
    qint32 meterDenominator = 4; // at least 1
    Fraction startOffset; // where in the meter's measure the record begins
    Fraction length; // extent from startOffset
    QList<MeasureToken> tokens;
    QList<StepEntry> entries; // ascending position
    QList<DivisorSegment> segments;
};

// Timing reached at the end of the text before a selection.
struct NormalizationTimingState {
    qint32 meterNumerator = 4;
    qint32 meterDenominator = 4;
    Fraction position; // from the start of the current measure, in [0, measure length)
    qint32 divisor = 4;
};

} // namespace vorlane::chart_transform::detail
