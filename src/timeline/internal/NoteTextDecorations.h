#pragma once

#include <QStringView>

namespace vorlane::timeline::internal {

// Index of the closing character of a decoration opening at i (a tempo in
// "()" holding a positive number, a divisor in "{}" holding a positive
// integer, a hi-speed marker "<HS*...>"), when it lies before end; else -1.
qsizetype decorationEnd(QStringView text, qsizetype i, qsizetype end);

// Index of the opening of a decoration whose closing character is at end - 1
// and that opens at or after start; else -1.
qsizetype decorationStart(QStringView text, qsizetype start, qsizetype end);

} // namespace vorlane::timeline::internal
