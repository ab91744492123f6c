#pragma once

#include <QDebug>

namespace vorlane {

// Playback offsets in seconds; every value held in the program is finite.
struct TimingOffsets {
    double audioOffsetSeconds = 0.0;
    double displayOffsetSeconds = 0.0;
    double judgeOffsetSeconds = 0.0;
    double answerOffsetSeconds = 0.0;

    friend bool operator==(const TimingOffsets&, const TimingOffsets&) = default;
};

QDebug operator<<(QDebug debug, const TimingOffsets& offsets);

} // namespace vorlane
