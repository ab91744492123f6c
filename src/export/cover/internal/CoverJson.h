#pragma once

#include <QJsonValue>

#include <cmath>
#include <limits>
#include <optional>

namespace vorlane::cover_export::internal {

// A JSON number with no fractional part that fits an int; anything else (a
// string, a fraction, NaN, out of range) has none.
inline std::optional<int> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::floor(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace vorlane::cover_export::internal
