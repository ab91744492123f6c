/*
 * Provides inert implementations of the runtime's ports that write a shared log of when each one
 * is built, deleted and, for some export calls, used. Each fake holds a RecordedHost member, so
 * its construction and destruction reach the HostRecorder without code in the fake itself. Every
 * log entry also reads the service container, which shows how host lifetime and slot assignment
 * interleave. The recorder and the container it points to must therefore outlive every fake. Port
 * methods otherwise return fixed values and discard their input, apart from a few that count
 * calls, list them or run a callback at once.
 */
#pragma once

#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/runtime/playback/ports/MediaToolsEngine.h"
#include "app/runtime/playback/PlaybackDocumentPort.h"
#include "app/runtime/playback/PlaybackValidationPort.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/runtime/playback/TimelineSurface.h"
#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/services/ApplicationServices.h"
#include "audio/bass/PreviewAudioSettings.h"
#include "export/video_export/VideoExportTask.h"

#include <QStringList>

#include <functional>

// Records what happens to the hosts a session builds: each entry names the
// event and which port slots of the container were set at that moment.
struct HostRecorder {
    // Must point at a live container before the first host is built, because every recorded event
    // dereferences it.
    vorlane::ApplicationServices* services = nullptr;
    QStringList events;
    // Lives on the recorder rather than the export host, so the total stays readable after that
    // host is deleted and adds up across several hosts.
    int cancelledExports = 0;
    std::function<void()> onClearExportWorker; // runs when the export host clears its worker

    // Builds a comma-separated list of the labels whose slots are non-null, read afresh on each
    // call. With only the export engine and the timeline surface set it gives "export,timeline";
    // with nothing set it gives an empty string.
    QString slotState() const
    {
        const vorlane::ApplicationServices& s = *services;
        QStringList set;
        // The row order fixes the order of labels in every entry, whatever order the slots were
        // filled in, so reordering or renaming a row changes the text of recorded events. The
        // pointers are held as void because only their being null or not matters. There is no row
        // for validation, so that host shows up in event names but not in the bracketed list.
        const std::pair<const char*, const void*> table[] = {
            { "export", s.exportEngine },
            { "router", s.editorPageRouter },
            { "media", s.mediaToolsEngine },
            { "latency", s.latencyEngine },
            { "timeline", s.timelineSurface },
            { "preview", s.previewSurface },
            { "control", s.playbackControl },
            { "authority", s.playbackStateAuthority },
            { "preferences", s.preferencesStore },
            { "document", s.documentBridge },
            { "exportPage", s.exportSessionObject },
        };
        for (const auto& [name, pointer] : table) {
            if (pointer != nullptr)
                set.append(QLatin1String(name));
        }
        return set.join(u',');
    }
    // The slots are read during this call, so an entry shows the container as it was then, not as
    // it ends up. Building the media host while only the export slot is set appends "build media
    // [export]"; with no slot set the brackets are empty.
    void record(const QString& event) { events.append(event + QStringLiteral(" [") + slotState() + u']'); }
};

// Ties a pair of log entries to the lifetime of the object that holds it as a member. It should be
// constructed in place: a copy would log a second delete with no matching build.
struct RecordedHost {
    // Held by reference and used again in the destructor, so the recorder has to outlive the host.
    HostRecorder& recorder;
    QString name;
    RecordedHost(HostRecorder& r, QString n)
        : recorder(r)
        , name(std::move(n))
    {
        // Uses the member because the parameter has already been moved from. This runs while the
        // enclosing fake is still being constructed, so a slot that is assigned from the finished
        // object cannot yet show it in this entry.
        recorder.record(QStringLiteral("build ") + name);
    }
    // The bracketed list tells whether the host's slot was cleared before or after deletion: if
    // its label is still there, the container still held a non-null pointer at this moment.
    ~RecordedHost() { recorder.record(QStringLiteral("delete ") + name); }
};

// One object implements three interfaces, so a single build and a single delete entry cover it,
// even when both the document and router slots point at it.
struct FakeDocumentHost final : vorlane::DocumentBridge, vorlane::EditorPageRouter, vorlane::PlaybackDocumentPort {
    RecordedHost host;
    // Counts calls to notifyWorkspaceChanged, each of which reports success.
    int syncs = 0;
    explicit FakeDocumentHost(HostRecorder& r)
        : host(r, QStringLiteral("document"))
    {
    }

