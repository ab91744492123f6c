/*
 * Turns each output frame of an export into RGBA bytes and queues them for ffmpeg through the raw
 * pipe. run() prepares the stage, then for each index works out the chart time and intro state,
 * requests a render and passes whatever is ready to emitRenderedFrame(), which checks, marks,
 * packs, queues and times it. With asynchronous readback an image can arrive later than its
 * request, so a queue of pending frames is emptied after the loop. Failure and cancellation fill
 * the shared result and return a false that travels up to run()'s caller. Timing totals gather in
 * one struct and are averaged into the log after the last frame.
 */
#include "export/video_export/frames/ExportFrameLoop.h"

#include "export/video_export/ExportLog.h"
#include "export/video_export/ExportProcess.h"
#include "export/video_export/encode/RawPipe.h"
#include "export/video_export/render/ExportRenderContext.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

constexpr int kKillWaitMs = 2000;
constexpr int kOutputLimit = 2000;
// 80 ms in nanoseconds. A render or write that reaches it is logged at once, outside the regular
// logging interval.
constexpr int kSlowFrameNs = 80'000'000;
// Counted in 60 fps intro frames, not output frames: at 30 fps the scene appears at output frame
// 255, because 255 × 60 / 30 = 510.
constexpr int kPvHoldFrames = 510;
// One microsecond, in seconds. It keeps rounding in index / fps from leaving the frame that falls
// exactly on the end of the lead-in inside it.
constexpr double kEpsilon = 0.000001;

QString num(std::int64_t value)
{
    return QString::number(value);
}

QString ms3(std::int64_t ns)
{
    return QString::number(double(ns) / 1e6, 'f', 3);
}

QString flag(bool value)
{
    return value ? u"1"_s : u"0"_s;
}

std::int64_t nonNegative(std::int64_t value)
{
    return std::max<std::int64_t>(value, 0);
}

// The one wrapper shared by all stages, empty unless a test sets it. Being a function's static, it
// is built on first use.
ExportFrameRendererWrap& rendererWrap()
{
    static ExportFrameRendererWrap wrap;
    return wrap;
}

// Raises the maximum and remembers where it was first reached.
void raise(std::int64_t value, int frame, std::int64_t* max, std::int32_t* maxFrame)
{
    // The comparison is strict, so a tie keeps the earlier frame, and a stage whose timings never
    // exceed 0 keeps its initial frame of -1.
    if (value > *max) {
        *max = value;
        *maxFrame = frame;
    }
}

} // namespace

std::int64_t frameBudgetNs(int fps)
{
    // At 60 fps this gives 16,666,666 ns; the fraction is cut off.
    return std::int64_t(1e9 / double(std::max(fps, 1)));
}

std::int32_t introFrameAt60Fps(int frameIndex, int fps)
{
    if (fps <= 0)
        return frameIndex;
    // Adding 0.5 before the floor rounds halves up: frame 6 at 144 fps is 2.5 and becomes 3.
    return std::int32_t(std::floor(double(frameIndex) * 60.0 / double(fps) + 0.5));
}

std::int32_t introDurationFrames(const runtime::IntroTrackInfo& intro)
{
    return intro.pvPreview ? 664 : 349;
}

bool invokeExportProgress(const ExportProgressCallback& callback, int percent, const QString& text)
{
    // True means that the user wants to cancel, so an empty callback can never stop an export.
    return callback && callback(percent, text);
}

int frameProgressPercent(int written, int total)
{
    // Halfway through, 150 of 300 frames give 8 + 41 = 49. The percentages below 8 and above 90
    // are never reported from here.
    const long value = 8 + std::lround(82.0 * double(written) / double(std::max(total, 1)));
    return int(std::clamp<long>(value, 8, 90));
}

