#pragma once

#include "task/CancellationScope.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace vorlane::muri::internal {

// Stably sorts a list that comes as a few ascending runs (lists built from
// sorted sources, one after another) by merging neighbouring runs; a list of
// many runs takes std::stable_sort. The result is std::stable_sort's. `less`
// is called often: it should not poll; this polls once per run and looks for a
// cancel once per 256 comparisons of the fallback.
template <typename Iterator, typename Less>
void stableSortRuns(Iterator first, Iterator last, Less less)
{
    constexpr std::size_t mostRuns = 16;
    for (;;) {
        Iterator bounds[mostRuns + 1];
        std::size_t runs = 0;
        bounds[0] = first;
        for (Iterator at = first; at != last && runs < mostRuns;) {
            task::pollCancellation();
            at = std::is_sorted_until(at, last, less);
            bounds[++runs] = at;
        }
        if (runs <= 1)
            return;
        if (bounds[runs] != last) {
            task::SortCancelCheck check;
            std::stable_sort(first, last, [&](const auto& a, const auto& b) {
                check();
                return less(a, b);
            });
            return;
        }
        // One pass merges run pairs; the next pass finds the longer runs.
        for (std::size_t r = 0; r + 1 < runs; r += 2) {
            task::pollCancellation();
            std::inplace_merge(bounds[r], bounds[r + 1], bounds[std::min(r + 2, runs)], less);
        }
    }
}

} // namespace vorlane::muri::internal
