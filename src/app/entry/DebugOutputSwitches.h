#pragma once

namespace vorlane::app::entry {

// Sets the five channel switches of vorlane::logging::LogSwitches from its
// debugMode (set by main before) and the environment: all off without debug
// mode; with it, each on unless its VORLANE_DISABLE_* variable is truthy.
void applyDebugOutputSwitches();

} // namespace vorlane::app::entry
