/*
 * Takes in decoded video frames, measures their spacing, detects stalls and writes diagnostic
 * lines on delivery, hardware decoding and process memory. handleDecodedVideoFrame is the centre:
 * it forwards a frame to the sinks, updates the interval statistics, then refreshes coalescing,
 * clock delta and stall state before signalling. The pacing trace runs in three ordered steps:
 * arming stores a counter baseline, a long present wait marks it pending, and a delayed report
 * logs the differences. Memory telemetry hands snapshots to a tracker and logs the records it
 * returns, with generation numbers voiding periodic samples from an earlier load.
 */
#include "preview/stage_media/PreviewStageMediaHost.h"
#include "preview/stage_media/internal/StageMediaText.h"

#include "common/FlagText.h"
#include "common/Logging.h"
#include "common/ResourceGauge.h"
#include "common/OperationScope.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "preview/stage_media/PreviewD3D11Device.h"
#include "preview/stage_media/PreviewVideoFrameDeliveryState.h"

#include <QTimer>

#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cmath>

using vorlane::preview::stage_media::flag;
using vorlane::preview::stage_media::roundedMs;

namespace {

int rotationDegrees(QVideoFrame::RotationAngle angle)
{
    switch (angle) {
    case QVideoFrame::Rotation0:
        return 0;
    case QVideoFrame::Rotation90:
        return 90;
    case QVideoFrame::Rotation180:
        return 180;
    case QVideoFrame::Rotation270:
        return 270;
    }
    // Reached for a value outside the four enumerators, so a log shows -1 instead of a plausible
    // angle.
    return -1;
}

} // namespace

// Counts from the last delivered frame. Before a first frame it falls back to m_activeClock during
// playback, so media that has produced nothing can still age into a stall. -1 means there is no
// clock to measure from, and callers must not read it as a small age.
qint64 PreviewStageMediaHost::frameAgeMs() const
{
    if (m_frameClock.isValid())
        return m_frameClock.elapsed();
    if (m_playing && m_activeClock.isValid())
        return m_activeClock.elapsed();
    return -1;
}

qint64 PreviewStageMediaHost::videoFrameAgeMs() const
{
    return m_mediaKind == MediaKind::Video ? frameAgeMs() : -1;
}

// Averages the gaps between frames, not the frames, so a single delivered frame still gives 0.0.
double PreviewStageMediaHost::videoFrameIntervalAvgMs() const
{
    return m_frameIntervalCount > 0 ? m_frameIntervalSumMs / double(m_frameIntervalCount) : 0.0;
}

// The small lower bound keeps a zero average from being divided by. An average of 40 ms gives 25
// frames per second; no intervals gives 0.0.
double PreviewStageMediaHost::videoFrameRate() const
{
    const double average = videoFrameIntervalAvgMs();
    return average > 0.000001 ? 1000.0 / average : 0.0;
}

// Three and a half frame intervals, with the interval taken as at least 33 ms and the result as at
// least 120 ms. An average of 40 ms gives 140; with no average yet, 33 * 3.5 = 115.5 rounds to 116
// and the floor raises it to 120.
qint64 PreviewStageMediaHost::stallThresholdForAverage(double averageIntervalMs)
{
    return std::max<qint64>(qint64(std::llround(std::max(33.0, averageIntervalMs) * 3.5)), 120);
}

qint64 PreviewStageMediaHost::stallThresholdMs() const
{
    return stallThresholdForAverage(videoFrameIntervalAvgMs());
}