FrameClock FrameClock::of(const VideoExportTask& task, const ExportAudioRenderPlan& plan)
{
    // Filled by position in the order of the struct's fields. The last three are all doubles, so a
    // swapped pair would still compile and shift the chart against the output.
    return { task.fps, task.fullRangeExport, plan.rangeStartSeconds, plan.leadInSeconds, plan.timelineOriginSeconds };
}

double FrameClock::chartSecondsAt(int frameIndex) const
{
    const double s = double(frameIndex) / double(fps);
    if (fullRange)
        return timelineOriginSeconds + s;
    // With a range start of 30 s and a lead-in of 2 s at 60 fps, frame 60 (1 s) still shows second
    // 30, and frame 180 (3 s) shows second 31.
    return rangeStartSeconds + std::max(0.0, s - leadInSeconds);
}

double FrameClock::holdSecondsAt(int frameIndex) const
{
    const double s = double(frameIndex) / double(fps);
    // With a lead-in of 2 s at 60 fps, frame 119 is the last to hold and frame 120 already gets
    // NaN, which stands for no hold.
    if (s + kEpsilon >= leadInSeconds)
        return std::numeric_limits<double>::quiet_NaN();
    return fullRange ? timelineOriginSeconds + s : rangeStartSeconds;
}

bool FrameClock::showsPauseBadge(int frameIndex) const
{
    // Uses the same boundary as holdSecondsAt(), so in a segment the badge disappears on the very
    // frame where the hold ends.
    return !fullRange && double(frameIndex) / double(std::max(fps, 1)) + kEpsilon < leadInSeconds;
}

void setExportFrameRendererWrapForTesting(ExportFrameRendererWrap wrap)
{
    // The wrapper is read only when a stage is constructed, so it must be set before that; a stage
    // that already exists keeps its renderer.
    rendererWrap() = std::move(wrap);
}

// Dereferences the task, plan and overrides while initialising members, so these pointers must be
// set before a stage is built.
ExportFrameStage::ExportFrameStage(const FrameStageInputs& inputs)
    : m_in(inputs)
    , m_clock(FrameClock::of(*inputs.task, *inputs.plan))
    , m_diagnostics(*inputs.overrides, *inputs.task, inputs.plan->notes, inputs.frameSize)
{
    if (rendererWrap())
        m_wrapped = rendererWrap()(m_in.context);
}

ExportFrameStage::~ExportFrameStage() = default;

ExportFrameRenderer* ExportFrameStage::frameRenderer() const
{
    // The render loop and the drain both go through here, so a test's wrapper sees both. The
    // warm-up and the diagnostics use the context directly.
    return m_wrapped ? m_wrapped.get() : m_in.context;
}

// Does nothing when the process has already ended. The bounded wait lets QProcess notice the end
// and take in the last output, since no event loop runs here to do so.
void ExportFrameStage::killFfmpeg()
{
    if (m_in.ffmpeg && m_in.ffmpeg->state() != QProcess::NotRunning) {
        m_in.ffmpeg->kill();
        m_in.ffmpeg->waitForFinished(kKillWaitMs);
    }
}

// Fills the result and returns false, so that callers can end with a single return statement. An
// empty event name writes no log line. Callers pass false for kill when they have dealt with the
// process themselves.
bool ExportFrameStage::fail(
    const QString& error, const QString& detail, const QString& event, const QString& eventDetail, bool kill)
{
    if (kill)
        killFfmpeg();
    m_in.result->success = false;
    m_in.result->error = error;
    m_in.result->details = appendLogPathsToError(detail);
    if (!event.isEmpty())
        logExportEvent(event, eventDetail);
    return false;
}

bool ExportFrameStage::cancel(const QString& stage)
{
    // Cancellation takes the failure path with the error text "canceled" and also kills ffmpeg,
    // because the kill argument keeps its default of true.
    return fail(u"canceled"_s, QString(), u"canceled"_s, stage);
}

