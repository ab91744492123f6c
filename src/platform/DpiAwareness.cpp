/*
 * Returns the default result: unsupported, not ok, error 0.
 */
#include "platform/DpiAwareness.h"

namespace vorlane::platform {

DpiAwarenessResult setPerMonitorDpiAwareness()
{
    return {};
}

} // namespace vorlane::platform
