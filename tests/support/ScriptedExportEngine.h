/*
 * Callers fill the public map, code under test asks for tasks through the ExportEngine interface,
 * and the number of requests is counted. The other overrides do no work and give back false, zero
 * or empty values, so a caller meets an engine whose exports do not start.
 */
#pragma once

// An export engine that hands out the export task a test or benchmark put in
// for each difficulty id, and does nothing else.

#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "export/video_export/VideoExportTask.h"

#include <QMap>

namespace vorlane::test {

class ScriptedExportEngine : public ExportEngine {
public:
    // Difficulty id -> task; the caller may swap the chart behind it.
    QMap<int, video_export::VideoExportTask> tasks;
    // Counts requests, not distinct ids: asking twice for the same difficulty adds two, and an id
    // without a task adds one as well.
    int builds = 0;

    video_export::VideoExportTask buildExportTask(int difficultyId) override
    {
        ++builds;
        // value() hands back a default-made task for an unknown id and does not insert it, so a
        // failed lookup leaves difficultyIds() as it was.
        return tasks.value(difficultyId);
    }
    // QMap keeps its keys sorted, so the ids come in ascending order whatever order they were put
    // in.
    QList<int> difficultyIds() const override { return tasks.keys(); }

    void applyPreviewSettings(const video_export::VideoExportTask&) override {}
    bool enterExportPreview(int, const video_export::VideoExportTask&) override { return false; }
    void prepareExportPage() override {}
    void leaveExportPreview() override {}
    void setClockCountEnabled(int, bool) override {}
    // The QString behind the pointer is not written, so after the false a caller still finds there
    // what it held before.
    bool startExport(const video_export::VideoExportTask&, int, QString*) override { return false; }
    bool startBatchExport(const video_export::VideoExportTask&, const QStringList&, const QList<int>&,
        const QString&, BatchResult*, const BatchCallbacks&, QString*) override
    {
        return false;
    }
    void cancelExport() override {}
    OutputFiles plannedOutputFiles(const video_export::VideoExportTask&, int) const override { return {}; }
    QString difficultyChartText(int) const override { return {}; }
    int lastOpenedDifficultyId() const override { return 0; }
    runtime::ValidationOverlayOptions analysisOptions() const override { return {}; }
    double currentPreviewSecond() const override { return 0.0; }
    void refreshIntroPreview() override {}
    void setIntroAuditionActive(bool) override {}
    bool isIntroAuditionActive() const override { return false; }
    void auditionIntroSound() override {}
    void clearWorkerState() override {}
    void onPackAsZip() override {}
    bool runCliExport(const app::entry::CliVideoExportOptions&, QString*, QString*, QString*) override
    {
        return false;
    }
    void exportSelectionGif(int, double, double) override {}
};

} // namespace vorlane::test
