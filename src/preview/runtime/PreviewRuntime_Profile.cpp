/*
 * Folds frame statistics into running totals while profiling is switched on, and writes them with
 * the session's timing and counter figures as a text file of key=value lines.
 * accumulateTextureStats adds one frame to m_textures, which holds sums, maxima and sample counts,
 * so averages are worked out only when writing. writeSessionProfile reads those totals, the timing
 * rings, m_counters and m_state without clearing them; resetTextureStats starts the texture totals
 * afresh. m_profileDirty links the two ends: an accumulated frame sets it and a written profile
 * clears it.
 */
#include "preview/runtime/PreviewRuntime.h"

#include "common/Logging.h"
#include "preview/runtime/mmcss/Mmcss.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Relaxed ordering is enough because the switch is read on its own and no other data is published
// through it. It is read afresh on each call, so frames that arrive while it is off are left out
// of the totals.
bool profilingOn()
{
    return vorlane::logging::LogSwitches::previewProfileOutput.load(std::memory_order_relaxed);
}

// "group.name"; profile keys are no text ids.
QString key(const QString& group, const QString& name)
{
    return group + u'.' + name;
}

// Fixed notation with four decimals keeps tiny and huge values free of exponents: 16.66666 becomes
// "16.6667" and 0.00001 becomes "0.0000".
QString dp4(double value)
{
    return QString::number(value, 'f', 4);
}

// Without samples the result is 0 rather than a division by zero, so a figure that was not
// measured reads the same as one measured as zero. The sample counts written beside some averages
// tell the two apart.
double average(double sum, qint64 samples)
{
    return samples > 0 ? sum / double(samples) : 0.0;
}

// Turns a mean interval into a rate: 12.5 ms gives 80 fps. An interval of practically zero, such
// as the 0 that average() returns without samples, gives 0 instead of infinity.
double fpsOf(double averageMs)
{
    return averageMs > 0.000001 ? 1000.0 / averageMs : 0.0;
}

// Meant for whole counts passed as doubles, where a divisor below 1 means nothing was counted. For
// instance 150 presents over 60 ticks give 2.5, and 150 over 0 ticks give 0.
double ratio(double a, double b)
{
    return b < 1.0 ? 0.0 : a / b;
}

// Keeps sum and sample count instead of a running mean, so writeSessionProfile can divide once at
// the end. A sample of 0 ms still raises the count and lowers the average, which is why the
// callers decide first whether a frame counts.
void addTime(PreviewRuntime::TimeFigure& figure, double ms)
{
    figure.sum += ms;
    figure.max = std::max(figure.max, ms);
    ++figure.samples;
}

} // namespace

