#pragma once

#include <QString>

namespace vorlane {

// `prefix` followed by a fresh random UUID as 32 lowercase hex digits.
QString makePrefixedId(const QString& prefix);

// Current UTC time in ISO 8601 with milliseconds and a trailing Z.
QString currentJobTimestamp();

} // namespace vorlane
