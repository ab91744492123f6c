#pragma once

#include "app/services/net/NetTaskResult.h"
#include "app/services/workspace/ChartWorkspaceFileService.h"
#include "app/ui/commands/ChartSelectionEdits.h"
#include "app/ui/commands/DocumentCommandTarget.h"
#include "app/ui/document/DocumentTabState.h"
#include "task/LocalizedText.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class QImage;

namespace vorlane {
class AnalysisService;
class ChartWorkspace;
class DocumentBridge;
class PreviewSurface;
class ShellNotifications;
class UiRequestService;
} // namespace vorlane

namespace vorlane::ui {

// The QML facade of the open chart. It holds no chart data: the document lives
// in the chart workspace, files go through the file service, findings come from
// the analysis service and every prompt through the UI request service. Each
// edit passes through applyWorkspaceEdit; a metadata-level edit of a saved local
// chart reaches its file on the next event-loop pass, chart text and removed
// difficulties wait for a save. Asynchronous answers are checked against replacementGeneration. GUI
// thread only.
class DocumentModel : public QObject, public DocumentCommandTarget {
    Q_OBJECT
    Q_PROPERTY(QVariantList normalizationGridOptions READ normalizeGridOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList normalizationSectionOptions READ normalizeSectionOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList normalizationSyntaxOptions READ normalizeSyntaxOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString chartText READ chartText WRITE setChartText NOTIFY chartTextChanged)
    Q_PROPERTY(QString metadataTitle READ metadataTitle WRITE setMetadataTitle NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataArtist READ metadataArtist WRITE setMetadataArtist NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataFirst READ metadataFirst WRITE setMetadataFirst NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataDesigner READ metadataDesigner WRITE setMetadataDesigner NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataVideoPath READ metadataVideoPath WRITE setMetadataVideoPath NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataCoverPath READ metadataCoverPath NOTIFY metadataMediaChanged)
    Q_PROPERTY(QUrl metadataCoverSource READ metadataCoverSource NOTIFY metadataMediaChanged)
    Q_PROPERTY(QVariantMap difficultyCardTemplate READ difficultyCardTemplate CONSTANT)
    Q_PROPERTY(QString metadataResolvedVideoPath READ metadataResolvedVideoPath NOTIFY metadataMediaChanged)
    Q_PROPERTY(bool metadataHasVideo READ metadataHasVideo NOTIFY metadataMediaChanged)
    Q_PROPERTY(QString metadataClockCount READ metadataClockCount WRITE setMetadataClockCount NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataExtraText READ metadataExtraText WRITE setMetadataExtraText NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataExtraError READ metadataExtraError NOTIFY metadataChanged)
    Q_PROPERTY(bool unifiedDesignerEnabled READ unifiedDesignerEnabled NOTIFY unifiedDesignerEnabledChanged)
    Q_PROPERTY(QVariantList designerSlots READ designerSlots NOTIFY documentStateChanged)
    Q_PROPERTY(QString documentTitle READ documentTitle NOTIFY documentTitleChanged)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentStateChanged)
    Q_PROPERTY(QString currentFilePath READ currentFilePath NOTIFY currentFilePathChanged)
    Q_PROPERTY(QString currentFileName READ currentFileName NOTIFY currentFilePathChanged)
    Q_PROPERTY(QString currentDifficultyName READ currentDifficultyName NOTIFY currentDifficultyChanged)
    Q_PROPERTY(QString currentDifficultyLabel READ currentDifficultyLabel NOTIFY currentDifficultyChanged)
    Q_PROPERTY(int currentDifficultyId READ currentDifficultyId NOTIFY currentDifficultyChanged)
    Q_PROPERTY(QVariantList difficulties READ difficulties NOTIFY difficultiesChanged)
    Q_PROPERTY(QVariantList availableDifficulties READ availableDifficulties NOTIFY difficultiesChanged)
    Q_PROPERTY(QString currentDifficultyLevel READ currentDifficultyLevel WRITE setCurrentDifficultyLevel NOTIFY
            currentDifficultyFieldsChanged)
    Q_PROPERTY(QString currentDifficultyDesigner READ currentDifficultyDesigner WRITE setCurrentDifficultyDesigner
            NOTIFY currentDifficultyFieldsChanged)
    Q_PROPERTY(QString currentDifficultyOffset READ currentDifficultyOffset WRITE setCurrentDifficultyOffset NOTIFY
            metadataChanged)
    Q_PROPERTY(bool currentDifficultyLevelMissing READ currentDifficultyLevelMissing NOTIFY
            currentDifficultyFieldsChanged)
    Q_PROPERTY(bool metadataNeedsAttention READ metadataNeedsAttention NOTIFY metadataChanged)
    Q_PROPERTY(QString metadataAttentionText READ metadataAttentionText NOTIFY metadataChanged)
    Q_PROPERTY(QVariantList syntaxIssues READ syntaxIssues NOTIFY syntaxIssuesChanged)
    Q_PROPERTY(int syntaxIssueCount READ syntaxIssueCount NOTIFY syntaxIssuesChanged)
    Q_PROPERTY(int syntaxErrorCount READ syntaxErrorCount NOTIFY syntaxIssuesChanged)
    Q_PROPERTY(int syntaxWarningCount READ syntaxWarningCount NOTIFY syntaxIssuesChanged)
    Q_PROPERTY(int parsedNoteCount READ parsedNoteCount NOTIFY syntaxIssuesChanged)
    Q_PROPERTY(qulonglong documentRevision READ documentRevision NOTIFY documentStateChanged)
    Q_PROPERTY(qulonglong documentOpenGeneration READ documentOpenGeneration NOTIFY documentStateChanged)
    Q_PROPERTY(qulonglong validationRevision READ validationRevision NOTIFY documentStateChanged)
    Q_PROPERTY(bool validationPending READ validationPending NOTIFY documentStateChanged)
    Q_PROPERTY(bool validationAvailable READ validationAvailable NOTIFY documentStateChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool wholeSourceEditorActive READ wholeSourceEditorActive WRITE setWholeSourceEditorActive NOTIFY
            wholeSourceEditorActiveChanged)
    Q_PROPERTY(QStringList dirtyEditorKeys READ dirtyEditorKeys NOTIFY dirtyEditorKeysChanged)
    Q_PROPERTY(qulonglong bookmarkGeneration READ bookmarkGeneration NOTIFY bookmarksChanged)

public:
    // What publishDocumentChange announces.
    enum ChangeKind : int {
        DocumentEdited = 0,
        ChartTextChange = 1,
        SelectionChange = 2,
        DifficultiesChange = 3,
        Reverted = 4,
        DocumentReplacedChange = 5,
    };
    using BoolContinuation = std::function<void(bool)>;
    using Done = std::function<void()>;