void PreviewRuntime::accumulateTextureStats(const vorlane::preview::scene::PreviewSceneTextureStats& frame)
{
    // Leaves everything untouched when profiling is off, including the last-frame texture counts
    // and the dirty flag.
    if (!profilingOn())
        return;
    TextureStats& t = m_textures;
    // These three are overwritten, not summed: they describe the latest profiled frame, survive
    // resetTextureStats and are what describeSceneCacheStats reports.
    t.lastCachedTextures = frame.cachedTextureCount;
    t.lastCachedBytes = frame.cachedTextureBytes;
    t.lastTransientTextures = frame.transientTextureCount;
    m_profileDirty = true;
    // The divisor for the per-frame averages in the profile, so it must rise exactly once per
    // accepted frame, including frames that drew nothing.
    ++t.profiledFrames;
    t.cachedHits += frame.cachedHits;
    t.cachedCreations += frame.cachedCreates;
    t.transientHits += frame.transientHits;
    t.transientCreations += frame.transientCreates;
    t.spriteTotal += frame.spritesDrawn;
    t.batchTotal += frame.spriteBatches;
    t.spriteMax = std::max(t.spriteMax, frame.spritesDrawn);
    t.batchMax = std::max(t.batchMax, frame.spriteBatches);
    if (frame.spritesDrawn > 0 || frame.spriteBatches > 0)
        ++t.spriteFrames;

    // Layer times are summed within the frame before the maximum is taken. Two layers of 1.2 ms
    // and 0.8 ms make a 2.0 ms frame, whereas adding up the layers' own maxima could combine
    // values from different frames.
    double frameBuildMs = 0.0;
    for (const vorlane::preview::scene::PreviewSceneLayerStats& layer : frame.layers) {
        // Layers are matched by name, so a layer keeps its totals even if its position changes
        // between frames. Two entries with the same name in one frame would share a single row.
        auto it = std::find_if(
            t.layers.begin(), t.layers.end(), [&](const LayerTotals& entry) { return entry.name == layer.name; });
        if (it == t.layers.end()) {
            // The braces fill only the first member, so the name has to stay first in LayerTotals.
            t.layers.append(LayerTotals { layer.name });
            // Appending may move the table's storage and leave the old iterator invalid, so it is
            // taken again from the new end.
            it = t.layers.end() - 1;
        }
        // Batch nodes are the runs, vertex list growths the scratch growths.
        const qint64 values[kLayerCounts] = { layer.sprites, layer.batches, layer.batchNodes, layer.geometryReallocations,
            layer.vertices, layer.vertexCapacity, layer.vertexListGrowths, layer.candidates, layer.active };
        // The position in values is the only link to a count's meaning. It must match the order of
        // kSuffixes in writeSessionProfile, or totals come out under the wrong key.
        for (int i = 0; i < kLayerCounts; ++i) {
            it->totals[i] += values[i];
            it->maxima[i] = std::max(it->maxima[i], values[i]);
        }
        it->buildMsTotal += layer.buildMilliseconds;
        it->buildMsMax = std::max(it->buildMsMax, layer.buildMilliseconds);
        // Candidates alone do not make a layer active: with 40 candidates but no sprites, batches
        // or active items the frame is not counted here, though its 40 still enters the totals.
        if (layer.sprites > 0 || layer.batches > 0 || layer.active > 0)
            ++it->activeFrames;
        frameBuildMs += layer.buildMilliseconds;
    }
    t.layerBuildMsTotal += frameBuildMs;
    t.layerBuildMsMax = std::max(t.layerBuildMsMax, frameBuildMs);
    // Sprites and batches are stored together with the time so that all three come from one frame.
    // On a tie the later frame replaces the earlier one.
    if (frameBuildMs >= t.peakBuildMs) {
        t.peakBuildMs = frameBuildMs;
        t.peakSprites = frame.spritesDrawn;
        t.peakBatches = frame.spriteBatches;
    }
    const vorlane::preview::scene::StageBackgroundStats& bg = frame.stageBackground;
    t.mediaFrames += bg.mediaFrames;
    t.dimFrames += bg.dimFrames;
    t.videoFrames += bg.videoFrames;
    t.stillImageFrames += bg.staticImageFrames;
    t.dimUniformUpdates += bg.dimUniformUpdates;
    // A sample is taken when time was spent or the matching event happened. A video frame
    // converted in 0 ms therefore counts, while a frame without any such work does not dilute the
    // average. The three checks below follow the same pattern with their own events.
    if (bg.mediaToImageMs > 0.0 || bg.videoFrames > 0)
        addTime(t.mediaToImage, bg.mediaToImageMs);
    if (bg.mediaTextureMs > 0.0 || bg.mediaFrames > 0)
        addTime(t.mediaTexture, bg.mediaTextureMs);
    if (bg.dimUniformUpdateMs > 0.0 || bg.dimUniformUpdates > 0)
        addTime(t.dimUniformUpdate, bg.dimUniformUpdateMs);
    if (bg.nodeUpdateMs > 0.0 || bg.mediaFrames > 0 || bg.dimFrames > 0)
        addTime(t.nodeUpdate, bg.nodeUpdateMs);
}

// Starts from a default TextureStats and carries over only what must survive, so a newly added
// field is reset unless it is copied here too. It does not touch m_counters, the timing rings or
// m_profileDirty.
void PreviewRuntime::resetTextureStats()
{
    // The last frame's texture counts stay; the layer table keeps its storage.
    TextureStats cleared;
    cleared.lastCachedTextures = m_textures.lastCachedTextures;
    cleared.lastCachedBytes = m_textures.lastCachedBytes;
    cleared.lastTransientTextures = m_textures.lastTransientTextures;
    cleared.layers = std::move(m_textures.layers);
    cleared.layers.clear();
    m_textures = std::move(cleared);
}

