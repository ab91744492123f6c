/*
 * Combines plain arguments and keeps no state: a true disable is tested before enable, and an
 * attempt count of 2 or more ends the retries whatever else holds.
 */
#include "export/video_export/ExportRetryPolicy.h"

namespace vorlane::video_export {

bool resolveEnableDisableOverride(std::optional<bool> enable, std::optional<bool> disable)
{
    if (disable.value_or(false))
        return false;
    return enable.value_or(true);
}

bool shouldRetryWorkerInSafeMode(bool crashed, bool offscreenReadbackActive, bool canceled, int attemptsSoFar)
{
    return crashed && offscreenReadbackActive && !canceled && attemptsSoFar <= 1;
}

} // namespace vorlane::video_export