void PreviewStageMediaHost::handleDecodedVideoFrame(
    const QVideoFrame& frame, double ptsSeconds, double durationSeconds, quint64 generation)
{
    vorlane::logging::OperationScope scope("PreviewStageMediaHost::handleDecodedVideoFrame");
    // loadVideoMedia binds the generation into the delivery callback, so a frame queued for
    // earlier media fails this comparison and cannot alter the sinks or statistics of the current
    // one.
    if (m_mediaKind != MediaKind::Video || generation != m_mediaGeneration || !frame.isValid())
        return;
    m_lastVideoFrame = frame;
    recordPvFrame(frame);
    m_lastFrameTime = ptsSeconds;
    // A negative duration becomes zero, which keeps the end passed to confirmVideoLanding from
    // lying before its start.
    m_lastFrameDuration = std::max(durationSeconds, 0.0);
    if (m_videoSink)
        m_videoSink->setVideoFrame(frame);
    // Both pointers may refer to the same sink; the comparison avoids handing it the same frame
    // twice.
    if (innerSinkActive() && m_innerVideoSink != m_videoSink)
        m_innerVideoSink->setVideoFrame(frame);

    // Must be read before the counter is incremented below.
    const bool first = m_framesDelivered == 0;
    // With an invalid clock, as after resetFrameStatistics, the frame has no predecessor: it
    // starts the clock and adds no interval. Three frames after a reset therefore give two
    // intervals. Nanoseconds are used to keep the fraction of a millisecond.
    if (m_frameClock.isValid()) {
        const double interval = double(m_frameClock.nsecsElapsed()) / 1.0e6;
        m_frameIntervalSumMs += interval;
        m_frameIntervalMaxMs = std::max(m_frameIntervalMaxMs, interval);
        ++m_frameIntervalCount;
    }
    m_frameClock.restart();
    ++m_framesDelivered;

    // Clearing the flag first limits the report to one frame per landing. The catch-up skip count
    // is taken with the runtime channel off as well, where its value is discarded. In the line, -1
    // stands for a seek clock that is not running or a negative timestamp.
    if (m_awaitingLandingFrame) {
        m_awaitingLandingFrame = false;
        if (vorlane::logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
            vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, QStringLiteral("preview/seek_landing"),
                QStringLiteral(
                    "landing_latency_ms=%1 catchup_skips=%2 first_pts_ms=%3 interval_avg_ms=%4 interval_max_ms=%5")
                    .arg(m_seekLandingClock.isValid() ? m_seekLandingClock.elapsed() : -1)
                    .arg(qavTakePreviewCatchupSkipCount())
                    .arg(ptsSeconds < 0.0 ? -1 : roundedMs(ptsSeconds))
                    .arg(QString::number(videoFrameIntervalAvgMs(), 'f', 1),
                        QString::number(m_frameIntervalMaxMs, 'f', 1)));
        else
            (void)qavTakePreviewCatchupSkipCount();
    }
    if (first) {
        logStageMediaAction(QStringLiteral("video_frame_first"),
            QStringLiteral("pts_ms=%1 player_position_ms=%2 target_seek_ms=%3 playback_active=%4 frame_size=%5x%6 "
                           "pixel_format=%7 rotation_deg=%8 mirrored=%9 hw_texture=%10")
                .arg(ptsSeconds < 0.0 ? -1 : roundedMs(ptsSeconds))
                .arg(m_player != nullptr ? m_player->position() : -1)
                .arg(m_lastSeekTargetMs)
                .arg(flag(m_playing))
                .arg(frame.size().width())
                .arg(frame.size().height())
                .arg(QVideoFrameFormat::pixelFormatToString(frame.pixelFormat()))
                .arg(rotationDegrees(frame.rotationAngle()))
                .arg(flag(frame.mirrored()), flag(frame.handleType() == QVideoFrame::RhiTextureHandle)));
        emit diagnosticsChanged();
    }
    if (m_playing && !m_activeClock.isValid())
        m_activeClock.start();
    // A negative timestamp carries no position, so the parked second stays as it was and no
    // landing is confirmed. Otherwise the video offset is subtracted and the result held at zero
    // or above: a timestamp of 2.5 with an offset of 3.0 parks at 0.0.
    if (ptsSeconds >= 0.0) {
        m_parkedSecond = std::max(ptsSeconds - m_videoOffsetSeconds, 0.0);
        confirmVideoLanding(true, ptsSeconds, ptsSeconds + m_lastFrameDuration);
    }
    updateFrameCoalescing();
    recomputeClockDelta();
    // The frame clock was restarted above, so the age is now close to zero and a stall in progress
    // normally ends here.
    updateStallState();
    emit playbackPositionChanged(m_parkedSecond);
    emit diagnosticsChanged();
}

