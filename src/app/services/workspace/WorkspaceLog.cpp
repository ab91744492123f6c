/*
 * Forwards workspace error lines to the common logger, fixing channel, flag and level in one
 * place.
 */
#include "app/services/workspace/WorkspaceLog.h"

#include "common/Logging.h"

namespace vorlane {

void logWorkspaceError(const QString& tag, const QString& message)
{
    logging::writeLogLine(
        logging::LogChannel::Runtime, tag, message, logging::LogFlag::Force, logging::LogLevel::Error);
}

} // namespace vorlane
