/*
 * Turns frame requests into finished pictures, either at once or through asynchronous readback,
 * and prepares them for output. In asynchronous mode a request waits in the caller's queue until
 * its picture comes back, so a call may return an earlier frame or none. Once the last request is
 * made, drainPendingFrame empties the queue one frame at a time. The queue, the asynchronous flag
 * and the notes belong to the caller and must be the same objects from call to call, because
 * nothing is remembered here.
 */
#include "export/video_export/render/FrameProduction.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// The overlay state the frame loop handed over for this request; a frame past
// the intro still resets it, or a redraw would leave an earlier intro frame shown.
void setIntroFor(ExportFrameRenderer* renderer, const FrameRenderRequest& request)
{
    // introActive decides whether the overlay is touched, and inIntro whether it is shown. A
    // request with introActive set and inIntro clear therefore hides the overlay, while one
    // without introActive leaves the renderer's previous state standing.
    if (request.introActive)
        renderer->setIntroOverlayState(request.introFrame, request.inIntro, request.outputSeconds);
}

// The intro overlay is not among the arguments: the picture shows whatever state the renderer
// holds, so a caller that needs the overlay right must run setIntroFor first.
QImage renderSync(ExportFrameRenderer* renderer, QSize size, const FrameRenderRequest& request)
{
    return renderer->renderFrame(
        size, request.showTimestamp, request.showObjectStats, request.chartSeconds, request.holdSeconds);
}

} // namespace

ExportFrameRenderer::~ExportFrameRenderer() = default;

void appendFrameNote(QString* notes, const QString& note)
{
    if (notes == nullptr || note.isEmpty())
        return;
    if (!notes->isEmpty())
        notes->append(u"; "_s);
    notes->append(note);
}

// Must run before the next render, since the stage timings are read from the renderer's latest
// one. With asynchronous readback they and renderNs describe the call that returned the picture,
// not the earlier call that drew it. A null renderer leaves the timings at zero and offscreenValid
// false.
RenderedFrame makeRenderedFrame(const ExportFrameRenderer* renderer, int frameIndex, QList<SceneObjectKey> sceneObjects,
    const QImage& image, std::int64_t renderNs, bool offscreen, double time)
{
    RenderedFrame frame;
    frame.frameIndex = frameIndex;
    frame.time = time;
    frame.sceneObjects = std::move(sceneObjects);
    frame.image = image;
    frame.renderNs = renderNs;
    frame.offscreen = offscreen;
    if (renderer != nullptr) {
        frame.stageTimings = renderer->lastStageTimings();
        frame.fallbackCount = 0;
        frame.offscreenValid = true;
    }
    return frame;
}

// Draws the waiting requests again from the oldest on, which keeps the output in frame order. A
// failure stops at once: frames already redrawn stay in output, the failed one has left the queue
// and later ones remain in it. The overlay is left at the last redrawn request, so the caller has
// to set it again for its own frame.
bool redrawPendingFrames(PendingFrameQueue* queue, ExportFrameRenderer* renderer, bool offscreen, QSize* frameSize,
    QString* notes, QList<RenderedFrame>* output)
{
    const QSize size = frameSize ? *frameSize : QSize();
    while (!queue->empty()) {
        // Moved out before pop_front, which destroys the element. Further down only sceneObjects
        // is moved on, so pending.request can still be read for the note.
        PendingFrameRequest pending = std::move(queue->front());
        queue->pop_front();
        QElapsedTimer timer;
        timer.start();
        setIntroFor(renderer, pending.request);
        const QImage image = renderSync(renderer, size, pending.request);
        if (image.isNull()) {
            appendFrameNote(notes, u"frame=%1 reason=pending_frame_redraw_failed"_s.arg(pending.request.frameIndex));
            return false;
        }
        output->append(makeRenderedFrame(renderer, pending.request.frameIndex, std::move(pending.sceneObjects), image,
            timer.nsecsElapsed(), offscreen, pending.request.chartSeconds));
        appendFrameNote(notes, u"frame=%1 reason=pending_frame_redrawn"_s.arg(pending.request.frameIndex));
    }
    return true;
}

