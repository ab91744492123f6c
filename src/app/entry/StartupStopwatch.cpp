/*
 * Keeps one running timer and the last mark's reading, so marks at 120 ms and 200 ms log deltas
 * 120 and 80.
 */
#include "app/entry/StartupStopwatch.h"

#include "common/Logging.h"

namespace vorlane::app::entry {

void StartupStopwatch::start()
{
    timer_.start();
    lastMarkMs_ = 0;
}

void StartupStopwatch::mark(const QString& name)
{
    const qint64 elapsedMs = elapsed();
    const qint64 delta = elapsedMs - lastMarkMs_;
    lastMarkMs_ = elapsedMs;
    logging::logStartupStage(name, elapsedMs, delta);
}

} // namespace vorlane::app::entry