// Coalescing is allowed during plain playback and switched off while a prepared start, a paused
// seek or a stale recovery is still pending. Call it again after changing one of these flags,
// since the delivery state holds the value last set.
void PreviewStageMediaHost::updateFrameCoalescing()
{
    if (m_deliveryState)
        m_deliveryState->setCoalescing(
            m_playing && !m_preparedStart.pending && !m_pausedSeek.pending && !m_staleRecoveryPending);
}

// Acts on transitions: it returns true and logs when the stalled flag flips, and false when
// nothing changed, so repeated polling does not flood the log. An age of -1 cannot count as a
// stall. With a 140 ms threshold, the stall begins at an age of exactly 140.
bool PreviewStageMediaHost::updateStallState()
{
    const qint64 age = frameAgeMs();
    const bool stalledNow = m_mediaKind == MediaKind::Video && m_playing && age >= 0 && age >= stallThresholdMs();
    if (stalledNow == m_stalled)
        return false;
    m_stalled = stalledNow;
    // Counted at the beginning of a stall, so one long gap adds one however often it is polled.
    if (stalledNow)
        ++m_stallCount;
    // On the end line, age_ms is the age at this check, near zero when a new frame ended the
    // stall; it is not the length of the stall.
    logStageMediaAction(stalledNow ? QStringLiteral("video_frame_stall_begin") : QStringLiteral("video_frame_stall_end"),
        QStringLiteral("age_ms=%1 threshold_ms=%2 avg_interval_ms=%3 fps=%4 frame_count=%5 playback_second=%6 "
                       "observed_second=%7 delta=%8")
            .arg(age)
            .arg(stallThresholdMs())
            .arg(QString::number(videoFrameIntervalAvgMs(), 'f', 3), QString::number(videoFrameRate(), 'f', 3))
            .arg(m_framesDelivered)
            .arg(QString::number(currentPlaybackSecond(), 'f', 6), QString::number(m_chartSecond, 'f', 6),
                QString::number(m_clockDeltaSeconds, 'f', 6)));
    return true;
}

// Invalidating both clocks makes frameAgeMs return -1 and the next frame count as the first. It
// also discards the pacing trace, so a trace has to be armed after this call, not before.
void PreviewStageMediaHost::resetFrameStatistics()
{
    m_frameClock.invalidate();
    m_activeClock.invalidate();
    m_frameIntervalSumMs = 0.0;
    m_frameIntervalMaxMs = 0.0;
    m_frameIntervalCount = 0;
    m_framesDelivered = 0;
    m_stallCount = 0;
    m_stalled = false;
    clearPacingTrace();
}

// Playback diagnostics ------------------------------------------------------------

namespace {

// The environment is read on each call, with no cached value.
bool pacingDiagSwitch()
{
    return vorlane::app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_FRAME_PACING_DIAG"));
}

bool runtimeChannelOn()
{
    return vorlane::logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed);
}

QString pathWord(qint32 path)
{
    return path == 1 ? QStringLiteral("single") : path == 0 ? QStringLiteral("two-device") : QStringLiteral("none");
}

// Integer division drops the remainder, so 10 over 4 gives 2. A zero count yields 0 instead of
// dividing by zero.
quint64 averageOf(quint64 total, quint64 count)
{
    return count == 0 ? 0 : total / count;
}

// Unsigned subtraction would wrap to a huge number if a counter had fallen below its baseline; 3
// against a baseline of 5 gives 0.
quint64 delta(quint64 now, quint64 base)
{
    return now > base ? now - base : 0;
}

void writeRuntimeLine(const QString& tag, const QString& line)
{
    vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, tag, line);
}

} // namespace

