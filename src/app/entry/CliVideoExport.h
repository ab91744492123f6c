#pragma once

#include <QString>

class QGuiApplication;

namespace vorlane::app::entry {

// The command-line video export ("--export-video"). Returns the exit code;
// `errorText` receives a text for main to print on failure.
int runCliVideoExport(QGuiApplication& application, QString& errorText);

// The export worker ("--export-video-worker") driven by the editor's export host.
int runCliVideoExportWorker(QGuiApplication& application, QString& errorText);

} // namespace vorlane::app::entry
