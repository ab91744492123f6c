#include "export/video_export/audio/ExportAudioRenderPlan.h"

#include "AudioTestFolders.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

TimelineNoteMarker note(const char* kind, double time, double end = -1.0)
{
    TimelineNoteMarker n;
    n.kind = QString::fromLatin1(kind);
    n.time = time;
    n.endTime = end;
    return n;
}

// A full-range export from chart second 0 without intro: render second = audio second + 2.
VideoExportTask fullRange(QList<TimelineNoteMarker> notes, double duration = 10.0)
{
    VideoExportTask task;
    task.notes = std::move(notes);
    task.durationSeconds = duration;
    task.fullRangeExport = true;
    task.intro.enabled = false;
    return task;
}

ExportAudioRenderPlan plan(const VideoExportTask& task)
{
    ExportAudioRenderPlan built;
    QString error;
    EXPECT_TRUE(buildAudioRenderPlan(task, &built, &error)) << error.toStdString();
    return built;
}

// "key@render second[/max duration]" per event.
QStringList describe(const QList<ExportSfxEvent>& events)
{
    QStringList out;
    for (const ExportSfxEvent& e : events) {
        QString text = u"%1@%2"_s.arg(e.key, QString::number(e.startSeconds, 'f', 4));
        if (e.maxDurationSeconds >= 0)
            text += u"/"_s + QString::number(e.maxDurationSeconds, 'f', 4);
        out << text;
    }
    return out;
}

} // namespace

TEST(ExportAudioRenderPlanTest, TimelineOfTheOutput)
{
    VideoExportTask task;
    task.durationSeconds = 60.0;
    task.intro.enabled = true;
    ExportTimeline t = computeExportTimeline(task);
    EXPECT_DOUBLE_EQ(t.leadInSeconds, 2.0);
    EXPECT_DOUBLE_EQ(t.introSeconds, 349.0 / 60.0);
    EXPECT_EQ(t.introFrames, 349);
    EXPECT_EQ(t.totalFrames, 349 + 120 + 3600);
    EXPECT_DOUBLE_EQ(t.renderSeconds, 4069.0 / 60.0);
    EXPECT_EQ(t.outputFrames, t.totalFrames);

    task.intro.pvPreview = true;
    task.previewLimitSeconds = 10.0;
    t = computeExportTimeline(task);
    EXPECT_EQ(t.introFrames, 664);
    EXPECT_EQ(t.outputFrames, 600);
    EXPECT_DOUBLE_EQ(t.outputSeconds, 10.0);

    // A segment export has no intro and 1.5 s of lead-in; frame rate 0 counts as 1.
    task.fullRangeExport = false;
    task.fps = 0;
    task.durationSeconds = 0.0;
    task.previewLimitSeconds = 0.0;
    t = computeExportTimeline(task);
    EXPECT_EQ(t.introSeconds, 0.0);
    EXPECT_EQ(t.introFrames, 0);
    EXPECT_EQ(t.totalFrames, 2); // 1.5 s at 1 fps, halves away from zero
    EXPECT_DOUBLE_EQ(t.renderSeconds, 2.0);
    task.previewLimitSeconds = 0.2;
    EXPECT_EQ(computeExportTimeline(task).outputFrames, 1);
}

