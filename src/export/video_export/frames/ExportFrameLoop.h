#pragma once

#include "app/runtime/export/IntroTrackInfo.h"
#include "export/video_export/VideoExportTask.h"
#include "export/video_export/audio/ExportAudioRenderPlan.h"
#include "export/video_export/encode/ExportEnvironmentOverrides.h"
#include "export/video_export/frames/FrameDiagnostics.h"
#include "export/video_export/render/FrameProduction.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QSurfaceFormat>

#include <cstdint>
#include <functional>
#include <memory>

class QProcess;

// The frame stage of an export run: for every output frame the chart second it
// shows, the intro overlay's state, production of the finished images, their
// packing into the raw pipe with timing statistics, throttled log lines,
// progress and cancellation; then the readback drain and the summaries. The
// export's thread only.
namespace vorlane::media {
class FfmpegStallWatch;
}

namespace vorlane::video_export {

class ExportRenderContext;
struct RawPipePump;

// The integer part of 1e9 / max(fps, 1).
std::int64_t frameBudgetNs(int fps);
// i × 60 / fps to the nearest integer, halves up; i itself when fps ≤ 0.
std::int32_t introFrameAt60Fps(int frameIndex, int fps);
// 664 with the PV preview, else 349.
std::int32_t introDurationFrames(const runtime::IntroTrackInfo& intro);
// The callback's answer; false for an empty callback.
bool invokeExportProgress(const ExportProgressCallback& callback, int percent, const QString& text);
// 8 + round(82 × written / max(total, 1)), kept in 8..90.
int frameProgressPercent(int written, int total);

// Where a frame lies on the chart's clock.
struct FrameClock {
    int fps = 60;
    bool fullRange = true;
    double rangeStartSeconds = 0.0;
    double leadInSeconds = 0.0;
    double timelineOriginSeconds = 0.0;

    static FrameClock of(const VideoExportTask& task, const ExportAudioRenderPlan& plan);
    // A segment holds its start during the lead-in and then runs in real time; a
    // full range runs from the first frame.
    double chartSecondsAt(int frameIndex) const;
    // The second the HUD totals are taken at during the lead-in, NaN after it.
    double holdSecondsAt(int frameIndex) const;
    // A segment's lead-in frames carry the pause badge.
    bool showsPauseBadge(int frameIndex) const;
};

struct FrameTimingStats {
    std::int64_t totalRenderNs = 0;
    std::int64_t totalWriteNs = 0;
    std::int64_t maxRenderNs = 0;
    std::int64_t maxWriteNs = 0;
    std::int32_t maxRenderFrame = -1;
    std::int32_t maxWriteFrame = -1;
    std::int32_t overBudgetRenders = 0;
    std::int32_t overBudgetWrites = 0;
    RepeatTracker sampled; // repeats of the sampled image signature
    std::int32_t gpuFrames = 0;
    std::int64_t totalFallback = 0;
    std::int32_t maxFallback = 0;
    std::int32_t maxFallbackFrame = -1;
    std::int64_t totalOffDrawNs = 0;
    std::int64_t totalOffReadNs = 0;
    std::int64_t maxOffDrawNs = 0;
    std::int64_t maxOffReadNs = 0;
    std::int32_t maxOffDrawFrame = -1;
    std::int32_t maxOffReadFrame = -1;
    std::int64_t totalStateNs = 0;
    std::int64_t totalPolishNs = 0;
    std::int64_t totalSyncNs = 0;
    std::int64_t totalSubmitNs = 0;
};

// For tests only: while set, every frame stage draws its frames through the
// renderer this makes of the run's render context (one that forwards to it)
// instead of through the context itself.
using ExportFrameRendererWrap = std::function<std::unique_ptr<ExportFrameRenderer>(ExportFrameRenderer* context)>;
void setExportFrameRendererWrapForTesting(ExportFrameRendererWrap wrap);

// What the run hands the frame stage; every pointer outlives it.
struct FrameStageInputs {
    QProcess* ffmpeg = nullptr;
    VideoExportResult* result = nullptr;
    ExportRenderContext* context = nullptr;
    const VideoExportTask* task = nullptr;
    QSize frameSize;
    const ExportAudioRenderPlan* plan = nullptr;
    RawPipePump* pump = nullptr;
    int frameCount = 0;
    const ExportProgressCallback* progress = nullptr;
    const ExportEnvironmentOverrides* overrides = nullptr;
    bool offscreen = false; // the renderer is initialised and draws on the GPU
    bool asyncReadback = false;
    std::int32_t introLength = 349;
    bool introActive = false;
    QSurfaceFormat surfaceFormat; // for the diagnostics' reference renderer
    const media::FfmpegStallWatch* encoderWatch = nullptr; // set when the pipe's waits are bounded by it
};

class ExportFrameStage {
public:
    explicit ExportFrameStage(const FrameStageInputs& inputs);
    ~ExportFrameStage();
    ExportFrameStage(const ExportFrameStage&) = delete;
    ExportFrameStage& operator=(const ExportFrameStage&) = delete;

    // Every frame into the pipe; false when the export failed or was canceled
    // (the result then holds its error and details).
    bool run();
    // From the first frame to the end of the drain.
    std::int64_t frameProductionMs() const { return m_productionMs; }
    const FrameTimingStats& stats() const { return m_stats; }

    // One finished frame into the pipe; false ends the export.
    bool emitRenderedFrame(const RenderedFrame& frame);

private:
    bool setUp();
    bool fail(const QString& error, const QString& detail, const QString& event, const QString& eventDetail,
        bool killFfmpeg = true);
    bool cancel(const QString& stage);
    void killFfmpeg();
    void writeSummaries();
    bool failEnqueue(int frame, int queued, std::int64_t bytes, std::uint64_t hash, const QString& failure);
    ExportFrameRenderer* frameRenderer() const;

    FrameStageInputs m_in;
    std::unique_ptr<ExportFrameRenderer> m_wrapped;
    FrameClock m_clock;
    FrameDiagnostics m_diagnostics;
    std::int64_t m_budgetNs = 0;
    FrameTimingStats m_stats;
    PendingFrameQueue m_pending;
    QList<RenderedFrame> m_output;
    QImage m_converted;
    QByteArray m_scratch;
    QElapsedTimer m_writeTimer;
    QElapsedTimer m_productionTimer;
    std::int64_t m_productionMs = 0;
};

} // namespace vorlane::video_export
