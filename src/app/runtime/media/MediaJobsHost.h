#pragma once

#include "app/runtime/media/alignment/VideoAlignment.h"
#include "app/runtime/media/compression/VideoCompression.h"
#include "app/runtime/media/tools/VolumeBalance.h"
#include "app/runtime/playback/ports/MediaJobsShutdown.h"
#include "app/runtime/playback/ports/MediaToolsEngine.h"
#include "app/services/progress/JobProgressService.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "task/LocalizedText.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

class Session;

namespace vorlane::runtime {

struct RuntimeContext;
struct RuntimeUiContext;

// The runtime object behind the media tools: the UI's media tools view model
// starts every tool through the MediaToolsEngine slots. The host refuses to
// start while another job runs, lets the preview release the chart's media
// before a file changes and reloads it afterwards, tracks the tools that run
// on the thread pool, and shows completion notices with an Open Folder action.
// GUI thread only; workers reach it only through cancel flags and queued calls.
class MediaJobsHost : public MediaToolsEngine, public MediaJobsShutdown {
public:
    enum class MediaBlankTarget { Track = 0, BackgroundVideo = 1 };

    // The file names and paths of one prepend target, built afresh by each operation.
    struct MediaBlankFiles {
        QString inputPath; // empty without a chart file path or such a file
        QString inputName;
        QString backupName; // of backupPath
        QString backupPath; // the newest backup, else "%1_bak.%2"; empty when inputPath is
        LocalizedText title;
        bool isTrack = false;
    };

    // The chart a thread-pool job started on.
    struct ChartSnapshot {
        ChartWorkspace* workspace = nullptr;
        ChartWorkspaceState state;
        // Revision, load generation and file path are still those of the start.
        bool isCurrent() const;
    };

    // A thread-pool job's record (compression, alignment): made on first use
    // and reused by every later run of the same tool.
    template <typename Result>
    struct JobRecord {
        QObject context; // receiver of the record's connections and queued reports
        QFutureWatcher<Result> watcher;
        std::shared_ptr<std::atomic_bool> cancelFlag;
        QMetaObject::Connection finishedConnection;
        QMetaObject::Connection cancelRequestedConnection;
        QMetaObject::Connection progressChangedConnection;
        QMetaObject::Connection workspaceChangedConnection;
        QPointer<JobProgressService> progress;
        quint64 progressToken = 0;
        quint64 generation = 0;
        bool running = false;

        void disconnectAll()
        {
            for (QMetaObject::Connection* connection : { &finishedConnection, &cancelRequestedConnection,
                     &progressChangedConnection, &workspaceChangedConnection })
                QObject::disconnect(*connection);
        }
    };

    // What a worker reports, as the GUI thread receives it.
    struct JobReport {
        quint64 generation = 0;
        quint64 token = 0;
        std::shared_ptr<std::atomic_bool> cancelFlag;
        ChartSnapshot snapshot;
        int stage = 0;
        int percent = 0;
    };

    using AlignmentJob = JobRecord<media::VideoAudioAlignmentResult>;
    using CompressionJob = JobRecord<media::VideoCompressionResult>;

    // The running volume balance; its parent is the Session.
    struct VolumeBalanceJob : QObject {
        explicit VolumeBalanceJob(QObject* parent)
            : QObject(parent)
        {
        }
        QFutureWatcher<media::AudioVolumeBalanceResult> watcher;
        std::atomic_bool cancelRequested { false };
        QPointer<JobProgressService> progress;
        quint64 progressToken = 0;
    };

    MediaJobsHost(Session& session, RuntimeUiContext& uiContext, RuntimeContext& runtimeContext,
        ChartWorkspace& workspace);
    ~MediaJobsHost() override;
    MediaJobsHost(const MediaJobsHost&) = delete;
    MediaJobsHost& operator=(const MediaJobsHost&) = delete;

    // MediaToolsEngine
    void balanceAudioVolume() override;
    void convertTrackTo44100Hz() override;
    void compressBackgroundVideo() override;
    void alignBackgroundVideoToTrack() override;
    QVariantMap prependContext(bool isTrack) override;
    QVariantMap detectPrependTiming(bool isTrack) override;
    void restorePrependBackup(bool isTrack) override;
    void applyPrepend(bool isTrack, double beats, double bpm) override;

    // Stops every running job, waits for its worker and closes its progress
    // run; nothing new starts afterwards. Safe to call more than once.
    void stopAllJobs() override;