    // The two slots are the service container's pointers, read at each use.
    DocumentModel(ShellNotifications* shell, ChartWorkspace* workspace, ChartWorkspaceFileService* fileService,
        AnalysisService* analysis, UiRequestService* uiRequests, DocumentBridge* const* documentBridgeSlot,
        PreviewSurface* const* previewSurfaceSlot, QObject* parent = nullptr);
    ~DocumentModel() override;

    // Read side of the properties.
    QString chartText() const;
    QString metadataTitle() const;
    QString metadataArtist() const;
    QString metadataFirst() const;
    QString metadataDesigner() const;
    QString metadataVideoPath() const;
    QString metadataCoverPath() const { return m_coverPath; }
    QUrl metadataCoverSource() const { return m_coverSource; }
    QVariantMap difficultyCardTemplate() const;
    QString metadataResolvedVideoPath() const { return m_resolvedVideoPath; }
    bool metadataHasVideo() const { return !m_resolvedVideoPath.isEmpty(); }
    QString metadataClockCount() const;
    QString metadataExtraText() const;
    QString metadataExtraError() const;
    bool unifiedDesignerEnabled() const { return m_unifiedDesignerEnabled; }
    QVariantList designerSlots() const;
    QString documentTitle() const;
    bool hasDocument() const override;
    QString currentFilePath() const override;
    QString currentFileName() const;
    QString currentDifficultyName() const;
    QString currentDifficultyLabel() const;
    int currentDifficultyId() const override { return m_tabState.currentDifficultyId; }
    QVariantList difficulties() const;
    QVariantList availableDifficulties() const;
    QString currentDifficultyLevel() const;
    QString currentDifficultyDesigner() const;
    QString currentDifficultyOffset() const { return metadataFirst(); }
    bool currentDifficultyLevelMissing() const;
    bool metadataNeedsAttention() const { return !attentionList().isEmpty(); }
    QString metadataAttentionText() const;
    QVariantList syntaxIssues() const;
    int syntaxIssueCount() const;
    int syntaxErrorCount() const { return m_tabState.validation.errorCount; }
    int syntaxWarningCount() const;
    int parsedNoteCount() const { return m_tabState.validation.parsedNoteCount; }
    qulonglong documentRevision() const { return m_tabState.documentRevision; }
    qulonglong documentOpenGeneration() const;
    qulonglong validationRevision() const { return m_tabState.validationRevision; }
    bool validationPending() const { return m_tabState.validationPending; }
    bool validationAvailable() const { return m_tabState.validationAvailable; }
    bool dirty() const { return m_tabState.dirty; }
    bool wholeSourceEditorActive() const { return m_wholeSourceEditorActive; }
    QStringList dirtyEditorKeys() const { return m_tabState.dirtyEditorKeys; }
    qulonglong bookmarkGeneration() const { return m_bookmarkGeneration; }

