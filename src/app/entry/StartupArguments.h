#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorlane::app::entry {

// The mode options, matched as whole, case-sensitive entries.
struct StartupModes {
    bool exportMode = false; // "--export-video"
    bool workerMode = false; // "--export-video-worker"
    bool debugMode = false; // "--debug"
    bool headless() const { return exportMode || workerMode; }
};

StartupModes startupModesFromArguments(const QStringList& arguments);

// Argument list of the process, program path first. This platform has no wide
// command line: argv entries are decoded from the local 8-bit encoding.
QStringList processArguments(int argc, char** argv);

// True when the bytes do not come back from the decoding every argument, the
// working folder and the environment go through (bytes that are not UTF-8
// text): a path in them would name another file, one whose name holds U+FFFD
// where those bytes are.
bool isUndecodable(const QByteArray& raw);

// The first argument after the program path that is undecodable; -1 when
// every argument comes back whole.
int firstUndecodableArgument(int argc, char** argv);

// The first of the folder variables the program or Qt reads for it (HOME,
// TMPDIR, the XDG_*_HOME and XDG_RUNTIME_DIR folders and VORLANE_LOG_DIR)
// whose value is undecodable; null when every one is text or unset. Needs no
// application object, and asked before the first log folder is made.
const char* firstUndecodableFolderVariable();

// The working folder as the system names it, in bytes; empty when it has none.
QByteArray workingFolderBytes();

// An argument for a message: its text, with each byte that is not part of
// UTF-8 text written as \xNN.
QString shownRawArgument(const char* argument);

// True for an option that takes the next argument as its value when written
// without "=": ours ("--rhi", "--gpu-policy", "--gpu-adapter-luid") and the
// framework's own ("-platform", "-style", ... with one or two dashes).
bool optionTakesSeparateValue(const QString& option);

// The chart path on the command line as given, or empty. The program path,
// options and their separate values are never a chart; the argument after
// "--" always is.
QString startupChartArgument(const QStringList& arguments);

// startupChartArgument made absolute against `baseDirectory` and cleaned, or empty.
QString startupChartPathFromArguments(const QStringList& arguments, const QString& baseDirectory);

} // namespace vorlane::app::entry