// Writes one line built from the current counters. The timing groups are added when the pacing
// switch is set, while the runtime channel is not checked here.
void PreviewStageMediaHost::logHwDecodeSummary(const char* reason)
{
    QAVPreviewDiagCounters c;
    qavGetPreviewDiagCounters(&c);
    // Software decoding hands over no hardware frame: nothing to summarise.
    if (c.copiedSingle == 0 && c.copiedTwo == 0 && c.copyFailures == 0)
        return;
    vorlane::preview::drainPreviewD3D11DebugMessages();
    QString line = QStringLiteral("reason=%1 path=%2 copied_single=%3 copied_two=%4 tex_created=%5 acq_timeout=%6")
                       .arg(QLatin1String(reason), pathWord(c.lastPath))
                       .arg(c.copiedSingle)
                       .arg(c.copiedTwo)
                       .arg(c.texturesCreated)
                       .arg(c.acquireTimeouts);
    if (pacingDiagSwitch()) {
        // The name replaces every %1 in one arg call. A name of bridge with 4 samples, a total of
        // 10 and a maximum of 5 appends bridge_n=4 bridge_avg_us=2 bridge_max_us=5.
        const auto timing = [&line](const char* name, quint64 n, quint64 total, quint64 max) {
            line += QStringLiteral(" %1_n=%2 %1_avg_us=%3 %1_max_us=%4")
                        .arg(QLatin1String(name))
                        .arg(n)
                        .arg(averageOf(total, n))
                        .arg(max);
        };
        timing("src_acq", c.srcAcquireCount, c.srcAcquireTotalUs, c.srcAcquireMaxUs);
        timing("dest_acq", c.destAcquireCount, c.destAcquireTotalUs, c.destAcquireMaxUs);
        timing("bridge", c.bridgeCount, c.bridgeTotalUs, c.bridgeMaxUs);
        timing("src_setup", c.srcSetupCount, c.srcSetupTotalUs, c.srcSetupMaxUs);
        timing("dest_setup", c.destSetupCount, c.destSetupTotalUs, c.destSetupMaxUs);
        timing("src_tex_create", c.srcTexCreateCount, c.srcTexCreateTotalUs, c.srcTexCreateMaxUs);
        timing("dest_tex_create", c.destTexCreateCount, c.destTexCreateTotalUs, c.destTexCreateMaxUs);
        timing("shared_open", c.sharedOpenCount, c.sharedOpenTotalUs, c.sharedOpenMaxUs);
    }
    // Each chained arg call fills the lowest-numbered placeholder left, so the calls must stay in
    // the order of the fields. The format number is printed in hexadecimal: 87 appears as 0x57.
    line += QStringLiteral(" copy_fail=%1 res_changes=%2 dumped=%3 completion_waits=%4 completion_wait_timeouts=%5 "
                           "frames_decode_error=%6 corrupt_dropped=%7 codec=%8 coded=%9x%10 disp=%11x%12 fmt=0x%13")
                .arg(c.copyFailures)
                .arg(c.resolutionChanges)
                .arg(c.framesDumped)
                .arg(c.completionWaits)
                .arg(c.completionWaitTimeouts)
                .arg(c.framesDecodeError)
                .arg(c.corruptDropped)
                .arg(c.codecName != nullptr ? QString::fromUtf8(c.codecName) : QStringLiteral("?"))
                .arg(c.textureWidth)
                .arg(c.textureHeight)
                .arg(c.frameWidth)
                .arg(c.frameHeight)
                .arg(QString::number(quint32(c.textureFormat), 16));
    writeRuntimeLine(QStringLiteral("preview/hwdecode_summary"), line);
}

void PreviewStageMediaHost::clearPacingTrace()
{
    m_pacingTrace = PacingTrace();
}

// Clears before testing the switches, so a call with diagnostics off leaves no older trace armed.
// The baseline is copied here because the counters are not reset; the report later subtracts it to
// isolate what happened since arming.
void PreviewStageMediaHost::armFramePacingTrace()
{
    clearPacingTrace();
    if (!runtimeChannelOn() || !pacingDiagSwitch())
        return;
    qavGetPreviewDiagCounters(&m_pacingTrace.baseline);
    m_pacingTrace.armed = true;
    m_pacingTrace.transactionId = m_playbackTransactionId;
    m_pacingTrace.clock.start();
    writeRuntimeLine(QStringLiteral("preview/first_playback_bridge_trace"),
        QStringLiteral("action=arm txn=%1 path=%2 baseline_copied_two=%3 baseline_textures=%4")
            .arg(m_playbackTransactionId)
            .arg(pathWord(m_pacingTrace.baseline.lastPath))
            .arg(m_pacingTrace.baseline.copiedTwo)
            .arg(m_pacingTrace.baseline.texturesCreated));
}

