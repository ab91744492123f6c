/*
 * Sorts spans by start and lays a subtree maximum over them, so that a search for overlaps can
 * leave out whole ranges. floatAtOrAbove rounds the maxima, fillMax writes them once the order is
 * final, and the search halves its ranges just as the build did; the two must keep the same split.
 */
#include "core/chart/analysis/IntervalIndex.h"

#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorlane::muri {

float floatAtOrAbove(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < double(std::numeric_limits<float>::lowest()))
        return std::numeric_limits<float>::lowest();
    // The cast rounds to nearest and may land below the value: 0.7 becomes 0.69999999 and is then
    // moved up to 0.70000005.
    const float rounded = float(value);
    return double(rounded) < value ? std::nextafter(rounded, std::numeric_limits<float>::infinity()) : rounded;
}

namespace {

double fillMax(MuriInterval* data, qsizetype lo, qsizetype hi)
{
    if (lo >= hi)
        return -std::numeric_limits<double>::infinity();
    task::pollCancellation();
    const qsizetype mid = lo + (hi - lo) / 2;
    const double left = fillMax(data, lo, mid);
    const double right = fillMax(data, mid + 1, hi);
    const double largest = std::max({ data[mid].to, left, right });
    data[mid].maxTo = floatAtOrAbove(largest);
    // Hands up the exact double, so that the rounding does not add up from level to level.
    return largest;
}

} // namespace

MuriIntervalIndex buildIntervalIndex(QList<MuriInterval>&& intervals)
{
    MuriIntervalIndex index = std::move(intervals);
    intervals = {};
    // Lists grown by appending hold up to twice their spans.
    index.squeeze();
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
        // maxTo is rounded up, so a subtree with a span that still reaches `from` is not cut off
        // here.
        if (data[mid].maxTo < from)
            return;
        collectOverlappingIntervals(index, lo, mid, out, from, to);
        // Starts are sorted: with this one past `to`, those to its right are past it too.
        if (to < data[mid].from)
            return;
        if (from <= data[mid].to)
            out.append(data[mid].payload);
        lo = mid + 1;
    }
}

} // namespace vorlane::muri
