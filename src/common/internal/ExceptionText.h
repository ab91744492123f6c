#pragma once

#include <QString>

namespace vorlane::logging::internal {

// Text of the exception in flight or being handled on this thread: what() (trimmed)
// of a standard exception, "std::exception" when that is empty, "unknown non-std
// exception" for others, empty when there is none.
QString describeCurrentException();

} // namespace vorlane::logging::internal
