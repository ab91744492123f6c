#include "app/entry/CliVideoExport.h"

#include <cstdio>

namespace vorlane::app::entry {

// Video export is not part of this build: both modes fail with a plain
// message of their own and exit code 1, and never report success.

int runCliVideoExport(QGuiApplication&, QString& errorText)
{
    errorText.clear();
    std::fputs("Vorlane: video export is not available in this build.\n", stderr);
    return 1;
}

int runCliVideoExportWorker(QGuiApplication&, QString& errorText)
{
    errorText.clear();
    std::fputs("Vorlane export worker: video export is not available in this build.\n", stderr);
    return 1;
}

} // namespace vorlane::app::entry
