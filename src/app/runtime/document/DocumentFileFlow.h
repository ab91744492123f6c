#pragma once

#include "app/runtime/document/DocumentSessionHooks.h"
#include "app/runtime/document/DocumentSessionState.h"
#include "common/SessionMarkers.h"
#include "core/chart/parser/document/SimaiDocument.h"
#include "platform/AtomicFileWriter.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <functional>
#include <optional>

namespace vorlane {
class ChartWorkspace;
struct ChartWorkspaceState;
class UiRequestService;
} // namespace vorlane

namespace vorlane::runtime {

class DocumentDesignerFlow;

// The result of reading a chart file for opening.
struct DocumentOpenPayload {
    bool ok = false;
    TextEncoding textEncoding = TextEncoding::Utf8;
    QString path;
    simai::SimaiDocument document;
    QString trackPath;
    double trackDurationSeconds = 0.0;
    bool hasTrackDuration = false;
};

// An existing regular file with the suffix "txt" or "simai" (any case).
bool isChartDocumentFile(const QString& path);

// Reads, decodes (strictly; the system code page only for bytes that are not
// UTF-8) and parses a chart file; with the track, finds the folder's track
// file and probes its duration through `probe` when given.
DocumentOpenPayload prepareDocumentOpenPayload(
    const QString& path, bool withTrack, const std::function<double(const QString&)>& probe = {});

// Backup bytes to text through the shared chart decoding; no value rather
// than a lossy text.
std::optional<QString> decodeBackupText(const QByteArray& bytes);

// Opening and applying documents, autosave and backup restore of the open
// chart. GUI thread only.
class DocumentFileFlow : public QObject {
    Q_OBJECT
public:
    using LeavePromptHandler = std::function<void(std::function<void(bool)>)>;

    DocumentFileFlow(DocumentSessionState* state, ChartWorkspace* workspace, UiRequestService* requests,
        DocumentSessionHooks hooks, QObject* parent = nullptr);
    ~DocumentFileFlow() override;

    void setDesignerFlow(DocumentDesignerFlow* designer) { m_designer = designer; }
    void setLeavePromptHandler(LeavePromptHandler handler) { m_leavePromptHandler = std::move(handler); }
    // Adds a path to the recent documents (set by the host).
    void setRecentDocumentAdder(std::function<void(const QString&)> adder) { m_addRecent = std::move(adder); }

    // Opening and applying.
    bool restoreLastSessionFile();
    void applyOpenedDocumentState(
        const QString& path, TextEncoding encoding, const simai::SimaiDocument& document, double trackDurationSeconds);
    void onWorkspaceChanged();
    void applyReplacedDocument();
    void requestLeaveDocument(std::function<void(bool mayLeave)> callback);
    void resetWorkingPosition();

    // Autosave.
    QString autosaveSnapshotText() const;
    void writeAutosaveSnapshot(bool historyAllowed);
    void noteDocumentEdited();
    void refreshDirtyState();
    void resetSavedReference(const QString& text);
    void releaseCrashRecoveryFile();
    // For an end nobody could be asked about: writes the autosave snapshot and,
    // while the chart holds unsaved changes, its crash-recovery file as a crash
    // would, so that the next start offers them; answers whether it held any.
    bool keepUnsavedWork();
    QVariantList backupDocuments() const;

    // Backup restore.
    void restoreBackupFilePath(const QString& path, bool abnormalExit);
    void applyBackupFile(const QString& path, const QString& title);
    // The answer to an offer after an abnormal end, whose backup lies in the
    // history since it was found: restored, or, declined, the chart's text
    // becomes the newest backup so that no later end offers an older one.
    void answerRecoveryOffer(const RecoveryOffer& offer, bool restore, const QString& title);
    void scheduleDeferredRestore();
    void runDeferredRestore();