    // Write side.
    void setChartText(const QString& text);
    void setMetadataTitle(const QString& value);
    void setMetadataArtist(const QString& value);
    void setMetadataFirst(const QString& value);
    void setMetadataDesigner(const QString& value);
    void setMetadataVideoPath(const QString& value);
    void setMetadataClockCount(const QString& value);
    void setMetadataExtraText(const QString& text);
    void setCurrentDifficultyLevel(const QString& value);
    void setCurrentDifficultyDesigner(const QString& value);
    void setCurrentDifficultyOffset(const QString& value) { setMetadataFirst(value); }
    void setWholeSourceEditorActive(bool active);

    Q_INVOKABLE void loadAudioInfoFromFile();
    Q_INVOKABLE void importChartBackgroundImage();
    Q_INVOKABLE void importChartBackgroundVideo();
    Q_INVOKABLE void removeChartPv();
    Q_INVOKABLE bool revertDifficultyChart(int difficultyId);
    Q_INVOKABLE bool saveDifficultySection(int difficultyId);
    Q_INVOKABLE void requestCloseDifficulty(int difficultyId);
    Q_INVOKABLE QVariantMap fileDialogLocation(bool saveMode) const;
    Q_INVOKABLE QStringList openFileNameFilters() const;
    // Open and Save As through the request service, for the desktop's own
    // chooser: the picked chart opens after the leave question (the open
    // chart is shown again), the picked path is saved to.
    Q_INVOKABLE void chooseChartToOpen();
    Q_INVOKABLE void chooseSaveAsPath();
    Q_INVOKABLE bool openFile(const QUrl& fileUrl) override;
    // Emits currentDocumentShown with the current difficulty (0 for none)
    // while a document is open and no unsaved-changes prompt is up.
    void showCurrentDocument() override;
    Q_INVOKABLE bool save() override;
    Q_INVOKABLE bool saveWholeDocument() override;
    Q_INVOKABLE bool saveAs(const QUrl& fileUrl) override;
    Q_INVOKABLE bool finishPendingEdits() override;
    Q_INVOKABLE bool discardChanges() override;
    Q_INVOKABLE void closeDocument() override;
    Q_INVOKABLE QVariantList recentDocuments() const;
    Q_INVOKABLE void removeRecentDocument(const QString& path);
    Q_INVOKABLE QVariantList backupDocuments() const;
    Q_INVOKABLE void restoreBackup(const QString& path) override;
    Q_INVOKABLE void createDocumentFromPickedAudio() override;
    Q_INVOKABLE void selectDifficulty(int id) override;
    Q_INVOKABLE bool addDifficulty(int id) override;
    Q_INVOKABLE bool removeDifficulty(int id) override;
    Q_INVOKABLE int chartPosition(int line, int column);
    Q_INVOKABLE void logEditorDocumentState(
        const QString& reason, int difficultyId, qulonglong revision, int shownChars);
    Q_INVOKABLE QVariantList bookmarksForDifficulty(int difficultyId);
    Q_INVOKABLE void navigateToBookmark(int difficultyId, int line);
    Q_INVOKABLE bool applyDesignerSlots(
        const QVariantList& slotValues, bool unified, const QString& canonicalName) override;
    // Intro card facts of a difficulty (title, artist, designer, level, name, BPM, chart type).
    Q_INVOKABLE QVariantMap difficultyCardTrack(int difficultyId);
    // {"totalCommaCount", "parts": [{"count", "denominator"}], "exact"} of [anchor, position).
    Q_INVOKABLE QVariantMap selectionBeatSummary(const QString& text, int anchor, int position);
    Q_INVOKABLE QStringList chartTransformIds() const;
    Q_INVOKABLE QVariantList chartTransformMenu() const;
    Q_INVOKABLE QString chartTransformMoreLabel() const;
    // The options stored by the document session; empty while none is published.
    Q_INVOKABLE QVariantMap normalizeOptions() const;
    Q_INVOKABLE void setNormalizeOptions(const QVariantMap& options);
    Q_INVOKABLE QVariantList normalizeGridOptions() const;
    Q_INVOKABLE QVariantList normalizeSectionOptions() const;
    Q_INVOKABLE QVariantList normalizeSyntaxOptions() const;

