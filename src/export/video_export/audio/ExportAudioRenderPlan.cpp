/*
 * Turns an export task into a plan of what sounds when, with times in output seconds.
 * buildAudioRenderPlan first fixes the timeline and its origin, the chart time that falls on
 * output second 0; later steps subtract that origin to place track, hits and holds. Hits are
 * merged, given their cut times and filtered in that order, while touch holds go through a
 * separate path that resolves overlaps into single segments. A partial export finally loses the
 * hits and hold parts that lie within its lead-in.
 */
#include "export/video_export/audio/ExportAudioRenderPlan.h"

#include "app/ui/assets/PreviewSfxFiles.h"
#include "app/ui/settings/PreviewOptionTokens.h"
#include "export/video_export/ExportMediaFiles.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// Tolerance of one microsecond, so rounding errors do not drop events on a boundary or create
// empty slices.
constexpr double kEpsilon = 1e-6;
constexpr double kMixRate = 48000.0;
constexpr double kPvIntroSeconds = 664.0 / 60.0;
constexpr double kIntroSeconds = 349.0 / 60.0;
// Ends before the main track enters: in a full export from 0 that is after 11.067 seconds of intro
// and 2 of lead-in.
constexpr double kIntroExcerptSeconds = 9.75;
constexpr double kIntroExcerptFadeIn = 0.8;
constexpr double kIntroExcerptFadeOut = 3.0;

