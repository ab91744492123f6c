#pragma once

#include <QString>

class QGuiApplication;

namespace vorlane::app::entry {

// The command-line video export ("--export-video"). Returns the exit code;
// `errorText` receives a text for main to print on failure.
int runCliVideoExport(QGuiApplication& application, QString& errorText);

} // namespace vorlane::app::entry