    // True when a progress run is active (with the "job_progress.busy" toast
    // when a request service exists); the caller stops.
    bool rejectIfBusy();
    // The absolute folder of the current chart file; empty without one.
    QString currentChartFolder() const;
    QString currentChartTrackFile() const;
    // Why the tools that rewrite the background video find none: the file that
    // is there and why it cannot be used, else that none was found.
    LocalizedText missingBackgroundVideoText() const;
    // Stops the preview and makes it let go of every chart media file.
    void prepareMediaFileReplacement();
    // Makes the preview pick up the changed media (the track too when trackChanged).
    void reloadAfterMediaChange(bool trackChanged);
    // An information notice whose Open Folder action opens the folder holding `path`.
    void showMediaOperationCompleteDialog(const LocalizedText& title, const LocalizedText& text, const QString& path);

    // Track conversion to 44100 Hz.
    void onConvertTrackTo44100Hz();
    // Background video compression below 20 MB.
    void onCompressBackgroundVideo();
    // Background video aligned to the track by its sound.
    void onAlignBackgroundVideoToTrack();

    // Blank time in front of the track or the background video.
    QVariantMap prependMediaBlankContext(MediaBlankTarget target);
    // Tempo and beats suggested by the track (also for the video). Decodes the
    // whole track on the GUI thread.
    QVariantMap detectMediaBlankTiming(MediaBlankTarget target);
    void applyMediaBlank(MediaBlankTarget target, double beats, double bpm);
    void restoreMediaBlankBackup(MediaBlankTarget target);
    MediaBlankFiles mediaBlankFiles(MediaBlankTarget target) const;

protected:
    ChartSnapshot captureSnapshot() const;

    // Steps 2 to 6 of a thread-pool job's start: the record (made on first
    // use), a new generation, the progress run, a new cancel flag and the three
    // cancellation watchers; the tool connects `finishedConnection` itself.
    template <typename Result>
    ChartSnapshot beginJobRecord(
        std::unique_ptr<JobRecord<Result>>& record, const LocalizedText& title, const LocalizedText& label);

    // The worker's progress callback for the current run: each report goes as a
    // queued call to the record's context and reaches `handler` there.
    template <typename Result, typename Stage>
    std::function<void(Stage, int)> jobProgressCallback(
        JobRecord<Result>& record, const ChartSnapshot& snapshot, std::function<void(const JobReport&)> handler);

    // True when a report may be shown; a report of another generation, of a
    // stopped run or of a cancelled one is dropped, and one that arrives when
    // the overlay is no longer the run's (or the chart changed) cancels.
    template <typename Result>
    bool acceptJobReport(const JobRecord<Result>& record, const JobReport& report) const;

    // The end of a run in its completion handler: the chart's media reload when
    // the same document is still open (an edit does not count), the overlay is
    // finished (after 100 for a success) while it is the run's, and the record
    // stops running. True when the overlay was the run's.
    template <typename Result>
    bool closeJobRun(JobRecord<Result>& record, quint64 token, const ChartSnapshot& snapshot, bool succeeded,
        const LocalizedText& label);

    // stopAllJobs for one record.
    template <typename Result>
    static void stopJobRecord(JobRecord<Result>* record);

    // The ffmpeg to run; empty after an error notice under `title` when there is none.
    QString ffmpegOrNotice(const LocalizedText& title);

    // No thread-pool job may start: shutting down, no services, an active
    // overlay or a running compression or alignment.
    bool threadPoolJobBlocked() const;

    JobProgressService* jobProgressServiceForJobs() const;
    // Expires with the host; callbacks that may run after it (confirmations) check it first.
    std::weak_ptr<void> lifetime() const { return m_lifetime; }
    Session& session() const { return *m_session; }
    ChartWorkspace& workspace() const { return *m_workspace; }
    bool shuttingDown() const { return m_shuttingDown; }

private:
    void runConvertTrackTo44100Hz(const LocalizedText& title, const QString& trackPath);
    void runCompressBackgroundVideo(const LocalizedText& title, const QString& videoPath);
    void showCompressionProgress(const JobReport& report);
    void finishCompression(quint64 generation, quint64 token, const LocalizedText& title, const QString& videoPath,
        const ChartSnapshot& snapshot);
    void showAlignmentProgress(const JobReport& report, const QString& videoPath);
    void finishAlignment(quint64 generation, quint64 token, const LocalizedText& title, const QString& videoPath,
        const ChartSnapshot& snapshot);
    void runAudioVolumeBalance(const QString& ffmpegPath, const QString& trackPath, const QString& backupPath);
    void finishAudioVolumeBalance(VolumeBalanceJob* job, const ChartWorkspaceState& started);
    // Why a tool that rewrites the input cannot take it, empty when it can: no
    // chart folder, no input, a track name taken by something that is no audio
    // file, an empty file, or (the video) no regular .mp4 file inside the
    // chart folder.
    LocalizedText blankInputProblem(const MediaBlankFiles& files) const;
    // Shows blankInputProblem as a warning under the files' title; true when there was one.
    bool refuseUnusableBlankInput(const MediaBlankFiles& files);

