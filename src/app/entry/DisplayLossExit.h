#pragma once

#include "platform/DisplayConnectionWatch.h"

#include <QByteArray>

namespace vorlane::app::entry {

// The editor's end when its display is gone, from whichever thread finds out
// first: the chart's unsaved text goes to its recovery file (the next start
// offers it), a session with nothing unsaved ends as a close ends it (no
// session marker, no start-up beacon), standard error says why, and the
// process exits with 1. While it lives it is the only way out on that loss.
// Create it on the interface thread after the translations are installed.
class DisplayLossExit {
public:
    DisplayLossExit();
    ~DisplayLossExit();
    DisplayLossExit(const DisplayLossExit&) = delete;
    DisplayLossExit& operator=(const DisplayLossExit&) = delete;

private:
    [[noreturn]] static void end(const char* source);

    platform::DisplayConnectionWatch m_watch;
};

} // namespace vorlane::app::entry
