#pragma once

#include <algorithm>

namespace vorlane::simai::detail {

// Notes and timed lists are mostly built in order already; a linear check
// spares the full sort in that common case.
template <typename Iterator, typename Less>
void sortUnlessSorted(Iterator first, Iterator last, Less less)
{
    if (!std::is_sorted(first, last, less))
        std::sort(first, last, less);
}

} // namespace vorlane::simai::detail