    QString documentText() const override { return {}; }
    QString currentFilePath() const override { return {}; }
    int currentDifficultyId() const override { return 0; }
    bool notifyWorkspaceChanged() override
    {
        ++syncs;
        return true;
    }
    QVariantList recentDocuments() override { return {}; }
    void addRecentDocument(const QString&) override { }
    void removeRecentDocument(const QString&) override { }
    QVariantList backupDocuments() override { return {}; }
    void restoreBackup(const QString&) override { }
    vorlane::NormalizeOptions normalizeOptions() const override { return {}; }
    void setNormalizeOptions(const vorlane::NormalizeOptions&) override { }
    bool navigateToSourcePosition(int, int, int, int, bool, bool, bool) override { return false; }
    // This handler and the two below are dropped, so nothing passed in here is ever called back by
    // the fake.
    void setSaveAsHandler(SaveAsHandler) override { }
    void setChartTextHandler(ChartTextHandler) override { }
    void setLeavePromptHandler(LeavePromptHandler) override { }
    // Agrees to leave at once, inside the call, so the caller's continuation has run before this
    // returns. The callback must not be empty, since invoking an empty std::function throws.
    void requestLeaveDocument(std::function<void(bool)> callback) override { callback(true); }
    bool applyDocumentDesignerSlots(const QList<QPair<int, QString>>&, bool, const QString&) override { return false; }
    void syncUnifiedDesignerPreference(int) override { }

    bool hasCurrentDifficultyChart() const override { return false; }
    bool isDifficultyPageActive() const override { return false; }
    // Refuses for every difficulty, in line with the two queries above, while the metadata,
    // latency and export pages below report that they opened.
    bool ensureDifficultyPageActive(int) override { return false; }
    bool activateMetadataPage() override { return true; }
    bool openLatencyPage() override { return true; }
    bool openExportPage() override { return true; }
    bool leaveOverlayPage() override { return false; }
    bool clearEditorPresentation() override { return true; }
    void packAsZip() override { }
    void requestPreferences() override { }
    // Like requestLeaveDocument, answers yes synchronously and needs a non-empty callback.
    void requestShellClose(std::function<void(bool)> callback) override { callback(true); }

    void refreshDirtyState() override { }
    quint64 appliedWorkspaceRevision() const override { return 0; }
};

// Only its build and delete are logged; the media operations leave no trace in the recorder.
struct FakeMediaJobsHost final : vorlane::MediaToolsEngine {
    RecordedHost host;
    explicit FakeMediaJobsHost(HostRecorder& r)
        : host(r, QStringLiteral("media"))
    {
    }
    void balanceAudioVolume() override { }
    void convertTrackTo44100Hz() override { }
    void compressBackgroundVideo() override { }
    void alignBackgroundVideoToTrack() override { }
    QVariantMap prependContext(bool) override { return {}; }
    QVariantMap detectPrependTiming(bool) override { return {}; }
    void restorePrependBackup(bool) override { }
    void applyPrepend(bool, double, double) override { }
};

