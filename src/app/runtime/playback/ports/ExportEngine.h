#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace vorlane {
namespace app::entry {
struct CliVideoExportOptions;
}
namespace video_export {
struct VideoExportTask;
}
namespace runtime {
struct ValidationOverlayOptions;
}

// Video export operations offered to the export page. GUI thread only.
class ExportEngine {
public:
    // Filled by startBatchExport, cleared at its start.
    struct BatchResult {
        bool cancelled = false;
        std::int32_t succeeded = 0;
        QStringList failures; // one line per failed chart or export
        QStringList outputFiles; // file names without folder
    };
    // Each member may be empty.
    struct BatchCallbacks {
        std::function<void(int percent, const QString& text)> progress;
        std::function<bool()> cancelRequested; // true stops the batch
        std::function<void()> retrying; // before a crashed export is retried in safe mode
    };

    // What one export writes: the file paths, the MP4 before the WAV, and
    // whether they are numbered because files of the asked name exist.
    struct OutputFiles {
        QStringList paths;
        bool numbered = false;
    };

    virtual ~ExportEngine() = default;

    // A difficulty id of 0 or less means the current one.
    virtual video_export::VideoExportTask buildExportTask(int difficultyId) = 0;
    virtual void applyPreviewSettings(const video_export::VideoExportTask& task) = 0;
    virtual bool enterExportPreview(int difficultyId, const video_export::VideoExportTask& task) = 0;
    virtual void prepareExportPage() = 0;
    virtual void leaveExportPreview() = 0;
    virtual void setClockCountEnabled(int difficultyId, bool enabled) = 0;
    // Refused with "job_progress.busy" while a foreground job runs.
    virtual bool startExport(const video_export::VideoExportTask& task, int difficultyId, QString* error) = 0;
    // Blocks until every listed difficulty of every chart folder is exported.
    virtual bool startBatchExport(const video_export::VideoExportTask& task, const QStringList& chartFolders,
        const QList<int>& difficultyIds, const QString& outputFolder, BatchResult* result,
        const BatchCallbacks& callbacks, QString* error)
        = 0;
    virtual void cancelExport() = 0;
    // Difficulty indexes of the open chart, ascending.
    virtual QList<int> difficultyIds() const = 0;
    // Empty when the chart has no such difficulty.
    virtual QString difficultyChartText(int difficultyId) const = 0;
    virtual int lastOpenedDifficultyId() const = 0;
    virtual runtime::ValidationOverlayOptions analysisOptions() const = 0;
    virtual double currentPreviewSecond() const = 0;
    virtual void refreshIntroPreview() = 0;
    virtual void setIntroAuditionActive(bool active) = 0;
    virtual bool isIntroAuditionActive() const = 0;
    // Plays the intro's "track_start" sound once while the preview is not playing.
    virtual void auditionIntroSound() = 0;
    // The files a single export of `task` for the difficulty (0 or less: the
    // current one) would write now; none without a saved chart or the difficulty.
    virtual OutputFiles plannedOutputFiles(const video_export::VideoExportTask& task, int difficultyId) const = 0;

    // Called by the runtime only.
    // Closing the shell: stops a running export worker and forgets its run.
    virtual void clearWorkerState() = 0;
    // Packs the open chart with its media into a zip archive the user picks.
    virtual void onPackAsZip() = 0;
    // The command line's export of one difficulty, synchronously on the calling
    // thread; the out texts may be null and are cleared first.
    virtual bool runCliExport(const app::entry::CliVideoExportOptions& options, QString* outputPath, QString* error,
        QString* detail)
        = 0;
    // Renders the chart seconds of the difficulty's range as a GIF and puts it on
    // the clipboard; reports through toasts only.
    virtual void exportSelectionGif(int difficultyId, double startSecond, double endSecond) = 0;
};

} // namespace vorlane