// Each arg() call fills the lowest-numbered marker still left, so the calls must stay in the order
// of %1 to %14. A field inserted in the middle means renumbering the markers after it. The texture
// figures move only while profiling is on; the others are read live from the runtime's state.
QString PreviewRuntime::describeSceneCacheStats() const
{
    return u"scene_revision=%1 tex_fresh=%2 cached_tex=%3 cached_tex_kb=%4 transient_tex=%5 cached_tex_creates=%6 "
           u"transient_tex_creates=%7 sprite_max=%8 present_total=%9 v2ui_roots=%10 v2ui_roots_visible=%11 "
           u"v2ui_root_dispatch=%12 v2ui_root_dispatch_visible=%13 v2ui_root_dispatch_hidden=%14"_s
        .arg(m_state.revision)
        .arg(m_framePending ? 0 : 1)
        .arg(m_textures.lastCachedTextures)
        .arg(m_textures.lastCachedBytes / 1024)
        .arg(m_textures.lastTransientTextures)
        .arg(m_textures.cachedCreations)
        .arg(m_textures.transientCreations)
        .arg(m_textures.spriteMax)
        .arg(m_state.presentCount)
        .arg(m_sceneRoots.size())
        .arg(visibleSceneRootCount())
        .arg(m_counters.sceneDispatches)
        .arg(m_counters.sceneDispatchesVisible)
        .arg(m_counters.sceneDispatchesHidden);
}