// Accepts the first present wait of at least 100 ms that belongs to the armed transaction and
// comes within 10 seconds of arming. Once one is pending or reported, further waits are ignored
// until the trace is armed again.
void PreviewStageMediaHost::notePresentStall(quint64 txn, qint64 presentWaitMs, double visualSecond, double audioSecond)
{
    PacingTrace& trace = m_pacingTrace;
    if (!runtimeChannelOn() || !pacingDiagSwitch() || !trace.armed || trace.reported || trace.pending
        || txn != trace.transactionId || !trace.clock.isValid() || trace.clock.elapsed() > 10000 || presentWaitMs < 100)
        return;
    trace.pending = true;
    trace.presentWaitMs = presentWaitMs;
    trace.visualSecond = std::max(visualSecond, 0.0);
    trace.audioSecond = std::max(audioSecond, 0.0);
    // The report waits 250 ms, so its counters also cover work finished shortly after the stall.
    // Using this as context cancels the timer if the host is destroyed first.
    QTimer::singleShot(250, this, [this] { reportRenderStall(); });
}

void PreviewStageMediaHost::reportRenderStall()
{
    // Conditions are tested again because the switches or the trace may have changed during the
    // delay. A timer left over from a cleared trace finds pending false and returns, unless the
    // new trace has already noted a stall of its own.
    PacingTrace& trace = m_pacingTrace;
    if (!runtimeChannelOn() || !pacingDiagSwitch() || !trace.armed || trace.reported || !trace.pending
        || !trace.clock.isValid() || trace.clock.elapsed() > 10000)
        return;
    trace.pending = false;
    // Stays set until the trace is cleared, which limits each armed trace to one report.
    trace.reported = true;
    QAVPreviewDiagCounters c;
    qavGetPreviewDiagCounters(&c);
    vorlane::preview::drainPreviewD3D11DebugMessages();
    const QAVPreviewDiagCounters& b = trace.baseline;
    QString line = QStringLiteral("action=render_stall txn=%1 trace_age_ms=%2 present_wait_ms=%3 visual_second=%4 "
                                  "audio_second=%5 path=%6 copied_two_delta=%7 textures_delta=%8 acq_timeout_delta=%9 "
                                  "copy_fail_delta=%10")
                       .arg(trace.transactionId)
                       .arg(trace.clock.elapsed())
                       .arg(trace.presentWaitMs)
                       .arg(QString::number(trace.visualSecond, 'f', 6), QString::number(trace.audioSecond, 'f', 6),
                           pathWord(c.lastPath))
                       .arg(delta(c.copiedTwo, b.copiedTwo))
                       .arg(delta(c.texturesCreated, b.texturesCreated))
                       .arg(delta(c.acquireTimeouts, b.acquireTimeouts))
                       .arg(delta(c.copyFailures, b.copyFailures));
    const auto timing
        = [&line](const char* name, quint64 count, quint64 baseCount, quint64 total, quint64 baseTotal, quint64 max) {
              // Averages cover the traced span: a count going from 10 to 14 and a total from 1000
              // to 1600 give n=4 and an average of 150. A maximum cannot be subtracted that way,
              // so it is logged unchanged under the name max_process_us.
              const quint64 n = delta(count, baseCount);
              line += QStringLiteral(" %1_n=%2 %1_avg_us=%3 %1_max_process_us=%4")
                          .arg(QLatin1String(name))
                          .arg(n)
                          .arg(averageOf(delta(total, baseTotal), n))
                          .arg(max);
          };
    timing("bridge", c.bridgeCount, b.bridgeCount, c.bridgeTotalUs, b.bridgeTotalUs, c.bridgeMaxUs);
    timing("src_setup", c.srcSetupCount, b.srcSetupCount, c.srcSetupTotalUs, b.srcSetupTotalUs, c.srcSetupMaxUs);
    timing("dest_setup", c.destSetupCount, b.destSetupCount, c.destSetupTotalUs, b.destSetupTotalUs, c.destSetupMaxUs);
    timing("src_tex_create", c.srcTexCreateCount, b.srcTexCreateCount, c.srcTexCreateTotalUs, b.srcTexCreateTotalUs,
        c.srcTexCreateMaxUs);
    timing("dest_tex_create", c.destTexCreateCount, b.destTexCreateCount, c.destTexCreateTotalUs,
        b.destTexCreateTotalUs, c.destTexCreateMaxUs);
    timing("shared_open", c.sharedOpenCount, b.sharedOpenCount, c.sharedOpenTotalUs, b.sharedOpenTotalUs,
        c.sharedOpenMaxUs);
    timing("src_acq", c.srcAcquireCount, b.srcAcquireCount, c.srcAcquireTotalUs, b.srcAcquireTotalUs,
        c.srcAcquireMaxUs);
    timing("dest_acq", c.destAcquireCount, b.destAcquireCount, c.destAcquireTotalUs, b.destAcquireTotalUs,
        c.destAcquireMaxUs);
    writeRuntimeLine(QStringLiteral("preview/first_playback_bridge_trace"), line);
    // One line per adapter, carrying the transaction id so it can be matched to the stall line
    // above.
    for (const vorlane::diag::AdapterVideoMemorySample& adapter : vorlane::diag::scanAdapterVideoMemory())
        writeRuntimeLine(QStringLiteral("preview/first_playback_bridge_trace"),
            QStringLiteral("action=render_stall_vram txn=%1 %2")
                .arg(trace.transactionId)
                .arg(vorlane::diag::formatAdapterVideoMemory(adapter)));
}