// Halves away from zero; held to the int range.
int nearest(double value)
{
    // Adding a half and truncating takes 2.5 to 3 and -2.5 to -3.
    const double rounded = std::trunc(value < 0.0 ? value - 0.5 : value + 0.5);
    // The negated test sends NaN here too; callers that apply a lower bound of 1 then get 1.
    if (!(rounded > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(rounded);
}

double clampUnit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Tells whether a sound is cut off by the next hit with the same key. Other sounds ring out over
// each other.
bool choked(const QString& key)
{
    return preview_audio::isEventSfxKey(key) || key == u"break_touch"_s || key == u"break_slide"_s;
}

// Names the sample to play for a key. Several keys may share one sample, while the event keeps its
// own key and takes its volume from that.
QString sampleKeyOf(const QString& key)
{
    if (key == u"break_slide_finish"_s)
        return u"break_slide"_s;
    if (key == u"break_slide_tail_break"_s)
        return u"break"_s;
    return key.trimmed().toLower();
}

// Places the music and, if wanted, its intro excerpt. Needs the plan's origin, lead-in, intro and
// render length already set. Without a usable file, length or volume it returns with the plan
// untouched.
void fillTrack(const VideoExportTask& task, const PreviewAudioSettings& settings, ExportAudioRenderPlan& plan)
{
    const QString path = cleanPathOrEmpty(task.trackPath);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    ExportAudioSource track;
    track.path = path;
    track.volume = std::max(0.0, clampUnit(settings.global_volume) * clampUnit(settings.track_volume));
    const double origin = plan.timelineOriginSeconds;
    // Output begins before chart second 0, so the music waits: an origin of -2 starts it at output
    // second 2 from its beginning, with a length of the render less 2.
    if (task.fullRangeExport && origin < -kEpsilon) {
        track.startSeconds = -origin;
        track.sourceOffsetSeconds = 0.0;
        track.lengthSeconds = std::max(0.0, plan.renderSeconds + origin);
    } else if (task.fullRangeExport) {
        // The range starts late enough for the music to fill the lead-in: a start of 5 with a
        // lead-in of 2 plays from second 3 at once.
        track.startSeconds = 0.0;
        track.sourceOffsetSeconds = std::max(0.0, origin);
        track.lengthSeconds = plan.renderSeconds;
    } else {
        // A partial export stays silent through the lead-in and then enters exactly at the range
        // start.
        track.startSeconds = plan.leadInSeconds;
        track.sourceOffsetSeconds = std::max(0.0, task.startSeconds);
        track.lengthSeconds = std::max(0.0, plan.renderSeconds - plan.leadInSeconds);
    }
    if (!(track.lengthSeconds > kEpsilon) || !(track.volume > 0.0))
        return;
    track.enabled = true;
    plan.track = track;
    if (plan.introSeconds > 0.0 && task.intro.pvPreview) {
        ExportAudioSource intro;
        intro.enabled = true;
        // Using the same path lets the backend reuse the file bytes and the measured peak.
        intro.path = track.path;
        intro.startSeconds = 0.0;
        intro.sourceOffsetSeconds = std::max(0.0, task.intro.pvPreviewStartSeconds);
        intro.lengthSeconds = kIntroExcerptSeconds;
        intro.volume = track.volume;
        intro.fadeInSeconds = kIntroExcerptFadeIn;
        intro.fadeOutSeconds = kIntroExcerptFadeOut;
        plan.introTrack = intro;
    }
}

} // namespace

// Derives all lengths from the task and snaps them to whole video frames. At 30 fps a lead-in of
// 1.5 and a duration of 1.01 make 75.3 frames, held to 75, so the render lasts 2.5 seconds.
ExportTimeline computeExportTimeline(const VideoExportTask& task)
{
    ExportTimeline timeline;
    // Rates of 1 or less count as 1, which keeps the divisions below valid.
    const double fps = task.fps > 1 ? double(task.fps) : 1.0;
    timeline.leadInSeconds = task.fullRangeExport ? 2.0 : 1.5;
    if (task.fullRangeExport && task.intro.enabled)
        timeline.introSeconds = task.intro.pvPreview ? kPvIntroSeconds : kIntroSeconds;
    timeline.introFrames = timeline.introSeconds == 0.0 ? 0 : std::max(0, nearest(fps * timeline.introSeconds));
    timeline.totalSeconds = timeline.introSeconds + timeline.leadInSeconds + std::max(0.0, task.durationSeconds);
    timeline.totalFrames = std::max(1, nearest(fps * timeline.totalSeconds));
    // Taken back from the frame count, so that the audio is as long as the video frames.
    timeline.renderSeconds = double(timeline.totalFrames) / fps;
    timeline.outputFrames = timeline.totalFrames;
    // The preview limit shortens the output values alone; totalFrames and renderSeconds, which the
    // audio plan uses, keep the full length.
    if (task.previewLimitSeconds > 0.0)
        timeline.outputFrames = std::max(1, std::min(timeline.totalFrames, nearest(fps * task.previewLimitSeconds)));
    timeline.outputSeconds = double(timeline.outputFrames) / fps;
    return timeline;
}

// Flattens the sound groups into one list. Single events keep their own time, while merged hits
// take the group's. A cut time of -1 means not cut.
QList<SfxHit> mergeSimultaneousSfx(const QList<preview_audio::SfxEvent>& items, bool muteBreakSlideTails)
{
    QList<SfxHit> hits;
    hits.reserve(items.size());
    for (const preview_audio::SfxEventGroup& group : preview_audio::buildSfxGroups(items, muteBreakSlideTails)) {
        for (const preview_audio::SfxEvent& item : group.events) {
            // The hold sound is built from the touch hold spans, so its start and stop markers are
            // not hits.
            if (item.key == u"touchhold_start"_s || item.key == u"touchhold_stop"_s)
                continue;
            hits.append(SfxHit { item.time, item.key, item.gain, -1.0, item.lead });
        }
        for (const preview_audio::SfxGroupHit& merged : group.hits)
            hits.append(SfxHit { group.time, merged.key, std::max(0.0, merged.gain), -1.0, merged.lead });
    }
    return hits;
}

// Walks from the last hit to the first, remembering for each key the time of the hit that follows.
// Needs the list in time order. Choked hits at 1.0, 1.2 and 1.2 get cuts of 1.2, 1.2 and none; the
// middle one then has no length and is dropped by the plan builder.
void applySfxChokeTimes(QList<SfxHit>& hits)
{
    QHash<QString, double> next;
    for (qsizetype i = hits.size() - 1; i >= 0; --i) {
        SfxHit& hit = hits[i];
        const QString key = hit.key.trimmed().toLower();
        if (choked(key)) {
            const auto found = next.constFind(key);
            if (found != next.constEnd())
                hit.cutSeconds = found.value();
        }
        // Stored after the lookup, or a hit would find its own time and cut itself.
        next.insert(key, hit.timeSeconds);
    }
}

// Adds the count-in ticks, the first on chart second 0. With 120 bpm, an origin of -2 and a count
// of 4 they fall on output seconds 2.0, 2.5, 3.0 and 3.5.
void appendClockCountEvents(
    const VideoExportTask& task, const PreviewAudioSettings& settings, ExportAudioRenderPlan* plan)
{
    if (!plan || !task.fullRangeExport || !task.clockCountEnabled || task.clockCount <= 0 || !std::isfinite(task.bpm)
        || !(task.bpm > 0.0))
        return;
    const double interval = 60.0 / task.bpm;
    const double shift = -plan->timelineOriginSeconds;
    // A tiny bpm passes the check above and can still overflow the interval to infinity.
    if (!std::isfinite(interval) || !(interval > 0.0) || !std::isfinite(shift))
        return;
    const double volume = std::max(0.0, preview_audio::volumeForSfxKey(settings, u"clock"_s));
    if (!(volume > 0.0))
        return;
    plan->sfxEvents.reserve(plan->sfxEvents.size() + task.clockCount);
    for (int i = 0; i < task.clockCount; ++i) {
        const double t = double(i) * interval + shift;
        // Ticks outside the render are dropped rather than moved to its edge.
        if (t + kEpsilon < 0.0 || t > plan->renderSeconds + kEpsilon)
            continue;
        plan->sfxEvents.append(ExportSfxEvent { u"clock"_s, u"clock"_s, t, volume, -1.0 });
    }
}

// Cuts overlapping spans at every start and stop and gives each slice to one span, so the results
// do not overlap. Spans 1 to 4 and 2 to 3 become 1 to 2 for the first, 2 to 3 for the second, and
// 3 to 4 for the first again with an offset of 2.
QList<TouchHoldOwnedSegment> mergeTouchHoldIntervals(const QList<preview_audio::TouchHoldSpan>& intervals)
{
    QList<double> bounds;
    for (const preview_audio::TouchHoldSpan& span : intervals) {
        if (span.stop > span.start + kEpsilon)
            bounds << span.start << span.stop;
    }
    std::sort(bounds.begin(), bounds.end());
    QList<TouchHoldOwnedSegment> segments;
    for (qsizetype b = 0; b + 1 < bounds.size(); ++b) {
        const double c = bounds[b];
        const double d = bounds[b + 1];
        if (!(d > c + kEpsilon))
            continue;
        int owner = -1;
        for (qsizetype i = 0; i < intervals.size(); ++i) {
            const preview_audio::TouchHoldSpan& span = intervals[i];
            // Repeats the length test from above, so a span too short to give bounds cannot own a
            // slice either.
            if (!(span.stop > span.start + kEpsilon) || !(span.start <= c + kEpsilon && c + kEpsilon < span.stop))
                continue;
            if (owner < 0 || span.start >= intervals[owner].start)
                owner = int(i); // the latest start; on equal starts the later one
        }
        if (owner < 0)
            continue;
        // Joins neighbouring slices of one owner, so the sample is not restarted where another
        // span merely ends: 1 to 3 and 2 to 5 give 1 to 2 and a single 2 to 5.
        if (!segments.isEmpty() && segments.last().owner == owner && segments.last().end + kEpsilon >= c) {
            segments.last().end = d;
            continue;
        }
        // The offset counts from the owner's start, so a hold that gets the sound back continues
        // as if it had played on underneath.
        segments.append(TouchHoldOwnedSegment { c, d, owner, std::max(0.0, c - intervals[owner].start) });
    }
    return segments;
}

// Moves the segments to output time and clips them to the render. One that begins before the
// origin starts at 0, further into the sample by the part cut off.
QList<ExportTouchHoldSegment> buildTouchHoldSegments(
    const QList<preview_audio::TouchHoldSpan>& intervals, double origin, double renderSeconds, double volume)
{
    QList<ExportTouchHoldSegment> out;
    if (!(volume > 0.0))
        return out;
    for (const TouchHoldOwnedSegment& segment : mergeTouchHoldIntervals(intervals)) {
        const double s = std::max(0.0, segment.start - origin);
        const double e = std::min(segment.end - origin, renderSeconds);
        if (e <= s + kEpsilon)
            continue;
        ExportTouchHoldSegment hold;
        hold.startSeconds = s;
        hold.sourceOffsetSeconds = segment.offset + (segment.start < origin ? origin - segment.start : 0.0);
        hold.volume = volume;
        hold.durationSeconds = e - s;
        out.append(hold);
    }
    return out;
}

// Removes what sounds before the given output time. Hits that start earlier go entirely, while a
// hold that reaches past the limit is shortened.
void trimAudioPlanBefore(ExportAudioRenderPlan* plan, double before)
{
    if (!plan || before <= kEpsilon)
        return;
    plan->sfxEvents.removeIf([before](const ExportSfxEvent& event) { return event.startSeconds + kEpsilon < before; });
    plan->touchHoldSegments.removeIf([before](const ExportTouchHoldSegment& segment) {
        return segment.startSeconds + segment.durationSeconds + kEpsilon <= before;
    });
    for (ExportTouchHoldSegment& segment : plan->touchHoldSegments) {
        if (segment.startSeconds + kEpsilon < before) {
            // With a limit of 1.5, a hold from 1.0 lasting 2.0 starts at 1.5, lasts 1.5 and reads
            // 0.5 further into its sample.
            const double cut = before - segment.startSeconds;
            segment.sourceOffsetSeconds += cut;
            segment.durationSeconds = std::max(0.0, segment.durationSeconds - cut);
            segment.startSeconds = before;
        }
    }
}

// Builds the plan in a local object and moves it to output on success, so a failure leaves the
// caller's plan as it was.
bool buildAudioRenderPlan(const VideoExportTask& task, ExportAudioRenderPlan* output, QString* error)
{
    if (!output) {
        if (error)
            *error = u"audio render plan output is null"_s;
        return false;
    }
    PreviewAudioSettings settings = task.audioSettings;
    preview_audio::normalizePreviewAudioSettings(settings);
    TimingOffsets offsets = task.timingOffsets;
    runtime::sanitizeTimingOffsets(offsets);

    const ExportTimeline timeline = computeExportTimeline(task);
    ExportAudioRenderPlan plan;
    plan.rangeStartSeconds = std::max(0.0, task.startSeconds);
    plan.rangeEndSeconds = plan.rangeStartSeconds + std::max(0.0, task.durationSeconds);
    plan.leadInSeconds = timeline.leadInSeconds;
    plan.introSeconds = timeline.introSeconds;
    plan.introFrames = timeline.introFrames;
    // Chart time at output second 0. A partial export from 10 with a lead-in of 1.5 gives 8.5; a
    // full one from 0 is negative.
    plan.timelineOriginSeconds = plan.rangeStartSeconds - plan.leadInSeconds - plan.introSeconds;
    plan.totalSeconds = timeline.totalSeconds;
    plan.renderSeconds = timeline.renderSeconds;
    plan.totalFrames = timeline.totalFrames;
    plan.sfxDirectory = cleanPathOrEmpty(ui::resolvePreviewSfxDirectory());

    const double origin = plan.timelineOriginSeconds;
    plan.notes.reserve(task.notes.size());
    for (const TimelineNoteMarker& note : task.notes) {
        // Notes within the lead-in are kept even for a partial export, since a hold begun there
        // may last into the range.
        if (origin - kEpsilon <= note.time && note.time <= plan.rangeEndSeconds + kEpsilon)
            plan.notes.append(note);
    }
    fillTrack(task, settings, plan);

    QList<preview_audio::SfxEvent> items;
    QList<preview_audio::TouchHoldSpan> spans;
    preview_audio::buildSfxEvents(plan.notes, offsets, &items, &spans, settings.mine_sfx_enabled);
    QList<SfxHit> hits = mergeSimultaneousSfx(items, settings.break_slide_tail_cheer_muted);
    // Runs before the filters below, so a hit is still cut by a later one that is itself left out.
    applySfxChokeTimes(hits);

    plan.sfxEvents.reserve(hits.size());
    for (const SfxHit& hit : std::as_const(hits)) {
        // A hit slightly before the origin stays if its grace time reaches it; its start is then
        // held at 0.
        if (!(origin <= hit.timeSeconds + kEpsilon
                || origin <= hit.timeSeconds + std::max(0.0, hit.graceSeconds) + kEpsilon))
            continue;
        const double volume
            = std::max(0.0, hit.volume) * std::max(0.0, preview_audio::volumeForSfxKey(settings, hit.key));
        if (!(volume > 0.0))
            continue;
        ExportSfxEvent event;
        event.key = hit.key;
        event.sourceKey = sampleKeyOf(hit.key);
        event.startSeconds = std::max(0.0, hit.timeSeconds - origin);
        event.volume = volume;
        event.maxDurationSeconds = -1.0;
        if (hit.cutSeconds >= 0.0) {
            const double gap = std::max(0.0, hit.cutSeconds - hit.timeSeconds);
            if (gap * kMixRate < 1.0)
                continue; // under one sample: the next strike takes its place
            event.maxDurationSeconds = gap;
        }
        plan.sfxEvents.append(event);
    }
    // Added after the choke pass, so the ticks carry no cut times.
    appendClockCountEvents(task, settings, &plan);
    plan.touchHoldSegments = buildTouchHoldSegments(
        spans, origin, plan.renderSeconds, std::max(0.0, preview_audio::volumeForSfxKey(settings, u"touchhold"_s)));
    // Matches the track, which in a partial export enters at the end of the lead-in.
    if (!task.fullRangeExport)
        trimAudioPlanBefore(&plan, plan.leadInSeconds);

    // A missing sample folder matters only if something needs it; a plan with music alone still
    // succeeds.
    if (plan.sfxDirectory.isEmpty() && (!plan.sfxEvents.isEmpty() || !plan.touchHoldSegments.isEmpty())) {
        if (error)
            *error = u"preview SFX directory could not be resolved"_s;
        return false;
    }
    *output = std::move(plan);
    return true;
}

} // namespace vorlane::video_export
