#pragma once

#include "app/entry/CliVideoExportOptions.h"

#include <QString>
#include <QStringList>

#include <memory>

class QGuiApplication;

namespace vorlane::app::entry {

class PrivateXDisplay;

// The command-line video export ("--export-video"): one difficulty of a chart
// to an MP4 without a window. Prints "Video export success: <file>" and the
// export's details on standard output, or the failure on standard error.
// Returns 0 on success, 1 when the export failed or threw, 2 when the options
// were refused; `errorText` then receives the text for main to print. SIGTERM,
// SIGINT or SIGHUP cancel the export: 128 + the signal, nothing left behind.
int runCliVideoExport(QGuiApplication& application, QString& errorText);

// The options of the mode read from `arguments` (the program first) into
// `options` (when not null): 0, or 2 with the first failing check's text in
// `errorText` (when not null) and `options` untouched.
int parseCliVideoExportArguments(const QStringList& arguments, CliVideoExportOptions* options, QString* errorText);

// The "--chart" value as given, trimmed; empty when there is none or the
// options do not parse. Builds no message, so it may run before the
// translations are installed.
QString cliChartPathArgument(const QStringList& arguments);

// The screen the export renders on when none is set (no DISPLAY,
// WAYLAND_DISPLAY, QT_QPA_PLATFORM or -platform; a DISPLAY nobody serves is
// unset before): a private Xvfb, started now for arguments the mode accepts.
// Null when a display is set or the arguments are refused (the run then says
// why). Call before the application object exists.
std::unique_ptr<PrivateXDisplay> startCliExportDisplay(const QStringList& arguments);

// Why the export cannot run on a private screen that did not start, for
// standard error: "Video export failed: ..." and a detail line. It names the
// display that DISPLAY named when nobody served it (`unreachableDisplay`).
QString cliExportDisplayFailureText(const PrivateXDisplay& display, const QString& unreachableDisplay = {});

// The mode's help: every option it takes with its description, in the
// interface language.
QString cliVideoExportHelpText();

// "N" (square) or "WxH" with positive integers; false when a pointer is null or
// the text is no such size.
bool parseOutputSize(const QString& text, int* width, int* height);

// Into [1, 10].
double clampFlowSpeed(double speed);

} // namespace vorlane::app::entry
