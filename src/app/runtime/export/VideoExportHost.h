#pragma once

#include "app/runtime/Session.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/ports/ExportEngine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct TimelineNoteMarker;

class QJsonObject;
class QProcess;
class QThread;

namespace vorlane {
class LocalizedText;
namespace video_export {
struct VideoExportResult;
struct VideoExportSnapshot;
}
} // namespace vorlane

namespace vorlane::media {
struct ChartZipResult;
}

namespace vorlane::runtime {

struct RuntimeContext;
struct RuntimeUiContext;
class ZipPackRun;
struct SyncWorkerAttempt;

// The runtime side of video export. It keeps no export state itself: a
// running export lives in the runtime context's exportWorker.
class VideoExportHost final : public ExportEngine {
public:
    VideoExportHost(Session& session, RuntimeUiContext& uiContext, RuntimeContext& context);
    ~VideoExportHost() override;

    video_export::VideoExportTask buildExportTask(int difficultyId) override;
    void applyPreviewSettings(const video_export::VideoExportTask& task) override;
    bool enterExportPreview(int difficultyId, const video_export::VideoExportTask& task) override;
    void prepareExportPage() override;
    void leaveExportPreview() override;
    void setClockCountEnabled(int difficultyId, bool enabled) override;
    bool startExport(const video_export::VideoExportTask& task, int difficultyId, QString* error) override;
    bool startBatchExport(const video_export::VideoExportTask& task, const QStringList& chartFolders,
        const QList<int>& difficultyIds, const QString& outputFolder, BatchResult* result,
        const BatchCallbacks& callbacks, QString* error) override;
    void cancelExport() override;
    QList<int> difficultyIds() const override;
    QString difficultyChartText(int difficultyId) const override;
    int lastOpenedDifficultyId() const override;
    ValidationOverlayOptions analysisOptions() const override;
    double currentPreviewSecond() const override;
    void refreshIntroPreview() override;
    void setIntroAuditionActive(bool active) override;
    bool isIntroAuditionActive() const override;
    void auditionIntroSound() override;
    OutputFiles plannedOutputFiles(const video_export::VideoExportTask& task, int difficultyId) const override;
    void clearWorkerState() override;
    void onPackAsZip() override;
    bool runCliExport(const app::entry::CliVideoExportOptions& options, QString* outputPath, QString* error,
        QString* detail) override;
    void exportSelectionGif(int difficultyId, double startSecond, double endSecond) override;

    // Export jobs (ExportJob.cpp) --------------------------------------------
    // Fills `out` with the whole job for the difficulty (0 or less: the current
    // one); false with `error` set and `out` untouched when a check fails.
    bool buildExportSnapshot(const video_export::VideoExportTask& task, video_export::VideoExportSnapshot* out,
        QString* error, int difficultyId);
    // The task's output as asked for, in the chart's folder (the working
    // folder for a chart never saved), before numbering.
    QString requestedOutputPath(const video_export::VideoExportTask& task, int difficultyId) const;
    // The task defaults with the session's preview look, chart-review options,
    // tap-on-slide threshold, HUD switches and centre display mode.
    video_export::VideoExportTask taskFromPreviewSettings() const;
    // The open chart's card for the difficulty, with its jacket, enabled.
    IntroTrackInfo introTrackInfoForDifficulty(int difficultyId) const;

    // Batch export (BatchExport.cpp) ------------------------------------------
    // Every listed difficulty of every chart folder, one worker run after the
    // other on this thread. False when the batch did not start (no result
    // record, bad arguments, no output folder), with `error` set when given.
    bool runBatchExport(const video_export::VideoExportTask& task, const QStringList& chartFolders,
        const QList<int>& difficultyIds, const QString& outputFolder, BatchResult* result,
        const BatchCallbacks& callbacks, QString* error);
    // Checks one job against the files in its folder and fills its snapshot;
    // false with `error` set at the first failing check.
    bool buildBatchSnapshot(const QString& chartFolder, int difficultyId, const QString& difficultyShortName,
        const video_export::VideoExportTask& task, const QString& outputFolder,
        video_export::VideoExportSnapshot* out, QString* error);

