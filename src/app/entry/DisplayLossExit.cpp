#include "app/entry/DisplayLossExit.h"

#include "app/entry/StartupTexts.h"
#include "common/CrashRecovery.h"
#include "common/Logging.h"
#include "common/SessionMarkers.h"
#include "common/StartupBeacon.h"

#include <cstdio>
#include <unistd.h>

namespace vorlane::app::entry {

namespace {

// Made on the interface thread beforehand: the thread that ends the process
// may be a render thread inside the GL driver.
QByteArray g_message;

} // namespace

DisplayLossExit::DisplayLossExit()
    : m_watch(&DisplayLossExit::end)
{
    g_message = startupText("startup.display_lost").toLocal8Bit() + '\n';
}

DisplayLossExit::~DisplayLossExit() = default;

void DisplayLossExit::end(const char* source)
{
    char line[96];
    std::snprintf(line, sizeof line, "phase=display_lost source=%s", source);
    logging::appendStartupBeaconLineSynced(line);
    std::fwrite(g_message.constData(), 1, static_cast<size_t>(g_message.size()), stderr);
    std::fflush(stderr);
    const bool kept = crash_recovery::writeActiveSnapshotFile();
    // Nothing unsaved: the next start has nothing to offer from this session.
    if (!kept)
        crash_recovery::deleteSessionMarker();
    crash_recovery::logEvent("display_lost",
        QStringLiteral("source=%1 recovery_kept=%2").arg(QString::fromLatin1(source)).arg(kept ? 1 : 0));
    logging::flushAsyncLog(2000);
    logging::endStartupBeacon();
    ::_exit(1);
}

} // namespace vorlane::app::entry
