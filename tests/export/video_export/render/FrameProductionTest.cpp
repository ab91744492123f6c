/*
 * Drives produceExportFrame and drainPendingFrame with a scripted renderer, so that the delay of
 * asynchronous readback and its failures can be replayed without a GPU. Frame data takes two paths
 * that must stay in step: the renderer keeps the pictures in flight, while PendingFrameQueue keeps
 * the matching requests and scene objects. When the readback breaks, the queued requests are what
 * allows the lost pictures to be redrawn synchronously and in order. The last test covers what
 * follows rendering: packing pixels into contiguous bytes and drawing the pause badge.
 */
#include "export/video_export/render/FrameProduction.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;

namespace {

// A renderer whose asynchronous readback hands a frame back two calls after it
// was drawn; each picture is 2 x 1 pixels whose red channel is the chart second x 10.
class RingRenderer final : public ExportFrameRenderer {
public:
    // The call is recorded before a failure is reported, so syncRenders lists attempts as well as
    // successes. A null image is the sign of failure.
    QImage renderFrame(QSize, bool, bool, double chartSeconds, double) override
    {
        syncRenders.push_back(chartSeconds);
        if (failSync)
            return {};
        return picture(chartSeconds);
    }
    bool renderFrameAsync(QSize, bool, bool, QImage* image, bool* ready, bool drainOnly, QString* error,
        double chartSeconds, double) override
    {
        ++asyncCalls;
        if (drainOnly && drainFailure) {
            *error = *drainFailure;
            return false;
        }
        if (!drainOnly) {
            // Exact comparison of doubles works because failAsyncAt is computed by the same
            // request() expression. The default of -1 matches no request, as their seconds start
            // at 0. The failing frame is not put in flight.
            if (chartSeconds == failAsyncAt) {
                *error = u"fence lost"_s;
                return false;
            }
            inFlight.push_back(chartSeconds);
        }
        *ready = false;
        // Checked after the push: the first two calls leave 1 and 2 in flight and give nothing,
        // the third makes 3 and releases the oldest. A drain pushes nothing and releases whatever
        // is left, one picture a call.
        if (inFlight.size() > (drainOnly ? 0u : 2u)) {
            *image = picture(inFlight.front());
            inFlight.pop_front();
            *ready = true;
        }
        return true;
    }
    void resetAsyncReadback() override
    {
        ++resets;
        inFlight.clear();
    }
    void setIntroOverlayState(int introFrame, bool shown, double) override
    {
        introStates.push_back({ introFrame, shown });
    }
    // Six different values, so a test that reads the first one would notice a shifted or reversed
    // array.
    std::array<std::int64_t, 6> lastStageTimings() const override { return { 6, 5, 4, 3, 2, 1 }; }

    static QImage picture(double seconds)
    {
        QImage image(2, 1, QImage::Format_RGBA8888_Premultiplied);
        image.fill(QColor(int(seconds * 10), 0, 0));
        return image;
    }

    std::deque<double> inFlight;
    std::vector<double> syncRenders;
    std::vector<std::pair<int, bool>> introStates;
    double failAsyncAt = -1.0;
    std::optional<QString> drainFailure; // a drain's readback fails with this text
    bool failSync = false;
    int asyncCalls = 0;
    int resets = 0;
};

// Frames are 0.5 s apart, so a picture's red channel is 5 times its index and identifies the
// frame: index 5 is at 2.5 s and has red 25.
FrameRenderRequest request(int index, bool intro = false)
{
    FrameRenderRequest r;
    r.frameIndex = index;
    r.chartSeconds = index * 0.5;
    r.outputSeconds = index / 60.0;
    r.inIntro = intro;
    r.introActive = intro;
    r.introFrame = index;
    return r;
}

// The key carries the index, so a frame delivered with another frame's scene objects is noticed.
QList<SceneObjectKey> keysOf(int index)
{
    return { SceneObjectKey { u"L%1C1"_s.arg(index), u"tap"_s, {}, {} } };
}

} // namespace

