/*
 * Keeps the process-wide backend factory and emergency pause behind one mutex; installing replaces
 * both, and readers work on copies.
 */
#include "audio/bass/PreviewAudioBackend.h"

#include <mutex>

namespace vorlane::preview_audio {
namespace {

struct Registry {
    std::mutex mutex;
    PreviewAudioBackendProvider provider;
};

Registry& registry()
{
    // Never deleted, so the mutex stays usable during static destruction.
    static auto* instance = new Registry();
    return *instance;
}

} // namespace

void installPreviewAudioBackendProvider(PreviewAudioBackendProvider& provider)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    r.provider.createBackend = std::move(provider.createBackend);
    r.provider.emergencyPause = std::move(provider.emergencyPause);
    // A moved-from std::function is in an unspecified state; this assignment is what guarantees it
    // is empty.
    provider.createBackend = nullptr;
    provider.emergencyPause = nullptr;
}

void installPreviewAudioBackendProvider(PreviewAudioBackendProvider&& provider)
{
    // The named parameter is an lvalue, so this calls the other overload and doesn't recurse.
    installPreviewAudioBackendProvider(provider);
}

PreviewAudioBackendFactory previewAudioBackendFactory()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    return r.provider.createBackend;
}

BassEmergencyPauseResult runEmergencyPause()
{
    std::function<BassEmergencyPauseResult()> pause;
    {
        Registry& r = registry();
        const std::lock_guard lock(r.mutex);
        pause = r.provider.emergencyPause;
    }
    // Runs on the copy after unlocking, so a slow pause doesn't hold up the registry and the
    // callable may use it.
    if (pause)
        return pause();
    BassEmergencyPauseResult result;
    result.beginNs = result.endNs = detail::steadyClockNowNs();
    return result;
}

} // namespace vorlane::preview_audio