TEST(ExportAudioRenderPlanTest, HitsAreGroupedChokedAndPlaced)
{
    test::SfxFolder sfx;
    TimelineNoteMarker breakTap = note("tap", 3.0);
    breakTap.isBreak = true;
    TimelineNoteMarker breakSlide = note("slide", 4.0, 5.0);
    breakSlide.breakBody = true;
    breakSlide.slideStartTime = 4.25;
    const struct {
        const char* name;
        QList<TimelineNoteMarker> notes;
        bool tailMuted;
        QStringList expected;
    } cases[] = {
        // Each of the hold's start pair is cut where its release strikes the same sound.
        { "hold", { note("hold", 1.0, 2.0) }, false,
            { u"answer@2.9833/1.0000"_s, u"judge@2.9833/1.0000"_s, u"answer@3.9833"_s, u"judge@3.9833"_s } },
        { "two taps at once", { note("tap", 1.0), note("tap", 1.0) }, false,
            { u"answer@2.9833"_s, u"judge@2.9833"_s } },
        { "break tap with a plain tap", { note("tap", 3.0), breakTap }, false,
            { u"answer@4.9833"_s, u"break@4.9833"_s, u"judge@4.9833"_s, u"judge_break@4.9833"_s } },
        { "break slide tail played", { breakSlide }, false,
            { u"answer@5.9833"_s, u"judge@5.9833"_s, u"break_slide_start@6.2500"_s, u"break_slide_tail_break@7.0000"_s,
                u"judge_break_slide@7.0000"_s } },
        { "break slide tail muted", { breakSlide }, true,
            { u"answer@5.9833"_s, u"judge@5.9833"_s, u"break_slide_start@6.2500"_s, u"judge_break_slide@7.0000"_s } },
        // 10 µs apart the earlier strike goes; 1 ms apart it is cut after 1 ms.
        { "10 us choke", { note("tap", 1.0), note("tap", 1.00001) }, false, { u"answer@2.9833"_s, u"judge@2.9833"_s } },
        { "1 ms choke", { note("tap", 1.0), note("tap", 1.001) }, false,
            { u"answer@2.9833/0.0010"_s, u"judge@2.9833/0.0010"_s, u"answer@2.9843"_s, u"judge@2.9843"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoExportTask task = fullRange(c.notes);
        task.audioSettings.break_slide_tail_cheer_muted = c.tailMuted;
        const ExportAudioRenderPlan built = plan(task);
        EXPECT_EQ(describe(built.sfxEvents), c.expected);
        EXPECT_EQ(built.sfxDirectory, sfx.path());
    }

    // The tail plays the "break" sample; a finish the break-slide one.
    VideoExportTask task = fullRange({ breakSlide });
    const ExportAudioRenderPlan built = plan(task);
    EXPECT_EQ(built.sfxEvents[3].sourceKey, u"break"_s);
    EXPECT_DOUBLE_EQ(built.sfxEvents[0].volume, 0.3 * 0.8);
}

TEST(ExportAudioRenderPlanTest, RangeGraceClockAndTouchHolds)
{
    test::SfxFolder sfx;
    // A full range from chart second 10: render 0 is audio second 8. An answer up to
    // 1/60 s before it still sounds, at 0; a judge before it does not.
    VideoExportTask late = fullRange({ note("tap", 8.0), note("tap", 12.0) });
    late.startSeconds = 10.0;
    ExportAudioRenderPlan built = plan(late);
    EXPECT_DOUBLE_EQ(built.timelineOriginSeconds, 8.0);
    EXPECT_EQ(
        describe(built.sfxEvents), (QStringList { u"answer@0.0000/4.0000"_s, u"answer@3.9833"_s, u"judge@3.9833"_s }));

    // Clock ticks on the first beats from chart second 0, after the hits.
    VideoExportTask clock = fullRange({ note("tap", 1.0) });
    clock.clockCount = 4;
    clock.bpm = 120.0;
    EXPECT_EQ(describe(plan(clock).sfxEvents),
        (QStringList { u"answer@2.9833"_s, u"judge@2.9833"_s, u"clock@2.0000"_s, u"clock@2.5000"_s, u"clock@3.0000"_s,
            u"clock@3.5000"_s }));
    clock.clockCountEnabled = false;
    EXPECT_EQ(plan(clock).sfxEvents.size(), 2);
    clock.clockCountEnabled = true;
    clock.fullRangeExport = false; // a segment: no ticks
    EXPECT_EQ(describe(plan(clock).sfxEvents), (QStringList { u"answer@2.4833"_s, u"judge@2.4833"_s }));

    // Touch holds: one voice at a time, the later hold taking over and continuing
    // its own sample; a segment starting at 3 s trims to its lead-in.
    TimelineNoteMarker first = note("touch_hold", 2.0, 6.0);
    TimelineNoteMarker second = note("touch_hold", 4.0, 5.0);
    VideoExportTask holds = fullRange({ first, second });
    built = plan(holds);
    ASSERT_EQ(built.touchHoldSegments.size(), 3);
    const auto segment = [](const ExportTouchHoldSegment& s) {
        return std::tuple(s.startSeconds, s.sourceOffsetSeconds, s.durationSeconds);
    };
    EXPECT_EQ(segment(built.touchHoldSegments[0]), std::tuple(4.0, 0.0, 2.0));
    EXPECT_EQ(segment(built.touchHoldSegments[1]), std::tuple(6.0, 0.0, 1.0));
    EXPECT_EQ(segment(built.touchHoldSegments[2]), std::tuple(7.0, 3.0, 1.0));
    EXPECT_DOUBLE_EQ(built.touchHoldSegments[0].volume, 0.3 * 0.3);

    VideoExportTask segmentExport = holds;
    segmentExport.fullRangeExport = false;
    segmentExport.startSeconds = 3.0; // origin 1.5: render 1.5 is chart second 3
    built = plan(segmentExport);
    ASSERT_FALSE(built.touchHoldSegments.isEmpty());
    EXPECT_EQ(segment(built.touchHoldSegments[0]), std::tuple(1.5, 1.0, 1.0));
    for (const ExportSfxEvent& event : built.sfxEvents)
        EXPECT_GE(event.startSeconds, 1.5 - 1e-9) << event.key.toStdString();
    // From chart second 4 the first hold began before the window: it is left out whole.
    segmentExport.startSeconds = 4.0;
    built = plan(segmentExport);
    EXPECT_EQ(built.notes.size(), 1);
    ASSERT_EQ(built.touchHoldSegments.size(), 1);
    EXPECT_EQ(segment(built.touchHoldSegments[0]), std::tuple(1.5, 0.0, 1.0));

    // Between two holds that do not meet nothing sounds; each starts its own sample.
    VideoExportTask apart = fullRange({ note("touch_hold", 1.0, 2.0), note("touch_hold", 3.0, 3.5) });
    built = plan(apart);
    ASSERT_EQ(built.touchHoldSegments.size(), 2);
    EXPECT_EQ(segment(built.touchHoldSegments[0]), std::tuple(3.0, 0.0, 1.0));
    EXPECT_EQ(segment(built.touchHoldSegments[1]), std::tuple(5.0, 0.0, 0.5));

    holds.audioSettings.touch_volume = 0.0;
    EXPECT_TRUE(plan(holds).touchHoldSegments.isEmpty());
    holds.audioSettings.touch_volume = 0.3;
    holds.audioSettings.global_volume = 0.0;
    holds.audioSettings.global_restore_volume = 0.3;
    EXPECT_TRUE(plan(holds).touchHoldSegments.isEmpty());
    EXPECT_TRUE(plan(holds).sfxEvents.isEmpty());
}

TEST(ExportAudioRenderPlanTest, TrackPlacementAndFailures)
{
    test::SfxFolder sfx;
    const QString track = sfx.filePath(u"track.mp3"_s);
    test::writeFileBytes(track, "not checked here");

    VideoExportTask task = fullRange({});
    task.trackPath = track;
    task.intro.enabled = true;
    task.intro.pvPreview = true;
    task.intro.pvPreviewStartSeconds = 30.0;
    ExportAudioRenderPlan built = plan(task);
    EXPECT_TRUE(built.track.enabled);
    EXPECT_DOUBLE_EQ(built.track.startSeconds, 664.0 / 60.0 + 2.0);
    EXPECT_DOUBLE_EQ(built.track.sourceOffsetSeconds, 0.0);
    EXPECT_DOUBLE_EQ(built.track.lengthSeconds, built.renderSeconds - built.track.startSeconds);
    EXPECT_DOUBLE_EQ(built.track.volume, 0.3);
    EXPECT_EQ(built.introTrack, (ExportAudioSource { true, track, 0.0, 30.0, 9.75, 0.3, 0.8, 3.0 }));

    // A muted track is left out, and its excerpt under the PV intro with it.
    const double trackVolume = task.audioSettings.track_volume;
    task.audioSettings.track_volume = 0.0;
    built = plan(task);
    EXPECT_FALSE(built.track.enabled);
    EXPECT_FALSE(built.introTrack.enabled);
    task.audioSettings.track_volume = trackVolume;

    // Full range from a later second: the file starts there at render 0.
    task.intro.enabled = false;
    task.startSeconds = 5.0;
    built = plan(task);
    EXPECT_DOUBLE_EQ(built.track.startSeconds, 0.0);
    EXPECT_DOUBLE_EQ(built.track.sourceOffsetSeconds, 3.0);
    EXPECT_FALSE(built.introTrack.enabled);
    // A segment: the track enters after the lead-in from the range start.
    task.fullRangeExport = false;
    built = plan(task);
    EXPECT_DOUBLE_EQ(built.track.startSeconds, 1.5);
    EXPECT_DOUBLE_EQ(built.track.sourceOffsetSeconds, 5.0);
    // A missing file: no track, no excerpt, hits still planned.
    task.trackPath = sfx.filePath(u"gone.mp3"_s);
    task.notes = { note("tap", 6.0) };
    built = plan(task);
    EXPECT_FALSE(built.track.enabled);
    EXPECT_FALSE(built.sfxEvents.isEmpty());

    // No SFX folder: refused only when sounds are planned; the caller's plan stays.
    qputenv("VORLANE_PREVIEW_SFX_DIR", "/nonexistent/sfx");
    ExportAudioRenderPlan kept;
    kept.totalFrames = 77;
    QString error;
    EXPECT_FALSE(buildAudioRenderPlan(task, &kept, &error));
    EXPECT_EQ(error, u"preview SFX directory could not be resolved"_s);
    EXPECT_EQ(kept.totalFrames, 77);
    task.notes.clear();
    EXPECT_TRUE(buildAudioRenderPlan(task, &kept, &error));
    EXPECT_FALSE(buildAudioRenderPlan(task, nullptr, &error));
    EXPECT_EQ(error, u"audio render plan output is null"_s);
}
