/*
 * Ignores the period and returns 0 for request and release.
 */
#include "platform/TimerResolution.h"

namespace vorlane::platform {

int requestSystemTimerPeriod(int)
{
    return 0;
}

int releaseSystemTimerPeriod(int)
{
    return 0;
}

} // namespace vorlane::platform
