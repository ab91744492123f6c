#pragma once

#include <QElapsedTimer>

namespace vorlane::runtime {

// The transport clock record shared by the session and the coordinator.
struct PlaybackClockState {
    bool playing = false;
    int transportState = 0; // 0 stopped, 1 paused, 2 playing, 3 scrubbing
    double position = 0.0;
    double rate = 1.0;
    double anchorSecond = 0.0;
    QElapsedTimer elapsed; // not started at construction
    bool startPending = false;
    bool lateVideoPending = false;
    double pausedSecond = 0.0;
};

} // namespace vorlane::runtime
