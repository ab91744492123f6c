/*
 * Keeps the FLAC plug-in's mutex and handle in function-local statics, made on first use; the
 * loader takes no lock itself, so callers can hold it longer.
 */
#include "audio/bass/BassPlugins.h"

#include "platform/audio/AudioEngine.h"

namespace vorlane::audio_decode {

std::mutex& bassPluginMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::uint32_t& bassFlacPluginHandle()
{
    static std::uint32_t handle = 0;
    return handle;
}

std::uint32_t loadBassFlacPluginLocked()
{
    std::uint32_t& handle = bassFlacPluginHandle();
    if (handle == 0)
        handle = bass::BASS_PluginLoad("bassflac", 0);
    return handle;
}

} // namespace vorlane::audio_decode
