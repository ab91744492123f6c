/*
 * Keeps one process-wide fault hook that the file operations ask before they touch the disk. The
 * atomic flag lets calls without a hook return before taking the mutex.
 */
#include "app/runtime/media/files/MediaFileFaults.h"

#include <QMutex>

#include <atomic>

namespace vorlane::media {
namespace {

QMutex& hookMutex()
{
    static QMutex mutex;
    return mutex;
}

MediaFileFaultHook& installedHook()
{
    static MediaFileFaultHook hook;
    return hook;
}

std::atomic_bool& hookInstalled()
{
    static std::atomic_bool installed { false };
    return installed;
}

} // namespace

void setMediaFileFaultHook(MediaFileFaultHook hook)
{
    const QMutexLocker lock(&hookMutex());
    hookInstalled() = bool(hook);
    installedHook() = std::move(hook);
}

int injectedMediaFileFault(MediaFileOp op, const QString& from, const QString& to)
{
    if (!hookInstalled().load(std::memory_order_acquire))
        return 0;
    // Copied under the mutex but called after its release, so a hook that itself installs or
    // removes a hook does not deadlock.
    MediaFileFaultHook hook;
    {
        const QMutexLocker lock(&hookMutex());
        hook = installedHook();
    }
    return hook ? hook(op, from, to) : 0;
}

} // namespace vorlane::media
