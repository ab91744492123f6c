#pragma once

#include <optional>

namespace vorlane::video_export {

// A disable switch set to true gives false; else a set enable switch gives its
// value; else true.
bool resolveEnableDisableOverride(std::optional<bool> enable, std::optional<bool> disable);

// True exactly after a first attempt that crashed with the offscreen readback on
// and was not canceled: the worker is then started once more without the readback.
bool shouldRetryWorkerInSafeMode(bool crashed, bool offscreenReadbackActive, bool canceled, int attemptsSoFar);

} // namespace vorlane::video_export
