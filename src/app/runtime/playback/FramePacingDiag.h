#pragma once

#include "common/FlagText.h"

namespace vorlane::runtime {

// The frame pacing diagnostics switch, read anew at each call.
inline bool isFramePacingDiagEnabled()
{
    return vorlane::app::entry::envFlagEnabled("VORLANE_PREVIEW_FRAME_PACING_DIAG");
}

} // namespace vorlane::runtime
