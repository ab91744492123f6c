#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace vorlane {
class EditorPageRouter;
class ShellNotifications;
} // namespace vorlane

namespace vorlane::ui {

class DocumentModel;
class ExportPageSession;

// Which page the workbench shows besides the chart editor (the export page, the
// latency page, the two chart-sharing pages) and the guard on every change of
// page: before it leaves the editor it asks the document model whether the
// document may be left, and it drops the move when the answer is no or the
// document changed while the question was open. The router and the export
// session are read through the service container's slots at every use.
// GUI thread only.
class PageHost : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString activePageId READ activePageId NOTIFY activePageIdChanged)
    Q_PROPERTY(bool overlayActive READ overlayActive NOTIFY activePageIdChanged)
    Q_PROPERTY(bool navigationPending READ navigationPending NOTIFY navigationPendingChanged)
    Q_PROPERTY(bool netUploadEnabled READ netUploadEnabled CONSTANT)
    Q_PROPERTY(QObject* exportSession READ exportSessionObject NOTIFY exportSessionChanged)

public:
    using Answer = std::function<void(bool mayLeave)>;
    // Asks whether the current document may be left; answers exactly once, now or later.
    using LeaveQuestion = std::function<void(Answer answer)>;

    PageHost(ShellNotifications* shell, DocumentModel* documentModel, EditorPageRouter* const* routerSlot,
        QObject* const* exportSessionSlot, QObject* parent = nullptr);

    QString activePageId() const { return m_activePageId; }
    bool overlayActive() const;
    bool navigationPending() const { return m_navigationPending; }
    bool netUploadEnabled() const { return m_netUploadEnabled; }
    QObject* exportSessionObject() const;

    Q_INVOKABLE bool openVideoExportPage(const QString& tab);
    Q_INVOKABLE bool openVideoExportPage() { return openVideoExportPage(QStringLiteral("export")); }
    Q_INVOKABLE bool openExportPage() { return openVideoExportPage(QStringLiteral("export")); }
    Q_INVOKABLE bool openLatencyPage();
    Q_INVOKABLE bool openNetPage(const QString& page);
    Q_INVOKABLE bool openNetPage() { return openNetPage(QStringLiteral("net-download")); }
    Q_INVOKABLE bool leaveOverlayPage();
    Q_INVOKABLE bool ensureDifficultyPageActive(int difficultyId);
    Q_INVOKABLE bool activateMetadataPage();
    Q_INVOKABLE bool clearEditorPresentation();
    Q_INVOKABLE void rememberEditorReturnTarget(const QString& editorKey);
    Q_INVOKABLE void openMediaProcessingTools();
    Q_INVOKABLE void openNormalizeWholeChart();
    Q_INVOKABLE void openBatchExport();
    Q_INVOKABLE bool openCoverExport(int difficultyId);
    Q_INVOKABLE bool openCoverExport() { return openCoverExport(0); }
    Q_INVOKABLE void packAsZip();

    // Replaces the document model's leave confirmation (null restores it).
    void setLeaveQuestion(LeaveQuestion question) { m_leaveQuestion = std::move(question); }

signals:
    void normalizeWholeChartRequested();
    void mediaToolsRequested();
    void latencyPageActivated();
    void netPageActivated(const QString& page);
    void preferencesRequested();
    void activePageIdChanged();
    void navigationPendingChanged();
    void navigationRejected();
    void overlayPageLeft();
    void coverWindowRequested(int difficultyId);
    void exportSessionChanged();

private:
    EditorPageRouter* router() const;
    ExportPageSession* exportSession() const;
    bool hasOpenDocument() const;
    bool requestNavigation(std::function<bool()> action);
    void askToLeave(Answer answer);
    bool leaveOverlay();
    bool restoreEditorReturnTarget();
    void clearReturnState();
    void rememberWayBack();
    void setActivePageId(const QString& page);
    void clearToolPage();
    void onShellPreferencesRequested();
    void onDocumentReplaced();
    void onDocumentStateChanged();

    ShellNotifications* m_shell;
    DocumentModel* m_documentModel;
    EditorPageRouter* const* m_routerSlot;
    QObject* const* m_exportSessionSlot;
    QString m_activePageId;
    int m_returnDifficultyId = 0;
    QString m_editorReturnTarget;
    bool m_hasEditorReturnTarget = false;
    bool m_navigationPending = false;
    bool m_netUploadEnabled = false;
    LeaveQuestion m_leaveQuestion;
};

} // namespace vorlane::ui