// Memory telemetry ---------------------------------------------------------------

using vorlane::preview::stage_media::PvMemoryEvent;
using vorlane::preview::stage_media::PvMemoryFigures;
using vorlane::preview::stage_media::PvMemoryRecord;
using vorlane::preview::stage_media::PvMemorySnapshot;

namespace {

bool debugMode()
{
    return vorlane::logging::LogSwitches::debugMode.load(std::memory_order_relaxed);
}

PvMemoryFigures processMemory()
{
    const vorlane::diag::ProcessMemoryFootprint figures = vorlane::diag::processMemoryFootprint();
    // Filled by position, so this order must match the field order of PvMemoryFigures.
    return { figures.residentBytes, figures.footprintBytes, figures.internalBytes, figures.compressedBytes };
}

} // namespace

// The memory query is optional so that the per-frame path can skip it. Time comes from
// m_telemetryClock when one is set, otherwise from the host clock, or 0 if that has not started.
PvMemorySnapshot PreviewStageMediaHost::pvSnapshot(bool withMemory) const
{
    PvMemorySnapshot snapshot;
    if (m_telemetryClock)
        snapshot.nowMs = m_telemetryClock();
    else
        snapshot.nowMs = m_hostClock.isValid() ? m_hostClock.elapsed() : 0;
    snapshot.mediaVisible = m_mediaVisible;
    snapshot.playbackState = m_playing ? QStringLiteral("playing") : QStringLiteral("paused");
    snapshot.mediaStatus = m_mediaKind == MediaKind::Video ? QStringLiteral("video") : QStringLiteral("none");
    // This is the last seek target, not the player's live position.
    snapshot.positionMs = m_lastSeekTargetMs;
    snapshot.outputAttached = !m_videoOutput.isNull();
    snapshot.sinkAttached = !m_videoSink.isNull();
    if (withMemory)
        snapshot.memory = processMemory();
    return snapshot;
}

// A custom starter takes over scheduling when set. The callbacks passed in capture the host, so
// such a starter must not fire them after the host is gone; the default timer is tied to the
// host's lifetime.
void PreviewStageMediaHost::startTelemetryTimer(int delayMs, std::function<void()> fire)
{
    if (m_telemetryTimerStarter)
        m_telemetryTimerStarter(delayMs, std::move(fire));
    else
        QTimer::singleShot(delayMs, this, std::move(fire));
}