    // Selection edits for the editor bridge, which applies the answer to its text.
    SelectionEditResult applyChartTransform(
        const QString& text, int anchor, int position, const QString& operationId) const;
    SelectionEditResult applyNormalization(
        const QString& text, int anchor, int position, const QVariantMap& options) const;
    // Installs (or withdraws, null) the chart transforms; not owned. The model
    // starts with the process-wide chartTransformLibrary(). Without
    // them every transform and normalisation answers
    // ChartSelectionEdits::TransformsUnavailable and nothing is applied.
    void setChartTransforms(const ChartTransformPort* transforms) { m_selectionEdits.setTransforms(transforms); }

    // Command service side.
    bool hasChartWorkspace() const override { return m_workspace != nullptr; }
    bool leavePromptPending() const override { return m_leavePromptPending; }
    bool openFileWithDifficulty(const QUrl& fileUrl, int preferredDifficultyId) override;

    // Opening, saving and leaving.
    bool openChartFile(const QUrl& fileUrl, int origin, int preferredDifficulty);
    bool saveToPath(const QString& path);
    // The continuation always receives exactly one answer.
    void saveOrRequestPath(int scope, BoolContinuation continuation);
    void requestSaveAsPath(int scope, BoolContinuation continuation);
    bool commitPendingChanges();
    void reportSaveFailure(const WorkspaceSaveResult& result);
    // difficultyId 0: the whole document.
    void confirmUnsavedChanges(int difficultyId, BoolContinuation continuation);
    void requestLeave(BoolContinuation continuation);
    // Opens a prepared chart-sharing preview in `localPath` once the request's
    // expected document state still holds and the user may leave the current
    // chart. `reply` is called exactly once; the returned action cancels.
    std::function<void()> beginChartSharingPreviewOpen(const QString& localPath, const QJsonObject& request,
        std::function<void(net::NetTaskResult)> reply);
    bool matchesDocumentState(const QJsonObject& request);
    void confirmLeaveDocument(BoolContinuation continuation);

    // View state.
    void refreshDocumentState();
    void refreshMediaPaths(bool force);
    void finishReplacingEdit();
    void publishDocumentChange(ChangeKind kind);
    QJsonObject documentStateJson();
    void storeBookmarks(int difficultyId, const QVariantList& lines);
    QString wholeBpmText() const;