// FrameProduced can mean several frames: if readback fails at request 9 while 7 and 8 wait, output
// receives 7, 8 and 9. FrameNotReady is no error; the request was accepted and its picture comes
// from a later call or from draining.
int produceExportFrame(ExportFrameRenderer* renderer, const bool* offscreen, bool* asyncReadback,
    PendingFrameQueue* queue, QSize* frameSize, const FrameRenderRequest& request, QList<SceneObjectKey> sceneObjects,
    QList<RenderedFrame>* output, QString* notes)
{
    // Cleared ahead of the argument check, so even an early FrameFailed leaves no frames of the
    // previous call behind.
    if (output != nullptr)
        output->clear();
    if (renderer == nullptr || offscreen == nullptr || asyncReadback == nullptr || queue == nullptr
        || output == nullptr)
        return FrameFailed;
    const QSize size = frameSize ? *frameSize : QSize();
    QElapsedTimer timer;
    timer.start();
    if (*offscreen && *asyncReadback) {
        QImage image;
        bool ready = false;
        QString error;
        const bool ok = renderer->renderFrameAsync(size, request.showTimestamp, request.showObjectStats, &image, &ready,
            false, &error, request.chartSeconds, request.holdSeconds);
        const std::int64_t renderNs = timer.nsecsElapsed();
        if (ok) {
            bool produced = false;
            // The picture is matched before the current request is queued, because it belongs to
            // an earlier one. With 4 and 5 waiting and request 6 coming in, the picture goes out
            // as frame 4 and the queue becomes 5, 6.
            if (ready && !queue->empty()) {
                PendingFrameRequest oldest = std::move(queue->front());
                queue->pop_front();
                output->append(makeRenderedFrame(renderer, oldest.request.frameIndex, std::move(oldest.sceneObjects),
                    image, renderNs, true, oldest.request.chartSeconds));
                produced = true;
            }
            queue->push_back(PendingFrameRequest { 1, request, std::move(sceneObjects) });
            return produced ? FrameProduced : FrameNotReady;
        }
        appendFrameNote(notes, u"frame=%1 reason=offscreen_pbo_failed error=%2"_s.arg(request.frameIndex).arg(error));
        // The pictures still in readback are given up, since their requests are in the queue and
        // can be drawn again. Clearing the caller's flag makes later calls skip the asynchronous
        // branch.
        renderer->resetAsyncReadback();
        *asyncReadback = false;
        if (!redrawPendingFrames(queue, renderer, *offscreen, frameSize, notes, output))
            return FrameFailed;
        // The redraw left the overlay at an older frame's state. The timer restarts so that
        // renderNs covers this frame alone, without the failed attempt and the redraws.
        setIntroFor(renderer, request);
        timer.restart();
    }
    const QImage image = renderSync(renderer, size, request);
    if (image.isNull()) {
        appendFrameNote(notes, u"frame=%1 reason=quick_render_failed"_s.arg(request.frameIndex));
        return FrameFailed;
    }
    output->append(makeRenderedFrame(renderer, request.frameIndex, std::move(sceneObjects), image, timer.nsecsElapsed(),
        *offscreen, request.chartSeconds));
    return FrameProduced;
}

// Fetches one waiting frame without drawing a new one. An empty queue counts as failure, so a loop
// should end on queue->empty() rather than on a false result. When the readback fails, the request
// stays at the front of the queue.
bool drainPendingFrame(
    ExportFrameRenderer* renderer, PendingFrameQueue* queue, QSize* frameSize, RenderedFrame* out, QString* error)
{
    if (renderer == nullptr || queue == nullptr || out == nullptr || queue->empty()) {
        if (error)
            *error = u"no pending PBO frame to drain"_s;
        return false;
    }
    *out = RenderedFrame();
    QElapsedTimer timer;
    timer.start();
    // A reference into the queue, valid only until pop_front; after that the moved copy `done` is
    // used.
    const FrameRenderRequest& oldest = queue->front().request;
    QImage image;
    bool ready = false;
    QString failure;
    const bool ok = renderer->renderFrameAsync(frameSize ? *frameSize : QSize(), oldest.showTimestamp,
        oldest.showObjectStats, &image, &ready, true, &failure, oldest.chartSeconds, oldest.holdSeconds);
    // Success without a picture is also a failure here, and as the renderer may then give no text,
    // a general one is used.
    if (ok && ready) {
        PendingFrameRequest done = std::move(queue->front());
        queue->pop_front();
        *out = makeRenderedFrame(renderer, done.request.frameIndex, std::move(done.sceneObjects), image,
            timer.nsecsElapsed(), true, done.request.chartSeconds);
        return true;
    }
    if (error)
        *error = failure.isEmpty() ? u"failed to drain PBO readback"_s : failure;
    return false;
}

