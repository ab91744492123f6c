#pragma once

#include "export/video_export/VideoExportSnapshot.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>

class QProcess;

namespace vorlane::runtime {

// The running video export, held by the runtime context so that the export
// host keeps no state of its own. The initial values are the cleared ones.
struct ExportWorkerState {
    QProcess* workerProcess = nullptr; // parent the session
    QByteArray stdoutBuffer; // stdout bytes not yet ended by a line feed
    QByteArray stderrBuffer; // tail of stderr, at most 24576 bytes
    video_export::VideoExportSnapshot snapshot;
    QString outputPath;
    QString exportLogPath;
    QString fatalLogPath;
    QString errorText; // "ok" after success
    QString errorDetails; // at most 24000 characters
    QString firstAttemptDetails; // diagnostics of a crashed first attempt
    QElapsedTimer elapsed;
    int attempt = 0; // 1 first attempt, 2 the safe-mode retry
    bool safeMode = false;
    bool success = false;
    bool finishedSeen = false;
    bool cancelPending = false;
    quint64 progressToken = 0; // the progress run this export owns; 0 none
    int highestPercent = 0;
    std::int64_t smoothedRemainingSeconds = -1;
    std::int64_t estimateMs = -1; // -1: no estimate
};

} // namespace vorlane::runtime
