/*
 * Derives the five channel switches from the debug mode and one disabling environment variable per
 * channel.
 */
#include "app/entry/DebugOutputSwitches.h"

#include "common/FlagText.h"
#include "common/Logging.h"

namespace vorlane::app::entry {

void applyDebugOutputSwitches()
{
    using vorlane::logging::LogSwitches;
    const bool debug = LogSwitches::debugMode;
    // Without debug mode the environment is not even read. With it, a truthy
    // VORLANE_DISABLE_AUDIO_DEBUG_OUTPUT turns off audio output alone.
    const auto enabled = [debug](const char* disablingVariable) { return debug && !envFlagEnabled(disablingVariable); };
    LogSwitches::startupTiming = enabled("VORLANE_DISABLE_STARTUP_TIMING");
    LogSwitches::runtimeDebugOutput = enabled("VORLANE_DISABLE_RUNTIME_DEBUG_OUTPUT");
    LogSwitches::audioDebugOutput = enabled("VORLANE_DISABLE_AUDIO_DEBUG_OUTPUT");
    LogSwitches::exportDebugOutput = enabled("VORLANE_DISABLE_EXPORT_DEBUG_OUTPUT");
    LogSwitches::previewProfileOutput = enabled("VORLANE_DISABLE_PREVIEW_PROFILE_OUTPUT");
}

} // namespace vorlane::app::entry