void PreviewStageMediaHost::logPvRecords(const QList<PvMemoryRecord>& records)
{
    for (const PvMemoryRecord& record : records)
        vorlane::logging::writeLogLine(vorlane::logging::LogChannel::PvMemory, QStringLiteral("preview/pv_memory"),
            vorlane::preview::stage_media::formatPvMemoryRecord(record));
}

void PreviewStageMediaHost::recordPvEvent(PvMemoryEvent event)
{
    if (debugMode())
        logPvRecords(m_pvMemoryTracker.onEvent(event, pvSnapshot(true)));
}

void PreviewStageMediaHost::recordPvSourceLoad()
{
    if (!debugMode() || m_mediaKind != MediaKind::Video)
        return;
    // Voids a sample timer still running for the previous source. Clearing the flag next lets
    // armPvSample start a new one, and the tracker hears of the load first because armPvSample
    // asks it for a current source.
    ++m_pvSampleGeneration;
    m_pvSampleScheduled = false;
    logPvRecords(m_pvMemoryTracker.onSourceLoad(pvSnapshot(true)));
    armPvSample();
}

void PreviewStageMediaHost::recordPvClear()
{
    if (!debugMode())
        return;
    const QList<PvMemoryRecord> records = m_pvMemoryTracker.onClear(pvSnapshot(true));
    m_pvSampleScheduled = false;
    ++m_pvSampleGeneration;
    logPvRecords(records);
    // Only a clear_after record starts the two follow-up samples, at 3 and 15 seconds. The epoch
    // is copied out because the timers outlive the record list, and it tells the tracker which
    // clear a late sample belongs to.
    for (const PvMemoryRecord& record : records) {
        if (record.reason != QLatin1String("clear_after"))
            continue;
        const quint64 epoch = record.clearEpoch;
        for (int delay : { 3000, 15000 }) {
            startTelemetryTimer(delay, [this, epoch, delay] {
                if (debugMode())
                    logPvRecords(m_pvMemoryTracker.onPostClearTimer(epoch, delay, pvSnapshot(true).memory));
            });
        }
    }
}

// The generation advances even with debug mode off, so a sample scheduled while it was on still
// lapses.
void PreviewStageMediaHost::recordPvDestroy()
{
    m_pvSampleScheduled = false;
    ++m_pvSampleGeneration;
    if (debugMode())
        logPvRecords(m_pvMemoryTracker.onDestroy(pvSnapshot(true)));
}

// Runs for each accepted frame, hence the snapshot without memory figures.
void PreviewStageMediaHost::recordPvFrame(const QVideoFrame& frame)
{
    if (!debugMode() || !m_pvMemoryTracker.hasCurrentSource())
        return;
    logPvRecords(m_pvMemoryTracker.onFrame(pvSnapshot(false), frame.size().width(), frame.size().height(),
        QVideoFrameFormat::pixelFormatToString(frame.pixelFormat())));
}

void PreviewStageMediaHost::recordPvNoMedia()
{
    if (debugMode())
        logPvRecords(m_pvMemoryTracker.onNoMedia(pvSnapshot(true).memory));
}

// Keeps a chain of samples 5 seconds apart, with the scheduled flag preventing a second chain for
// the same source.
void PreviewStageMediaHost::armPvSample()
{
    if (!debugMode() || !m_pvMemoryTracker.hasCurrentSource() || m_pvSampleScheduled)
        return;
    m_pvSampleScheduled = true;
    const quint64 generation = m_pvSampleGeneration;
    startTelemetryTimer(5000, [this, generation] {
        // A stale timer leaves the scheduled flag alone, because by now the flag may belong to a
        // newer chain.
        if (generation != m_pvSampleGeneration)
            return;
        // Must be cleared before the call to armPvSample below, which would otherwise return at
        // once. If debug mode is off or the source is gone, the chain ends here until armed anew.
        m_pvSampleScheduled = false;
        if (!debugMode() || !m_pvMemoryTracker.hasCurrentSource())
            return;
        logPvRecords(m_pvMemoryTracker.onPeriodic(pvSnapshot(true)));
        armPvSample();
    });
}
