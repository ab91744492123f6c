#pragma once

#include <QString>

class QCommandLineParser;

namespace vorlane::app::entry {

// The options both windowless modes accept: "debug" (read by main),
// "gpu-policy" and "gpu-adapter-luid" (read by the GPU policy from the raw
// arguments). Declared here only so that parsing takes them.
void addCommonCliOptions(QCommandLineParser& parser);

// "-h"/"--help" and "-v"/"--version", described in the interface language
// (the parser's own help and version options are described by Qt's catalogue,
// which the program does not ship).
void addInfoCliOptions(QCommandLineParser& parser);

// Only inside a catch-all handler: names the exception being handled
// ("std::bad_alloc", the trimmed what() text or "std::exception", else the
// translated text for a non-standard exception).
QString describeCaughtException();

} // namespace vorlane::app::entry
