/*
 * Asks the platform layer to raise the calling thread's scheduling and remembers the outcome. The
 * registration itself is kept per thread, while a mutex guards one summary for the whole process.
 * Each return of registerCurrentThread passes through record, so the summary shows the latest
 * answer from whichever thread asked. A revert has to run on the thread that registered, because
 * the handle is thread-local, and it leaves the summary as it is.
 */
#include "preview/runtime/mmcss/Mmcss.h"

#include "platform/ThreadPriority.h"

#include <mutex>

namespace vorlane::mmcss {

namespace {

struct ThreadState {
    bool registered = false;
    quint32 taskIndex = 0;
    platform::ThreadPriorityHandle handle = nullptr;
};

thread_local ThreadState t_state;

struct Summary {
    std::mutex mutex;
    MmcssStatus status;
};

Summary& summary()
{
    // Allocated and never deleted, so threads still running while static objects are destroyed can
    // use it.
    static auto* instance = new Summary();
    return *instance;
}

bool truthy(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes") || t == QLatin1String("on");
}

// The two "ever" flags only go from false to true. The "last" fields are overwritten each time, so
// a success clears an earlier skip reason and error.
MmcssRegistration record(MmcssRegistration answer)
{
    Summary& s = summary();
    const std::lock_guard lock(s.mutex);
    s.status.everAttempted = true;
    if (answer.registered)
        s.status.everRegistered = true;
    s.status.lastTaskClass = answer.taskClass;
    s.status.lastSkipReason = answer.skipReason;
    s.status.lastErrno = answer.lastErrno;
    return answer;
}

// One attempt through the platform layer; the error code on failure.
bool attempt(const QString& taskClass, quint32* error)
{
    platform::ThreadPriorityResult result = platform::raiseCurrentThreadPriority(taskClass);
    if (!result.ok) {
        *error = result.error;
        return false;
    }
    t_state.registered = true;
    t_state.handle = result.handle;
    t_state.taskIndex = result.taskIndex;
    return true;
}

} // namespace

MmcssRegistration registerCurrentThread(const QString& requested)
{
    MmcssRegistration answer;
    // A repeated call stops here and does not reach the platform layer, which keeps the stored
    // handle from being overwritten.
    if (t_state.registered) {
        answer.registered = true;
        answer.taskClass = QStringLiteral("(already registered)");
        return record(answer);
    }
    // Read on each call, but it does not undo a registration the thread already has.
    if (truthy(qEnvironmentVariable("VORLANE_DISABLE_MMCSS"))) {
        answer.skipReason = QStringLiteral("VORLANE_DISABLE_MMCSS=1");
        return record(answer);
    }
    const QString taskClass = requested.trimmed().isEmpty() ? QStringLiteral("Games") : requested;
    quint32 first = 0;
    if (attempt(taskClass, &first)) {
        answer.registered = true;
        answer.taskClass = taskClass;
        return record(answer);
    }
    // Asked only after a failed attempt; that attempt's error code is dropped and 0 is reported.
    if (!platform::threadPriorityClassesAvailable()) {
        answer.skipReason = QStringLiteral("MMCSS is not available on this platform");
        answer.lastErrno = 0;
        return record(answer);
    }
    // "Audio" is itself the second choice, so trying again would repeat the same request.
    if (taskClass == QLatin1String("Audio")) {
        answer.skipReason = QStringLiteral("AvSetMmThreadCharacteristicsW failed for '%1' (errno=%2)").arg(taskClass).arg(first);
        answer.lastErrno = first;
        return record(answer);
    }
    quint32 second = 0;
    if (attempt(QStringLiteral("Audio"), &second)) {
        answer.registered = true;
        answer.taskClass = QStringLiteral("Audio");
        return record(answer);
    }
    answer.skipReason
        = QStringLiteral("AvSetMmThreadCharacteristicsW failed for both '%1' and 'Audio' (first errno=%2, second errno=%3)")
              .arg(taskClass)
              .arg(first)
              .arg(second);
    // The reason text carries both codes, this field only the second.
    answer.lastErrno = second;
    return record(answer);
}

void revertCurrentThread()
{
    if (!t_state.registered || t_state.handle == nullptr)
        return;
    platform::revertCurrentThreadPriority(t_state.handle);
    // Clearing the state lets the thread register again.
    t_state = {};
}

MmcssStatus statusSnapshot()
{
    Summary& s = summary();
    const std::lock_guard lock(s.mutex);
    return s.status;
}

} // namespace vorlane::mmcss