    std::shared_ptr<void> m_lifetime = std::make_shared<int>(0);
    VolumeBalanceJob* m_volumeBalanceJob = nullptr;
    std::unique_ptr<AlignmentJob> m_alignmentJob;
    std::unique_ptr<CompressionJob> m_compressionJob;
    bool m_shuttingDown = false;
    Session* m_session;
    RuntimeUiContext* m_uiContext;
    RuntimeContext* m_runtimeContext;
    ChartWorkspace* m_workspace;
};

// The session's builder for the media jobs host.
std::function<std::unique_ptr<MediaToolsEngine>(Session&, RuntimeUiContext&, RuntimeContext&)> mediaJobsHostBuilder(
    ChartWorkspace& workspace);

// Template members ---------------------------------------------------------------

template <typename Result>
MediaJobsHost::ChartSnapshot MediaJobsHost::beginJobRecord(
    std::unique_ptr<JobRecord<Result>>& record, const LocalizedText& title, const LocalizedText& label)
{
    if (!record)
        record = std::make_unique<JobRecord<Result>>();
    JobRecord<Result>& run = *record;
    JobProgressService* service = run.progress = jobProgressServiceForJobs();
    ++run.generation;
    run.progressToken = service->begin(title, label, true, JobProgressService::Generic, JobProgressService::Dialog);
    run.running = true;
    run.cancelFlag = std::make_shared<std::atomic_bool>(false);
    const ChartSnapshot snapshot = captureSnapshot();

    const std::shared_ptr<std::atomic_bool> flag = run.cancelFlag;
    const quint64 token = run.progressToken;
    const QPointer<JobProgressService> guarded(service);
    run.disconnectAll();
    run.workspaceChangedConnection
        = QObject::connect(m_workspace, &ChartWorkspace::changed, &run.context, [guarded, token, flag, snapshot] {
              if (snapshot.isCurrent())
                  return;
              flag->store(true);
              if (guarded && guarded->token() == token)
                  guarded->requestCancel();
          });
    run.cancelRequestedConnection = QObject::connect(service, &JobProgressService::cancellationRequested, &run.context,
        [token, flag](qulonglong cancelled) {
            if (cancelled == token)
                flag->store(true);
        });
    run.progressChangedConnection
        = QObject::connect(service, &JobProgressService::changed, &run.context, [guarded, token, flag] {
              if (!guarded || !guarded->active() || guarded->token() != token || guarded->cancelRequested())
                  flag->store(true);
          });
    return snapshot;
}

template <typename Result, typename Stage>
std::function<void(Stage, int)> MediaJobsHost::jobProgressCallback(
    JobRecord<Result>& record, const ChartSnapshot& snapshot, std::function<void(const JobReport&)> handler)
{
    JobReport base;
    base.generation = record.generation;
    base.token = record.progressToken;
    base.cancelFlag = record.cancelFlag;
    base.snapshot = snapshot;
    // The record (and its context) lives as long as the host, which waits for
    // every worker before it goes.
    QObject* context = &record.context;
    return [context, base, handler = std::move(handler)](Stage stage, int percent) {
        JobReport report = base;
        report.stage = static_cast<int>(stage);
        report.percent = percent;
        QMetaObject::invokeMethod(context, [handler, report] { handler(report); }, Qt::QueuedConnection);
    };
}

template <typename Result>
bool MediaJobsHost::acceptJobReport(const JobRecord<Result>& record, const JobReport& report) const
{
    if (m_shuttingDown || report.generation != record.generation || !record.running
        || (report.cancelFlag && report.cancelFlag->load()))
        return false;
    const JobProgressService* service = record.progress;
    if (service && service->active() && service->token() == report.token && report.snapshot.isCurrent())
        return true;
    if (report.cancelFlag)
        report.cancelFlag->store(true);
    return false;
}

template <typename Result>
bool MediaJobsHost::closeJobRun(
    JobRecord<Result>& record, quint64 token, const ChartSnapshot& snapshot, bool succeeded, const LocalizedText& label)
{
    JobProgressService* progress = record.progress;
    const bool ours = progress && progress->active() && progress->token() == token;
    const ChartWorkspaceState now = m_workspace->state();
    if (now.generation == snapshot.state.generation && now.filePath == snapshot.state.filePath)
        reloadAfterMediaChange(false);
    if (ours) {
        if (succeeded)
            progress->setProgress(100, label);
        progress->finish(token);
    }
    record.running = false;
    return ours;
}

template <typename Result>
void MediaJobsHost::stopJobRecord(JobRecord<Result>* record)
{
    if (!record)
        return;
    record->disconnectAll();
    if (record->cancelFlag)
        record->cancelFlag->store(true);
    record->watcher.waitForFinished();
    record->running = false;
    if (record->progress && record->progress->token() == record->progressToken)
        record->progress->finish(record->progressToken);
}

} // namespace vorlane::runtime