TEST(FrameProduction, AsynchronousFramesComeBackInOrder)
{
    RingRenderer renderer;
    const bool offscreen = true;
    bool async = true;
    PendingFrameQueue queue;
    QSize size(2, 1);
    QList<RenderedFrame> out;
    QList<int> indexes;
    for (int i = 0; i < 6; ++i) {
        QString notes;
        const int result
            = produceExportFrame(&renderer, &offscreen, &async, &queue, &size, request(i), keysOf(i), &out, &notes);
        // Calls 0 and 1 only fill the readback; from call 2 on, each returns the frame drawn two
        // calls earlier. Frames 4 and 5 are still pending when the loop ends.
        EXPECT_EQ(result, i < 2 ? FrameNotReady : FrameProduced) << i;
        EXPECT_TRUE(notes.isEmpty());
        // The list is reused between calls, so produceExportFrame has to replace its contents;
        // appending would repeat indexes in the final check.
        for (const RenderedFrame& frame : out) {
            indexes << frame.frameIndex;
            // The time has to be that of the delivered frame, not of the call that delivered it:
            // call 2 asks for second 1.0 but returns frame 0 with red 0.
            EXPECT_EQ(frame.image.pixelColor(0, 0).red(), int(frame.time * 10));
            EXPECT_EQ(frame.sceneObjects, keysOf(frame.frameIndex));
            EXPECT_TRUE(frame.offscreen);
            EXPECT_EQ(frame.stageTimings[0], 6);
        }
    }
    // Two drains give the last two frames; a third finds nothing pending.
    for (int k = 0; k < 2; ++k) {
        RenderedFrame frame;
        QString error;
        ASSERT_TRUE(drainPendingFrame(&renderer, &queue, &size, &frame, &error)) << error.toStdString();
        indexes << frame.frameIndex;
    }
    EXPECT_EQ(indexes, QList<int>({ 0, 1, 2, 3, 4, 5 }));
    RenderedFrame frame;
    QString error;
    EXPECT_FALSE(drainPendingFrame(&renderer, &queue, &size, &frame, &error));
    EXPECT_EQ(error, u"no pending PBO frame to drain"_s);
    EXPECT_TRUE(renderer.syncRenders.empty());
}