    // Worker supervision (ExportWorker.cpp) ------------------------------------
    // Starts an export in a worker process (a GIF on a thread of its own) and
    // returns at once; false with `error` set when it could not start.
    bool launchVideoExportWorker(const video_export::VideoExportSnapshot& snapshot, QString* error);
    // Starts this program in worker mode in `process` and writes it the start payload.
    bool startVideoExportWorkerProcess(
        QProcess* process, const video_export::VideoExportSnapshot& snapshot, QString* error, bool disablePbo);
    // {"cmd":"start_export","protocol":1,"snapshot":{...}} on one line.
    static QByteArray buildWorkerStartPayload(const video_export::VideoExportSnapshot& snapshot);
    // Runs one export to its end on the calling thread, with one safe-mode retry
    // after a crash; the pointers may be null and the callbacks empty. On
    // success `outputPath` receives the path the worker wrote the files under.
    bool runVideoExportWorkerSync(const video_export::VideoExportSnapshot& snapshot, bool* canceled, QString* error,
        const std::function<void(int, const QString&)>& progress, const std::function<bool()>& cancelRequested,
        const std::function<void()>& retrying, QString* outputPath = nullptr);
    // One event line of the asynchronous run.
    void handleVideoExportWorkerEvent(const QJsonObject& event);
    // The asynchronous run's reader of the worker's standard output.
    void onWorkerStandardOutput();
    // The end of an attempt of the asynchronous run: the cancelled case, the
    // safe-mode retry, or the outcome notice; then the clear.
    void handleVideoExportWorkerProcessFinished(int exitCode, int exitStatus);
    // Asks the running worker to stop (a GIF thread to end); the kill follows
    // after 500 ms when it is still running.
    void cancelVideoExportWorker();
    // Kills a running worker, waits for a GIF thread and puts every field of
    // the worker state back to its cleared value.
    void clearVideoExportWorkerState();
    // The running export's progress label and percent (below 0: indeterminate);
    // nothing unless the run's progress token is the current one.
    void updateExportProgress(int percent, const LocalizedText& text);
    // A GIF run's end: the clipboard copy, the progress run's end and the toast.
    void finishGifExport(const QString& gifPath, bool success, const LocalizedText& error);
    // Packs into `outputPath` (".zip" added unless present) on the thread pool
    // under the progress overlay; the notice follows on this thread.
    void packChartToZipAtPath(
        const QString& chartText, const QString& chartFilePath, const LocalizedText& title, const QString& outputPath);

    bool auditionClockCount() const { return m_auditionClockCount; }

    // The in-process export the command line runs; tests put a recorder in
    // its place. An empty function restores the export controller's.
    using FullPreviewExport = std::function<video_export::VideoExportResult(const video_export::VideoExportTask&)>;
    void setFullPreviewExport(FullPreviewExport run);

    // Export preview (ExportPreview.cpp) -------------------------------------
    // The common switch into the export preview, showing the task's chart-info texts.
    void enterBlankExportPreview(const video_export::VideoExportTask& task);
    // The count-in clock of a difficulty: the chart's "clock_count" ticks while
    // the clock-count switch is on, at the chart's intro BPM.
    void configureIntroClock(int difficultyId);
    // Puts the difficulty onto the preview, timeline, sound effects and
    // transport, with the hooks that rebuild it when its note text changed by
    // the next start. Nothing without a preview runtime or such a difficulty.
    void installExportPreviewAuditionScene(int difficultyId);
    // Parses the difficulty into the runtime's export timeline; the shifted
    // notes, empty when the chart has no such difficulty.
    QList<TimelineNoteMarker> prepareTimelineNotes(int difficultyId);
    // Ends the scene; nothing unless the scene or the export preview is active.
    void removeExportPreviewAuditionScene();
    // The prepared export timeline holds this difficulty's current note text
    // parsed under the chart's current timing.
    bool hasCurrentAnalysedChart(int difficultyId) const;
    // Probes the track's length when the runtime knows none.
    void ensureTrackDuration();

private:
    void showZipPackResult(const media::ChartZipResult& result, const LocalizedText& title, const QString& path);
    void startGifThread(const video_export::VideoExportSnapshot& snapshot);
    void endExportProgressRun();
    // The synchronous run's line reader over one attempt's local state.
    void readWorkerOutputLines(SyncWorkerAttempt& attempt, const video_export::VideoExportSnapshot& snapshot,
        bool gif, const std::function<void(int, const QString&)>& progress);

    Session& m_session;
    RuntimeUiContext& m_uiContext;
    RuntimeContext& m_context;
    QThread* m_gifThread = nullptr;
    bool m_auditionClockCount = false;
    // Set when the worker state is cleared (closing window, host going): a
    // synchronous run in progress kills its worker at its next pass. Cleared
    // when a batch or a GIF run starts.
    std::atomic<bool> m_stopSynchronousRuns = false;
    FullPreviewExport m_fullPreviewExport;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The running pack; stopped and waited for when the host goes.
    std::shared_ptr<ZipPackRun> m_zipPack;
};

// The archive names one per line, cut after 3000 characters (never inside a
// surrogate pair) with "\n..." behind.
QString zipNoticeDetails(const QStringList& archiveNames);

// The session's builder of the host.
Session::HostFactories::Builder<ExportEngine> videoExportHostBuilder();

} // namespace vorlane::runtime