    QTimer* autosaveDebounceTimer() { return &m_debounceTimer; }
    QTimer* autosaveHistoryTimer() { return &m_historyTimer; }

private:
    bool isPreviewDocument() const;
    qint64 nowMs() const;
    bool writeHistorySnapshot(const QString& folder, const QString& text, const QByteArray& signature, qint64 now);
    // Makes the folder, or tells the user why it cannot be made.
    bool ensureBackupFolder(const QString& folder);
    // Writes one backup file; a failure is told to the user.
    bool writeBackupFile(const QString& path, const QString& text);
    // Once per run: a backup could not be written, where and why.
    void tellBackupWriteFailure(const QString& path, const platform::AtomicWriteResult& result);
    // The text became the saved one again (saved, discarded or undone): the
    // newest backup takes the chart file's text, so that no earlier unsaved
    // text is offered after an abnormal end.
    void settleBackups();
    // A restored text that is not saved is kept as any unsaved edit is: in
    // the latest autosave at once, and for a crash or a lost display.
    void keepRestoredText();
    // Crash recovery for a newly applied local chart; sets the pending restore
    // after an abnormal end of an editor of this profile, or when another
    // process of the chart left its own backups and no marker claims them.
    bool prepareCrashRecovery(const QString& path);
    // While the chart's own backup names are held (another running editor
    // writes them, an editor of another profile left unsaved text under them,
    // or a backup still to be offered lies there), this one writes under names
    // of its own; an editor with unsaved changes in the chart is told to the user.
    void keepBackupsApartFrom(const QString& path, const QList<crash_recovery::LiveSession>& others, bool ownNamesHeld);
    // The backups to offer for the chart, this profile's editors' first, newest
    // first: one per writer whose names are not `held`, unless it holds the
    // chart's saved text. Each is taken into the history at once.
    QList<RecoveryOffer> takeRecoveryOffers(
        const QString& path, const QList<crash_recovery::EndedSession>& mine, const QSet<QString>& held);
    // Moves the latest and crash-recovery file of the offered backup's writer
    // into the history; the offered backup's path there.
    QString takeIntoHistory(const QString& path, const BackupEntry& offered);
    // Whether a latest or crash-recovery file lies under the writer's names.
    static bool writerHasBackups(const QString& path, const QString& writer);
    // Removes the latest and crash-recovery file another process wrote under its tag.
    void removeWriterBackups(const QString& path, const QString& writer);
    // Asks whether to restore an offered backup; false when it is gone, which
    // is not told, as the user never chose it.
    bool askRecoveryOffer(const RecoveryOffer& offer, bool first);
    // The next offered backup, once the one before is answered.
    void offerNextRecoveryBackup();
    // Once per chart: where its backups go when its own folder cannot hold them.
    void tellUserBackupFolder(const QString& path);
    // A removed difficulty whose saved chart text is not empty: the document
    // before the removal becomes a history snapshot, so that text can still be
    // restored once the removal is saved.
    void keepRemovedDifficultyText(const ChartWorkspaceState& ws, quint64 previousGeneration);

    DocumentSessionState* m_state;
    QPointer<ChartWorkspace> m_workspace;
    QPointer<UiRequestService> m_requests;
    DocumentSessionHooks m_hooks;
    DocumentDesignerFlow* m_designer = nullptr;
    LeavePromptHandler m_leavePromptHandler;
    std::function<void(const QString&)> m_addRecent;
    // The document as last applied, for the removal check.
    QString m_appliedText;
    QList<int> m_appliedDifficulties;
    QTimer m_debounceTimer;
    QTimer m_historyTimer;
    QSet<QString> m_toldBackupFolders;
    // The chart's backups may hold a text that differs from the saved one.
    bool m_backupsMayHoldUnsaved = true;
    bool m_toldBackupWriteFailure = false;
    // Offers after an abnormal end still to be made, and their chart.
    QList<RecoveryOffer> m_recoveryQueue;
    QString m_recoveryQueueChart;
};

} // namespace vorlane::runtime
