#pragma once

#include <QString>

namespace vorlane::timeline {

// "action=<action>[ <details>]" with tag "timeline/interaction" on the runtime
// channel; nothing while that channel is off.
void logTimelineInteraction(const QString& action, const QString& details = {});

} // namespace vorlane::timeline
