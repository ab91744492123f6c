/*
 * Holds one stop request in two process-wide atomics: the compare-exchange lets only the first
 * caller store its signal, so after requests with 15 and then 2 the signal stays 15 until a clear.
 */
#include "export/video_export/ExportTermination.h"

#include <atomic>

namespace vorlane::video_export {
namespace {

std::atomic<bool> g_requested { false };
std::atomic<int> g_signal { 0 };

} // namespace

void requestExportTermination(int signalNumber)
{
    bool expected = false;
    if (g_requested.compare_exchange_strong(expected, true))
        g_signal.store(signalNumber);
}

bool exportTerminationRequested()
{
    return g_requested.load();
}

int exportTerminationSignal()
{
    return g_signal.load();
}

void clearExportTermination()
{
    g_signal.store(0);
    g_requested.store(false);
}

} // namespace vorlane::video_export
