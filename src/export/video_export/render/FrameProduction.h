#pragma once

#include "export/video_export/render/SceneObjectSignatures.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <limits>

// Rendered frames for the frame loop, in order: asynchronous readback pairs each
// returned picture with the oldest request still in flight, and its first
// failure switches the export to synchronous rendering for good, redrawing the
// frames in flight first. Also the packing of a frame into pipe bytes and the
// lead-in pause badge. The export's thread only.
namespace vorlane::video_export {

// What frame production needs of the export renderer.
class ExportFrameRenderer {
public:
    virtual ~ExportFrameRenderer();
    // Null on failure.
    virtual QImage renderFrame(
        QSize size, bool showTimestamp, bool showObjectStats, double chartSeconds, double holdSeconds)
        = 0;
    // Draws (unless drain only) and hands back the oldest frame whose readback finished.
    virtual bool renderFrameAsync(QSize size, bool showTimestamp, bool showObjectStats, QImage* image, bool* ready,
        bool drainOnly, QString* error, double chartSeconds, double holdSeconds)
        = 0;
    virtual void resetAsyncReadback() = 0;
    virtual void setIntroOverlayState(int introFrame, bool shown, double overlaySeconds) = 0;
    // Total, readback, prepare, polish, sync and render of the last render.
    virtual std::array<std::int64_t, 6> lastStageTimings() const = 0;
};

// One frame the loop asks for.
struct FrameRenderRequest {
    double outputSeconds = 0.0; // also the intro overlay's time
    std::int32_t frameIndex = -1;
    double chartSeconds = 0.0;
    bool showTimestamp = false;
    bool showObjectStats = false;
    double holdSeconds = std::numeric_limits<double>::quiet_NaN();
    bool introActive = false;
    std::int32_t introFrame = 0;
    bool inIntro = false;
};

struct RenderedFrame {
    std::int32_t frameIndex = -1;
    double time = 0.0;
    QList<SceneObjectKey> sceneObjects;
    QImage image;
    std::int64_t renderNs = 0;
    std::array<std::int64_t, 6> stageTimings {};
    bool offscreen = false;
    std::int32_t fallbackCount = 0;
    bool offscreenValid = false;
};

struct PendingFrameRequest {
    std::uint8_t valid = 1;
    FrameRenderRequest request;
    QList<SceneObjectKey> sceneObjects;
};

using PendingFrameQueue = std::deque<PendingFrameRequest>;

enum ProduceFrameResult : int {
    FrameProduced = 0,
    FrameNotReady = 1,
    FrameFailed = 2,
};

int produceExportFrame(ExportFrameRenderer* renderer, const bool* offscreen, bool* asyncReadback,
    PendingFrameQueue* queue, QSize* frameSize, const FrameRenderRequest& request, QList<SceneObjectKey> sceneObjects,
    QList<RenderedFrame>* output, QString* notes);
bool drainPendingFrame(
    ExportFrameRenderer* renderer, PendingFrameQueue* queue, QSize* frameSize, RenderedFrame* out, QString* error);
bool redrawPendingFrames(PendingFrameQueue* queue, ExportFrameRenderer* renderer, bool offscreen, QSize* frameSize,
    QString* notes, QList<RenderedFrame>* output);
RenderedFrame makeRenderedFrame(const ExportFrameRenderer* renderer, int frameIndex, QList<SceneObjectKey> sceneObjects,
    const QImage& image, std::int64_t renderNs, bool offscreen, double time);

// Premultiplied RGBA 8888 with packed rows: the image's own bits when it already
// is, else a conversion or the scratch bytes.
bool packFrameRgba(const QImage& source, QImage* converted, QByteArray* scratch, const char** data, std::int64_t* size);

// The pause badge of the lead-in, drawn over the image.
void drawLeadInPauseOverlay(QImage* image);
// Its diameter for an image of that size.
double leadInPauseBadgeDiameter(QSize size);

// One synchronous render.
QImage renderFrameImage(
    ExportFrameRenderer* renderer, bool offscreen, QSize frameSize, const FrameRenderRequest& request);

// Notes joined by "; ".
void appendFrameNote(QString* notes, const QString& note);

} // namespace vorlane::video_export