bool ExportFrameStage::setUp()
{
    // The budget and the statistics have to be ready before the first frame is emitted, since
    // emitRenderedFrame() compares with the one and adds to the other.
    m_budgetNs = frameBudgetNs(m_in.task->fps);
    m_stats = FrameTimingStats();
    m_diagnostics.openRawDump();
    if (m_in.offscreen) {
        QElapsedTimer timer;
        timer.start();
        // Renders one throwaway image before the production timer starts, so its cost stays out of
        // the frame statistics. A null image is only logged and does not stop the export.
        const QImage warm
            = renderExportFrame(m_in.context, m_in.frameSize, m_in.task->showTimestamp, m_in.task->showObjectStatsHud,
                std::max(m_in.plan->timelineOriginSeconds, 0.0), std::numeric_limits<double>::quiet_NaN());
        const std::int64_t elapsed = timer.nsecsElapsed();
        logExportEvent(u"offscreen_warmup"_s,
            u"ok=%1 renderMs=%2 drawMs=%3 readMs=%4"_s.arg(flag(!warm.isNull()), ms3(elapsed),
                ms3(m_in.context->lastTotalNs()), ms3(m_in.context->lastReadbackNs())));
        // The warm-up drew on the same context, so its readback state is reset before the loop
        // queues real frames.
        if (m_in.asyncReadback)
            m_in.context->resetAsyncReadback();
    }
    QString error;
    // The event name is empty, so this failure reaches the caller through the result alone and
    // adds no log line here.
    if (!m_diagnostics.setUpReference(*m_in.context, m_in.offscreen, m_in.surfaceFormat, &error))
        return fail(u"Failed to initialize diagnostic stage media."_s, error, QString(), QString());
    return true;
}