    // Chart media and dialog folders.
    void requestBackgroundImport(int kind);
    void requestAudioTagSource(std::function<void(const QString& path)> continuation);
    void writeBackgroundJpeg(const QImage& image, const QString& targetPath, const QString& existingPath,
        const LocalizedText& noticeTitle);
    void importBackgroundMedia(const QString& sourcePath, int mediaKind);

    // New charts from audio and dropped files.
    void acceptPickedNewChartAudio(const QString& path);
    bool copyAudioAsTrack(const QString& audioPath, const QString& targetPath, const QString& chartFilePath);
    void renameAudioToTrack(const QString& audioPath, bool overwriteExisting, bool mayLeave, Done done);
    void createChartForAudio(const QString& audioPath, bool overwriteExisting);
    bool placeTrackAndCreateChart(const QString& audioPath, const QString& chartFilePath);
    bool writeNewChartFile(const QString& chartFilePath, const QString& audioPath);
    void handleDroppedFile(const QString& path, Done done);
    void offerChartForDroppedAudio(const QString& audioPath, Done done);
    void copyTrackIntoNewFolder(const QString& audioPath, const QString& folderPath, Done done);
    void continueTrackPlacement(const QString& trackPath, bool overwriteExisting, Done done);
    static LocalizedText audioFilesFilter();
    static QString sanitizedFolderName(const QString& text);
    static QString newChartFolderPath(const QString& audioPath);
    static QString uniqueChildPath(const QString& folder, const QString& name);
    static bool isTrackFileName(const QString& path);

    // The error toast of a subdivision transform that could not change all of a
    // selection; nothing for other transforms.
    void showFailedTransformToast(const QString& transformId, const QString& reasonKey, bool partial);

    quint64 replacementGeneration() const { return m_replacementGeneration; }

signals:
    void localeLabelsChanged();
    void editingFinishedRequested();
    void chartTextChanged();
    void metadataChanged();
    void metadataMediaChanged();
    void unifiedDesignerEnabledChanged();
    void documentTitleChanged();
    void currentFilePathChanged();
    void currentDifficultyChanged();
    void difficultiesChanged();
    void currentDifficultyFieldsChanged();
    void syntaxIssuesChanged();
    void dirtyChanged();
    void difficultyCloseAccepted(int difficultyId);
    void wholeSourceEditorActiveChanged();
    void dirtyEditorKeysChanged();
    void documentStateChanged();
    void documentReplaced();
    // The open chart was opened again (recent list, Open dialog, drop): the
    // workbench shows the editor of `difficultyId`, or the metadata for 0.
    void currentDocumentShown(int difficultyId);
    void bookmarksChanged();

private:
    struct CardTrackCache {
        int difficultyId = 0;
        quint64 revision = 0;
        quint64 generation = 0;
        bool valid = false;
        QVariantMap map;
    };
    CardTrackCache m_cardTrackCache;

    // What a finished save writes into the chart's preference file.
    enum class SavePreference {
        None,
        FlagBeforeSave, // the cached unified-designer flag as it was before the save
        WorkspaceFlag, // the workspace's flag after the save
        SaveAs, // the save-as continuation: the cached flag, before the view state is refreshed
        FlagAfterSave, // the cached flag as the save left it
    };
    // One save of the chart: `target` empty writes its own file.
    struct ChartSave {
        int scope = 0;
        QString target;
        SavePreference preference = SavePreference::None;
        bool automatic = false; // the metadata commit, not a command of the user
    };
    enum class SaveOutcome { Saved, Failed, ChangedOnDisk, FolderMissing };

