/*
 * Reports no priority classes, refuses each raise with a default result, and reverts nothing.
 */
#include "platform/ThreadPriority.h"

namespace vorlane::platform {

bool threadPriorityClassesAvailable()
{
    return false;
}

ThreadPriorityResult raiseCurrentThreadPriority(const QString&)
{
    return {};
}

void revertCurrentThreadPriority(ThreadPriorityHandle)
{
}

} // namespace vorlane::platform
