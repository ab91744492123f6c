#include "app/entry/CliVideoExport.h"

#include <cstdio>

namespace vorlane::app::entry {

// The command-line export is not part of this build: it fails with a plain
// message of its own and exit code 1, and never reports success.

int runCliVideoExport(QGuiApplication&, QString& errorText)
{
    errorText.clear();
    std::fputs("Vorlane: video export is not available in this build.\n", stderr);
    return 1;
}

} // namespace vorlane::app::entry