    // Saves one scope through the file service and refreshes the view state.
    bool runScopedSave(int scope, bool writePreference);
    // Runs the save; a chart file that another program or window changed since
    // it was read or written asks first (overwrite, save as, reload when
    // nothing is unsaved, or cancel), and so does one whose folder is gone
    // since (make it again, save as, or cancel); `continuation` receives
    // whether the chart was saved once that is answered. `changed` is what
    // the user has allowed already. The result: saved right now.
    bool saveChart(
        const ChartSave& save, BoolContinuation continuation, ChangedChartFile changed = ChangedChartFile::Refuse);
    SaveOutcome writeChart(const ChartSave& save, ChangedChartFile changed);
    void askAboutChangedFile(const ChartSave& save, BoolContinuation continuation);
    void askAboutMissingFolder(const ChartSave& save, BoolContinuation continuation);
    // Opens the one question about a save at a time: the path it asks about, or
    // false (the continuation told no) while another is open or none can be asked.
    bool beginSaveQuestion(const ChartSave& save, const BoolContinuation& continuation, QString* path);
    void handleChangedFileAnswer(
        const QString& choice, const ChartSave& save, quint64 generation, const BoolContinuation& continuation);

    bool applyWorkspaceEdit(const std::function<bool()>& operation, ChangeKind kind);
    void scheduleCommit();
    bool metadataCommitWanted() const;
    void takeUnifiedFlag();
    void clearPendingExtraText();
    void onWorkspaceChanged();
    void onAnalysisChanged();
    void onDocumentReplaced();
    void onLanguageChanged();
    void setMetadataField(int field, const QString& value);
    void setDifficultyField(int field, const QString& value);
    void afterSave(bool writePreference, bool flagBefore);
    void notice(int severity, const LocalizedText& title, const LocalizedText& text, const LocalizedText& details = {});
    void handleUnsavedAnswer(const QString& choice, int difficultyId, quint64 generation, quint64 revision,
        BoolContinuation continuation);
    void promptClosed(bool answer, const BoolContinuation& continuation);
    void handleSaveAsPath(const QString& path, int scope, quint64 generation, const BoolContinuation& continuation);
    void handleAudioTagPath(const QString& path, const QString& chartPath, quint64 generation);
    void handleBackgroundPick(const QString& path, int kind, const QString& chartPath, quint64 generation);
    void handleRemovePvConfirmed(const QString& chartPath);
    const simai::SimaiDocument* document() const;
    const simai::SimaiDifficulty* currentDifficulty() const;
    QStringList attentionList() const;
    void releaseStageMedia();
    void reloadStageMedia();
    DocumentBridge* bridge() const { return m_bridgeSlot ? *m_bridgeSlot : nullptr; }

    ShellNotifications* m_shell;
    ChartWorkspace* m_workspace;
    ChartWorkspaceFileService* m_fileService;
    AnalysisService* m_analysis;
    UiRequestService* m_uiRequests;
    DocumentBridge* const* m_bridgeSlot;
    // The bridge the constructor installed the handlers on; none when no
    // bridge was published then.
    DocumentBridge* m_handlerBridge = nullptr;
    PreviewSurface* const* m_previewSlot;

    QString m_workspaceId;
    quint64 m_replacementGeneration = 0;
    bool m_editInProgress = false;
    bool m_leavePromptPending = false;
    // A question about the chart file on disk (changed, or its folder gone) is open.
    bool m_changedFilePromptPending = false;
    // The user kept the chart file that changed on disk, or left its missing
    // folder unmade: the metadata commit writes nothing until a save or another chart.
    bool m_commitHeld = false;
    QTimer m_commitTimer;
    bool m_unifiedDesignerEnabled = false;
    bool m_wholeSourceEditorActive = false;

    DocumentTabState m_tabState;

    QString m_pendingExtraText; // null when none
    QString m_extraTextError;
    quint64 m_pendingExtraGeneration = 0;

    QString m_lastMediaChartPath;
    QString m_lastMediaVideoField;
    bool m_mediaSeen = false;
    QString m_coverPath;
    QUrl m_coverSource;
    QString m_resolvedVideoPath;

    QHash<int, QVariantList> m_bookmarks;
    quint64 m_bookmarkGeneration = 0;

    ChartSelectionEdits m_selectionEdits;

    QList<int> m_lineStarts;
    quint64 m_lineStartsRevision = 0;
    quint64 m_lineStartsGeneration = 0;
    int m_lineStartsDifficulty = 0;
    bool m_lineStartsBuilt = false;
};

} // namespace vorlane::ui