// On success *data points into source, converted or scratch, so all three must stay alive and
// unchanged while the bytes are used. An empty image is a success with null data and size 0.
bool packFrameRgba(const QImage& source, QImage* converted, QByteArray* scratch, const char** data, std::int64_t* size)
{
    if (converted == nullptr || scratch == nullptr || data == nullptr || size == nullptr)
        return false;
    *converted = QImage();
    scratch->clear();
    *data = nullptr;
    *size = 0;
    const QImage* working = &source;
    if (source.format() != QImage::Format_RGBA8888_Premultiplied) {
        *converted = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        // A null result counts as an error only when there was something to convert; a null source
        // goes on to the empty case below.
        if (!source.isNull() && converted->isNull())
            return false;
        working = converted;
    }
    const int width = working->width();
    const int height = working->height();
    if (width <= 0 || height <= 0)
        return true;
    // Widened before multiplying so that large frames do not overflow int. 1920x1080 gives 7680
    // bytes a row and 8294400 in all.
    const std::int64_t rowBytes = std::int64_t(width) * 4;
    const std::int64_t bytes = rowBytes * height;
    if (working->bytesPerLine() == rowBytes) {
        const uchar* bits = working->constBits();
        if (bits == nullptr)
            return false;
        *data = reinterpret_cast<const char*>(bits);
        *size = bytes;
        return true;
    }
    scratch->resize(qsizetype(bytes));
    if (scratch->size() != bytes) {
        scratch->clear();
        return false;
    }
    char* target = scratch->data();
    // Copies row by row to drop the padding: at width 3 with a stride of 16, 12 bytes of each row
    // are kept and row 2 starts at byte 24.
    for (int y = 0; y < height; ++y)
        std::memcpy(target + rowBytes * y, working->constScanLine(y), size_t(rowBytes));
    *data = scratch->constData();
    *size = bytes;
    return true;
}

// 17 percent of the shorter side, at least 28 pixels: 1920x1080 gives 183.6, while a shorter side
// of 160 would give 27.2 and is raised to 28.
double leadInPauseBadgeDiameter(QSize size)
{
    return std::max(28.0, double(std::min(size.width(), size.height())) * 0.17);
}

void drawLeadInPauseOverlay(QImage* image)
{
    if (image == nullptr || image->isNull() || std::min(image->width(), image->height()) <= 0)
        return;
    const double w = image->width();
    const double h = image->height();
    const QPointF centre(w * 0.5, h * 0.5);
    const double d = leadInPauseBadgeDiameter(image->size());
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(QRectF(0, 0, w, h), QColor(0, 0, 0, 70));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(17, 19, 26, 214));
    painter.drawEllipse(centre, d / 2.0, d / 2.0);
    const double p = std::max(1.5, d * 0.028);
    painter.setPen(QPen(QColor(255, 255, 255, 200), p));
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so the radius shrinks by half the pen width to keep the
    // ring inside the disc. For d = 183.6 the pen is about 5.14 wide and the radius 89.23 instead
    // of 91.8.
    painter.drawEllipse(centre, d / 2.0 - p / 2.0, d / 2.0 - p / 2.0);
    const double b = d * 0.115;
    const double g = b * 0.85;
    const double barHeight = d * 0.4;
    // Centres two bars and the gap between them as one block. At 1920x1080 the bars are about 21.1
    // wide and the gap 17.9, 60.2 together, so left is about 929.9.
    const double left = centre.x() - (2.0 * b + g) / 2.0;
    const double top = centre.y() - barHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(left, top, b, barHeight));
    painter.drawRect(QRectF(left + b + g, top, b, barHeight));
}

// Leaves the overlay, the queue and the notes alone, so it shows the overlay state set last. A
// null renderer gives a null image, the same result as a failed render.
QImage renderFrameImage(
    ExportFrameRenderer* renderer, bool offscreen, QSize frameSize, const FrameRenderRequest& request)
{
    Q_UNUSED(offscreen);
    if (renderer == nullptr)
        return {};
    return renderSync(renderer, frameSize, request);
}

} // namespace vorlane::video_export
