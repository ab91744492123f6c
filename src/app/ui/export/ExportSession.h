#pragma once

#include "app/runtime/playback/ports/ExportPagePort.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/workbench/ExportPageSession.h"
#include "export/video_export/VideoExportTask.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <cstdint>
#include <optional>

class QFileSystemWatcher;

namespace vorlane {
class ExportEngine;
class JobProgressService;
class PreviewAppearanceState;
class PreviewSurface;
class ShellNotifications;
class UiRequestService;
} // namespace vorlane

namespace vorlane::ui {

// The model behind the video export page: one working export task edited
// through the page's properties, the page session from opening to closing the
// page, the stored page preferences, the export range with its playback in the
// editor preview, the batch selection and the start of an export. The engine
// and the preview are read through the service container's slots at every use;
// either may be empty. GUI thread only.
class ExportSession : public QObject, public ExportPagePort, public ExportPageSession {
    Q_OBJECT
    Q_INTERFACES(vorlane::ui::ExportPageSession)

    Q_PROPERTY(QObject* uiRequests READ uiRequestsObject CONSTANT)
    Q_PROPERTY(bool pageSessionActive READ pageSessionActive NOTIFY pageSessionActiveChanged)
    Q_PROPERTY(int selectedDifficultyId READ selectedDifficultyId NOTIFY selectedDifficultyIdChanged)
    Q_PROPERTY(QString activeTab READ activeTab WRITE setActiveTab NOTIFY activeTabChanged)
    Q_PROPERTY(QString settingsTab READ settingsTab WRITE setSettingsTab NOTIFY settingsTabChanged)
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY unavailableReasonChanged)
    Q_PROPERTY(QVariantList difficulties READ difficulties NOTIFY difficultiesChanged)
    Q_PROPERTY(bool exportRunning READ exportRunning NOTIFY exportRunningChanged)