// A drain whose readback fails, or that finds no frame ready, fails with the
// readback's text or its own and leaves the pending frames in place.
TEST(FrameProduction, ADrainThatFailsOrFindsNothingReadyKeepsTheQueue)
{
    RingRenderer renderer;
    const bool offscreen = true;
    bool async = true;
    PendingFrameQueue queue;
    QSize size(2, 1);
    QList<RenderedFrame> out;
    for (int i = 0; i < 2; ++i) {
        QString notes;
        ASSERT_EQ(produceExportFrame(&renderer, &offscreen, &async, &queue, &size, request(i), keysOf(i), &out, &notes),
            FrameNotReady);
    }
    ASSERT_EQ(queue.size(), 2u);
    struct Case {
        std::optional<QString> readback; // none: the readback answers, but with nothing ready
        QString error;
    };
    // The rows cover a failure with a text, a failure without one, and a readback that succeeds
    // but has nothing ready. The last must stay last, because its pass empties the renderer's
    // pictures.
    const Case cases[] = {
        { u"map failed"_s, u"map failed"_s },
        { QString(), u"failed to drain PBO readback"_s },
        { std::nullopt, u"failed to drain PBO readback"_s },
    };
    for (const Case& c : cases) {
        renderer.drainFailure = c.readback;
        if (!c.readback)
            renderer.inFlight.clear(); // the readback lost what it held
        RenderedFrame frame;
        // A value that no frame here has, so the -1 below shows that the output was reset and not
        // just left alone.
        frame.frameIndex = 42;
        QString error;
        EXPECT_FALSE(drainPendingFrame(&renderer, &queue, &size, &frame, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(frame.frameIndex, -1) << "the output is an empty frame";
        EXPECT_TRUE(frame.image.isNull());
        // The requests must survive a failed drain, since they are all that is left to redraw the
        // frames from.
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue.front().request.frameIndex, 0);
        EXPECT_EQ(queue.back().request.frameIndex, 1);
    }
}

TEST(FrameProduction, AFailureSwitchesToSynchronousWithoutLosingFrames)
{
    RingRenderer renderer;
    renderer.failAsyncAt = request(5).chartSeconds;
    const bool offscreen = true;
    bool async = true;
    PendingFrameQueue queue;
    QSize size(2, 1);
    QList<RenderedFrame> out;
    QList<int> indexes;
    QString notes;
    for (int i = 0; i < 7; ++i) {
        notes.clear();
        // Frames 3 and 4 run under the intro overlay.
        const int result = produceExportFrame(
            &renderer, &offscreen, &async, &queue, &size, request(i, i >= 3 && i <= 5), keysOf(i), &out, &notes);
        EXPECT_NE(result, FrameFailed) << i;
        for (const RenderedFrame& frame : out)
            indexes << frame.frameIndex;
        // At frame 5 the queue holds 3 and 4. They are redrawn before frame 5 is drawn, so the one
        // call delivers three frames in order. The notes name the cause first, then each redraw.
        if (i == 5) {
            EXPECT_EQ(notes,
                u"frame=5 reason=offscreen_pbo_failed error=fence lost; frame=3 reason=pending_frame_redrawn; "
                u"frame=4 reason=pending_frame_redrawn"_s);
            ASSERT_EQ(out.size(), 3);
            EXPECT_EQ(out[2].image.pixelColor(0, 0).red(), 25);
        }
    }
    EXPECT_EQ(indexes, QList<int>({ 0, 1, 2, 3, 4, 5, 6 }));
    // The flag is the caller's and is switched off for good here, so frame 6 goes straight to the
    // synchronous path without trying the readback again.
    EXPECT_FALSE(async);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(renderer.resets, 1);
    // 1.5 and 2.0 are the redraws of frames 3 and 4, 2.5 is the failed frame itself and 3.0 is
    // frame 6. Frames 0 to 2 came back before the failure and are not drawn twice.
    EXPECT_EQ(renderer.syncRenders, std::vector<double>({ 1.5, 2.0, 2.5, 3.0 }));
    // The intro state set for each redrawn frame, then again for the current one.
    EXPECT_EQ(renderer.introStates, (std::vector<std::pair<int, bool>> { { 3, true }, { 4, true }, { 5, true } }));
    EXPECT_TRUE(notes.isEmpty()) << "frame 6 is simply synchronous";

    // A synchronous failure, and a failed redraw.
    renderer.failSync = true;
    notes.clear();
    EXPECT_EQ(
        produceExportFrame(&renderer, &offscreen, &async, &queue, &size, request(7), {}, &out, &notes), FrameFailed);
    EXPECT_EQ(notes, u"frame=7 reason=quick_render_failed"_s);
    RingRenderer failing;
    failing.failAsyncAt = request(2).chartSeconds;
    failing.failSync = true;
    async = true;
    notes.clear();
    // Frames 0 and 1 are pending when frame 2 fails. The redraw of frame 0 fails too, and the work
    // stops there: the notes have no entry for frame 1.
    for (int i = 0; i < 3; ++i)
        produceExportFrame(&failing, &offscreen, &async, &queue, &size, request(i), {}, &out, &notes);
    EXPECT_EQ(
        notes, u"frame=2 reason=offscreen_pbo_failed error=fence lost; frame=0 reason=pending_frame_redraw_failed"_s);
    EXPECT_EQ(
        produceExportFrame(nullptr, &offscreen, &async, &queue, &size, request(0), {}, &out, &notes), FrameFailed);
}

TEST(FrameProduction, AFailureJustPastTheIntroTakesTheOverlayOutAgainAfterRedrawingItsFrames)
{
    // The intro is ready for the whole export and ends after frame 4; the
    // readback fails at frame 5 with frames 3 and 4 in flight.
    RingRenderer renderer;
    renderer.failAsyncAt = request(5).chartSeconds;
    const bool offscreen = true;
    bool async = true;
    PendingFrameQueue queue;
    QSize size(2, 1);
    QList<RenderedFrame> out;
    for (int i = 3; i <= 5; ++i) {
        FrameRenderRequest r = request(i, i <= 4);
        // With introActive on and inIntro off for frame 5, the two flags are told apart: the
        // overlay's visibility has to follow inIntro. Without the final state change, frame 5
        // would be drawn under the overlay left by the redraw of frame 4.
        r.introActive = true;
        QString notes;
        produceExportFrame(&renderer, &offscreen, &async, &queue, &size, r, keysOf(i), &out, &notes);
    }
    ASSERT_EQ(out.size(), 3) << "frames 3 and 4 redrawn, then frame 5";
    EXPECT_FALSE(async);
    // The redraws show frames 3 and 4 under the overlay; frame 5 is drawn without it.
    EXPECT_EQ(renderer.introStates, (std::vector<std::pair<int, bool>> { { 3, true }, { 4, true }, { 5, false } }));
}

TEST(FrameProduction, PackingAndTheBadge)
{
    QImage converted;
    QByteArray scratch;
    const char* data = nullptr;
    std::int64_t size = -1;
    // An empty image is not an error: it packs to no bytes. The size starts at -1 to show that it
    // is written.
    ASSERT_TRUE(packFrameRgba(QImage(), &converted, &scratch, &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);

    QImage packed(5, 3, QImage::Format_RGBA8888_Premultiplied);
    packed.fill(QColor(10, 20, 30));
    ASSERT_TRUE(packFrameRgba(packed, &converted, &scratch, &data, &size));
    // Rows of 5 pixels take 20 bytes with no padding, so 3 rows make 60 bytes that can be used
    // where they lie. The pointer is then good only while that image lives unchanged.
    EXPECT_EQ(data, reinterpret_cast<const char*>(packed.constBits())) << "no copy";
    EXPECT_EQ(size, 60);
    EXPECT_TRUE(scratch.isEmpty());

    // Rows padded to 4-byte lines in a view of a larger buffer: copied row by row.
    std::vector<uchar> buffer(size_t(24 * 3), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            buffer[size_t(y * 24 + x * 4)] = uchar(10 * y + x);
    // This QImage does not own its pixels, so buffer must outlive it. The stride is 24 bytes where
    // the pixels fill 20, leaving 4 bytes to drop from each row.
    const QImage padded(buffer.data(), 5, 3, 24, QImage::Format_RGBA8888_Premultiplied);
    ASSERT_TRUE(packFrameRgba(padded, &converted, &scratch, &data, &size));
    EXPECT_EQ(data, scratch.constData());
    EXPECT_EQ(size, 60);
    // Byte 52 of the packed rows holds 10 * 2 + 3. With the padding still in place the same offset
    // would fall on column 1 and read 21.
    EXPECT_EQ(uchar(data[4 * 5 * 2 + 4 * 3]), 23) << "row 2, column 3";

    // Another format is converted to premultiplied RGBA.
    QImage argb(2, 2, QImage::Format_ARGB32);
    argb.fill(QColor(200, 100, 50, 128));
    ASSERT_TRUE(packFrameRgba(argb, &converted, &scratch, &data, &size));
    EXPECT_EQ(converted.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(data, reinterpret_cast<const char*>(converted.constBits()));
    // Premultiplied red is 200 * 128 / 255, about 100.4; the tolerance of 1 allows for either
    // rounding.
    EXPECT_NEAR(uchar(data[0]), 100, 1);
    EXPECT_EQ(uchar(data[3]), 128);
    // This format has to be converted, so a missing output image for the result is refused.
    EXPECT_FALSE(packFrameRgba(argb, nullptr, &scratch, &data, &size));

    // 183.6 is 0.17 of 1080, while the same share of 100 would be 17, so the small frame shows the
    // lower bound of 28.
    EXPECT_DOUBLE_EQ(leadInPauseBadgeDiameter(QSize(100, 100)), 28.0);
    EXPECT_DOUBLE_EQ(leadInPauseBadgeDiameter(QSize(1920, 1080)), 183.6);
    QImage frame(1080, 1080, QImage::Format_RGBA8888_Premultiplied);
    frame.fill(Qt::white);
    drawLeadInPauseOverlay(&frame);
    // Dimmed outside the badge, dark inside it, white on the bars.
    const QColor corner = frame.pixelColor(5, 5);
    // Black at alpha 70 over white leaves 255 - 70 = 185.
    EXPECT_NEAR(corner.red(), 255 - 70, 2);
    const double d = 183.6;
    // The test repeats the badge's geometry: bars about 21.1 wide with a gap of 17.9, starting at
    // x = 509.9. The bar samples fall at x = 520 and 559, and the centre at 540 lies in the gap,
    // which runs from about 531 to 549.
    const double b = d * 0.115;
    const double g = b * 0.85;
    const double left = 540 - (2 * b + g) / 2;
    EXPECT_LT(frame.pixelColor(540, 540).red(), 100) << "the gap between the bars";
    EXPECT_EQ(frame.pixelColor(int(left + b / 2), 540), QColor(Qt::white));
    EXPECT_EQ(frame.pixelColor(int(left + b + g + b / 2), 540), QColor(Qt::white));
    // The sample lies about 55 pixels above the centre, inside the disc's radius of 91.8 but clear
    // of the bars.
    EXPECT_LT(frame.pixelColor(540, int(540 - d * 0.3)).red(), 100) << "inside the disc above the bars";
}