bool ExportFrameStage::run()
{
    if (!setUp())
        return false;
    m_productionTimer.start();
    const int total = m_in.frameCount;
    const VideoExportTask& task = *m_in.task;
    QSize frameSize = m_in.frameSize;
    for (int i = 0; i < total; ++i) {
        // Without an event loop QProcess notices neither the child's end nor its
        // output until asked; asking also drains what it wrote.
        QProcess& ffmpeg = *m_in.ffmpeg;
        if (ffmpeg.state() != QProcess::NotRunning)
            ffmpeg.waitForFinished(0);
        // Checked before rendering, so that no work goes into a frame that has nowhere to go. The
        // state is described before the wait, to report it as it was when found.
        if (ffmpeg.state() != QProcess::Running) {
            const QString state = describeProcessState(ffmpeg);
            ffmpeg.waitForFinished(kKillWaitMs);
            const QString output = collectProcessOutput(ffmpeg, kOutputLimit);
            return fail(u"ffmpeg exited unexpectedly during frame piping."_s, joinNonBlankLines({ state, output }),
                u"fail_ffmpeg_early_exit"_s,
                u"frame=%1 %2 output=%3"_s.arg(num(i), state, truncateForLog(output, 1000)), false);
        }
        // A percentage of -1 with no text reports nothing new; the call only asks whether to
        // cancel. This matters while asynchronous readback returns no frames and the progress call
        // in emitRenderedFrame() is not reached.
        if (invokeExportProgress(*m_in.progress, -1, QString()))
            return cancel(u"stage=frame_loop frame=%1"_s.arg(i));

        const double outputSeconds = double(i) / double(task.fps);
        const double chartSeconds = m_clock.chartSecondsAt(i);
        const double holdSeconds = m_clock.holdSecondsAt(i);
        const std::int32_t introFrame = introFrameAt60Fps(i, task.fps);
        bool inIntro = false;
        bool introShowing = false;
        if (m_in.introActive) {
            // The two flags use different units: inIntro compares output frames with the plan,
            // introShowing compares 60 fps frames with the intro's length. With a length of 349 at
            // 30 fps, output frame 174 (348) still shows the intro and 175 (350) does not.
            inIntro = i < m_in.plan->introFrames;
            introShowing = introFrame < m_in.introLength;
            m_in.context->setIntroOverlayState(introFrame, inIntro, outputSeconds);
            m_in.context->setSceneVisible(!(task.intro.pvPreview && introFrame < kPvHoldFrames));
        }

        FrameRenderRequest request;
        request.outputSeconds = outputSeconds;
        request.frameIndex = i;
        request.chartSeconds = chartSeconds;
        // The timestamp and the object statistics stay hidden while the intro is showing.
        request.showTimestamp = task.showTimestamp && !introShowing;
        request.showObjectStats = task.showObjectStatsHud && !introShowing;
        request.holdSeconds = holdSeconds;
        request.introActive = m_in.introActive;
        request.introFrame = introFrame;
        request.inIntro = inIntro;
        QString notes;
        // The backend flags go in by address, so the call can change them for all later frames;
        // that is why they are read again afterwards and not remembered. The frame size is a local
        // copy, which leaves the one in m_in as it was.
        const int produced = produceExportFrame(frameRenderer(), &m_in.offscreen, &m_in.asyncReadback, &m_pending,
            &frameSize, request, m_diagnostics.frameKeys(i, chartSeconds), &m_output, &notes);
        if (!notes.isEmpty())
            logExportEvent(u"render_backend_fallback"_s, notes);
        if (produced == FrameFailed)
            return fail(u"Render frame failed."_s, u"render backend failed unexpectedly"_s, u"fail_render_frame"_s,
                u"frame=%1 offscreen=%2"_s.arg(num(i), flag(m_in.offscreen)));
        // The images may belong to earlier requests than i, so each carries its own index. Any
        // answer other than failed or produced just moves on to the next request.
        if (produced == FrameProduced) {
            for (const RenderedFrame& frame : std::as_const(m_output))
                if (!emitRenderedFrame(frame))
                    return false;
        }
    }
    // The last requests can still be waiting for their pixels when the loop ends; without this
    // drain the video would lose its final frames.
    while (m_in.asyncReadback && !m_pending.empty()) {
        // Taken before the drain, which works on the queue, so that a failure can still name the
        // frame it was waiting for.
        const int oldest = m_pending.front().request.frameIndex;
        RenderedFrame frame;
        QString error;
        if (!drainPendingFrame(frameRenderer(), &m_pending, &frameSize, &frame, &error))
            return fail(u"Render frame failed."_s, error.isEmpty() ? u"failed to drain PBO readback"_s : error,
                u"fail_render_frame"_s,
                u"frame=%1 offscreen=1 drain=1 error=%2"_s.arg(num(oldest), error.isEmpty() ? u"unknown"_s : error));
        if (!emitRenderedFrame(frame))
            return false;
    }
    m_productionMs = m_productionTimer.elapsed();
    writeSummaries();
    return true;
}

bool ExportFrameStage::failEnqueue(
    int frame, int queued, std::int64_t bytes, std::uint64_t hash, const QString& failure)
{
    QProcess& ffmpeg = *m_in.ffmpeg;
    // A stall is handled first and returns without fail(), which would overwrite the result that
    // was handed to stopStalledProcess().
    if (m_in.encoderWatch && m_in.encoderWatch->hasStalled()) {
        stopStalledProcess(ffmpeg, *m_in.encoderWatch, u"stage=frame_loop frame=%1"_s.arg(frame), m_in.result);
        return false;
    }
    // Described before the kill, because afterwards it would always read as not running. The
    // output is collected after it, to include the last messages, and fail() is told not to kill
    // again.
    const QString state = describeProcessState(ffmpeg);
    killFfmpeg();
    const QString output = collectProcessOutput(ffmpeg, kOutputLimit);
    return fail(u"Failed to queue frame data for ffmpeg."_s, joinNonBlankLines({ failure.trimmed(), state, output }),
        u"fail_raw_pipe_enqueue"_s,
        u"frame=%1 queuedFrames=%2 bytes=%3 hash=0x%4 failure=%5 %6 output=%7"_s.arg(num(frame), num(queued),
            num(bytes), QString::number(hash, 16), truncateForLog(failure, 400), state, truncateForLog(output, 1000)),
        false);
}

