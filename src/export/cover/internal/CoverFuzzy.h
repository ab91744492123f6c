#pragma once

#include <algorithm>
#include <cmath>

namespace vorlane::cover_export::internal {

// Qt's relative comparison of doubles, without qFuzzyCompare's special cases:
// zero equals only zero.
inline bool fuzzyEqual(double a, double b)
{
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace vorlane::cover_export::internal
