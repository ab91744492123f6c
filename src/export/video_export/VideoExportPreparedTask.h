#pragma once

#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "export/video_export/ExportRatePlan.h"
#include "export/video_export/VideoExportTask.h"
#include "export/video_export/audio/ExportAudioRenderPlan.h"
#include "export/video_export/encode/EncoderArguments.h"
#include "export/video_export/encode/ExportEnvironmentOverrides.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QSurfaceFormat>

#include <cstdint>
#include <memory>

class QTemporaryDir;

namespace vorlane::video_export {

class ActiveExportDirGuard;
class ExportRenderContext;
class VideoExportAudioBackend;
struct RawPipePump;

// One video or WAV export run, stage by stage: validation, ffmpeg, the
// soundtrack plan and mix, the rate plan, the raw pipe and the encoder, the
// offscreen renderer, the frames, the encode's end, the fast-start remux, the
// WAV and the promotion of the staged outputs. What a run creates it releases
// in the reverse order on every outcome, so no working file outlives it.
class VideoExportPreparedTask {
public:
    VideoExportPreparedTask(const VideoExportTask& task, const ExportProgressCallback& progress);
    ~VideoExportPreparedTask();
    VideoExportPreparedTask(const VideoExportPreparedTask&) = delete;
    VideoExportPreparedTask& operator=(const VideoExportPreparedTask&) = delete;

    // Runs once; not for GIF tasks.
    VideoExportResult run();

private:
    bool validate();
    bool prepareSoundtrack();
    bool finishWavOnly();
    bool prepareEncoder();
    bool startEncoder();
    bool encodeFrames();
    bool remux();
    bool promoteAndSummarise();

    bool fail(const QString& error, const QString& cause, const QString& event, const QString& eventDetail);
    bool canceledAt(int percent, const QString& text, const QString& stage);
    void killProcess(QProcess* process);
    void removeStage(const QString& path);
    void copyIntroSound();
    void logRatePlan(const ExportRatePlanInput& input);
    void decideReadback();
    QStringList encodeArguments() const;
    void logExportFiles();
    // Moves the staged files onto free final names; fails the run when it cannot.
    bool promoteOutputs();

    bool videoWanted() const;
    bool wavWanted() const;

    const VideoExportTask& m_task;
    ExportProgressCallback m_progress;
    VideoExportResult m_result;
    ExportEnvironmentOverrides m_overrides;
    QElapsedTimer m_elapsed;

    QString m_ffmpegPath;
    QString m_ffprobePath;
    ExportAudioRenderPlan m_plan;
    ExportTimeline m_timeline;
    AnalysisOverlayData m_windowAnalysis;
    int m_width = 1;
    int m_height = 1;
    int m_frameCount = 0;
    QString m_stageMedia;
    bool m_mediaIsImage = false;
    QString m_track;

    std::unique_ptr<QTemporaryDir> m_taskDir;
    std::unique_ptr<ActiveExportDirGuard> m_taskDirGuard;
    ExportRatePlanInput m_rateInput;
    ExportRatePlan m_ratePlan;
    QString m_finalVideo;
    QString m_finalWav;
    QString m_remuxStage;
    QString m_wavStage;
    QString m_encodeTemp;
    QString m_mixedWav;
    QString m_encodedAudio;
    QString m_introSound;
    double m_introVolume = 1.0;

    std::unique_ptr<VideoExportAudioBackend> m_audioBackend;
    std::unique_ptr<RawPipePump> m_pump;
    EncoderSelection m_selection;
    int m_filterThreads = 1;
    int m_encoderThreads = 1;
    std::unique_ptr<ExportRenderContext> m_context;
    QSurfaceFormat m_surfaceFormat;
    QString m_initError;
    bool m_introActive = false;
    bool m_readbackEnabled = false;
    QStringList m_commandHead;
    QStringList m_encodeCommand;
    std::unique_ptr<QProcess> m_ffmpeg;
    std::unique_ptr<QProcess> m_remux;
    std::unique_ptr<media::FfmpegStallWatch> m_encodeWatch; // of m_ffmpeg while it takes frames
    QElapsedTimer m_encodeTimer;

    std::int64_t m_audioMixMs = 0;
    std::int64_t m_audioEncodeMs = 0;
    std::int64_t m_frameProductionMs = 0;
    std::int64_t m_encodePipelineMs = 0;
    std::int64_t m_remuxMs = 0;
    std::int64_t m_wavFinalizeMs = 0;
    std::int64_t m_remuxBytes = -1;
};

} // namespace vorlane::video_export