bool ExportFrameStage::emitRenderedFrame(const RenderedFrame& frame)
{
    const int i = frame.frameIndex;
    const double t = frame.time;
    const int total = m_in.frameCount;
    QImage img = frame.image;

    // Always on: a cheap look at the alpha of the first frames and every 30th.
    if ((i < 5 || i % 30 == 0) && !img.isNull() && img.width() > 0 && img.height() > 0) {
        // Samples a grid about 32 steps along the shorter side. For 1920×1080 the step is 1080 /
        // 32 = 33, giving 59 × 33 = 1947 samples.
        const int step = std::max(1, std::min(img.width(), img.height()) / 32);
        std::int64_t sum = 0;
        int count = 0;
        int maxAlpha = 0;
        for (int y = 0; y < img.height(); y += step)
            for (int x = 0; x < img.width(); x += step) {
                const int alpha = int(img.pixel(x, y) >> 24);
                sum += alpha;
                maxAlpha = std::max(maxAlpha, alpha);
                ++count;
            }
        const QString mean = count > 0 ? QString::number(double(sum) / double(count), 'f', 2) : u"0"_s;
        logExportEvent(u"frame_alpha_sample"_s,
            u"frame=%1 t=%2 size=%3x%4 samples=%5 meanA=%6 maxA=%7"_s.arg(num(i), QString::number(t, 'f', 6),
                num(img.width()), num(img.height()), num(count), mean, num(maxAlpha)));
    }
    if (img.isNull())
        return fail(u"Render frame failed."_s, u"frame image is null"_s, u"fail_render_frame"_s,
            u"frame=%1 offscreen=%2"_s.arg(num(i), flag(frame.offscreen)));

    if (frame.offscreenValid)
        ++m_stats.gpuFrames;
    // A negative count adds nothing, so it cannot lower the total.
    m_stats.totalFallback += std::max(frame.fallbackCount, 0);
    if (frame.fallbackCount > m_stats.maxFallback) {
        m_stats.maxFallback = frame.fallbackCount;
        m_stats.maxFallbackFrame = i;
    }

    // Has to run before the pause badge is drawn, or the badge would count as a difference from
    // the reference image.
    m_diagnostics.objectHash(i, t, img, frame.sceneObjects);

    if (m_clock.showsPauseBadge(i)) {
        drawLeadInPauseOverlay(&img);
        if (i < 6 || i % 30 == 0)
            logExportEvent(u"lead_in_pause_overlay"_s,
                u"frame=%1 output_s=%2 lead_in_s=%3 size=%4x%5"_s.arg(num(i),
                    QString::number(double(i) / double(std::max(m_in.task->fps, 1)), 'f', 4),
                    QString::number(m_clock.leadInSeconds, 'f', 4), num(img.width()), num(img.height())));
    }

    const char* data = nullptr;
    std::int64_t bytes = 0;
    // The pixels to send are in m_scratch if it is filled, else in m_converted if it is not null,
    // else in img. All three outlive the queueing below.
    if (!packFrameRgba(img, &m_converted, &m_scratch, &data, &bytes))
        return fail(u"Failed to pack RGBA frame."_s, QString(), u"fail_pack_frame"_s, u"frame=%1"_s.arg(i));

    const std::uint64_t pipeHash = m_diagnostics.pipeHash(i, t, data, bytes, frame.sceneObjects);
    QString dumpError;
    if (!m_diagnostics.rawDump(data, bytes, &dumpError))
        return fail(u"Failed to write raw dump frame."_s, dumpError, u"raw_dump_write_failed"_s,
            u"frame=%1 path=%2 error=%3"_s.arg(num(i), m_diagnostics.rawDumpFileName(), dumpError));

    // Restarted after packing and dumping, so the write time covers only the queueing, including
    // any wait for room in the pipe.
    m_writeTimer.restart();
    QString failure;
    std::int64_t waitNs = 0;
    int queuedFrames = 0;
    if (bytes <= 0)
        return failEnqueue(i, queuedFrames, bytes, pipeHash, u"frame %1 produced no pixel bytes to send"_s.arg(i));
    bool queued = false;
    // QByteArray(data, size) makes a deep copy, so the queued bytes do not depend on the image
    // they came from.
    if (i == 0 || !m_scratch.isEmpty()) {
        // The first frame, and frames packing had to copy, go as bytes of their own.
        const QByteArray owned = !m_scratch.isEmpty() ? m_scratch : QByteArray(data, qsizetype(bytes));
        queued = enqueueRawPipeBytes(m_in.pump, owned, i, &waitNs, &queuedFrames, &failure);
    } else {
        queued = enqueueRawPipeImage(
            m_in.pump, m_converted.isNull() ? img : m_converted, i, &waitNs, &queuedFrames, &failure);
    }
    if (!queued)
        return failEnqueue(i, queuedFrames, bytes, pipeHash, failure);

    const std::int64_t writeNs = m_writeTimer.nsecsElapsed();
    const std::int64_t renderNs = frame.renderNs;
    const std::array<std::int64_t, 6>& stages = frame.stageTimings;
    m_stats.totalRenderNs += renderNs;
    m_stats.totalWriteNs += writeNs;
    // The timings come in the order draw, read, state, polish, sync, submit. A negative one counts
    // as 0 in the totals.
    m_stats.totalOffDrawNs += nonNegative(stages[0]);
    m_stats.totalOffReadNs += nonNegative(stages[1]);
    m_stats.totalStateNs += nonNegative(stages[2]);
    m_stats.totalPolishNs += nonNegative(stages[3]);
    m_stats.totalSyncNs += nonNegative(stages[4]);
    m_stats.totalSubmitNs += nonNegative(stages[5]);
    raise(renderNs, i, &m_stats.maxRenderNs, &m_stats.maxRenderFrame);
    raise(writeNs, i, &m_stats.maxWriteNs, &m_stats.maxWriteFrame);
    raise(stages[0], i, &m_stats.maxOffDrawNs, &m_stats.maxOffDrawFrame);
    raise(stages[1], i, &m_stats.maxOffReadNs, &m_stats.maxOffReadFrame);
    if (renderNs > m_budgetNs)
        ++m_stats.overBudgetRenders;
    if (writeNs > m_budgetNs)
        ++m_stats.overBudgetWrites;

    // Taken from the image with the badge on it, so it describes the picture that was queued.
    const std::uint64_t signature = hashImageSampled(img);
    m_stats.sampled.update(signature, i);
    m_diagnostics.rawRepeat(i, t, img);

    // The count is derived from the index and relies on frames arriving in order, starting at 0.
    const int written = i + 1;
    const bool timingDue
        = i == 0 || written % 300 == 0 || written == total || renderNs >= kSlowFrameNs || writeNs >= kSlowFrameNs;
    // A short wait is logged only on frames that log their timing anyway; one of 80 ms or more is
    // logged on any frame.
    if (waitNs > 0 && (timingDue || waitNs >= kSlowFrameNs))
        logExportEvent(u"raw_pipe_backpressure"_s,
            u"frame=%1/%2 waitMs=%3 queuedFrames=%4 peakQueuedFrames=%5"_s.arg(
                num(written), num(total), ms3(waitNs), num(queuedFrames), num(m_in.pump->peakQueuedFrames)));
    if (timingDue) {
        const RepeatTracker& sampled = m_stats.sampled;
        logExportEvent(u"frame_timing"_s,
            u"frame=%1/%2 t=%3 renderMs=%4 writeMs=%5 overBudgetR=%6 overBudgetW=%7 sameAdj=%8 longestRun=%9@%10 "
            u"gpuFrame=%11 fallback=%12 offscreen=%13 offDrawMs=%14 offReadMs=%15 sig=0x%16"_s.arg(num(written),
                num(total), QString::number(t, 'f', 6), ms3(renderNs), ms3(writeNs), num(m_stats.overBudgetRenders),
                num(m_stats.overBudgetWrites), num(sampled.repeatedAdj), num(sampled.longestRun),
                num(sampled.longestRunStart), flag(frame.offscreenValid), num(frame.fallbackCount),
                flag(frame.offscreen), ms3(stages[0]), ms3(stages[1]), QString::number(signature, 16)));
    }
    if (*m_in.progress) {
        const QString text = u"Rendering frames and encoding... %1/%2"_s.arg(written).arg(total);
        // Asked after queueing, so the reported frame is already in the pipe when a cancellation
        // kills ffmpeg.
        if ((*m_in.progress)(frameProgressPercent(written, total), text))
            return cancel(u"stage=frame_progress frame=%1"_s.arg(i));
    }
    if (i == 0 || written % 300 == 0 || written == total)
        logExportEvent(u"frame_progress"_s, u"written=%1/%2"_s.arg(written).arg(total));
    return true;
}

