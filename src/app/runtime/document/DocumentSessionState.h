#pragma once

#include "app/runtime/document/AutosaveFiles.h"
#include "app/runtime/playback/WorkingPosition.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::runtime {

// Encoding a chart file was decoded with.
enum class TextEncoding : qint32 { Utf8 = 0, SystemCodePage = 1 };

// What the autosave writer knows of the open chart; reset by resetSavedReference.
struct AutosaveState {
    // The signature of the text the chart was opened, saved or restored with;
    // hashed when first asked for, so that opening a large chart waits for no
    // hash.
    const QByteArray& savedReferenceSignature()
    {
        if (m_savedReferencePending) {
            m_savedReferenceSignature = textSignature(m_savedReferenceText);
            m_savedReferenceText = QString();
            m_savedReferencePending = false;
        }
        return m_savedReferenceSignature;
    }
    void setSavedReference(const QString& text)
    {
        m_savedReferenceText = text;
        m_savedReferencePending = true;
    }

    QByteArray latestSignature;
    QByteArray historySignature;
    qint64 lastHistorySnapshotMs = -1;
    qint64 unsavedSinceMs = -1;

private:
    QString m_savedReferenceText;
    QByteArray m_savedReferenceSignature;
    bool m_savedReferencePending = false;
};

// One backup of unsaved text offered after an editor of the chart ended
// without a word; taken into the history when it is found, so that no editor
// writes over it before the answer.
struct RecoveryOffer {
    QString path;
    // The tag of the backup names it was found under; empty for the chart's own names.
    QString writer;
    // An editor of this profile wrote it: asked as the text of the abnormal end.
    bool own = false;
};

// A backup offered once after an abnormal end.
struct PendingRestore {
    QString backupPath;
    QString chartPath;
    bool scheduled = false;
    // Every backup to offer, the one of backupPath first, offered one after
    // another once the one before is answered.
    QList<RecoveryOffer> offers;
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