// Adds events of its own to the shared log beyond build and delete, so the order of worker
// clearing and export requests can be compared with the lifetimes of other hosts.
struct FakeVideoExportHost final : vorlane::ExportEngine {
    RecordedHost host;
    explicit FakeVideoExportHost(HostRecorder& r)
        : host(r, QStringLiteral("export"))
    {
    }
    vorlane::video_export::VideoExportTask buildExportTask(int) override { return {}; }
    void applyPreviewSettings(const vorlane::video_export::VideoExportTask&) override { }
    bool enterExportPreview(int, const vorlane::video_export::VideoExportTask&) override { return false; }
    void prepareExportPage() override { }
    void leaveExportPreview() override { }
    void setClockCountEnabled(int, bool) override { }
    // Reports failure without writing to the error string, so the caller's text keeps whatever it
    // held before. The batch variant below likewise leaves its result and error untouched and runs
    // none of its callbacks.
    bool startExport(const vorlane::video_export::VideoExportTask&, int, QString*) override { return false; }
    bool startBatchExport(const vorlane::video_export::VideoExportTask&, const QStringList&, const QList<int>&,
        const QString&, BatchResult*, const BatchCallbacks&, QString*) override
    {
        return false;
    }
    // Raises the counter only and adds no event, so a cancel does not appear in the log's
    // sequence.
    void cancelExport() override { ++host.recorder.cancelledExports; }
    OutputFiles plannedOutputFiles(const vorlane::video_export::VideoExportTask&, int) const override { return {}; }
    QList<int> difficultyIds() const override { return {}; }
    QString difficultyChartText(int) const override { return {}; }
    int lastOpenedDifficultyId() const override { return 0; }
    vorlane::runtime::ValidationOverlayOptions analysisOptions() const override { return {}; }
    double currentPreviewSecond() const override { return 0.0; }
    void refreshIntroPreview() override { }
    void setIntroAuditionActive(bool) override { }
    bool isIntroAuditionActive() const override { return false; }
    void auditionIntroSound() override { }
    void clearWorkerState() override
    {
        // Recorded before the hook runs, so the entry shows the slots as they were on entry and
        // anything the hook records comes after it.
        host.recorder.record(QStringLiteral("clear export worker"));
        // The hook is optional; calling it while unset would throw.
        if (host.recorder.onClearExportWorker)
            host.recorder.onClearExportWorker();
    }
    void onPackAsZip() override { host.recorder.record(QStringLiteral("pack as zip")); }
    // Logs the request and returns false, leaving all three output strings unwritten.
    bool runCliExport(const vorlane::app::entry::CliVideoExportOptions&, QString*, QString*, QString*) override
    {
        host.recorder.record(QStringLiteral("command-line export"));
        return false;
    }
    // Puts the arguments in the event text, so difficulty 3 from 1.5 to 2.0 is logged as
    // "selection gif 3 1.5 2" followed by the slot list. Whole seconds lose their decimal part in
    // this format.
    void exportSelectionGif(int difficultyId, double startSecond, double endSecond) override
    {
        host.recorder.record(QStringLiteral("selection gif %1 %2 %3").arg(difficultyId).arg(startSecond).arg(endSecond));
    }
};

struct FakeValidationHost final : vorlane::PlaybackValidationPort {
    RecordedHost host;
    // Kept on the host, not the recorder, so it must be read before the host is deleted. Entries
    // are bare method names: arguments and slot state are left out, and setMuriHandRadiusPx(40)
    // followed by clearMuriResult() gives just those two names.
    QStringList calls; // the port's operations in the order they were called
    explicit FakeValidationHost(HostRecorder& r)
        : host(r, QStringLiteral("validation"))
    {
    }
    void setMuriCheckEnabled(int, bool) override { calls << QStringLiteral("setMuriCheckEnabled"); }
    void setMuriTapOnSlideThresholdMs(int) override { calls << QStringLiteral("setMuriTapOnSlideThresholdMs"); }
    void setMuriHandRadiusPx(int) override { calls << QStringLiteral("setMuriHandRadiusPx"); }
    void clearMuriResult() override { calls << QStringLiteral("clearMuriResult"); }
    void clearValidationMessages() override { calls << QStringLiteral("clearValidationMessages"); }
    void publishValidationMarkers() override { calls << QStringLiteral("publishValidationMarkers"); }
    void flushPendingValidation() override { calls << QStringLiteral("flushPendingValidation"); }
    void notifyValidationChanged() override { calls << QStringLiteral("notifyValidationChanged"); }
    void applyAnalysisOptions() override { calls << QStringLiteral("applyAnalysisOptions"); }
};

// Setters store nothing, so after setDocumentBpm(120) the tempo still reads 0.0; code that divides
// by it has to cope with zero.
struct FakeLatencySandbox final : vorlane::LatencyEngine {
    RecordedHost host;
    explicit FakeLatencySandbox(HostRecorder& r)
        : host(r, QStringLiteral("latency"))
    {
    }
    double documentBpm() const override { return 0.0; }
    double documentOffsetSeconds() const override { return 0.0; }
    int documentClockCount() const override { return 0; }
    quint64 documentGeneration() const override { return 0; }
    QString trackPath() const override { return {}; }
    void setDocumentBpm(double) override { }
    void setDocumentOffsetSeconds(double) override { }
    void setDocumentClockCount(int) override { }
    QObject* asObject() override { return nullptr; }
    void stopPreviewIfActive() override { }
};

