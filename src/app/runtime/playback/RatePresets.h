#pragma once

#include <QString>

namespace vorlane::runtime {

// The rate preset next to the one nearest `current` (a tie picks the earlier
// preset): direction 0 snaps, +1 and -1 step, clamped to the list.
double nextRatePreset(int direction, double current);

// "0x" for zero, else "2x" for whole numbers and "1.5x" with one decimal.
QString multiplierLabel(double x);

// The rate with two decimals, trailing zeros and then a trailing point removed: "1x", "1.25x".
QString playbackRateLabel(double rate);

} // namespace vorlane::runtime
