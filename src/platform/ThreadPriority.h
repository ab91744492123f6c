#pragma once

#include <QString>
#include <QtGlobal>

// The system's multimedia thread classes. Linux has none that a desktop
// program should use (a real-time policy can starve the machine), so every
// request fails with error 0 and nothing about the thread changes.
namespace vorlane::platform {

using ThreadPriorityHandle = void*;

struct ThreadPriorityResult {
    bool ok = false;
    quint32 error = 0;
    quint32 taskIndex = 0;
    ThreadPriorityHandle handle = nullptr;
};

// False on this platform: no task classes exist.
bool threadPriorityClassesAvailable();
ThreadPriorityResult raiseCurrentThreadPriority(const QString& taskClass);
void revertCurrentThreadPriority(ThreadPriorityHandle handle);

} // namespace vorlane::platform
