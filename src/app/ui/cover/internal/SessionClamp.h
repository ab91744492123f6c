#pragma once

#include <algorithm>
#include <cmath>

namespace vorlane::ui::internal {

// The session's own clamp of an edited value: not-a-number becomes `notANumber`.
inline double clampOr(double value, double low, double high, double notANumber)
{
    return std::isnan(value) ? notANumber : std::clamp(value, low, high);
}

inline double unitClamp(double value)
{
    return clampOr(value, 0.0, 1.0, 0.0);
}

} // namespace vorlane::ui::internal
