#pragma once

#include "app/runtime/document/DocumentDesignerFlow.h"
#include "app/runtime/document/DocumentFileFlow.h"
#include "app/runtime/document/DocumentSessionHooks.h"
#include "app/runtime/document/DocumentSessionState.h"
#include "app/services/sync/EditorSyncController.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>

namespace vorlane {
class ChartWorkspace;
class EditorSyncController;
class UiRequestService;
} // namespace vorlane

namespace vorlane::runtime {

// Text offsets [start, end) of a 1-based line and column range in `text`.
struct SourceRange {
    int start = 0;
    int end = 0;

    friend bool operator==(const SourceRange&, const SourceRange&) = default;
};
SourceRange sourceRangeOffsets(const QString& text, int line, int column, int endLine, int endColumn, bool hasRange);

// Removes "." and ".." steps and doubled separators; forward slashes.
QString cleanDocumentPath(const QString& path);

// The runtime side of the open chart: the way the document model, the page
// host and the playback coordinator reach the chart's session state. Holds no
// state beyond its references; the state lives in DocumentSessionState.
class DocumentSessionHost : public QObject {
    Q_OBJECT
public:
    using SaveAsHandler = std::function<bool(const QString&)>;
    using ChartTextHandler = std::function<bool(const QString&)>;
    using LeavePromptHandler = DocumentFileFlow::LeavePromptHandler;

    DocumentSessionHost(DocumentSessionState* state, ChartWorkspace* workspace, UiRequestService* requests,
        DocumentSessionHooks hooks, QObject* parent = nullptr);
    ~DocumentSessionHost() override;

    DocumentFileFlow& fileFlow() { return m_fileFlow; }
    DocumentDesignerFlow& designerFlow() { return m_designerFlow; }
    void setEditorSyncController(EditorSyncController* controller) { m_editorSync = controller; }

    QString documentText() const;
    QString currentFilePath() const { return m_state->currentFilePath; }
    int currentDifficultyId() const { return m_state->currentDifficultyId; }
    bool notifyWorkspaceChanged();

    QVariantList recentDocuments();
    void addRecentDocument(const QString& path);
    void removeRecentDocument(const QString& path);

    QVariantList backupDocuments() const { return m_fileFlow.backupDocuments(); }
    void restoreBackup(const QString& path) { m_fileFlow.restoreBackupFilePath(path, false); }

    bool navigateToSourcePosition(
        int line, int column, int endLine, int endColumn, bool hasRange, bool focusEditor, bool reveal);

    void setSaveAsHandler(SaveAsHandler handler) { m_saveAsHandler = std::move(handler); }
    void setChartTextHandler(ChartTextHandler handler) { m_chartTextHandler = std::move(handler); }
    void setLeavePromptHandler(LeavePromptHandler handler) { m_fileFlow.setLeavePromptHandler(std::move(handler)); }
    bool hasSaveAsHandler() const { return bool(m_saveAsHandler); }
    bool hasChartTextHandler() const { return bool(m_chartTextHandler); }
    void requestLeaveDocument(std::function<void(bool)> callback)
    {
        m_fileFlow.requestLeaveDocument(std::move(callback));
    }

    bool applyDocumentDesignerSlots(
        const QList<QPair<int, QString>>& designerSlots, bool unified, const QString& canonicalName)
    {
        return m_designerFlow.applyDocumentDesignerSlots(designerSlots, unified, canonicalName);
    }
    void syncUnifiedDesignerPreference(int mode) { m_designerFlow.syncUnifiedDesignerPreference(mode); }

    // The coordinator's face.
    void refreshDirtyState() { m_fileFlow.refreshDirtyState(); }
    quint64 appliedWorkspaceRevision() const { return m_state->appliedRevision; }

    // Editor page routing: "chart", "metadata", "export", "latency".
    bool hasCurrentDifficultyChart() const;
    bool isDifficultyPageActive() const;
    bool ensureDifficultyPageActive(int difficultyId);
    bool activateMetadataPage();
    bool openLatencyPage();
    bool openExportPage();
    bool leaveOverlayPage();
    bool clearEditorPresentation();
    void resetChartRuntimeState(bool keepPosition, bool clearNotes);

    // First usable folder of: last open folder, the chart's folder, the
    // application's folder, the working folder; empty when none.
    QString dialogStartDirectory() const;
    // Emits presentationChanged from the event queue, never directly.
    void queuePresentationChanged();

signals:
    void presentationChanged();

private:
    void persistSettings();
    static DocumentSessionHooks flowHooks(DocumentSessionHost* host, DocumentSessionHooks hooks);
    bool hasDifficulty(int id) const;
    void leaveLatencySandbox();
    void deactivateExportPage();
    void stopPlaybackForPageChange();
    void setTabsAvailable(bool available);
    void refreshPresentation();
    void clearValidationMessages();
    double playbackSecond() const;
    void syncStageMedia(double second);
    void resetWorkingPositionRuntime();

    DocumentSessionState* m_state;
    QPointer<ChartWorkspace> m_workspace;
    QPointer<EditorSyncController> m_editorSync;
    DocumentSessionHooks m_hooks;
    DocumentFileFlow m_fileFlow;
    DocumentDesignerFlow m_designerFlow;
    SaveAsHandler m_saveAsHandler;
    ChartTextHandler m_chartTextHandler;
};

} // namespace vorlane::runtime
