/*
 * Writes a timeline interaction as one line to the runtime log, leaving out details that are only
 * whitespace.
 */
#include "timeline/TimelineInteractionLog.h"

#include "common/Logging.h"

namespace vorlane::timeline {

void logTimelineInteraction(const QString& action, const QString& details)
{
    // Tested first, so no string is built while the switch is off.
    if (!logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        return;
    const QString trimmed = details.trimmed();
    QString message = QStringLiteral("action=") + action;
    if (!trimmed.isEmpty())
        message += u' ' + trimmed;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("timeline/interaction"), message);
}

} // namespace vorlane::timeline
