#include "core/chart/analysis/IntervalIndex.h"

#include "task/CancellationScope.h"

#include <algorithm>
#include <limits>

namespace vorlane::muri {

namespace {

double fillMax(MuriInterval* data, qsizetype lo, qsizetype hi)
{
    if (lo >= hi)
        return -std::numeric_limits<double>::infinity();
    task::pollCancellation();
    const qsizetype mid = lo + (hi - lo) / 2;
    const double left = fillMax(data, lo, mid);
    const double right = fillMax(data, mid + 1, hi);
    data[mid].maxTo = std::max({ data[mid].to, left, right });
    return data[mid].maxTo;
}

} // namespace

MuriIntervalIndex buildIntervalIndex(QList<MuriInterval>&& intervals)
{
    MuriIntervalIndex index = std::move(intervals);
    intervals = {};
    const auto less = [](const MuriInterval& a, const MuriInterval& b) {
        task::pollCancellation();
        if (a.from != b.from)
            return a.from < b.from;
        return a.payload < b.payload;
    };
    // Spans often come in order already; with no two alike the sort could
    // only give that same order.
    const auto unordered = std::adjacent_find(
        index.cbegin(), index.cend(), [&](const MuriInterval& a, const MuriInterval& b) { return !less(a, b); });
    if (unordered != index.cend())
        std::sort(index.begin(), index.end(), less);
    fillMax(index.data(), 0, index.size());
    return index;
}

void collectOverlappingIntervals(
    const MuriIntervalIndex& index, qsizetype lo, qsizetype hi, QList<qint32>& out, double from, double to)
{
    const MuriInterval* data = index.constData();
    while (lo < hi) {
        task::pollCancellation();
        const qsizetype mid = lo + (hi - lo) / 2;
        if (data[mid].maxTo < from)
            return;
        collectOverlappingIntervals(index, lo, mid, out, from, to);
        if (to < data[mid].from)
            return;
        if (from <= data[mid].to)
            out.append(data[mid].payload);
        lo = mid + 1;
    }
}

} // namespace vorlane::muri
