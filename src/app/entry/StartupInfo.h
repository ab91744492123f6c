#pragma once

#include "app/entry/StartupArguments.h"

#include <QString>
#include <QStringList>

namespace vorlane::app::entry {

enum class StartupInfoRequest { None, Help, Version };

// Whether the command line asks for the help ("-h", "--help") or the version
// ("-v", "--version") instead of a run: the first of them before "--", the
// values of options that take one skipped.
StartupInfoRequest startupInfoRequest(const QStringList& arguments);

// The help of the mode the arguments choose (the editor, the command-line
// export or the export worker): every option with its description, in the
// interface language in force.
QString startupHelpText(const StartupModes& modes);

// Answers a help or version request on standard output and returns the exit
// code, 0. Needs no display: only a core application is made, with the
// interface language's translation. Call before any application object exists.
int answerStartupInfoRequest(int argc, char** argv, const StartupModes& modes, StartupInfoRequest request,
    const QString& version);

} // namespace vorlane::app::entry
