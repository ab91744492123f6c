#pragma once

#include "export/video_export/render/ExportQuickScene.h"
#include "export/video_export/render/ExportReadback.h"
#include "export/video_export/render/OffscreenQuickContext.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QSurfaceFormat>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QQuickRenderControl;
class QQuickWindow;
struct __GLsync;

namespace vorlane::video_export {

// The preview stage drawn offscreen through Qt Quick on OpenGL: an offscreen
// surface and context, a render control driving a window whose render target
// is a framebuffer texture, and the export scene. Frames are read back
// directly ("offscreen_gpu_direct") or overlapped with the next draw through
// two pixel-pack buffers and a conversion thread ("offscreen_pbo"). Every call
// comes from the owning thread, which holds the context current only inside a
// call; the conversion thread only converts bytes.
class PreviewQuickExportSession : public QObject {
    Q_OBJECT

public:
    PreviewQuickExportSession();
    ~PreviewQuickExportSession() override;

    bool initialize(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error);
    bool isInitialized() const;
    // Teardown; without a context that can be made current it only forgets.
    void invalidate();

    void setFrameSize(QSize size);
    QSize frameSize() const { return m_frameSize; }
    void setFrameState(const preview::scene::PreviewFrameState& state);
    void setFrameRevision(quint32 revision);
    void setPlayhead(bool showTimestamp, bool showObjectStatistics, double playheadSeconds, double holdSeconds);
    void setStageBackground(const QImage& picture, bool stillImage, bool pvPreview, double opacity);
    void setSceneVisible(bool visible);
    // Readback images keep premultiplied alpha.
    void setPremultipliedOutput(bool premultiplied) { m_premultipliedOutput = premultiplied; }

    // Draws and reads back synchronously; a null image on failure.
    QImage readbackDirect(QString* error);

    // One overlapped step: draws the current frame into a pixel-pack buffer and
    // returns, when `ready`, the frame drawn two steps before. A drain-only step
    // draws nothing and returns what is still in flight.
    bool renderWithPboReadback(QImage* image, bool* ready, bool drainOnly, QString* error);
    // Once per initialisation: whether pixel-pack buffers and their mapping work.
    bool probePboCapability(QString* error);
    void resetPboReadback();

    // The intro overlay of the scene.
    bool loadIntroOverlay(const QUrl& url, QString* error);
    void setIntroOverlayProperties(const QVariantMap& banner, const QVariantMap& bannerTemplate, const QUrl& background,
        const QUrl& logo, const QVariantMap& style);
    void setIntroOverlayFrame(int frame, bool shown);

    QString glRendererText() const { return m_gl.glRendererText(); }
    const ExportStageTimings& stageTimings() const { return m_timings; }
    const ExportQuickScene& scene() const { return m_scene; }
    QQuickWindow* window() const { return m_gl.window(); }
    QOpenGLContext* context() const { return m_gl.context(); }

    // RGBA readback rows (bottom row first) into an image, by the session's alpha mode.
    bool convertReadbackToImage(
        const uchar* source, qsizetype rowStride, QSize size, QImage* image, QString* error) const;

    // The conversion the pixel-pack readback's thread runs instead of
    // convertReadbackToImage (empty: that one); set it before the first step.
    using ReadbackConversion = std::function<bool(const uchar*, qsizetype, QSize, QImage*, QString*)>;
    void setReadbackConversion(ReadbackConversion conversion) { m_conversion = std::move(conversion); }

private:
    bool contextUsable() const;
    bool makeContextCurrent(QString* error);
    void doneCurrent();
    bool ensureFramebuffer(QString* error);
    void releaseFramebuffer();
    bool renderFrame(QString* error);
    void layoutItems();
    void applyFrameState();
    void resetState();
    // Every object forgotten without deleting: no context can be made current.
    void abandonObjects();

    bool ensurePixelPackBuffers(QSize size, QString* error);
    void releasePixelPackBuffers();
    void forgetPixelPackBuffers();
    bool mapPixelPackBuffer(int index, QSize size, QString* error);
    bool collectConversion(QImage* frame, QString* error);
    void runConversionWorker();
    void stopConversionWorker();
    bool recordPboProbe(const QString& detail, const QString& reason, QString* error);

    ExportQuickScene m_scene;
    QSize m_frameSize { 1, 1 };
    QSurfaceFormat m_format;
    QOpenGLContext* m_shareContext = nullptr;
    OffscreenQuickContext m_gl { QStringLiteral("Quick export") };
    QByteArray m_directReadbackBytes;
    bool m_premultipliedOutput = false;
    ExportOutputRing m_outputRing;
    ExportStageTimings m_timings;

    // Pixel-pack readback.
    std::array<std::uint32_t, 2> m_pboNames {};
    std::array<__GLsync*, 2> m_pboFences {};
    QSize m_pboSize;
    qint64 m_pboBytes = 0;
    int m_writeIndex = 0;
    int m_pendingIndex = -1;
    bool m_probed = false;
    bool m_probeResult = false;
    QString m_probeReason;
    QByteArray m_pboStagingBytes;

    // The conversion thread and its one job slot.
    std::thread m_worker;
    std::mutex m_jobLock;
    std::condition_variable m_jobCondition;
    std::condition_variable m_resultCondition;
    std::atomic<bool> m_stop { false };
    bool m_jobAvailable = false;
    bool m_resultReady = false;
    bool m_jobInFlight = false;
    bool m_resultOk = false;
    const uchar* m_jobSource = nullptr;
    qint64 m_jobStride = 0;
    QSize m_jobSize;
    QImage m_resultImage;
    QString m_resultError;
    ReadbackConversion m_conversion;
};

} // namespace vorlane::video_export
