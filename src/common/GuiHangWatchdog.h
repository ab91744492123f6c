#pragma once

#include "common/SteadyClock.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;

namespace vorlane::diag {

enum class HangTrigger : std::int32_t {
    None = 0,
    ActivePhase = 1,
    IdleHeartbeat = 2,
};

// "none", "active_phase", "idle_heartbeat".
QString hangTriggerName(HangTrigger trigger);

// Starts the GUI heartbeat (a 250 ms timer under `parent`, the application when null)
// and, once per process, the monitor thread that logs stalls of the GUI thread.
// Only while runtime debug output is on. Heartbeats, phases and the monitor's
// passes read `clock` (the system's steady clock when null).
void installGuiHangWatchdog(QObject* parent, std::shared_ptr<SteadyClock> clock = nullptr);

// Stops and joins the monitor; harmless when repeated or when nothing was installed.
void stopGuiHangWatchdog();

// VORLANE_UI_HANG_ACTIVE_PHASE_MS, else 2000 (also for zero, negative or non-numbers).
std::int64_t activePhaseTimeoutMs();
// VORLANE_UI_HANG_IDLE_HEARTBEAT_MS, else 5000.
std::int64_t idleHeartbeatTimeoutMs();

// The watchdog's clock in milliseconds.
std::int64_t steadyNowMs();

} // namespace vorlane::diag
