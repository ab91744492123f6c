#pragma once

#include <QString>
#include <QtGlobal>

// Raised scheduling of the calling thread under a task class. This platform has
// no multimedia class scheduler: registration always reports why it was
// skipped and never changes the thread's priority (a real-time class could
// starve the machine).
namespace vorlane::mmcss {

struct MmcssRegistration {
    bool registered = false;
    QString taskClass;
    QString skipReason;
    quint32 lastErrno = 0;
};

struct MmcssStatus {
    bool everAttempted = false;
    bool everRegistered = false;
    QString lastTaskClass;
    QString lastSkipReason;
    quint32 lastErrno = 0;
};

// Registers the calling thread; the answer says why it is not registered.
MmcssRegistration registerCurrentThread(const QString& taskClass);
// Undoes the calling thread's registration, if any.
void revertCurrentThread();
// The process-wide summary of the attempts so far.
MmcssStatus statusSnapshot();

} // namespace vorlane::mmcss