void ExportFrameStage::writeSummaries()
{
    // At least 1, so that an export without frames does not divide by zero; the log line still
    // shows the real count.
    const std::int64_t n = std::max(m_in.frameCount, 1);
    const RepeatTracker& sampled = m_stats.sampled;
    logExportEvent(u"frame_timing_summary"_s,
        u"frames=%1 avgRenderMs=%2 avgWriteMs=%3 maxRenderMs=%4@%5 maxWriteMs=%6@%7 overBudgetR=%8 overBudgetW=%9 "
        u"repeatedAdj=%10 repeatedRuns=%11 longestRun=%12@%13 gpuFrames=%14 avgFallback=%15 maxFallback=%16@%17 "
        u"avgOffDrawMs=%18 avgOffReadMs=%19 maxOffDrawMs=%20@%21 maxOffReadMs=%22@%23"_s.arg(num(m_in.frameCount),
            ms3(m_stats.totalRenderNs / n), ms3(m_stats.totalWriteNs / n), ms3(m_stats.maxRenderNs),
            num(m_stats.maxRenderFrame), ms3(m_stats.maxWriteNs), num(m_stats.maxWriteFrame),
            num(m_stats.overBudgetRenders), num(m_stats.overBudgetWrites), num(sampled.repeatedAdj),
            num(sampled.repeatedRuns), num(sampled.longestRun), num(sampled.longestRunStart), num(m_stats.gpuFrames),
            QString::number(double(m_stats.totalFallback) / double(n), 'f', 3), num(m_stats.maxFallback),
            num(m_stats.maxFallbackFrame), ms3(m_stats.totalOffDrawNs / n), ms3(m_stats.totalOffReadNs / n),
            ms3(m_stats.maxOffDrawNs), num(m_stats.maxOffDrawFrame), ms3(m_stats.maxOffReadNs),
            num(m_stats.maxOffReadFrame)));
    logExportEvent(u"render_stage_timing_summary"_s,
        u"frames=%1 avgStateMs=%2 avgPolishMs=%3 avgSyncMs=%4 avgSubmitMs=%5"_s.arg(num(m_in.frameCount),
            ms3(m_stats.totalStateNs / n), ms3(m_stats.totalPolishNs / n), ms3(m_stats.totalSyncNs / n),
            ms3(m_stats.totalSubmitNs / n)));
    logExportEvent(u"raw_pipe_summary"_s, rawPipeSummaryDetail(*m_in.pump, m_in.frameCount));
    m_diagnostics.writeSummaries();
}

} // namespace vorlane::video_export
