#pragma once

#include <cstdint>
#include <mutex>

namespace vorlane::audio_decode {

// The process-wide FLAC plug-in handle (0 until loaded) and the mutex that
// serialises loading it, shared by the preview engine and the file decoders.
std::mutex& bassPluginMutex();
std::uint32_t& bassFlacPluginHandle();

// With bassPluginMutex held: loads the FLAC plug-in unless it is loaded; the
// handle, 0 when the load failed (the next call tries again).
std::uint32_t loadBassFlacPluginLocked();

} // namespace vorlane::audio_decode