    // Output settings and the size estimate.
    Q_PROPERTY(QString outputPath READ outputPath WRITE setOutputPath NOTIFY outputChanged)
    Q_PROPERTY(QString outputFilesNote READ outputFilesNote NOTIFY outputFilesNoteChanged)
    Q_PROPERTY(int outputWidth READ outputWidth NOTIFY outputChanged)
    Q_PROPERTY(int outputHeight READ outputHeight NOTIFY outputChanged)
    Q_PROPERTY(int resolutionIndex READ resolutionIndex WRITE setResolutionIndex NOTIFY outputChanged)
    Q_PROPERTY(QVariantList resolutionOptions READ resolutionOptions CONSTANT)
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY outputChanged)
    Q_PROPERTY(QVariantList fpsOptions READ fpsOptions CONSTANT)
    Q_PROPERTY(int audioBitrateKbps READ audioBitrateKbps WRITE setAudioBitrateKbps NOTIFY outputChanged)
    Q_PROPERTY(QVariantList audioBitrateOptions READ audioBitrateOptions CONSTANT)
    Q_PROPERTY(int outputModeIndex READ outputModeIndex WRITE setOutputModeIndex NOTIFY outputChanged)
    Q_PROPERTY(QVariantList outputModeOptions READ outputModeOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(int rateModeIndex READ rateModeIndex WRITE setRateModeIndex NOTIFY outputChanged)
    Q_PROPERTY(QVariantList rateModeOptions READ rateModeOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(int qualityLevelIndex READ qualityLevelIndex WRITE setQualityLevelIndex NOTIFY outputChanged)
    Q_PROPERTY(QVariantList qualityLevelOptions READ qualityLevelOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(int sizeLimitMb READ sizeLimitMb WRITE setSizeLimitMb NOTIFY outputChanged)
    Q_PROPERTY(int sizeLimitMinMb READ sizeLimitMinMb CONSTANT)
    Q_PROPERTY(int sizeLimitMaxMb READ sizeLimitMaxMb CONSTANT)
    Q_PROPERTY(double videoBitrateMbps READ videoBitrateMbps WRITE setVideoBitrateMbps NOTIFY outputChanged)
    Q_PROPERTY(double videoBitrateMinMbps READ videoBitrateMinMbps CONSTANT)
    Q_PROPERTY(double videoBitrateMaxMbps READ videoBitrateMaxMbps CONSTANT)
    Q_PROPERTY(double estimatedSizeBytes READ estimatedSizeBytes NOTIFY estimateChanged)

    // HUD switches and the intro card switch.
    Q_PROPERTY(bool showObjectStatsHud READ showObjectStatsHud WRITE setShowObjectStatsHud NOTIFY videoChanged)
    Q_PROPERTY(bool showChartInfoHud READ showChartInfoHud WRITE setShowChartInfoHud NOTIFY videoChanged)
    Q_PROPERTY(bool clockCountEnabled READ clockCountEnabled WRITE setClockCountEnabled NOTIFY videoChanged)
    Q_PROPERTY(bool introEnabled READ introEnabled WRITE setIntroEnabled NOTIFY introChanged)
    Q_PROPERTY(int introBackgroundModeIndex READ introBackgroundModeIndex WRITE setIntroBackgroundModeIndex NOTIFY
            introChanged)
    Q_PROPERTY(QString introCustomBackgroundPath READ introCustomBackgroundPath WRITE setIntroCustomBackgroundPath
            NOTIFY introChanged)
    Q_PROPERTY(bool introBlurBackground READ introBlurBackground WRITE setIntroBlurBackground NOTIFY introChanged)
    Q_PROPERTY(int introModeIndex READ introModeIndex WRITE setIntroModeIndex NOTIFY introChanged)
    Q_PROPERTY(bool introCardShadow READ introCardShadow WRITE setIntroCardShadow NOTIFY introChanged)
    Q_PROPERTY(bool introLevelTextRender READ introLevelTextRender WRITE setIntroLevelTextRender NOTIFY introChanged)
    Q_PROPERTY(QString introFontDisplayPath READ introFontDisplayPath WRITE setIntroFontDisplayPath NOTIFY
            introChanged)
    Q_PROPERTY(QString introFontBodyPath READ introFontBodyPath WRITE setIntroFontBodyPath NOTIFY introChanged)
    Q_PROPERTY(bool introPvPreview READ introPvPreview WRITE setIntroPvPreview NOTIFY introChanged)
    Q_PROPERTY(double introPvStartSeconds READ introPvStartSeconds WRITE setIntroPvStartSeconds NOTIFY introChanged)
    Q_PROPERTY(double introPvBrightness READ introPvBrightness WRITE setIntroPvBrightness NOTIFY introChanged)
    Q_PROPERTY(double introPvSegmentSeconds READ introPvSegmentSeconds CONSTANT)
    Q_PROPERTY(double introPvMusicSeconds READ introPvMusicSeconds CONSTANT)
    Q_PROPERTY(bool introPvVideoAvailable READ introPvVideoAvailable NOTIFY introChanged)
    Q_PROPERTY(bool introPvSegmentDragging READ introPvSegmentDragging WRITE setIntroPvSegmentDragging NOTIFY
            introPreviewStateChanged)
    Q_PROPERTY(bool introAuditionLoop READ introAuditionLoop WRITE setIntroAuditionLoop NOTIFY
            introPreviewStateChanged)
    Q_PROPERTY(bool introAuditionPlaying READ introAuditionPlaying NOTIFY introPreviewStateChanged)
    Q_PROPERTY(QVariantList introSoundOptions READ introSoundOptions NOTIFY introSoundOptionsChanged)
    Q_PROPERTY(int introSoundIndex READ introSoundIndex WRITE setIntroSoundIndex NOTIFY introChanged)
    Q_PROPERTY(QString introSoundFileName READ introSoundFileName WRITE setIntroSoundFileName NOTIFY introChanged)
    Q_PROPERTY(QString introSoundLabel READ introSoundLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString introSoundImportLabel READ introSoundImportLabel NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList fontLibraryOptions READ fontLibraryOptions NOTIFY fontLibraryChanged)

    // Range and range playback.
    Q_PROPERTY(double exportStartSeconds READ exportStartSeconds WRITE setExportStartSeconds NOTIFY rangeChanged)
    Q_PROPERTY(double exportEndSeconds READ exportEndSeconds WRITE setExportEndSeconds NOTIFY rangeChanged)
    Q_PROPERTY(double contentDurationSeconds READ contentDurationSeconds NOTIFY rangeChanged)
    Q_PROPERTY(double minimumExportRangeSeconds READ minimumExportRangeSeconds NOTIFY rangeChanged)
    Q_PROPERTY(bool fullRangeExport READ fullRangeExport NOTIFY rangeChanged)
    Q_PROPERTY(bool rangePreviewAvailable READ rangePreviewAvailable NOTIFY rangePlaybackStateChanged)
    Q_PROPERTY(bool rangePlaybackEnabled READ rangePlaybackEnabled WRITE setRangePlaybackEnabled NOTIFY
            rangePlaybackStateChanged)

    // Batch selection.
    Q_PROPERTY(QStringList chartDirectories READ chartDirectories NOTIFY batchChanged)
    Q_PROPERTY(QVariantList batchDifficultyChecks READ batchDifficultyChecks NOTIFY batchChanged)
    Q_PROPERTY(QString batchOutputDirectory READ batchOutputDirectory WRITE setBatchOutputDirectory NOTIFY
            batchChanged)

public:
    ExportSession(ShellNotifications* shell, UiRequestService* uiRequests, JobProgressService* jobProgress,
        PreviewAppearanceState* appearance, ExportEngine* const* engineSlot, PreviewSurface* const* previewSlot,
        QObject* parent = nullptr);

    QObject* uiRequestsObject() const;

    // The page port and the page host's interface.
    void activatePage(int difficultyId) override;
    void deactivatePage() override;
    Q_INVOKABLE void setActiveTab(const QString& tabId) override;
    Q_INVOKABLE void selectDifficulty(int difficultyId) override;
    bool pageSessionActive() const override { return m_pageSessionActive; }
    int selectedDifficultyId() const override { return m_selectedDifficultyId; }
    runtime::IntroTrackInfo introTrackInfo() const override;
    bool introPvSegmentDragging() const override { return m_introPvSegmentDragging; }
    bool introAuditionLoop() const override { return m_introAuditionLoop; }
    bool introPvRestartPending() const override { return m_introPvRestartPending; }
    void setPendingExportRange(double start, double end) override;
    void clearPendingExportRange() override;
    void endPageSession() override { deactivatePage(); }
    void resetForDocument(int difficultyId) override;

    QString activeTab() const { return m_activeTab; }
    QString settingsTab() const { return m_settingsTab; }
    Q_INVOKABLE void setSettingsTab(const QString& tabId);
    QString unavailableReason() const { return m_unavailableReason; }
    QVariantList difficulties() const { return m_difficulties; }
    bool exportRunning() const { return m_exportRunning; }
    Q_INVOKABLE void refreshFromDocument();

    bool isDifficultyAvailable(int difficultyId) const;
    int resolveDifficulty(int requested) const;
    void refreshDifficulties();
    void applyDocument(int difficultyId);
    void syncExportPreview();
    void loadPagePreferences();
    void savePagePreferences();
    void reloadRenderSettings();
    const video_export::VideoExportTask& workingTask() const { return m_task; }

    // Output settings.
    QString outputPath() const { return m_task.outputPath; }
    void setOutputPath(const QString& path);
    // Empty unless files of the asked name exist, so that a single export
    // writes numbered names: then a sentence naming the files it writes.
    QString outputFilesNote() const { return m_outputFilesNote; }
    // Asks the engine again, after the output, the difficulty or the files on disk changed.
    void refreshOutputFilesNote();
    // The file name being typed, not yet committed: the note speaks of it until
    // the field commits (setOutputPath) or an empty draft drops it.
    Q_INVOKABLE void setOutputPathDraft(const QString& text);
    int outputWidth() const { return m_task.outputWidth; }
    int outputHeight() const { return m_task.outputHeight; }
    int resolutionIndex() const { return m_resolutionIndex; }
    void setResolutionIndex(int index);
    static QVariantList resolutionOptions();
    int fps() const { return m_task.fps; }
    // A frame rate beyond what an export takes is ignored.
    void setFps(int fps);
    static QVariantList fpsOptions();
    int audioBitrateKbps() const { return m_task.audioBitrateKbps; }
    void setAudioBitrateKbps(int kbps);
    static QVariantList audioBitrateOptions();
    int outputModeIndex() const { return m_task.outputMode; }
    void setOutputModeIndex(int index);
    static QVariantList outputModeOptions();
    int rateModeIndex() const { return m_task.rateMode; }
    void setRateModeIndex(int index);
    static QVariantList rateModeOptions();
    int qualityLevelIndex() const { return m_task.qualityLevel; }
    void setQualityLevelIndex(int index);
    static QVariantList qualityLevelOptions();
    int sizeLimitMb() const { return m_task.sizeLimitMb; }
    void setSizeLimitMb(int megabytes);
    static int sizeLimitMinMb() { return 5; }
    static int sizeLimitMaxMb() { return 1000; }
    double videoBitrateMbps() const { return m_task.videoBitrateKbps / 1000.0; }
    void setVideoBitrateMbps(double mbps);
    static double videoBitrateMinMbps() { return 0.1; }
    static double videoBitrateMaxMbps() { return 100.0; }
    double estimatedSizeBytes() const;
    Q_INVOKABLE void browseOutputPath();
    video_export::VideoExportTask effectiveTask() const;
    void applyPreviewAppearance(video_export::VideoExportTask* task) const;
    video_export::VideoExportTask exportTask() const;
    void pushPreviewSettings();

    // HUD and intro switches.
    bool showObjectStatsHud() const { return m_task.showObjectStatsHud; }
    void setShowObjectStatsHud(bool show);
    bool showChartInfoHud() const { return m_task.showChartInfoHud; }
    void setShowChartInfoHud(bool show);
    bool clockCountEnabled() const { return m_task.clockCountEnabled; }
    void setClockCountEnabled(bool enabled);
    bool introEnabled() const { return m_task.intro.enabled; }
    void setIntroEnabled(bool enabled);
    void resetIntroAfterExport();
    int introBackgroundModeIndex() const;
    void setIntroBackgroundModeIndex(int index);
    QString introCustomBackgroundPath() const { return m_task.intro.backgroundCustomPath; }
    void setIntroCustomBackgroundPath(const QString& path);
    bool introBlurBackground() const { return m_task.intro.backgroundBlur; }
    void setIntroBlurBackground(bool blur);
    int introModeIndex() const;
    void setIntroModeIndex(int index);
    bool introCardShadow() const { return m_task.intro.cardShadow; }
    void setIntroCardShadow(bool shadow);
    bool introLevelTextRender() const;
    void setIntroLevelTextRender(bool text);
    QString introFontDisplayPath() const { return m_task.intro.fontDisplayPath; }
    void setIntroFontDisplayPath(const QString& path);
    QString introFontBodyPath() const { return m_task.intro.fontBodyPath; }
    void setIntroFontBodyPath(const QString& path);
    bool introPvPreview() const { return m_task.intro.pvPreview; }
    void setIntroPvPreview(bool preview);
    double introPvStartSeconds() const { return m_task.intro.pvPreviewStartSeconds; }
    void setIntroPvStartSeconds(double second);
    double introPvBrightness() const { return m_task.intro.pvPreviewBrightness; }
    void setIntroPvBrightness(double brightness);
    static double introPvSegmentSeconds() { return 8.5; }
    static double introPvMusicSeconds() { return 9.75; }
    bool introPvVideoAvailable() const;
    void setIntroPvSegmentDragging(bool dragging);
    void setIntroAuditionLoop(bool loop);
    bool introAuditionPlaying() const;
    Q_INVOKABLE QString setIntroPvStartText(const QString& text);
    Q_INVOKABLE void noteIntroPvSeek() { m_introPvRestartPending = false; }
    Q_INVOKABLE void toggleIntroAudition();
    Q_INVOKABLE void resetIntroFonts();
    Q_INVOKABLE void browseIntroBackground();
    Q_INVOKABLE void auditionIntroSound();

    // Intro music: "Default", then the audio files of the asset folder "music".
    QVariantList introSoundOptions() const;
    int introSoundIndex() const;
    void setIntroSoundIndex(int index);
    QString introSoundFileName() const { return m_task.introSoundFile; }
    void setIntroSoundFileName(const QString& name);
    static QString introSoundLabel();
    static QString introSoundImportLabel();
    Q_INVOKABLE void refreshIntroSoundOptions();
    Q_INVOKABLE void importIntroSound();
    // Copies the file into the intro music folder under a free name (or takes
    // it in place when it already lies there) and selects it.
    void importIntroSoundFile(const QString& path);
    Q_INVOKABLE void openIntroSoundDirectory();

    // Card fonts of the user's font library, the default entry first; cached.
    QVariantList fontLibraryOptions() const;
    Q_INVOKABLE void importIntroFont();
    void importIntroFontFile(const QString& path);

    // Range.
    double exportStartSeconds() const { return m_task.startSeconds; }
    double exportEndSeconds() const;
    double contentDurationSeconds() const { return m_contentDuration; }
    double minimumExportRangeSeconds() const;
    bool fullRangeExport() const { return m_task.fullRangeExport; }
    bool rangePreviewAvailable() const;
    bool rangePlaybackEnabled() const { return m_rangePlayback; }
    void setExportStartSeconds(double second);
    void setExportEndSeconds(double second);
    void setRangePlaybackEnabled(bool enabled);
    Q_INVOKABLE void setExportRangeSeconds(double start, double end);
    Q_INVOKABLE QString setExportStartText(const QString& text);
    Q_INVOKABLE QString setExportEndText(const QString& text);
    Q_INVOKABLE void setExportStartToCurrentPreview();
    Q_INVOKABLE void setExportEndToCurrentPreview();

    // Batch selection and the start.
    QStringList chartDirectories() const { return m_chartDirectories; }
    QVariantList batchDifficultyChecks() const;
    QString batchOutputDirectory() const { return m_batchOutputDirectory; }
    void setBatchOutputDirectory(const QString& directory);
    Q_INVOKABLE void addChartDirectories();
    // The dropped local folders, as the picked ones are (canonical, each once);
    // anything else is passed over. The number of folders added.
    Q_INVOKABLE int addDroppedChartDirectories(const QList<QUrl>& urls);
    Q_INVOKABLE void removeChartDirectory(int index);
    Q_INVOKABLE void clearChartDirectories();
    Q_INVOKABLE void setBatchDifficultyChecked(int difficultyId, bool checked);
    Q_INVOKABLE void browseBatchOutputDirectory();
    Q_INVOKABLE void startExport();
    Q_INVOKABLE void cancelExport();

signals:
    void pageSessionActiveChanged();
    void introPreviewStateChanged();
    void selectedDifficultyIdChanged();
    void activeTabChanged();
    void settingsTabChanged();
    void unavailableReasonChanged();
    void difficultiesChanged();
    void exportRunningChanged();
    void outputChanged();
    void outputFilesNoteChanged();
    void estimateChanged();
    void localeLabelsChanged();
    void videoChanged();
    void fontLibraryChanged();
    void introChanged();
    void introSoundOptionsChanged();
    void rangeChanged();
    void rangePlaybackStateChanged();
    void playbackRangeRequested(bool enabled, double startSecond, double endSecond);
    void batchChanged();

private:
    ExportEngine* engine() const { return m_engineSlot ? *m_engineSlot : nullptr; }
    PreviewSurface* preview() const { return m_previewSlot ? *m_previewSlot : nullptr; }
    void setUnavailableReason(const QString& reason);
    void switchRangePlaybackOff();
    void dropPendingRange() { m_pendingRange = {}; }
    void storeRateGroup(int rateMode, int qualityLevel, int sizeLimitMb, int videoBitrateKbps);
    // Watches `folder` alone, or nothing when it is empty or no folder.
    void watchOutputFolder(const QString& folder);
    void runBatchExport();
    // Appends the folders among `paths` not listed yet; the number appended.
    int appendChartDirectories(const QStringList& paths);
    // Emits introChanged, saves the page settings when asked, and lets the engine re-read the intro.
    void introEdited(bool save);
    // Forgets the font list and announces it.
    void invalidateFontLibrary();
    // Asks for one file to import; a pick is remembered for its kind and handed to `import`.
    void requestImport(const char* titleId, FileDialogKind kind, const char* filterId,
        void (ExportSession::*import)(const QString&));

    struct PendingRange {
        bool valid = false;
        double start = 0.0;
        double end = 0.0;
    };

    ShellNotifications* m_shell;
    UiRequestService* m_uiRequests;
    JobProgressService* m_jobProgress;
    PreviewAppearanceState* m_appearance;
    ExportEngine* const* m_engineSlot;
    PreviewSurface* const* m_previewSlot;

    bool m_pageSessionActive = false;
    bool m_rangePlayback = false;
    bool m_inEngineCall = false;
    bool m_exportRunning = false;
    bool m_settingsLoaded = false;
    std::int64_t m_generation = 0;
    bool m_batchRunning = false;
    bool m_batchCancelRequested = false;
    int m_selectedDifficultyId = 0;
    QString m_activeTab = QStringLiteral("export");
    QString m_settingsTab = QStringLiteral("output");
    QString m_unavailableReason;
    QVariantList m_difficulties;
    video_export::VideoExportTask m_task;
    QString m_detectedChartType = QStringLiteral("Standard");
    double m_contentDuration = 0.0;
    bool m_introPvSegmentDragging = false;
    bool m_introAuditionLoop = false;
    bool m_introPvRestartPending = true;
    mutable bool m_fontOptionsValid = false;
    mutable QString m_fontOptionsLabel;
    mutable QVariantList m_fontOptions;
    PendingRange m_pendingRange;
    int m_resolutionIndex = 3;
    QStringList m_chartDirectories;
    QList<int> m_batchDifficultyIds;
    QString m_batchOutputDirectory;
    QString m_outputFilesNote;
    // Set while a name is being typed.
    std::optional<QString> m_outputPathDraft;
    // The folder the output goes to, while the page is open: a file appearing
    // there or going away changes the note.
    QFileSystemWatcher* m_outputFolderWatcher = nullptr;
    // The chart and difficulty the range was chosen for: a re-entry of the
    // page for them keeps it.
    QString m_rangeChartPath;
    int m_rangeDifficultyId = 0;
};

// One value of the application's older dialog store under
// "batch_video_export_dialog/<key>", when it names an existing absolute folder.
QString legacyBatchDialogDirectory(const QString& key);

// A typed time of the page: a decimal number of seconds, or "M:SS[:mmm]"
// (full-width colons allowed). False for anything else.
bool parseTypedSeconds(const QString& text, double* seconds);

// The asset folder "music" of the intro sounds, created when missing; empty
// when there is no asset folder or it cannot be created.
QString introMusicDirectory();

// At most 3000 characters, then "\n..."; a surrogate pair is never split.
QString truncateForNotice(const QString& text);

} // namespace vorlane::ui
