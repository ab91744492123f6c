#pragma once

#include <QList>
#include <QString>

namespace vorlane {
namespace video_export {
struct VideoExportTask;
}
namespace runtime {
struct ValidationOverlayOptions;
}

// Video export operations offered to the UI.
class ExportEngine {
public:
    struct BatchItem;
    struct BatchOptions;
    struct BatchCallbacks;
    struct BatchResult;

    virtual ~ExportEngine() = default;

    // A difficulty id of 0 or less means the current one.
    virtual video_export::VideoExportTask buildExportSettings(int difficultyId) = 0;
    virtual void applyExportRenderSettings(const video_export::VideoExportTask& task) = 0;
    virtual bool enterExportPreview(int difficultyId, const video_export::VideoExportTask& task) = 0;
    virtual void resetExportPreview() = 0;
    virtual void exitExportPreview() = 0;
    virtual double syncExportAudition(int difficultyId, double value) = 0;
    // Refused with "job_progress.busy" while a foreground job runs.
    virtual bool startVideoExport(const video_export::VideoExportTask& settings, int difficultyId, QString* error) = 0;
    virtual bool runBatchExport(const video_export::VideoExportTask& settings, const QList<BatchItem>& items,
        const BatchCallbacks& callbacks, const BatchOptions& options, QString* error, BatchResult* result)
        = 0;
    virtual void cancelVideoExportWorker() = 0;
    // Closing the shell: waits for a running export worker and clears its process.
    virtual void clearWorkerState() = 0;
    virtual QList<int> difficultyIds() const = 0;
    virtual QString difficultyChartText(int difficultyId) const = 0;
    virtual int lastOpenedDifficulty() const = 0;
    virtual runtime::ValidationOverlayOptions muriOptions() const = 0;
    virtual double currentPlaybackSecond() const = 0;
    virtual void refreshExportIntroState() = 0;
    virtual void applyIntroTrackRequest(int request) = 0;
    virtual int introLoopMode() const = 0;
    virtual void playTrackStartCue() = 0;
};

} // namespace vorlane
