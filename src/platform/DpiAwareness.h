#pragma once

namespace vorlane::platform {

struct DpiAwarenessResult {
    bool supported = false; // the platform has a per-process DPI awareness switch
    bool ok = false;
    unsigned long error = 0;
};

// Asks for per-monitor (version 2) DPI awareness for the process. Linux has no
// such switch (scaling comes from the platform plugin): unsupported.
DpiAwarenessResult setPerMonitorDpiAwareness();

} // namespace vorlane::platform
