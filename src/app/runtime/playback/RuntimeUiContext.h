#pragma once

class QTimer;

namespace vorlane {
class ExportPagePort;
class JobProgressService;
class UiRequestService;
} // namespace vorlane

namespace vorlane::runtime {

// The runtime timers and the UI services the hosts reach; the timers are
// created by the session's second construction stage with the session as parent,
// except the two autosave timers, which belong to the document session host
// (null without one) and are only pointed at here.
struct RuntimeUiContext {
    QTimer* autosaveTimer = nullptr; // 120000 ms, repeating
    QTimer* autosaveDebounceTimer = nullptr; // 2000 ms, single-shot
    QTimer* displayWatchdogTimer = nullptr; // 16 ms, single-shot, precise
    QTimer* frameTimer = nullptr; // precise, the timeline frame interval
    QTimer* playbackStatusTimer = nullptr; // 67 ms, precise, repeating
    QTimer* pausedSeekTimer = nullptr; // 33 ms, single-shot
    ExportPagePort* exportPage = nullptr;
    UiRequestService* uiRequests = nullptr;
    JobProgressService* jobProgress = nullptr;
    QTimer* holdKeyTimer = nullptr; // 16 ms, precise, repeating
};

} // namespace vorlane::runtime
