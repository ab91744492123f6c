#pragma once

#include <QString>

namespace vorlane {

// Job states: "queued", "running", "retry_wait", "awaiting_user", "blocked",
// "cancelling" and the terminal "succeeded", "partial", "failed", "cancelled".
bool isTerminalJobState(const QString& state);

// Item states: "pending", "running", "retry_wait", "blocked" and the terminal
// "succeeded", "failed", "cancelled", "skipped", "outcome_unknown".
bool isTerminalItemState(const QString& state);
bool isItemState(const QString& state);

// Whether updateState may move a job from `current` to `next` (exact, case-sensitive).
bool isAllowedJobStateMove(const QString& current, const QString& next);

} // namespace vorlane
