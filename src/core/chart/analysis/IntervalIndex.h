#pragma once

#include <QList>
#include <QtGlobal>

namespace vorlane::muri {

// One time span of an interval index; payload indexes whatever list the
// spans describe.
struct MuriInterval {
    double from = 0.0;
    double to = 0.0;
    qint32 payload = 0;
    // The largest `to` of the element's subtree, set by the build. It only
    // tells subtrees that end before a time, so it is rounded up to a float
    // (NaN stays NaN): 24 bytes a span instead of 32.
    float maxTo = 0.0f;

    friend bool operator==(const MuriInterval&, const MuriInterval&) = default;
};

using MuriIntervalIndex = QList<MuriInterval>;

// The smallest float not below `value`; NaN stays NaN.
float floatAtOrAbove(double value);

// Sorts the spans by (from, payload) and fills maxTo, reading the list as an
// implicit balanced tree (node of [lo, hi) is its middle element). The input
// is left empty; the index holds no spare capacity.
MuriIntervalIndex buildIntervalIndex(QList<MuriInterval>&& intervals);

// Appends, in index order, the payload of every element of [lo, hi) whose
// closed span meets the closed span [from, to].
void collectOverlappingIntervals(
    const MuriIntervalIndex& index, qsizetype lo, qsizetype hi, QList<qint32>& out, double from, double to);

} // namespace vorlane::muri
