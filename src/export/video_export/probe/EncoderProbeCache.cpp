/*
 * Holds one shared cache pointer for the process, with a mutex around both reading and replacing
 * it.
 */
#include "export/video_export/probe/EncoderProbeCache.h"

#include <mutex>

namespace vorlane::video_export {
namespace {

std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<EncoderProbeCache>& heldCache()
{
    static std::shared_ptr<EncoderProbeCache> cache;
    return cache;
}

} // namespace

EncoderProbeCache::~EncoderProbeCache() = default;

std::shared_ptr<EncoderProbeCache> encoderProbeCache()
{
    // The copy made under the lock keeps the cache alive for its caller even when another thread
    // replaces it.
    std::lock_guard lock(cacheMutex());
    return heldCache();
}

void setEncoderProbeCache(std::shared_ptr<EncoderProbeCache> cache)
{
    {
        std::lock_guard lock(cacheMutex());
        heldCache().swap(cache);
    }
    cache.reset(); // the previous cache, never destroyed under the lock
}

} // namespace vorlane::video_export