struct FakeTimelineHost final : vorlane::TimelineSurface {
    RecordedHost host;
    // Keeps the value given at construction so that one timeline host can be told from another; no
    // method here reads or changes it.
    quint64 epoch;
    FakeTimelineHost(HostRecorder& r, quint64 e)
        : host(r, QStringLiteral("timeline"))
        , epoch(e)
    {
    }
    // Returns a default-constructed token that does not depend on epoch. The overloads that take a
    // token ignore it, so they behave the same as those without one.
    vorlane::TimelineCommandToken issueCommandToken() override { return {}; }
    QObject* stateBridge() const override { return nullptr; }
    void surfaceReady(const vorlane::TimelineCommandToken&) override { }
    void surfaceReady() override { }
    void headerNavigate(const vorlane::TimelineCommandToken&, double) override { }
    void headerNavigate(double) override { }
    void centerNavigate(const vorlane::TimelineCommandToken&, double) override { }
    void centerNavigate(double) override { }
    void wheelNavigate(const vorlane::TimelineCommandToken&, double) override { }
    void wheelNavigate(double) override { }
    void dragStarted(const vorlane::TimelineCommandToken&) override { }
    void dragStarted() override { }
    void dragFinished(const vorlane::TimelineCommandToken&, double) override { }
    void dragFinished(double) override { }
    void userInteractionStarted(const vorlane::TimelineCommandToken&) override { }
    void userInteractionStarted() override { }
    void followPreviewToggled(const vorlane::TimelineCommandToken&, bool) override { }
    void followPreviewToggled(bool) override { }
    QString bottomPanelTabId() const override { return {}; }
    void selectBottomPanelTab(const vorlane::TimelineCommandToken&, const QString&) override { }
    void selectBottomPanelTab(const QString&) override { }
    bool hasBottomPanelTabs() const override { return false; }
    bool isTimelineTabAvailable() const override { return false; }
    bool isMuriTabAvailable() const override { return false; }
    bool isValidationTabAvailable() const override { return false; }
    bool ignoreMuriIssuePrompts() const override { return false; }
};

struct FakePreviewHost final : vorlane::PreviewSurface {
    RecordedHost host;
    // The logged name is "previewHost" while the slot label is "preview", so the host's own events
    // and the state of the slot stay distinct in the text.
    explicit FakePreviewHost(HostRecorder& r)
        : host(r, QStringLiteral("previewHost"))
    {
    }
    bool isPlaying() const override { return false; }
    int transportState() const override { return 0; }
    double positionSecond() const override { return 0.0; }
    double durationSecond() const override { return 0.0; }
    double lowerBoundSecond() const override { return 0.0; }
    // The rate agrees with the "1x" label below, and the aspect ratio is also 1.0, so both can be
    // used as divisors, unlike the zero position and duration.
    double playbackRate() const override { return 1.0; }
    QString playbackRateLabel() const override { return QStringLiteral("1x"); }
    QObject* previewRuntime() const override { return nullptr; }
    QObject* stageMediaHost() const override { return nullptr; }
    double canvasAspectRatio() const override { return 1.0; }
    QStringList objectStatistics() const override { return {}; }
    int muriRenderMode() const override { return 0; }
    // Neither this nor cycling changes the mode, which keeps reading 0.
    void setMuriRenderMode(int) override { }
    void cycleMuriRenderMode() override { }
    int muriTapOnSlideThresholdMs() const override { return 0; }
    void setMuriTapOnSlideThresholdMs(int) override { }
    int muriHandRadiusPx() const override { return 0; }
    void setMuriHandRadiusPx(int) override { }
    QStringList availableSkinNames() const override { return {}; }
    // Echoes the name it is given, as outlineDisplayName does for files, so a display name always
    // equals its key.
    QString skinDisplayName(const QString& name) const override { return name; }
    QString previewSkinDirectory() const override { return {}; }
    QString skinRootDirectory() const override { return {}; }
    QString outlineDirectory() const override { return {}; }
    QStringList outlineFileNames() const override { return {}; }
    QString outlineDisplayName(const QString& file) const override { return file; }
    QString customOutlineFileName() const override { return {}; }
    void setOutlineVariant(int, bool, bool) override { }
    void setCustomOutlineFile(const QString&, bool) override { }
    QVariantMap previewRenderSettings() const override { return {}; }
    void applyPreviewRenderSetting(const QString&, const QVariant&) override { }
    void reloadHudFonts() override { }
    void releaseStageMediaForFileReplace() override { }
    void reloadStageMedia() override { }
    void applyPreviewAudioLevels() override { }
    // Adds no event; in the log, the end of the preview host is seen only through its delete
    // entry.
    void shutdownPreview() override { }
    PreviewAudioSettings previewAudioSettings() const override { return {}; }
    void setPreviewAudioSettings(const PreviewAudioSettings&) override { }
    void saveAudioSettingsAsDefault() override { }
    void restoreDefaultAudioSettings() override { }
};
