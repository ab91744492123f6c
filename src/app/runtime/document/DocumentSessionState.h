#pragma once

#include "app/runtime/playback/WorkingPosition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorlane::runtime {

// Encoding a chart file was decoded with.
enum class TextEncoding : qint32 { Utf8 = 0, SystemCodePage = 1 };

// What the autosave writer knows of the open chart; reset by resetSavedReference.
struct AutosaveState {
    QByteArray savedReferenceSignature;
    QByteArray latestSignature;
    QByteArray historySignature;
    qint64 lastHistorySnapshotMs = -1;
    qint64 unsavedSinceMs = -1;
};

// A backup offered once after an abnormal end.
struct PendingRestore {
    QString backupPath;
    QString chartPath;
    bool scheduled = false;
};

// The document session's share of the runtime state: the open chart's file,
// page, difficulty, recent list, autosave and restore bookkeeping.
struct DocumentSessionState {
    QString currentFilePath;
    QString lastSessionFilePath;
    QString lastOpenFolder;
    QStringList recentFiles; // cleaned, newest first, at most 10
    QString currentTrackPath;
    TextEncoding textEncoding = TextEncoding::Utf8;
    bool dirty = false;
    int currentDifficultyId = 0;
    int lastDifficultyId = 0;
    QString activePageId;
    // Set while the QML shell drives the runtime.
    bool freeTabChoice = false;
    WorkingPosition workingPosition;
    bool unifiedDesignerPending = false;
    bool unifiedDesignerPendingValue = false;
    AutosaveState autosave;
    PendingRestore pendingRestore;
    double chartTrackDurationSeconds = 0.0;
    bool latencySandboxActive = false;
    bool exportPreviewActive = false;
    bool followPreview = true;
    // The session's applied workspace revision and load generation.
    quint64 appliedRevision = 0;
    quint64 appliedGeneration = 0;
    bool positionResetPending = false;
    // Playback second at which the export page was opened, where its audition
    // starts; negative: none (the audition takes it and puts -1 back).
    double exportPageStartSecond = -1.0;
};

} // namespace vorlane::runtime
