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
    double maxTo = 0.0; // largest `to` of the element's subtree, set by the build

    friend bool operator==(const MuriInterval&, const MuriInterval&) = default;
};

using MuriIntervalIndex = QList<MuriInterval>;

// Sorts the spans by (from, payload) and fills maxTo, reading the list as an
// implicit balanced tree (node of [lo, hi) is its middle element). The input
// is left empty.
MuriIntervalIndex buildIntervalIndex(QList<MuriInterval>&& intervals);

// Appends, in index order, the payload of every element of [lo, hi) whose
// closed span meets the closed span [from, to].
void collectOverlappingIntervals(
    const MuriIntervalIndex& index, qsizetype lo, qsizetype hi, QList<qint32>& out, double from, double to);

} // namespace vorlane::muri
