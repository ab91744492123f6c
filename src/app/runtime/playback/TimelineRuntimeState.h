#pragma once

#include <QtGlobal>

class TimelineQuickStateBridge;

namespace vorlane::runtime {

// The timeline's share of the runtime state.
struct TimelineRuntimeState {
    TimelineQuickStateBridge* bridge = nullptr; // created by the session once the timeline exists
    bool timelineReady = false;
    bool pendingCursorSync = false;
    double pendingCursorSecond = 0.0;
    bool pendingCursorCenter = false;
    bool timelineSync = false;
    int frameRateMode = 3; // display refresh rate
    quint64 chartRevision = 0;
};

} // namespace vorlane::runtime