// Returns the path of the written file, or an empty string when profiling is off, no present
// interval was sampled or the file cannot be opened. Nothing is reset, so a second call writes the
// whole accumulated session again over the earlier contents.
QString PreviewRuntime::writeSessionProfile()
{
    if (!profilingOn() || m_presentRing.sessionSamples() < 1)
        return {};
    const QString path = vorlane::logging::previewProfilePath();
    const QString folder = QFileInfo(path).path();
    // The folder is created first because opening a file for writing does not create missing
    // directories. If that fails, the open below fails and is logged.
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        // Leaves through here with m_profileDirty unchanged, so the unsaved data stays marked as
        // such.
        vorlane::logging::writeLogLine(
            vorlane::logging::LogChannel::Runtime, u"preview_profile"_s, u"failed_to_open path=%1"_s.arg(path));
        return {};
    }
    QTextStream out(&file);
    // All output goes through this lambda, which fixes the line format in one place. Its parameter
    // hides the key() helper, so dotted names are built by the caller.
    const auto line = [&out](const QString& key, const QString& value) { out << key << u'=' << value << u'\n'; };
    const auto count = [&line](const QString& key, qint64 value) { line(key, QString::number(value)); };
    const auto number = [&line](const QString& key, double value) { line(key, dp4(value)); };
    const auto flagLine = [&line](const QString& key, bool on) { line(key, on ? u"1"_s : u"0"_s); };
    const SessionCounters& c = m_counters;
    const TextureStats& t = m_textures;
    // Writes two rates: fps is handed in by the caller from m_state, while the session rate is
    // derived here from the mean of all session samples. A session mean of 20 ms gives a session
    // rate of 50.
    const auto ring = [&](const QString& prefix, const vorlane::preview::PreviewTimingRing& r, double fps) {
        const double avg = average(r.sessionSumMs(), r.sessionSamples());
        number(prefix + u"_avg_ms"_s, avg);
        number(prefix + u"_max_ms"_s, r.sessionMaxMs());
        number(prefix + u"_fps"_s, fps);
        number(prefix + u"_session_fps"_s, fpsOf(avg));
    };
    // Uses the ring's separate playback sums, so these figures have their own sample count and can
    // differ from the session ones. Without playback samples the average and rate come out as 0.
    const auto playback = [&](const QString& prefix, const vorlane::preview::PreviewTimingRing& r) {
        const double avg = average(r.playbackSumMs(), r.playbackSamples());
        count(prefix + u"_samples"_s, r.playbackSamples());
        number(prefix + u"_avg_ms"_s, avg);
        number(prefix + u"_max_ms"_s, r.playbackMaxMs());
        number(prefix + u"_fps"_s, fpsOf(avg));
    };

    line(u"timestamp"_s, QDateTime::currentDateTime().toString(Qt::ISODate));
    line(u"profile_scope"_s, u"session_accumulated"_s);
    count(u"frame_samples"_s, m_presentRing.sessionSamples());
    count(u"present_window_samples"_s, m_presentRing.count());
    count(u"presented_total"_s, c.presents);
    // The present figures are written out by hand rather than through ring(), because the rate's
    // key is plain "fps" without a prefix and the window figures sit in between.
    const double presentAvg = average(m_presentRing.sessionSumMs(), m_presentRing.sessionSamples());
    number(u"present_avg_ms"_s, presentAvg);
    number(u"present_max_ms"_s, m_presentRing.sessionMaxMs());
    number(u"present_window_avg_ms"_s, m_presentRing.meanInterval());
    number(u"present_window_max_ms"_s, m_presentRing.maxInterval());
    number(u"fps"_s, m_state.presentFps);
    number(u"present_session_fps"_s, fpsOf(presentAvg));
    count(u"tick_total"_s, c.logicTicks);
    ring(u"tick"_s, m_tickRing, m_state.tickFps);
    count(u"update_requests_total"_s, c.invalidations);
    ring(u"update_request"_s, m_updateRing, m_state.updateRequestFps);
    // The fixed timer's lateness figures have no reporting operation and stay 0.
    count(key(u"fixed_timer"_s, u"late_wakeups"_s), 0);
    number(key(u"fixed_timer"_s, u"lateness_avg_ms"_s), 0.0);
    number(key(u"fixed_timer"_s, u"lateness_max_ms"_s), 0.0);
    count(key(u"fixed_timer"_s, u"catchup_ticks_total"_s), 0);
    count(key(u"fixed_timer"_s, u"skipped_intervals_total"_s), 0);
    count(key(u"fixed_timer"_s, u"soft_late_total"_s), 0);
    count(key(u"fixed_timer"_s, u"hard_resync_total"_s), 0);
    count(key(u"fixed_timer"_s, u"present_missed_slots_total"_s), 0);
    flagLine(key(u"fixed_timer"_s, u"high_res_resolution_enabled"_s), c.highResBeginOk);
    flagLine(key(u"fixed_timer"_s, u"high_res_requested"_s), c.highResRequested);
    flagLine(key(u"fixed_timer"_s, u"high_res_begin_ok"_s), c.highResBeginOk);
    flagLine(key(u"fixed_timer"_s, u"high_res_active_at_stop"_s), c.highResActiveAtStop);
    count(key(u"logic"_s, u"skipped_ticks_total"_s), 0);
    line(key(u"frame_pacing"_s, u"mode"_s), m_state.displayRefreshPacing ? u"display_refresh"_s : u"fixed_interval"_s);
    number(key(u"frame_pacing"_s, u"target_fps"_s), m_state.pacingTargetFps);
    number(key(u"frame_pacing"_s, u"display_refresh_rate"_s), m_state.displayRefreshRate);
    count(key(u"display_refresh"_s, u"requests_total"_s), 0);
    count(key(u"display_refresh"_s, u"presented_after_request_total"_s), c.presentedAfterRequest);
    count(key(u"display_refresh"_s, u"watchdog_timeouts_total"_s), c.watchdogTimeouts);
    count(key(u"display_refresh"_s, u"queued_ticks_total"_s), c.queuedTicks);
    count(key(u"display_refresh"_s, u"timer_fallback_ticks_total"_s), c.timerFallbackTicks);
    number(key(u"display_refresh"_s, u"present_wait_avg_ms"_s), average(c.presentWaitSumMs, c.presentWaitSamples));
    number(key(u"display_refresh"_s, u"present_wait_max_ms"_s), c.presentWaitMaxMs);
    number(key(u"tick"_s, u"speed_ratio_max"_s), c.tickSpeedRatioMax);
    count(key(u"tick"_s, u"large_step_count"_s), c.tickLargeSteps);
    number(key(u"audio_clock"_s, u"delta_max_ms"_s), c.audioDeltaMaxMs);
    count(key(u"audio_clock"_s, u"large_step_total"_s), c.audioLargeSteps);
    number(key(u"audio_clock"_s, u"audio_vs_fallback_avg_ms"_s), average(c.audioMinusFallbackSumMs, c.audioMinusFallbackSamples));
    number(key(u"audio_clock"_s, u"audio_vs_fallback_max_abs_ms"_s), c.audioMinusFallbackMaxAbsMs);
    count(key(u"visual_time"_s, u"large_step_total"_s), c.visualLargeSteps);
    playback(u"playback_present"_s, m_presentRing);
    playback(u"playback_update_request"_s, m_updateRing);
    playback(u"playback_tick"_s, m_tickRing);
    count(key(u"fixed_gate"_s, u"visual_ticks_total"_s), c.fixedGateVisualTicks);
    count(key(u"fixed_gate"_s, u"present_without_tick_total"_s), c.fixedGatePresentsWithoutTick);
    number(key(u"fixed_gate"_s, u"present_gate_wait_avg_ms"_s), average(c.gateWaitSumMs, c.gateWaitSamples));
    number(key(u"fixed_gate"_s, u"present_gate_wait_max_ms"_s), c.gateWaitMaxMs);
    count(key(u"fixed_gate"_s, u"missed_target_slots_total"_s), c.missedTargetSlots);
    count(key(u"fixed_gate"_s, u"watchdog_kick_total"_s), c.watchdogKicks);
    // Taken once, so all log_writer lines below come from the same returned value instead of a new
    // call per line.
    const vorlane::logging::AsyncLogStats log = vorlane::logging::asyncLogStats();
    flagLine(key(u"log_writer"_s, u"async_enabled"_s), log.asyncEnabled);
    flagLine(key(u"log_writer"_s, u"worker_running"_s), log.workerRunning);
    count(key(u"log_writer"_s, u"enqueued_total"_s), qint64(log.enqueuedTotal));
    count(key(u"log_writer"_s, u"written_total"_s), qint64(log.writtenTotal));
    count(key(u"log_writer"_s, u"dropped_total"_s), qint64(log.droppedTotal));
    count(key(u"log_writer"_s, u"queue_size_current"_s), log.queueSizeCurrent);
    count(key(u"log_writer"_s, u"queue_size_peak"_s), log.queueSizePeak);
    // The logger counts in nanoseconds; 2500000 ns is written as 2.5000 ms.
    number(key(u"log_writer"_s, u"max_enqueue_ms"_s), double(log.maxEnqueueNs) / 1000000.0);
    number(key(u"log_writer"_s, u"worker_max_batch_ms"_s), double(log.workerMaxBatchNs) / 1000000.0);
    number(key(u"log_writer"_s, u"worker_total_io_ms"_s), double(log.workerTotalIoNs) / 1000000.0);
    const vorlane::mmcss::MmcssStatus mmcss = vorlane::mmcss::statusSnapshot();
    flagLine(key(u"mmcss"_s, u"ever_attempted"_s), mmcss.everAttempted);
    flagLine(key(u"mmcss"_s, u"ever_registered"_s), mmcss.everRegistered);
    // Empty texts get a placeholder so the line does not end right after the equals sign.
    line(key(u"mmcss"_s, u"last_task_class"_s), mmcss.lastTaskClass.isEmpty() ? u"(none)"_s : mmcss.lastTaskClass);
    line(key(u"mmcss"_s, u"last_skip_reason"_s), mmcss.lastSkipReason.isEmpty() ? u"(ok)"_s : mmcss.lastSkipReason);
    count(key(u"mmcss"_s, u"last_errno"_s), mmcss.lastErrno);
    number(key(u"ratio"_s, u"present_per_tick"_s), ratio(double(c.presents), double(c.logicTicks)));
    number(key(u"ratio"_s, u"update_requests_per_tick"_s), ratio(double(c.invalidations), double(c.logicTicks)));
    flagLine(key(u"external_stage_media"_s, u"separate_surface_active"_s), m_stageMedia.separateSurfaceActive);
    flagLine(key(u"external_stage_media"_s, u"has_resolved_media"_s), m_stageMedia.hasResolvedMedia);
    flagLine(key(u"external_stage_media"_s, u"has_video_media"_s), m_stageMedia.hasVideoMedia);
    line(key(u"external_stage_media"_s, u"media_type"_s), m_stageMedia.mediaTypeText);
    count(key(u"external_stage_media"_s, u"video_frames_total"_s), m_state.stageMediaFramesTotal);
    number(key(u"external_stage_media"_s, u"video_frame_rate"_s), m_state.stageMediaFrameRate);
    number(key(u"external_stage_media"_s, u"video_frame_interval_avg_ms"_s), m_state.stageMediaFrameIntervalAvgMs);
    number(key(u"external_stage_media"_s, u"video_frame_interval_max_ms"_s), m_state.stageMediaFrameIntervalMaxMs);
    count(key(u"external_stage_media"_s, u"video_frame_stalls_total"_s), m_state.stageMediaStallsTotal);
    number(key(u"ratio"_s, u"present_per_video_frame"_s), ratio(double(c.presents), double(m_state.stageMediaFramesTotal)));
    count(u"texture_profiled_frames"_s, t.profiledFrames);
    count(u"texture_active_sprite_frames"_s, t.spriteFrames);
    count(u"texture_cached_hits_total"_s, t.cachedHits);
    count(u"texture_cached_creates_total"_s, t.cachedCreations);
    count(u"texture_transient_hits_total"_s, t.transientHits);
    count(u"texture_transient_creates_total"_s, t.transientCreations);
    const double frames = double(t.profiledFrames);
    // The zero check is needed because the test at the top looks at present samples, not at
    // texture frames: a profile can be written right after resetTextureStats, with no profiled
    // frame to divide by.
    const auto perFrame = [frames](double total) { return frames > 0.0 ? total / frames : 0.0; };
    number(u"sprite_count_avg"_s, perFrame(double(t.spriteTotal)));
    count(u"sprite_count_max"_s, t.spriteMax);
    number(u"sprite_batch_count_avg"_s, perFrame(double(t.batchTotal)));
    count(u"sprite_batch_count_max"_s, t.batchMax);
    count(key(u"stage_bg"_s, u"media_frames"_s), t.mediaFrames);
    count(key(u"stage_bg"_s, u"dim_frames"_s), t.dimFrames);
    count(key(u"stage_bg"_s, u"video_frames"_s), t.videoFrames);
    count(key(u"stage_bg"_s, u"static_image_frames"_s), t.stillImageFrames);
    count(key(u"stage_bg"_s, u"dim_uniform_updates"_s), t.dimUniformUpdates);
    // Divides by the figure's own samples, not by the profiled frames. Two updates of 0.3 ms
    // within 100 frames are reported as 0.3000, not 0.0060. The parameter hides key() here, so the
    // prefix is joined by hand.
    const auto timeFigure = [&](const QString& key, const TimeFigure& figure) {
        number(u"stage_bg."_s + key + u"_avg_ms"_s, average(figure.sum, figure.samples));
        number(u"stage_bg."_s + key + u"_max_ms"_s, figure.max);
    };
    timeFigure(u"media_to_image"_s, t.mediaToImage);
    timeFigure(u"media_texture"_s, t.mediaTexture);
    timeFigure(u"dim_uniform_update"_s, t.dimUniformUpdate);
    timeFigure(u"node_update"_s, t.nodeUpdate);
    number(u"layer_build_total_avg_ms"_s, perFrame(t.layerBuildMsTotal));
    number(u"layer_build_total_max_ms"_s, t.layerBuildMsMax);
    // These describe the frame with the longest layer build, not the largest counts. If a 5 ms
    // frame had 200 sprites and a 1 ms frame had 900, this writes 200 while sprite_count_max is
    // 900.
    count(key(u"peak_frame"_s, u"sprite_count"_s), t.peakSprites);
    count(key(u"peak_frame"_s, u"sprite_batch_count"_s), t.peakBatches);
    number(key(u"peak_frame"_s, u"layer_build_total_ms"_s), t.peakBuildMs);

    // Entries pair by index with the values array in accumulateTextureStats. When kLayerCounts
    // grows, both lists need the new entry at the same place; a missing one still compiles and
    // leaves a null name here.
    static const char* const kSuffixes[kLayerCounts] = { "sprite_count", "sprite_batch_count", "sprite_run_count",
        "sprite_geometry_realloc_count", "sprite_vertices_required", "sprite_vertices_capacity",
        "sprite_scratch_reserve_grow_count", "candidate_count", "active_count" };
    for (const LayerTotals& layer : t.layers) {
        const QString prefix = u"layer."_s + layer.name + u'.';
        for (int i = 0; i < kLayerCounts; ++i) {
            const QString name = QString::fromLatin1(kSuffixes[i]);
            // The divisor is all profiled frames, also those in which the layer did not appear. A
            // layer with 4 sprites in 50 of 200 frames gives 200 / 200 = 1.0000, so the averages
            // of different layers can be added up.
            number(prefix + name + u"_avg"_s, perFrame(double(layer.totals[i])));
            count(prefix + name + u"_max"_s, layer.maxima[i]);
        }
        number(prefix + u"build_ms_avg"_s, perFrame(layer.buildMsTotal));
        number(prefix + u"build_ms_max"_s, layer.buildMsMax);
        count(prefix + u"active_sprite_frames"_s, layer.activeFrames);
    }
    // The stream buffers its text, so it has to be flushed while the file is still open; after
    // close() the remainder could no longer be written.
    out.flush();
    file.close();
    m_profileDirty = false;
    return file.fileName();
}
