#pragma once

#include "export/video_export/VideoExportTask.h"
#include "export/video_export/render/BackgroundVideoDecoder.h"
#include "export/video_export/render/FrameProduction.h"
#include "export/video_export/render/PreviewQuickD3D11ExportSession.h"
#include "export/video_export/render/PreviewQuickExportSession.h"
#include "preview/runtime/assets/PreviewSceneAssetRepository.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QSurfaceFormat>

#include <array>
#include <cstdint>

class QOpenGLContext;

// The one object every export frame is drawn through: the stage-media decoder,
// the skin, the working frame state built from the task, and the OpenGL and
// Direct3D 11 offscreen sessions of which one is active. The owning thread only.
namespace vorlane::video_export {

enum class ExportRenderBackendKind : int {
    OpenGL = 0,
    Direct3D11 = 1,
};

// The stage's look from the task: background brightness, layout scale,
// fireworks, flow speeds (1..10), slide order, judge text and judge effects.
void applyTaskStageSettings(preview::scene::PreviewFrameState& state, const VideoExportTask& task);

class ExportRenderContext final : public ExportFrameRenderer {
public:
    ExportRenderContext();
    ~ExportRenderContext() override;
    ExportRenderContext(const ExportRenderContext&) = delete;
    ExportRenderContext& operator=(const ExportRenderContext&) = delete;

    // A background file that cannot be opened fails with "background=<path>
    // reason=<backgroundOpenFailureToken> error=<why>" and stageMediaFailed().
    bool loadSceneInputs(const VideoExportTask& task, const QString& stageMediaPath,
        const QList<TimelineNoteMarker>& notes, const AnalysisOverlayData& analysis, QSize frameSize, QString* error);
    bool stageMediaFailed() const { return m_stageMediaFailed; }
    bool initializeRenderer(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error);
    bool initializeActiveBackend(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error);
    bool isRendererInitialized() const;
    bool hasCoreSkinAssets() const;
    bool asyncReadbackAvailable(QString* error);

    QString backendName() const; // "cpu_fallback" without a session
    QString apiName() const;
    QString rendererDescription() const;
    QString adapterLuidText() const;
    QString renderTargetFormatName() const;

    bool setupIntroOverlay(const runtime::IntroTrackInfo& intro, bool pvUnderlay, QString* error);
    void setIntroOverlayState(int introFrame, bool shown, double overlaySeconds) override;
    void setSceneVisible(bool visible);

    QImage renderFrame(
        QSize size, bool showTimestamp, bool showObjectStats, double chartSeconds, double holdSeconds) override;
    bool renderFrameAsync(QSize size, bool showTimestamp, bool showObjectStats, QImage* image, bool* ready,
        bool drainOnly, QString* error, double chartSeconds, double holdSeconds) override;
    void resetAsyncReadback() override;
    std::array<std::int64_t, 6> lastStageTimings() const override { return m_lastStageTimings; }
    void teardownRenderers();

    std::int64_t lastTotalNs() const { return m_lastStageTimings[0]; }
    std::int64_t lastReadbackNs() const { return m_lastStageTimings[1]; }
    std::int64_t lastPrepareNs() const { return m_lastStageTimings[2]; }
    std::int64_t lastPolishNs() const { return m_lastStageTimings[3]; }
    std::int64_t lastSyncNs() const { return m_lastStageTimings[4]; }
    std::int64_t lastRenderNs() const { return m_lastStageTimings[5]; }

    void setBrightnessOuter(double value);
    void setBrightnessInner(double value);
    void setLayoutSquareScale(double value);
    void setFireworkBrightness(double value);
    void setFireworkStyle(int value);
    void setSmoothBrightness(bool value);
    void setScaleMode(int value);
    void setTapFlowSpeed(double value);
    void setTouchFlowSpeed(double value);
    void setTapJudgeTextDistance(int value);
    void setShowDebugInfo(bool value);
    void setTimelineNotes(const QList<TimelineNoteMarker>& notes);

    bool copySceneInputsFrom(const ExportRenderContext& other, QString* error);

    // For the pipeline's log and for tests.
    const preview::scene::PreviewFrameState& workingState() const { return m_state; }
    ExportRenderBackendKind activeBackend() const { return m_activeBackend; }
    const BackgroundVideoDecoder* stageMediaDecoder() const { return m_decoder.get(); }
    // The opacity and the sample second the stage media was last drawn with.
    double lastStageMediaOpacity() const { return m_lastOpacity; }
    double lastStageMediaSeconds() const { return m_lastSampleSeconds; }
    PreviewQuickExportSession& openGlSession() { return m_gl; }

private:
    bool prepareStageMedia(QString* error, double chartSeconds);
    void applySceneAssets();
    void pushStateToInitializedSessions();
    void applyPlayhead(bool showTimestamp, bool showObjectStats, double chartSeconds, double holdSeconds);
    void storeTimings();

    QString m_stageMediaPath;
    bool m_stageMediaFailed = false;
    BackgroundVideoDecoderPtr m_decoder;
    bool m_introWithFullRange = false;
    bool m_introPvPreview = false;
    double m_pvPreviewStartSeconds = 0.0;
    std::int32_t m_introFrame = 0;
    double m_introElapsedSeconds = 0.0;
    bool m_introShown = false;
    preview::runtime::PreviewSceneAssetRepository m_repository;
    PreviewQuickExportSession m_gl;
    PreviewQuickD3D11ExportSession m_d3d11;
    ExportRenderBackendKind m_activeBackend = ExportRenderBackendKind::OpenGL;
    preview::scene::PreviewFrameState m_state;
    std::array<std::int64_t, 6> m_lastStageTimings {};
    QSurfaceFormat m_surfaceFormat;
    QOpenGLContext* m_shareContext = nullptr;
    // Outline options as given to the repository, for a context that copies them.
    preview::runtime::PreviewOutlineVariant m_outlineVariant = preview::runtime::PreviewOutlineVariant::Line;
    QString m_outlineImagePath;
    preview::runtime::PreviewOutlineImageMode m_outlineImageMode = preview::runtime::PreviewOutlineImageMode::Plain;
    double m_lastOpacity = 1.0;
    double m_lastSampleSeconds = 0.0;
};

// The free form the frame loop calls.
QImage renderExportFrame(ExportRenderContext* context, QSize frameSize, bool showTimestamp, bool showObjectStats,
    double chartSeconds, double holdSeconds);

} // namespace vorlane::video_export
